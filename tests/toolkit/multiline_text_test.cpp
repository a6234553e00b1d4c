// Multi-line text boxes: caret keys over layout lines, CR LF rules, paste and MaxLength, the
// view that follows the caret, read-only viewing with the vertical bar, the border and the
// drawn selection.
#include <SDL.h>

#include <cstdlib>

#include "platform/ui/TextBox.h"
#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// Every column of this face is as wide as the others, so caret positions are exact.
ui::Font Mono() {
  ui::Font font;
  font.Name = "Courier New";
  font.Size = 10;
  return font;
}
int CharW() {
  return ui::TextMetrics::TextWidth(Mono(), "M");
}
int Skip() {
  return ui::TextMetrics::LineSkip(Mono());
}

// txtDesc holds ten columns a line; txtInfo shows five lines; txtView eight, read-only with a
// bar; txtSource is single-line.
class Guild : public ui::Form {
 public:
  Guild() : Form("Guild") {
    Move(0, 0, 600, 500);
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    const int w = 4 + 10 * CharW() + CharW() / 2;
    Build({
        {"txtDesc",
         K::TextBox,
         -1,
         {10, 10, w, 4 + 6 * Skip()},
         P().SetFont(Mono()).MultiLine().MaxLength(250)},
        {"txtInfo",
         K::TextBox,
         -1,
         {200, 10, 200, 4 + 5 * Skip() + Skip() / 2},
         P().SetFont(Mono()).MultiLine()},
        {"txtView",
         K::TextBox,
         -1,
         {10, 200, 300, 4 + 8 * Skip()},
         P().SetFont(Mono()).MultiLine().ScrollBars(2).Locked()},
        {"txtSource", K::TextBox, -1, {400, 300, 150, 20}, P().SetFont(Mono())},
    });
  }
  ui::TextBox& Box(const char* name) { return Ctl<ui::TextBox>(name); }
};

std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += "\r\n";
    text += "l" + std::string(i < 10 ? "0" : "") + std::to_string(i);
  }
  return text;
}

class MultiLineTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Guild>();
    form->Show();
    ui::DoEvents();
  }
  void Focus(ui::TextBox& box) { ui::App::Get().FocusControl(*form, &box); }
  void Key(int vk, int shift = 0) {
    inject.KeyDown(vk, shift);
    inject.KeyUp(vk, shift);
    ui::DoEvents();
  }
  // Copies `text` (Windows-1252) to the clipboard through a single-line box.
  void Copy(const std::string& text) {
    auto& source = form->Box("txtSource");
    source.SetText(text);
    source.SetSelStart(0);
    source.SetSelLength(static_cast<int>(text.size()));
    Focus(source);
    inject.KeyPress(3);
    ui::DoEvents();
  }
  Guild* form = nullptr;
};

