// Option buttons (groups, keys, tab stops, focus never selecting), frames and panels
// (containers, hiding, disabling, their look) and progress bars (clamping and the fill).
#include <SDL.h>

#include <cstdlib>

#include "platform/ui/Frame.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using V = std::vector<std::string>;

// Five options on the form (ucu selected at design), two in a frame, text boxes around them,
// a check box in the frame and a progress bar.
class Retos : public ui::Form {
 public:
  Retos() : Form("Retos") {
    Move(0, 0, 500, 400);
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    Build({
        {"txtBefore", K::TextBox, -1, {300, 10, 100, 20}, {}},
        {"ucu", K::OptionButton, -1, {10, 10, 100, 20}, P().Caption("1vs1").Value(1)},
        {"doco", K::OptionButton, -1, {10, 30, 100, 20}, P().Caption("2vs2")},
        {"treco", K::OptionButton, -1, {10, 50, 100, 20}, P().Caption("3vs3")},
        {"boto", K::OptionButton, -1, {10, 70, 100, 20}, P().Caption("Bot")},
        {"optclanVsClan", K::OptionButton, -1, {10, 90, 140, 20}, P().Caption("Clan    vs   Clan")},
        {"txtAfter", K::TextBox, -1, {300, 40, 100, 20}, {}},
        {"frameClases", K::Frame, -1, {150, 120, 200, 120}, P().Caption("Clases NO permitidas:")},
        {"opt1", K::OptionButton, -1, {10, 20, 80, 20}, P().Caption("Uno").In("frameClases")},
        {"opt2", K::OptionButton, -1, {10, 45, 80, 20}, P().Caption("Dos").In("frameClases")},
        {"cp", K::CheckBox, 0, {10, 70, 80, 20}, P().Caption("Mago").In("frameClases")},
        {"pb1", K::ProgressBar, -1, {10, 300, 102, 20}, {}},
    });
  }
  ui::OptionButton& Opt(const std::string& name) { return Ctl<ui::OptionButton>(name); }
};

class OptionTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Retos>();
    form->Show();
    ui::DoEvents();
    for (ui::Control* c : form->Controls()) {
      const std::string n = c->Name();
      c->Click.On([this, n] { log.push_back(n + ".Click"); });
      c->GotFocus.On([this, n] { log.push_back(n + ".GotFocus"); });
      c->LostFocus.On([this, n] { log.push_back(n + ".LostFocus"); });
    }
  }
  std::vector<bool> Values(const std::vector<std::string>& names) {
    std::vector<bool> out;
    for (const auto& n : names) out.push_back(form->Opt(n).Value());
    return out;
  }
  void Press(int vk, int shift = 0) {
    inject.KeyDown(vk, shift);
    inject.KeyUp(vk, shift);
    ui::DoEvents();
  }
  Retos* form = nullptr;
};

const V kFormGroup = {"ucu", "doco", "treco", "boto", "optclanVsClan"};

TEST_F(OptionTest, AClickSelectsSilentlyClearingItsGroupAndASecondClickRaisesNothing) {
  EXPECT_EQ(Values(kFormGroup), (std::vector<bool>{true, false, false, false, false}));
  inject.Click(*form, "doco");
  ui::DoEvents();
  EXPECT_EQ(log, (V{"txtBefore.LostFocus", "doco.GotFocus", "doco.Click"}));
  EXPECT_EQ(Values(kFormGroup), (std::vector<bool>{false, true, false, false, false}));
  log.clear();
  clock.AdvanceMs(1000);
  inject.Click(*form, "doco");
  ui::DoEvents();
  EXPECT_EQ(log, V{});
  // The frame's group is another one.
  inject.Click(*form, "opt2");
  ui::DoEvents();
  EXPECT_TRUE(form->Opt("opt2").Value());
  EXPECT_TRUE(form->Opt("doco").Value());
}

TEST_F(OptionTest, ValueByCodeRaisesClickOnlyWhenItTurnsTrue) {
  form->Opt("treco").SetValue(true);
  form->Opt("treco").SetValue(true);
  form->Opt("treco").SetValue(false);
  form->Opt("opt1").SetValue(true);
  EXPECT_EQ(log, (V{"treco.Click", "opt1.Click"}));
  EXPECT_EQ(Values(kFormGroup), (std::vector<bool>{false, false, false, false, false}));
}

TEST_F(OptionTest, ArrowsMoveAndSelectWithinTheGroupWrappingPastHiddenOnes) {
  form->Opt("treco").SetVisible(false);
  ui::App::Get().FocusControl(*form, &form->Opt("boto"));
  log.clear();
  Press(0x28);  // Down
  EXPECT_EQ(log, (V{"boto.LostFocus", "optclanVsClan.GotFocus", "optclanVsClan.Click"}));
  log.clear();
  Press(0x27);  // Right wraps to the first
  EXPECT_EQ(log, (V{"optclanVsClan.LostFocus", "ucu.GotFocus", "ucu.Click"}));
  log.clear();
  Press(0x25);  // Left wraps back
  Press(0x26);  // Up skips the hidden treco
  EXPECT_EQ(log, (V{"ucu.LostFocus", "optclanVsClan.GotFocus", "optclanVsClan.Click",
                    "optclanVsClan.LostFocus", "boto.GotFocus", "boto.Click"}));
  log.clear();
  inject.PressKey(' ');  // already selected: nothing
  ui::DoEvents();
  EXPECT_EQ(log, V{});
}

