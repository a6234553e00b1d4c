// The gallery: one form with every kind the windows use, driven only by injected input, and
// the event log and recorded draws that input gives.
#include <regex>

#include "platform/ui/ComboBox.h"
#include "platform/ui/HScrollBar.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/ProgressBar.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using V = std::vector<std::string>;

// Fills the 800 by 600 window from its origin, so an injected window coordinate is also a form
// coordinate. Controls placed in fraGroup are the exception, since their positions count from the
// frame: optB1 at 10, 20 inside a frame at 500, 10 lies at 510, 30 in the window, where the click
// at 520, 40 reaches it.
class Gallery : public ui::Form {
 public:
  Gallery() : Form("Gallery") {
    Move(0, 0, 800, 600);
    using K = ui::ControlKind;
    using P = ui::LayoutProps;
    std::string forty;
    // Joins "linea 0" to "linea 39" with CR LF between lines and none after the last, so the text
    // has exactly 40 lines, far more than the 80-pixel box can show.
    for (int i = 0; i < 40; ++i)
      forty += (i ? "\r\n" : "") + std::string("linea ") + std::to_string(i);
    // Both option groups start with one button on, optA1 on the form and optB2 in the frame, so a
    // click on the other button of a group has something to turn off. The two list boxes have the
    // same rows and row height and differ only in Style(1), the check style.
    Build({
        {"lstStd", K::ListBox, -1, {10, 10, 120, 66}, P().ItemHeight(16).Items({"A", "B", "C"})},
        {"lstChk",
         K::ListBox,
         -1,
         {140, 10, 120, 66},
         P().ItemHeight(16).Style(1).Items({"A", "B", "C"})},
        {"cboSorted",
         K::ComboBox,
         -1,
         {270, 10, 120, 21},
         P().Sorted().Items({"pepe", "Ana", "juan"})},
        {"cboList", K::ComboBox, -1, {270, 40, 120, 21}, P().Style(2).Items({"uno", "dos"})},
        {"optA1", K::OptionButton, -1, {400, 10, 80, 20}, P().Caption("Uno").Value(1)},
        {"optA2", K::OptionButton, -1, {400, 30, 80, 20}, P().Caption("Dos")},
        {"fraGroup", K::Frame, -1, {500, 10, 150, 80}, P().Caption("Grupo")},
        {"optB1", K::OptionButton, -1, {10, 20, 80, 20}, P().Caption("Tres").In("fraGroup")},
        {"optB2",
         K::OptionButton,
         -1,
         {10, 45, 80, 20},
         P().Caption("Cuatro").In("fraGroup").Value(1)},
        {"hsb", K::HScrollBar, -1, {10, 100, 120, 17}, P().Range(1, 5).Value(1)},
        {"pnl", K::Frame, -1, {140, 100, 100, 40}, P().Panel()},
        {"pb", K::ProgressBar, -1, {250, 100, 102, 12}, P().Range(0, 4).Value(1)},
        {"txtEdit", K::TextBox, -1, {10, 150, 200, 80}, P().MultiLine().ScrollBars(2)},
        {"txtView",
         K::TextBox,
         -1,
         {220, 150, 200, 80},
         P().MultiLine().ScrollBars(2).Locked().Caption(forty)},
    });
  }
};

class GalleryKindsTest : public ToolkitTest {
 protected:
  // Handlers go on after the form is shown and its first events are delivered. Change gets a
  // handler of its own for each control. The name is copied into the lambda because the loop
  // variable has moved on by the time an event arrives.
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Gallery>();
    form->Show();
    ui::DoEvents();
    for (ui::Control* c : form->Controls()) {
      Watch(*c);
      const std::string n = c->Name();
      c->Change.On([this, n] { log.push_back(n + ".Change"); });
    }
    form->Ctl<ui::HScrollBar>("hsb").Scroll.On([this] { log.push_back("hsb.Scroll"); });
  }
  // Runs one input and returns the events it caused. The order matters: the log is emptied first,
  // the queued input is delivered next, and the clock moves on a second last, so that the next
  // case's press cannot pair with this one into a double click.
  V Step(const std::function<void()>& input) {
    log.clear();
    input();
    ui::DoEvents();
    clock.AdvanceMs(1000);
    V out;
    // Moves are dropped because a press can raise one first, depending on where the pointer was.
    // The expression cuts a trailing coordinate pair, so a line ending in "MouseDown 1 12,7" is
    // compared as "MouseDown 1".
    for (const std::string& e : log)
      if (e.find(".MouseMove") == std::string::npos)
        out.push_back(std::regex_replace(e, std::regex(" -?\\d+,-?\\d+$"), ""));
    return out;
  }
  ui::Form* form = nullptr;
};