TEST_F(MultiLineTest, CaretKeysFollowTheLayoutLines) {
  auto& box = form->Box("txtDesc");
  constexpr int kShift = 1, kCtrl = 2;
  struct Case {
    const char* name;
    std::string text;
    int start;
    std::vector<std::pair<int, int>> keys;  // key, shift
    int caret;
    int selLength;
  };
  const std::string shortMiddle = "abcdefgh\r\nab\r\nabcdefgh";  // lines at 0, 10, 14
  const std::string wrapped = "uno dos tres cuatro cinco";       // "uno dos", "tres", "cuatro"...
  const std::vector<Case> cases = {
      {"down onto a short line stops at its end", shortMiddle, 6, {{0x28, 0}}, 12, 0},
      {"down again keeps the column", shortMiddle, 6, {{0x28, 0}, {0x28, 0}}, 20, 0},
      {"and up comes back", shortMiddle, 20, {{0x26, 0}, {0x26, 0}}, 6, 0},
      {"up on the first line does nothing", shortMiddle, 3, {{0x26, 0}}, 3, 0},
      {"down on the last line does nothing", shortMiddle, 16, {{0x28, 0}}, 16, 0},
      {"home on a wrapped line", wrapped, 10, {{0x24, 0}}, 8, 0},
      {"end on a wrapped line", wrapped, 9, {{0x23, 0}}, 12, 0},
      {"ctrl+end", wrapped, 9, {{0x23, kCtrl}}, 25, 0},
      {"ctrl+home", wrapped, 9, {{0x24, kCtrl}}, 0, 0},
      {"right steps over CR LF", shortMiddle, 8, {{0x27, 0}}, 10, 0},
      {"left steps back over it", shortMiddle, 10, {{0x25, 0}}, 8, 0},
      {"shift+down selects to the next line", shortMiddle, 1, {{0x28, kShift}}, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.SetText(c.text);
    box.SetSelStart(c.start);
    Focus(box);
    for (const auto& [key, shift] : c.keys) Key(key, shift);
    EXPECT_EQ(box.SelStart(), c.caret);
    EXPECT_EQ(box.SelLength(), c.selLength);
  }
}

TEST_F(MultiLineTest, PageKeysMoveTheCaretAndTheViewByTheLinesShown) {
  auto& box = form->Box("txtInfo");
  ASSERT_EQ(box.VisibleLines(), 5);
  box.SetText(Lines(20));  // every line "lNN" and CR LF: five characters
  box.SetSelStart(0);
  Focus(box);
  Key(0x22);
  EXPECT_EQ(box.SelStart(), 25);
  EXPECT_EQ(box.TopLine(), 5);
  Key(0x22);
  EXPECT_EQ(box.SelStart(), 50);
  EXPECT_EQ(box.TopLine(), 10);
  Key(0x21);
  EXPECT_EQ(box.SelStart(), 25);
  EXPECT_EQ(box.TopLine(), 5);
}

TEST_F(MultiLineTest, TextSetByCodeShowsTheFirstLineAndSelStartScrollsToTheCaret) {
  auto& box = form->Box("txtInfo");
  const std::string text = Lines(40);
  box.SetText(text);
  EXPECT_EQ(box.TopLine(), 0);
  EXPECT_EQ(box.SelStart(), static_cast<int>(text.size()));
  box.SetSelStart(static_cast<int>(text.size()));
  EXPECT_EQ(box.TopLine(), 35);
  box.SetSelStart(7);
  EXPECT_EQ(box.TopLine(), 1);
}

TEST_F(MultiLineTest, PasteStoresCrLfOnlyAndStopsAtMaxLengthNeverSplittingABreak) {
  auto& box = form->Box("txtDesc");
  const std::string pasted = "uno\ndos\r\ntres\rcuatro\n\rfin";
  struct Case {
    int before;  // characters already in the 250-character box
    std::string result;
  };
  const Case cases[] = {
      {0, "uno\r\ndos\r\ntres\r\ncuatro\r\nfin"},
      {244, "uno\r\nd"},
      {246, "uno"},
      {250, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Copy(pasted);
    box.SetText(std::string(static_cast<size_t>(c.before), 'x'));
    Focus(box);
    inject.KeyPress(22);
    ui::DoEvents();
    EXPECT_EQ(box.Text().substr(static_cast<size_t>(c.before)), c.result);
  }
}

TEST_F(MultiLineTest, TypingEnterDeleteAndBackspaceKeepCrLfWhole) {
  auto& box = form->Box("txtDesc");
  box.SetMaxLength(5);
  Focus(box);
  inject.Type("abcd");
  inject.PressKey(0x0D);  // no room for both characters: nothing
  ui::DoEvents();
  EXPECT_EQ(box.Text(), "abcd");
  inject.PressKey(0x08);
  inject.PressKey(0x0D);
  ui::DoEvents();
  EXPECT_EQ(box.Text(), "abc\r\n");
  inject.PressKey(0x08);  // after LF: both go
  ui::DoEvents();
  EXPECT_EQ(box.Text(), "abc");
  box.SetMaxLength(250);
  box.SetText("ab\r\ncd");
  box.SetSelStart(2);
  inject.PressKey(0x2E);  // at CR: both go
  ui::DoEvents();
  EXPECT_EQ(box.Text(), "abcd");
}

TEST_F(MultiLineTest, MouseSelectsAcrossLines) {
  auto& box = form->Box("txtDesc");
  box.SetText("abcdefgh\r\nab\r\nabcdefgh");
  const ui::Rect r = box.WindowRect();
  auto at = [&](int col, int row) {
    return ui::Point{r.x + 2 + col * CharW(), r.y + 2 + row * Skip() + 1};
  };
  const ui::Point from = at(2, 0), to = at(3, 2);
  inject.MouseMove(from.x, from.y);
  inject.MouseDown(1, from.x, from.y);
  inject.MouseMove(to.x, to.y);
  inject.MouseUp(1, to.x, to.y);
  ui::DoEvents();
  EXPECT_EQ(box.SelStart(), 2);
  EXPECT_EQ(box.SelLength(), 15);
  EXPECT_EQ(box.SelText(), "cdefgh\r\nab\r\nabc");
}

TEST_F(MultiLineTest, AReadOnlyViewScrollsByBarWheelAndKeysAndRefusesEdits) {
  auto& box = form->Box("txtView");
  ASSERT_EQ(box.VisibleLines(), 8);
  box.SetText(Lines(40));
  EXPECT_EQ(box.TopLine(), 0);
  const ui::Rect r = box.WindowRect();
  // The bar inside the border: {r.x + r.w - 17, r.y + 1, 16, r.h - 2}.
  const int barX = r.x + r.w - 17 + 8;
  const int selStart = box.SelStart();
  inject.Click(barX, r.y + r.h - 1 - 8);  // the down arrow
  ui::DoEvents();
  EXPECT_EQ(box.TopLine(), 1);
  EXPECT_EQ(box.SelStart(), selStart);  // a press on the bar leaves the caret
  clock.AdvanceMs(1000);
  inject.Click(barX, r.y + r.h - 1 - 20);  // the track below the thumb
  ui::DoEvents();
  EXPECT_EQ(box.TopLine(), 9);
  inject.MouseMove(r.x + 20, r.y + 20);
  inject.Wheel(-1);
  ui::DoEvents();
  EXPECT_EQ(box.TopLine(), 12);
  // The thumb dragged to the bottom shows the last line.
  const ui::Rect thumb = box.ScrollBar().Layout().thumb;
  clock.AdvanceMs(1000);
  inject.MouseMove(thumb.x + r.x + 8, thumb.y + r.y + 2);
  inject.MouseDown(1, thumb.x + r.x + 8, thumb.y + r.y + 2);
  inject.MouseMove(thumb.x + r.x + 8, r.y + r.h + 40);
  inject.MouseUp(1, thumb.x + r.x + 8, r.y + r.h + 40);
  ui::DoEvents();
  EXPECT_EQ(box.TopLine(), 32);
  // PgDn moves the caret of a locked box, and the view with it.
  box.SetSelStart(0);
  EXPECT_EQ(box.TopLine(), 0);
  Focus(box);
  Key(0x22);
  EXPECT_EQ(box.TopLine(), 8);
  // No edit of any kind; copying works.
  const std::string before = box.Text();
  box.SetSelStart(0);
  box.SetSelLength(3);
  inject.Type("zz");
  inject.KeyPress(13);
  inject.KeyPress(22);
  inject.KeyPress(24);
  inject.PressKey(0x2E);
  inject.KeyPress(3);
  ui::DoEvents();
  EXPECT_EQ(box.Text(), before);
  auto& other = form->Box("txtDesc");
  Focus(other);
  inject.KeyPress(22);
  ui::DoEvents();
  EXPECT_EQ(other.Text(), "l00");
}

TEST_F(MultiLineTest, TheBarsThumbFollowsTheLinesShown) {
  auto& box = form->Box("txtView");
  box.SetText(Lines(40));  // 40 lines, 8 shown
  const ui::Rect r = box.WindowRect();
  const int trackH = (r.h - 2) - 32;
  const int thumbH = std::max(8, trackH * 8 / 40);
  for (const int top : {0, 16, 32}) {
    SCOPED_TRACE(top);
    box.SetTopLine(top);
    const ui::Rect thumb = box.ScrollBar().Layout().thumb;
    EXPECT_EQ(thumb.h, thumbH);
    EXPECT_EQ(thumb.y, 1 + 16 + (trackH - thumbH) * top / 32);
    EXPECT_EQ(thumb.x, r.w - 17);
  }
  // A text that fits: no thumb, and presses do nothing.
  box.SetText("corto");
  EXPECT_TRUE(box.ScrollBar().Layout().thumb.Empty());
  inject.Click(r.x + r.w - 9, r.y + r.h - 9);
  ui::DoEvents();
  EXPECT_EQ(box.TopLine(), 0);
}

TEST_F(MultiLineTest, ALoadedCopyKeepsTheMultiLineProperties) {
  auto& copy = static_cast<ui::TextBox&>(form->CloneControl(form->Box("txtView"), 1));
  EXPECT_TRUE(copy.MultiLine());
  EXPECT_EQ(copy.ScrollBars(), 2);
  EXPECT_TRUE(copy.Locked());
  EXPECT_EQ(copy.BorderStyle(), 1);
}

// ---- Pixels on the dummy video driver.

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class Plain : public ui::Form {
 public:
  Plain() : Form("Plain") {
    Move(0, 0, 400, 300);
    using P = ui::LayoutProps;
    Build({
        {"txtA", ui::ControlKind::TextBox, -1, {10, 10, 200, 24}, P().SetFont(Mono())},
        {"txtB", ui::ControlKind::TextBox, -1, {10, 50, 200, 24}, P().SetFont(Mono()).Border(0)},
        {"txtC", ui::ControlKind::TextBox, -1, {10, 100, 200, 60}, P().SetFont(Mono()).MultiLine()},
    });
  }
};

TEST(MultiLinePixelsTest, BorderSelectionAndPasteFromTheSystemClipboard) {
  testsupport::ScopedFakeClock clock;
  ASSERT_TRUE(ui::App::Get().Init("Brannoch", 400, 300)) << SDL_GetError();
  auto& form = ui::Forms::Get<Plain>();
  form.Show();
  auto& a = form.Ctl<ui::TextBox>("txtA");
  auto& b = form.Ctl<ui::TextBox>("txtB");
  a.SetText("a    b");
  a.SetSelStart(1);
  a.SetSelLength(4);
  b.SetText("a    b");
  b.SetSelStart(1);
  b.SetSelLength(4);
  ui::App::Get().FocusControl(form, &a);
  const ui::Rgb24Image shot = ui::App::Get().Capture({0, 0, 400, 300});
  using C = ui::Rgb24Image::Rgb;
  const int cw = CharW();
  EXPECT_EQ(shot.Pixel(10, 10), (C{128, 128, 128}));  // BorderStyle 1: the frame
  EXPECT_EQ(shot.Pixel(10, 50), (C{255, 255, 255}));  // BorderStyle 0: none
  // The selected blanks of the focused box on highlight; the unfocused one shows none.
  EXPECT_EQ(shot.Pixel(10 + 2 + cw * 2, 10 + 4), (C{10, 36, 106}));
  EXPECT_EQ(shot.Pixel(10 + 2 + cw * 2, 50 + 4), (C{255, 255, 255}));
  EXPECT_EQ(shot.Pixel(10 + 2 + cw * 6 + 1, 10 + 4), (C{255, 255, 255}));  // past the text

  // The system clipboard's UTF-8: characters outside Windows-1252 dropped, LF made CR LF.
  ASSERT_EQ(SDL_SetClipboardText("se\xC3\xB1or\xE2\x86\x92\ndos"), 0) << SDL_GetError();
  auto& c = form.Ctl<ui::TextBox>("txtC");
  ui::App::Get().FocusControl(form, &c);
  ui::EventInjector().KeyPress(22);
  ui::DoEvents();
  EXPECT_EQ(c.Text(), "se\xF1or\r\ndos");
  ui::App::Get().Shutdown();
}

}  // namespace
}  // namespace toolkit_test
