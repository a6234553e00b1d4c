// The pinned pixels of the list kinds and the touched-up classic controls, composed by the
// software renderer under the dummy video driver: the selected row, disabled grey, the scroll
// bar's thumb, the menu highlight, a ticked box on a black form and the focus rectangle.
#include <SDL.h>

#include <cstdlib>

#include "platform/ui/ComboBox.h"
#include "platform/ui/HScrollBar.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TestHooks.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

using C = ui::Rgb24Image::Rgb;
const C kHighlight{10, 36, 106}, kWhite{255, 255, 255}, kGrey{128, 128, 128}, kBlack{0, 0, 0},
    kFace{212, 208, 200}, kTrack{233, 231, 227};

class Pixels : public ui::Form {
 public:
  Pixels() : Form("Pixels") {
    Move(0, 0, 800, 600);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 0)));  // the black window of the events form
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    Build({
        {"lstA", K::ListBox, -1, {10, 10, 120, 100}, P().ItemHeight(16).Items({"AAAA", "BBBB"})},
        {"lstOff",
         K::ListBox,
         -1,
         {150, 10, 120, 100},
         P().ItemHeight(16).Items({"AAAA"}).Enabled(false)},
        {"hsb", K::HScrollBar, -1, {10, 150, 120, 17}, P().Range(1, 5).Value(1)},
        {"chkOn",
         K::CheckBox,
         -1,
         {10, 200, 100, 17},
         P().Caption("Mago").Value(1).ForeColor(ui::ToColorLong(ui::Rgb(255, 0, 0)))},
        {"cmdOff", K::CommandButton, -1, {150, 200, 80, 24}, P().Caption("WWWW").Enabled(false)},
        {"cmdGo", K::CommandButton, -1, {250, 200, 80, 24}, P().Caption("Go")},
        {"cboList", K::ComboBox, -1, {300, 10, 120, 21}, P().Style(2).Items({"uno", "dos"})},
    });
    AddMenu("mnu", {{"mnuUno", "Uno"}, {"mnuDos", "Dos"}});
  }
};

class ListsPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600)) << SDL_GetError();
    form = &ui::Forms::Get<Pixels>();
    form->Show();
    form->Ctl<ui::ListBox>("lstA").SetListIndex(1);
    form->Ctl<ui::ListBox>("lstOff").SetListIndex(0);
    form->Ctl("cmdGo").SetFocus();
  }
  void TearDown() override {
    ui::TestHooks::OnModal(nullptr);
    ui::App::Get().Shutdown();
  }
  // Pixels of a colour, give or take the antialiasing of text (each channel within 24).
  static int Count(const ui::Rgb24Image& shot, const ui::Rect& r, C colour) {
    int n = 0;
    auto near = [](int a, int b) { return a - b <= 24 && b - a <= 24; };
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const C p = shot.Pixel(x, y);
        n += near(p.r, colour.r) && near(p.g, colour.g) && near(p.b, colour.b);
      }
    return n;
  }
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  ui::Form* form = nullptr;
};