TEST_F(OptionTest, TabEntersAGroupAtItsSelectedButtonOnly) {
  form->Opt("treco").SetValue(true);
  ui::App::Get().FocusControl(*form, &form->Ctl("txtBefore"));
  log.clear();
  Press(0x09);
  EXPECT_EQ(ui::App::Get().Focused(), &form->Opt("treco"));
  Press(0x09);
  EXPECT_EQ(ui::App::Get().Focused(), &form->Ctl("txtAfter"));
  Press(0x09, 1);  // Shift+Tab back into the group
  EXPECT_EQ(ui::App::Get().Focused(), &form->Opt("treco"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "treco.Click"), 0);
}

// The guild foundation window: its first control an option, nothing selected.
class Foundation : public ui::Form {
 public:
  Foundation() : Form("Foundation") {
    Move(100, 100, 200, 100);
    Build({
        {"Option1", ui::ControlKind::OptionButton, -1, {10, 10, 100, 20}, {}},
        {"Option2", ui::ControlKind::OptionButton, -1, {10, 30, 100, 20}, {}},
    });
  }
};

TEST_F(OptionTest, TakingTheFocusNeverSelects) {
  auto& f = ui::Forms::Get<Foundation>();
  int clicks = 0;
  f.Ctl("Option1").Click.On([&] { ++clicks; });
  f.Show();
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().Focused(), &f.Ctl("Option1"));
  EXPECT_FALSE(f.Ctl<ui::OptionButton>("Option1").Value());
  EXPECT_EQ(clicks, 0);
  // With none selected, the group's first button is its tab stop.
  EXPECT_TRUE(f.Ctl("Option1").IsTabStop());
  EXPECT_FALSE(f.Ctl("Option2").IsTabStop());
}

TEST_F(OptionTest, AFrameHoldsItsChildrenAndPassesThemOnWhenHiddenOrDisabled) {
  auto& frame = form->Ctl<ui::Frame>("frameClases");
  auto& check = form->Ctl<ui::CheckBox>("cp", 0);
  EXPECT_EQ(check.WindowRect(), (ui::Rect{160, 190, 80, 20}));
  EXPECT_EQ(ui::App::Get().ControlAt(165, 200), &check);
  int formClicks = 0;
  form->Click.On([&] { ++formClicks; });
  frame.SetEnabled(false);
  inject.Click(165, 200);
  ui::DoEvents();
  EXPECT_EQ(check.Value(), 0);
  EXPECT_EQ(formClicks, 1);
  frame.SetEnabled(true);
  frame.SetVisible(false);
  EXPECT_EQ(ui::App::Get().ControlAt(165, 200), nullptr);  // the form itself
  ui::App::Get().Compose();
  EXPECT_EQ(ui::App::Get().Recording()->Find("Retos", "frameClases.cp(0)"), nullptr);
  frame.SetVisible(true);
  ui::App::Get().Compose();
  const auto* op = ui::App::Get().Recording()->Find("Retos", "frameClases");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->kind, ui::DrawKind::Frame);
  EXPECT_EQ(op->text, "Clases NO permitidas:");
  EXPECT_NE(ui::App::Get().Recording()->Find("Retos", "frameClases.cp(0)"), nullptr);
  // A frame is never focused; a click on it raises Click.
  inject.Click(340, 230);
  ui::DoEvents();
  EXPECT_NE(ui::App::Get().Focused(), &frame);
  EXPECT_EQ(std::count(log.begin(), log.end(), "frameClases.Click"), 1);
}

TEST_F(OptionTest, OptionAndProgressOpsRecordTheirValues) {
  auto& pb = form->Ctl<ui::ProgressBar>("pb1");
  pb.SetMax(1500);
  pb.SetValue(1024);
  ui::App::Get().Compose();
  const auto* rec = ui::App::Get().Recording();
  EXPECT_EQ(rec->Find("Retos", "pb1")->value, 68);
  EXPECT_EQ(rec->Find("Retos", "ucu")->value, 1);
  EXPECT_EQ(rec->Find("Retos", "optclanVsClan")->text, "Clan    vs   Clan");
  EXPECT_EQ(rec->Find("Retos", "optclanVsClan")->value, 0);
}