// The cases share one form and run in order, each starting from the state the one before left. The
// scroll bar goes 1, 2 by the arrow, 3 by the track, back to 1 by the drag and to 5 by End. Moving
// or removing a case therefore changes the later ones and the final checks.
TEST_F(GalleryKindsTest, InjectedInputGivesEachKindsEventLog) {
  struct Case {
    const char* what;
    std::function<void()> input;
    V log;
  } cases[] = {
      {"a list press selects, then Click, then MouseDown", [&] { inject.Click(50, 35); },
       V{"lstStd.Click", "lstStd.MouseDown 1", "lstStd.MouseUp 1"}},
      {"a check-style press ticks", [&] { inject.Click(200, 19); },
       V{"lstChk.Click", "lstChk.MouseDown 1", "lstChk.MouseUp 1"}},
      {"an option click clears its group without events", [&] { inject.Click(410, 40); },
       V{"optA2.MouseDown 1", "optA2.MouseUp 1", "optA2.Click"}},
      {"the group in the frame is its own", [&] { inject.Click(520, 40); },
       V{"optB1.MouseDown 1", "optB1.MouseUp 1", "optB1.Click"}},
      {"the frame clicks like the base kinds", [&] { inject.Click(620, 80); },
       V{"fraGroup.MouseDown 1", "fraGroup.MouseUp 1", "fraGroup.Click"}},
      {"the bar's right arrow", [&] { inject.Click(125, 108); }, V{"hsb.Change"}},
      {"the bar's track", [&] { inject.Click(100, 108); }, V{"hsb.Change"}},
      {"the bar's thumb dragged back to the start",
       [&] {
         // Value 3 puts the thumb at 26 + 36.
         inject.MouseDown(1, 66, 108);
         // The pointer goes 36 pixels left, two steps of 18, which takes the value from 3 to 1. It
         // is a single move, hence one Scroll, and Change waits for the release.
         inject.MouseMove(30, 108);
         inject.MouseUp(1, 30, 108);
       },
       V{"hsb.Scroll", "hsb.Change"}},
      {"the bar's keys", [&] { inject.KeyDown(ui::vbKeyEnd, 0); }, V{"hsb.Change"}},
      {"the progress bar raises no Click", [&] { inject.Click(300, 105); },
       V{"pb.MouseDown 1", "pb.MouseUp 1"}},
      {"the drop-down list drops", [&] { inject.Click(380, 50); }, V{}},
      {"and takes a choice",
       [&] { inject.Click(300, 63 + form->Ctl<ui::ComboBox>("cboList").ItemHeight()); },
       V{"cboList.Click"}},
      {"and closes on Esc without a change",
       [&] {
         // No SetFocus here: the keys reach cboList because the choice in the previous case left
         // the focus on it. Up moves only the highlight, so Escape leaves "dos" selected.
         inject.KeyDown(ui::vbKeyF4, 0);
         inject.KeyDown(ui::vbKeyUp, 0);
         inject.KeyDown(ui::vbKeyEscape, 0);
       },
       V{}},
      {"typing in the multi-line box",
       [&] {
         // The click gives the box the focus that typing needs. Each typed character raises its
         // own Change, so "ab" gives two.
         inject.Click(50, 170);
         inject.Type("ab");
       },
       V{"txtEdit.MouseDown 1", "txtEdit.MouseUp 1", "txtEdit.Click", "txtEdit.Change",
         "txtEdit.Change"}},
      {"the read-only box refuses typing",
       [&] {
         // Focus is set by code rather than by a click, which keeps mouse events out of the
         // expected empty log.
         form->Ctl("txtView").SetFocus();
         inject.Type("x");
       },
       V{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Step(c.input), c.log);
  }
  auto opt = [&](const char* n) { return form->Ctl<ui::OptionButton>(n).Value(); };
  // Each click turned one button on and its neighbour off, and the groups did not touch each
  // other: a press in the frame left optA2 on.
  EXPECT_FALSE(opt("optA1"));
  EXPECT_TRUE(opt("optA2"));
  EXPECT_TRUE(opt("optB1"));
  EXPECT_FALSE(opt("optB2"));
  EXPECT_EQ(form->Ctl<ui::ListBox>("lstStd").ListIndex(), 1);
  EXPECT_TRUE(form->Ctl<ui::ListBox>("lstChk").Selected(0));
  EXPECT_EQ(form->Ctl<ui::HScrollBar>("hsb").Value(), 5);
  EXPECT_EQ(form->Ctl<ui::ComboBox>("cboList").Text(), "dos");  // row 1
  EXPECT_EQ(form->Ctl<ui::TextBox>("txtEdit").Text(), "ab");
  EXPECT_EQ(form->Ctl<ui::TextBox>("txtView").TopLine(), 0);
}

// Changes made by code, again cumulative. Click answers a change of selection or of an option's
// value, Change answers new text or a new scroll value, and edits to rows, ticks or the progress
// bar stay silent.
TEST_F(GalleryKindsTest, CodeRaisesTheEventsOfItsKindAndNothingElse) {
  auto& list = form->Ctl<ui::ListBox>("lstStd");
  auto& ticks = form->Ctl<ui::ListBox>("lstChk");
  auto& sorted = form->Ctl<ui::ComboBox>("cboSorted");
  auto& dropList = form->Ctl<ui::ComboBox>("cboList");
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  auto& edit = form->Ctl<ui::TextBox>("txtEdit");
  struct Case {
    const char* what;
    std::function<void()> action;
    V log;
  } cases[] = {
      {"list ListIndex", [&] { list.SetListIndex(2); }, V{"lstStd.Click"}},
      {"list AddItem, RemoveItem, TopIndex",
       [&] { list.AddItem("D"), list.RemoveItem(0), list.SetTopIndex(1); }, V{}},
      {"ticks", [&] { ticks.SetSelected(1, true); }, V{}},
      {"list Clear", [&] { list.Clear(); }, V{}},
      {"combo ListIndex: the text follows without Change", [&] { sorted.SetListIndex(1); },
       V{"cboSorted.Click"}},
      {"combo Text", [&] { sorted.SetText("nadie"); }, V{"cboSorted.Change"}},
      {"drop-down list ListIndex", [&] { dropList.SetListIndex(0); }, V{"cboList.Click"}},
      {"option Value true: its group turns false silently",
       [&] { form->Ctl<ui::OptionButton>("optA2").SetValue(true); }, V{"optA2.Click"}},
      {"option Value true again", [&] { form->Ctl<ui::OptionButton>("optA2").SetValue(true); },
       V{}},
      {"scroll bar Value", [&] { hsb.SetValue(4); }, V{"hsb.Change"}},
      {"progress bar Value", [&] { form->Ctl<ui::ProgressBar>("pb").SetValue(3); }, V{}},
      {"text box Text", [&] { edit.SetText("hola"); }, V{"txtEdit.Change"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Step(c.action), c.log);
  }
  // The sorted rows are Ana, juan, pepe, so index 1 had put "juan" in the text before "nadie"
  // replaced it.
  EXPECT_EQ(sorted.Text(), "nadie");
  EXPECT_EQ(sorted.ListIndex(), -1);  // a text of no row lets the row go
  EXPECT_FALSE(form->Ctl<ui::OptionButton>("optA1").Value());
}

TEST_F(GalleryKindsTest, EveryKindIsRecordedWithItsTextAndValue) {
  // Draws the form so that the recording holds an entry for each control looked up below.
  ui::App::Get().Present();
  const auto* rec = ui::App::Get().Recording();
  struct Case {
    const char* control;
    ui::DrawKind kind;
    const char* text;
    int value;
  } cases[] = {
      {"lstStd", ui::DrawKind::ListBox, "A\nB\nC", -1},
      {"lstChk", ui::DrawKind::ListBox, "[ ] A\n[ ] B\n[ ] C", -1},
      {"cboSorted", ui::DrawKind::ComboBox, "", -1},
      {"cboList", ui::DrawKind::ComboBox, "", -1},
      {"optA1", ui::DrawKind::OptionButton, "Uno", 1},
      {"fraGroup", ui::DrawKind::Frame, "Grupo", 0},
      {"fraGroup.optB2", ui::DrawKind::OptionButton, "Cuatro", 1},
      {"hsb", ui::DrawKind::ScrollBar, "", 1},
      {"pb", ui::DrawKind::ProgressBar, "", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Controls inside a frame are found by a dotted path, as in "fraGroup.optB2". The progress bar
    // records a percentage, 1 of 0 to 4 giving 25, while the scroll bar records its plain value.
    const auto* op = rec->Find("Gallery", c.control);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->kind, c.kind);
    EXPECT_EQ(op->text, c.text);
    // A frame's value is not compared, so the 0 in its row of the table only fills the field.
    if (c.kind != ui::DrawKind::Frame) {
      EXPECT_EQ(op->value, c.value);
    }
  }
  EXPECT_STREQ(ui::DrawKindName(ui::DrawKind::ComboList), "ComboList");
  EXPECT_STREQ(ui::DrawKindName(ui::DrawKind::FocusRect), "FocusRect");
}

}  // namespace
}  // namespace toolkit_test