TEST_F(ListsPixelsTest, RowsBarsBoxesButtonsAndFocus) {
  const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 800, 600});
  // The selected row (1) of lstA: window y 27..42, filled with highlight, its text white.
  const ui::Rect row1{11, 27, 118, 16};
  EXPECT_EQ(shot.Pixel(row1.x + 100, row1.y + 1), kHighlight);
  EXPECT_GT(Count(shot, row1, kWhite), 10);
  EXPECT_EQ(Count(shot, row1, kBlack), 0);
  EXPECT_EQ(shot.Pixel(11 + 100, 11 + 1), kWhite);  // row 0: the window colour
  EXPECT_GT(Count(shot, {11, 11, 118, 16}, kBlack), 10);
  // The disabled list: the highlight kept, the text grey.
  EXPECT_EQ(shot.Pixel(151 + 100, 12), kHighlight);
  EXPECT_GT(Count(shot, {151, 11, 118, 16}, kGrey), 5);
  // The scroll bar at value 1: the thumb's frame at track.x (26), the face inside, the track
  // right of it.
  EXPECT_EQ(shot.Pixel(26, 158), kGrey);
  EXPECT_EQ(shot.Pixel(33, 158), kFace);
  EXPECT_EQ(shot.Pixel(60, 158), kTrack);
  // A ticked box on the black form: white, framed in button shadow, a black tick; the caption
  // keeps its red.
  const int boxY = 200 + (17 - 13) / 2;
  EXPECT_EQ(shot.Pixel(10, boxY), kGrey);
  EXPECT_EQ(shot.Pixel(11, boxY + 1), kWhite);
  EXPECT_EQ(shot.Pixel(16, boxY + 6), kBlack);
  // A tick, not a filled square: its long stroke reaches the inner top-right corner, and the
  // inner top-left corner above the short stroke stays white.
  EXPECT_EQ(shot.Pixel(19, boxY + 3), kBlack);
  EXPECT_EQ(shot.Pixel(13, boxY + 3), kWhite);
  EXPECT_EQ(shot.Pixel(13, boxY + 6), kBlack);
  EXPECT_GT(Count(shot, {27, 200, 60, 17}, C{255, 0, 0}), 2);
  // A disabled button's caption is grey, with no black left.
  const ui::Rect inside{152, 202, 76, 20};
  EXPECT_GT(Count(shot, inside, kGrey), 10);
  EXPECT_EQ(Count(shot, inside, kBlack), 0);
  // The focused button's dotted rectangle, inset 3, starting black at its top-left.
  EXPECT_EQ(shot.Pixel(253, 203), kBlack);
  EXPECT_EQ(shot.Pixel(254, 203), kFace);
  EXPECT_EQ(shot.Pixel(255, 203), kBlack);
}

TEST_F(ListsPixelsTest, TheThumbMovesEighteenPixelsAValue) {
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  const int offsets[] = {0, 18, 36, 54, 72};
  for (int v = 1; v <= 5; ++v) {
    SCOPED_TRACE(v);
    hsb.SetValue(v);
    const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 800, 600});
    const int x = 26 + offsets[v - 1];
    EXPECT_EQ(shot.Pixel(x, 158), kGrey);       // the thumb's left edge
    EXPECT_EQ(shot.Pixel(x + 15, 158), kGrey);  // its right edge, 16 wide
    EXPECT_EQ(shot.Pixel(x + 7, 158), kFace);
    if (v > 1) {
      EXPECT_EQ(shot.Pixel(x - 1, 158), kTrack);
    }
  }
}

TEST_F(ListsPixelsTest, TheMenuHighlightAndTheDroppedList) {
  bool checked = false;
  ui::TestHooks::OnModal([&](ui::Form& f) {
    auto& menu = dynamic_cast<ui::MenuForm&>(f);
    const ui::Rect item = menu.ItemRect(1);
    inject.MouseMove(item.x + item.w - 4, item.y + 9);
    ui::DoEvents();
    const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 800, 600});
    EXPECT_EQ(shot.Pixel(item.x + item.w - 4, item.y + 1), kHighlight);
    EXPECT_GT(Count(shot, item, kWhite), 5);
    const ui::Rect first = menu.ItemRect(0);
    EXPECT_EQ(shot.Pixel(first.x + first.w - 4, first.y + 1), kFace);
    EXPECT_EQ(shot.Pixel(menu.Left(), menu.Top()), kGrey);  // the frame
    checked = true;
    inject.PressKey(ui::vbKeyEscape);
  });
  form->PopupMenu(form->Menu("mnu"), ui::Point{400, 300});
  EXPECT_TRUE(checked);
  // The dropped list: a black frame below the combo, the highlighted row on highlight.
  auto& combo = form->Ctl<ui::ComboBox>("cboList");
  combo.SetListIndex(1);
  combo.DropDown();
  const ui::Rect drop = combo.PopupRect();
  ASSERT_EQ(drop.y, 31);
  const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 800, 600});
  EXPECT_EQ(shot.Pixel(drop.x, drop.y + 5), kBlack);
  EXPECT_EQ(shot.Pixel(drop.x + drop.w - 1, drop.y + 5), kBlack);
  const int h = combo.ItemHeight();
  EXPECT_EQ(shot.Pixel(drop.x + drop.w - 4, drop.y + 1 + h + 1), kHighlight);
  EXPECT_EQ(shot.Pixel(drop.x + drop.w - 4, drop.y + 2), kWhite);
}

}  // namespace
}  // namespace toolkit_test