TEST(ProgressBarTest, FillWidthTable) {
  struct Case {
    int64_t min, max, value;
    int fill;
  };
  const Case cases[] = {
      {0, 1500, 1024, 68},
      {0, 0, 0, 0},        // a download of unknown size
      {10, 5, 7, 0},       // Max below Min
      {0, 100, 250, 100},  // above Max: full
      {0, 200, 1, 1},      // 0.5 rounds away from zero
      {0, 200, 3, 2},      // 1.5 too
      {0, 5'000'000'000, 2'500'000'000, 50},
      {-50, 50, 0, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::ProgressBar::FillWidth(100, c.min, c.max, c.value), c.fill)
        << c.min << " " << c.max << " " << c.value;
}

TEST(ProgressBarTest, ValueIsClampedWhenMinOrMaxMoves) {
  ui::ProgressBar pb;
  pb.SetValue(80);
  EXPECT_EQ(pb.Value(), 80);
  pb.SetMax(50);
  EXPECT_EQ(pb.Value(), 50);
  pb.SetMin(60);
  EXPECT_EQ(pb.Value(), 60);
  pb.SetValue(-5);
  EXPECT_EQ(pb.Value(), 60);
  pb.SetMin(0);
  pb.SetMax(5'000'000'000);
  pb.SetValue(4'000'000'000);
  EXPECT_EQ(pb.Value(), 4'000'000'000);
}

// ---- Pixels on the dummy video driver.

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class Looks : public ui::Form {
 public:
  Looks() : Form("Looks") {
    Move(0, 0, 400, 300);
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    Build({
        {"optOn", K::OptionButton, -1, {10, 10, 100, 21}, P().Caption("On").Value(1)},
        {"optOff", K::OptionButton, -1, {10, 40, 100, 21}, P().Caption("Off")},
        {"fraA", K::Frame, -1, {150, 10, 200, 80}, P().Caption("Clases")},
        {"pnl1", K::Frame, -1, {150, 100, 200, 60}, P().Panel()},
        {"fraB", K::Frame, -1, {10, 200, 120, 40}, P().Border(0)},
        {"optGrey",
         K::OptionButton,
         -1,
         {0, 0, 100, 21},
         P().Caption("Grey").In("fraB").Value(1).Enabled(false)},
        {"pb1", K::ProgressBar, -1, {150, 200, 102, 12}, P().Range(0, 4).Value(1)},
    });
  }
};

class LooksPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::App::Get().Init("Brannoch", 400, 300)) << SDL_GetError();
    ui::Forms::Get<Looks>().Show();
    shot = ui::App::Get().Capture({0, 0, 400, 300});
  }
  void TearDown() override { ui::App::Get().Shutdown(); }
  using C = ui::Rgb24Image::Rgb;
  C At(int x, int y) const { return shot.Pixel(x, y); }
  testsupport::ScopedFakeClock clock;
  ui::Rgb24Image shot;
};

TEST_F(LooksPixelsTest, OptionDotsFramesPanelsAndTheProgressFill) {
  // Option discs at (x, y + 4): the centre is black when selected, white when not, grey when
  // disabled; the outline button shadow.
  EXPECT_EQ(At(10 + 6, 10 + 4 + 6), (C{0, 0, 0}));
  EXPECT_EQ(At(10 + 6, 40 + 4 + 6), (C{255, 255, 255}));
  EXPECT_EQ(At(10 + 6, 200 + 4 + 6), (C{128, 128, 128}));
  EXPECT_EQ(At(10 + 6, 10 + 4), (C{128, 128, 128}));          // the disc's top edge
  EXPECT_EQ(At(10 + 6 + 3, 10 + 4 + 6), (C{255, 255, 255}));  // beyond the dot
  // The frame: its line at half the caption's height, broken under the caption's strip.
  const ui::Font font = ui::Forms::Get<Looks>().Ctl("fraA").Font();
  const int th = ui::TextMetrics::TextHeight(font);
  EXPECT_EQ(At(152, 10 + th / 2), (C{128, 128, 128}));
  EXPECT_EQ(At(157, 10 + th / 2), (C{212, 208, 200}));  // the strip starts at x + 6
  EXPECT_EQ(At(150, 60), (C{128, 128, 128}));           // left side
  EXPECT_EQ(At(150, 10 + th / 2 - 1), (C{212, 208, 200}));
  // The panel's bevel: white top and left, shadow bottom and right.
  EXPECT_EQ(At(200, 100), (C{255, 255, 255}));
  EXPECT_EQ(At(150, 130), (C{255, 255, 255}));
  EXPECT_EQ(At(200, 159), (C{128, 128, 128}));
  EXPECT_EQ(At(349, 130), (C{128, 128, 128}));
  EXPECT_EQ(At(200, 130), (C{212, 208, 200}));
  // The progress bar: 1 of 4 over an inner width of 100 fills 25 pixels.
  EXPECT_EQ(At(151, 205), (C{10, 36, 106}));
  EXPECT_EQ(At(175, 205), (C{10, 36, 106}));
  EXPECT_EQ(At(176, 205), (C{212, 208, 200}));
  EXPECT_EQ(At(150, 205), (C{128, 128, 128}));
}

}  // namespace
}  // namespace toolkit_test
