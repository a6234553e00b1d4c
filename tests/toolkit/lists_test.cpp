// The list box, the horizontal scroll bar and the combo box, driven by injected input and by
// code: the press order of lists, keys, scrolling, values out of range, sorted inserts and the
// drop-down in the popup layer.
#include <regex>

#include "platform/runtime/VbError.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/HScrollBar.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/ListBox.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

using V = std::vector<std::string>;

// Rows 16 pixels high from window y 11 (the list at 10, 10 with its border).
class Lists : public ui::Form {
 public:
  // The two lists are 162 high, which is ten rows of 16 plus a border pixel above and below.
  // cboLow ends at y 581, leaving 19 pixels under it, too few for its two rows, so its list has to
  // open upwards.
  Lists() : Form("Lists") {
    Move(0, 0, 800, 600);
    Build({
        {"lstA", ui::ControlKind::ListBox, -1, {10, 10, 120, 162},
         ui::LayoutProps().ItemHeight(16).Items({"A", "B", "C"})},
        {"lstTicks", ui::ControlKind::ListBox, -1, {200, 10, 120, 162},
         ui::LayoutProps().ItemHeight(16).Style(1).Items({"A", "B", "C"})},
        {"hsb", ui::ControlKind::HScrollBar, -1, {10, 300, 120, 17},
         ui::LayoutProps().Range(1, 5).Value(1)},
        {"cbo", ui::ControlKind::ComboBox, -1, {400, 10, 120, 21},
         ui::LayoutProps().Sorted()},
        {"cboList", ui::ControlKind::ComboBox, -1, {400, 100, 120, 21},
         ui::LayoutProps().Style(2).Items({"uno", "dos", "tres"})},
        {"cmdGo", ui::ControlKind::CommandButton, -1, {400, 45, 80, 24},
         ui::LayoutProps().Caption("Go")},
        {"cboLow", ui::ControlKind::ComboBox, -1, {600, 560, 120, 21},
         ui::LayoutProps().Style(2).Items({"uno", "dos"})},
        {"tmr", ui::ControlKind::Timer, -1, {}, ui::LayoutProps().Interval(100)},
    });
  }
};

// Gives each test a shown Lists form. Unlike a fixture that watches everything, it leaves each
// test to call Watch on the controls it cares about, so the log holds only their events.
class ListsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Lists>();
    form->Show();
    ui::DoEvents();
  }
  // The log without moves and without coordinates.
  V Events() const {
    // Builds a filtered copy and leaves the log as it is, so a test that wants a fresh start
    // clears the log itself.
    V out;
    for (const std::string& e : log) {
      if (e.find(".MouseMove") != std::string::npos) continue;
      // Cuts a coordinate pair at the end of a line: "lstA.MouseUp 1 39,24" becomes "lstA.MouseUp
      // 1". Button numbers stay because they have no comma.
      out.push_back(std::regex_replace(e, std::regex(" -?\\d+,-?\\d+$"), ""));
    }
    return out;
  }
  // Delivery comes before the clock step, so the queued input is handled at the old time. The step
  // also makes the form's 100 ms timer due, and that tick arrives with the next DoEvents.
  void Run() {
    ui::DoEvents();
    clock.AdvanceMs(1000);  // the next press is no double click
  }
  ui::ListBox& List(const char* name = "lstA") { return form->Ctl<ui::ListBox>(name); }
  ui::Form* form = nullptr;
};

// Window y of row i's middle.
int RowY(int i) {
  // Row 1 covers y 27 to 42 and gives 35. Row 5 gives 99, which is still inside the list but below
  // its three rows.
  return 11 + 16 * i + 8;
}

// A left press raises Click only if it moves the selection, and a right press moves it without a
// Click. In the check style a press also flips the tick and raises Click for that, so the double
// click on B raises two Clicks and leaves B unticked. The second press of a double click raises
// DblClick in place of MouseDown.
TEST_F(ListsTest, APressSelectsBeforeMouseDownAndClicksOnlyOnAChange) {
  struct Case {
    const char* what;
    const char* list;
    int start;  // ListIndex before
    std::function<void(ui::EventInjector&)> input;
    V events;
    int after;
    const char* ticks;  // "[x]"-style of rows A, B, C after, for the check style
  } cases[] = {
      {"left press on B", "lstA", 0, [](auto& in) { in.Click(50, RowY(1)); },
       V{"lstA.Click", "lstA.MouseDown 1", "lstA.MouseUp 1"}, 1, ""},
      {"left press on the selected row", "lstA", 1, [](auto& in) { in.Click(50, RowY(1)); },
       V{"lstA.MouseDown 1", "lstA.MouseUp 1"}, 1, ""},
      {"right press on C", "lstA", 0, [](auto& in) { in.Click(50, RowY(2), 2); },
       V{"lstA.MouseDown 2", "lstA.MouseUp 2"}, 2, ""},
      {"press below the last row", "lstA", 0, [](auto& in) { in.Click(50, RowY(5)); },
       V{"lstA.MouseDown 1", "lstA.MouseUp 1"}, 0, ""},
      {"double click on C", "lstA", 0, [](auto& in) { in.DoubleClick(50, RowY(2)); },
       V{"lstA.Click", "lstA.MouseDown 1", "lstA.MouseUp 1", "lstA.DblClick", "lstA.MouseUp 1"},
       2, ""},
      {"check style, press on unticked B", "lstTicks", 0,
       [](auto& in) { in.Click(250, RowY(1)); },
       V{"lstTicks.Click", "lstTicks.MouseDown 1", "lstTicks.MouseUp 1"}, 1, "-x-"},
      {"check style, double click on B", "lstTicks", 0,
       [](auto& in) { in.DoubleClick(250, RowY(1)); },
       V{"lstTicks.Click", "lstTicks.MouseDown 1", "lstTicks.MouseUp 1", "lstTicks.Click",
         "lstTicks.DblClick", "lstTicks.MouseUp 1"},
       1, "---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case resets rows, ticks and selection. The pointer has to be fetched
    // again after Unload, and the list looked up from the new form.
    form->Unload();
    form = &ui::Forms::Get<Lists>();
    form->Show();
    ui::ListBox& list = List(c.list);
    // Selecting the start row by code can itself raise Click, so it is done and delivered before
    // the list is watched and the log cleared.
    list.SetListIndex(c.start);
    Run();
    Watch(list);
    log.clear();
    c.input(inject);
    Run();
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(list.ListIndex(), c.after);
    // An empty string marks a standard list, for which ticks are not checked.
    if (*c.ticks) {
      std::string ticks;
      for (int i = 0; i < 3; ++i) ticks += list.Selected(i) ? 'x' : '-';
      EXPECT_EQ(ticks, c.ticks);
    }
  }
}

// Keys stop at the first and last row. A page is nine rows, one less than the ten shown: 5 goes to
// 14, and 25 stops at 29. With nothing selected, Down, Up and Page Up go to row 0, and Page Down
// to row 9.
TEST_F(ListsTest, KeysMoveTheSelectionWithOneClickPerChange) {
  auto& list = List();
  list.Clear();
  for (int i = 0; i < 30; ++i) list.AddItem("row " + std::to_string(i));
  ASSERT_EQ(list.VisibleRows(), 10);  // (162 - 2) / 16
  list.SetFocus();
  int clicks = 0;
  list.Click.On([&] { ++clicks; });
  struct Case {
    int start;
    int key;
    int after;
  } cases[] = {
      {-1, ui::vbKeyDown, 0},      {5, ui::vbKeyDown, 6},      {29, ui::vbKeyDown, 29},
      {-1, ui::vbKeyUp, 0},        {5, ui::vbKeyUp, 4},        {0, ui::vbKeyUp, 0},
      {-1, ui::vbKeyPageDown, 9},  {5, ui::vbKeyPageDown, 14}, {25, ui::vbKeyPageDown, 29},
      {-1, ui::vbKeyPageUp, 0},    {14, ui::vbKeyPageUp, 5},   {3, ui::vbKeyPageUp, 0},
      {-1, ui::vbKeyHome, 0},      {7, ui::vbKeyHome, 0},      {-1, ui::vbKeyEnd, 29},
      {7, ui::vbKeyEnd, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.start));
    // Setting the start row may raise a Click of its own, so the counter is zeroed after it and
    // counts only what the key did.
    list.SetListIndex(c.start);
    clicks = 0;
    inject.KeyDown(c.key, 0);
    inject.KeyUp(c.key, 0);
    ui::DoEvents();
    EXPECT_EQ(list.ListIndex(), c.after);
    EXPECT_EQ(clicks, c.after != c.start ? 1 : 0);
    // Together these two checks say that the selected row lies within the ten rows from TopIndex.
    EXPECT_GE(c.after, list.TopIndex());  // scrolled into view
    EXPECT_LT(c.after, list.TopIndex() + list.VisibleRows());
  }
  // Space ticks the selected row of a check-style list.
  auto& ticks = List("lstTicks");
  ticks.SetFocus();
  // Selecting a row in the check style does not tick it, so the tick found on row 2 below comes
  // from the space key.
  ticks.SetListIndex(2);
  inject.PressKey(ui::vbKeySpace);
  ui::DoEvents();
  EXPECT_TRUE(ticks.Selected(2));
  EXPECT_FALSE(ticks.Selected(0));
}

// Rows a to d start with b selected and d ticked. Removing b leaves no selection, removing a moves
// it to 0, and removing c leaves it at 1. In all three cases d ends up in row 2 and has to bring
// its tick along.
TEST_F(ListsTest, RemovingRowsMovesTheSelectionAndTheTicksWithTheirRows) {
  auto& list = List("lstTicks");
  list.Clear();
  for (const char* r : {"a", "b", "c", "d"}) list.AddItem(r);
  list.SetSelected(3, true);  // tick d
  struct Case {
    const char* what;
    int remove;
    int after;
  } cases[] = {{"the selected row", 1, -1}, {"a row above it", 0, 0}, {"a row below it", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is refilled for each case because the previous one removed a row.
    list.Clear();
    for (const char* r : {"a", "b", "c", "d"}) list.AddItem(r);
    list.SetSelected(3, true);
    list.SetListIndex(1);
    list.RemoveItem(c.remove);
    EXPECT_EQ(list.ListIndex(), c.after);
    EXPECT_TRUE(list.Selected(2));  // d's tick moved up with it
    EXPECT_EQ(list.List(2), "d");
  }
  // An insert above the selection moves it down; the new row's index comes back.
  list.SetListIndex(1);
  // The last case left a, b and d. With z inserted at 0 the selection goes from 1 to 2 and d's
  // tick from 2 to 3.
  EXPECT_EQ(list.AddItem("z", 0), 0);
  EXPECT_EQ(list.ListIndex(), 2);
  EXPECT_TRUE(list.Selected(3));
}

// The cases build on each other. AddItem and RemoveItem(3) cancel out, leaving three rows with row
// 1 selected. SetSelected(2, true) then moves the selection of the standard list and raises Click,
// while the same call on a check-style list only sets a tick.
TEST_F(ListsTest, CodeRaisesOnlyTheEventsItShould) {
  auto& list = List();
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  auto& cbo = form->Ctl<ui::ComboBox>("cbo");
  Watch(list);
  Watch(hsb);
  Watch(cbo);
  hsb.Scroll.On([&] { log.push_back("hsb.Scroll"); });
  // The element type is spelled out because the three pointers have different types, from which a
  // plain braced list could not be deduced.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&list, &hsb, &cbo})
    c->Change.On([this, c] { log.push_back(c->Name() + ".Change"); });
  cbo.AddItem("Ana");
  cbo.AddItem("pepe");
  struct Case {
    const char* what;
    std::function<void()> action;
    V events;
  } cases[] = {
      {"ListIndex to a new row", [&] { list.SetListIndex(1); }, V{"lstA.Click"}},
      {"ListIndex to the same row", [&] { list.SetListIndex(1); }, V{}},
      {"AddItem", [&] { list.AddItem("D"); }, V{}},
      {"RemoveItem", [&] { list.RemoveItem(3); }, V{}},
      {"TopIndex", [&] { list.SetTopIndex(1); }, V{}},
      {"Selected(i) true", [&] { list.SetSelected(2, true); }, V{"lstA.Click"}},
      {"ticks", [&] { List("lstTicks").SetSelected(0, true); }, V{}},
      {"Clear", [&] { list.Clear(); }, V{}},
      {"scroll bar Value", [&] { hsb.SetValue(3); }, V{"hsb.Change"}},
      {"scroll bar Value unchanged", [&] { hsb.SetValue(3); }, V{}},
      {"combo ListIndex", [&] { cbo.SetListIndex(0); }, V{"cbo.Click"}},
      {"combo Text", [&] { cbo.SetText("Anax"); }, V{"cbo.Change"}},
      {"combo Text unchanged", [&] { cbo.SetText("Anax"); }, V{}},
      {"combo AddItem and Clear", [&] { cbo.AddItem("x"), cbo.Clear(); }, V{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // There is no DoEvents here: the events are raised inside the call itself. The log is compared
    // unfiltered, since no mouse lines can be in it.
    log.clear();
    c.action();
    EXPECT_EQ(log, c.events);
  }
  // The final Clear also emptied the text, which was "Anax", and still raised no Change.
  EXPECT_EQ(cbo.Text(), "");
}

// The number depends on the kind of call: 380 for a bad property value, 381 for a bad row in List
// or Selected, and 5 for a bad row given to AddItem or RemoveItem.
TEST_F(ListsTest, OutOfRangeCallsRaiseTheirErrorsAndChangeNothing) {
  auto& list = List();
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  auto& cbo = form->Ctl<ui::ComboBox>("cboList");
  // A selection other than the default makes a stray reset visible in the checks after each call.
  list.SetListIndex(1);
  struct Case {
    const char* what;
    std::function<void()> call;
    int error;
  } cases[] = {
      {"ListIndex past the end", [&] { list.SetListIndex(3); }, 380},
      {"ListIndex below -1", [&] { list.SetListIndex(-2); }, 380},
      {"List(i) let", [&] { list.SetList(3, "x"); }, 381},
      {"Selected(i) let", [&] { list.SetSelected(-1, true); }, 381},
      {"Selected(i) get", [&] { (void)list.Selected(7); }, 381},
      {"RemoveItem", [&] { list.RemoveItem(3); }, 5},
      {"AddItem at an index past the end", [&] { list.AddItem("x", 4); }, 5},
      {"scroll bar Value above Max", [&] { hsb.SetValue(6); }, 380},
      {"scroll bar Value below Min", [&] { hsb.SetValue(0); }, 380},
      {"scroll bar Max below Min", [&] { hsb.SetMax(0); }, 380},
      {"combo ListIndex", [&] { cbo.SetListIndex(3); }, 380},
      {"combo RemoveItem", [&] { cbo.RemoveItem(-1); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The next line is reached only if nothing was thrown. Any exception other than VbError
      // leaves this handler and ends the test.
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
    // Checked after every case, so a call that changes something before it throws is caught at
    // that case and not at a later one.
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.List(2), "C");
    EXPECT_EQ(hsb.Value(), 1);
    EXPECT_EQ(hsb.Max(), 5);
    EXPECT_EQ(cbo.ListCount(), 3);
  }
  // Reading differs between the two: List gives an empty string for a row that does not exist,
  // while Selected raises 381, as the table shows.
  EXPECT_EQ(list.List(9), "");  // a get outside the rows is no error
  EXPECT_EQ(VbError(380).description(), "Invalid property value");
  EXPECT_EQ(VbError(381).description(), "Invalid property array index");
}

TEST_F(ListsTest, ScrollingFollowsTheSelectionTheWheelAndTheBar) {
  auto& list = List();
  list.Clear();
  for (int i = 0; i < 30; ++i) list.AddItem("row " + std::to_string(i));
  list.SetListIndex(25);
  // The list scrolls just far enough to make row 25 the last of ten shown: 25 - 10 + 1 = 16.
  EXPECT_EQ(list.TopIndex(), 16);
  list.SetTopIndex(0);
  // Wheel takes no position, so the pointer is first moved over the list.
  inject.MouseMove(50, 50);
  inject.Wheel(-2);  // towards the user
  ui::DoEvents();
  // Each notch scrolls three rows, so two notches give 6. Ten more would give 36, which is cut to
  // the last full page.
  EXPECT_EQ(list.TopIndex(), 6);
  inject.Wheel(-10);
  ui::DoEvents();
  EXPECT_EQ(list.TopIndex(), 20);  // 30 rows - 10 shown
  // The bar: x 113..128 inside the border; the down arrow at the bottom.
  list.SetTopIndex(0);
  Watch(list);
  log.clear();
  const int selected = list.ListIndex();
  inject.Click(120, 10 + 162 - 5);
  Run();
  EXPECT_EQ(list.TopIndex(), 1);
  inject.Click(120, 140);  // the track below the thumb: a page
  Run();
  // A press on the track moves by all ten visible rows, 1 to 11, whereas the Page Down key moves
  // by nine.
  EXPECT_EQ(list.TopIndex(), 11);
  EXPECT_EQ(list.ListIndex(), selected);  // the bar selects nothing
  EXPECT_EQ(Events(), V{});               // and raises nothing on the list
}

// A height set in the layout is fixed and outlives a change of font. The list added here at run
// time has none set, so its rows grow with the font.
TEST_F(ListsTest, TheItemHeightStaysWhenTheFontChanges) {
  auto& list = List();
  ui::Font big;
  big.Size = 20;
  list.SetFont(big);
  EXPECT_EQ(list.ItemHeight(), 16);
  auto& plain = List("lstTicks");
  auto& fresh = form->Add<ui::ListBox>("lstFresh", {500, 200, 100, 100});
  const int before = fresh.ItemHeight();
  fresh.SetFont(big);
  EXPECT_GT(fresh.ItemHeight(), before);  // without a height of its own it follows the font
  (void)plain;
}

TEST_F(ListsTest, ADisabledListTakesNoPressNotEvenOnItsBar) {
  auto& list = List();
  // The extra rows overflow the list, so there is somewhere to scroll to. Without them TopIndex
  // would stay 0 even if the bar took the press.
  for (int i = 0; i < 30; ++i) list.AddItem("more");
  list.SetListIndex(0);
  list.SetEnabled(false);
  Watch(list);
  log.clear();
  inject.Click(50, RowY(1));
  inject.Click(120, 10 + 162 - 5);
  Run();
  EXPECT_EQ(list.ListIndex(), 0);
  EXPECT_EQ(list.TopIndex(), 0);
  EXPECT_EQ(Events(), V{});
}

// ---- The horizontal scroll bar (at 10, 300, 120 wide: arrows of 16, a track of 88).

TEST_F(ListsTest, TheThumbSitsAtItsPlaceForEachValue) {
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  // The thumb is 16 wide in a track of 88, leaving 72 pixels of travel. Four steps from 1 to 5
  // make 18 pixels each.
  const int offsets[] = {0, 18, 36, 54, 72};
  for (int v = 1; v <= 5; ++v) {
    hsb.SetValue(v);
    // Delivering events also redraws, which is what puts the new value into the recording.
    ui::DoEvents();
    auto* op = ui::App::Get().Recording()->Find("Lists", "hsb");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->value, v);
  }
  // The geometry through the part the control draws with.
  ui::ScrollBarPart part(false);
  // With the bar at x 0 the track starts right after the 16-pixel arrow, hence the 16 added to
  // each offset.
  part.SetRect({0, 0, 120, 17});
  part.Configure(1, 5, 1, 1, 0);
  for (int v = 1; v <= 5; ++v) {
    part.SetValue(v);
    EXPECT_EQ(part.Layout().thumb.x, 16 + offsets[v - 1]);
    EXPECT_EQ(part.Layout().thumb.w, 16);
  }
  part.Configure(3, 3, 1, 1, 0);  // Max = Min: at the track's start, no division
  EXPECT_EQ(part.Layout().thumb.x, 16);
}

TEST_F(ListsTest, ArrowsTrackKeysAndTheHeldArrowChangeTheValue) {
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  // A large change of 2 tells a page from an arrow step. The presses then give 1 to 2 by the
  // arrow, 4 by the track and 3 by the left arrow.
  hsb.SetLargeChange(2);
  int changes = 0;
  hsb.Change.On([&] { ++changes; });
  Watch(hsb);
  inject.Click(125, 308);  // right arrow
  Run();
  EXPECT_EQ(hsb.Value(), 2);
  inject.Click(110, 308);  // track right of the thumb
  Run();
  EXPECT_EQ(hsb.Value(), 4);
  inject.Click(15, 308);  // left arrow
  Run();
  EXPECT_EQ(hsb.Value(), 3);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(hsb.HasFocus());  // a press gives the bar the focus
  for (auto [key, value] : std::vector<std::pair<int, int>>{{ui::vbKeyRight, 4},
                                                            {ui::vbKeyLeft, 3},
                                                            {ui::vbKeyEnd, 5},
                                                            {ui::vbKeyRight, 5},
                                                            {ui::vbKeyPageUp, 3},
                                                            {ui::vbKeyHome, 1}}) {
    inject.KeyDown(key, 0);
    ui::DoEvents();
    EXPECT_EQ(hsb.Value(), value);
  }
  // Three changes from the presses and five from the six keys.
  EXPECT_EQ(changes, 8);  // the Right at Max changed nothing
  EXPECT_TRUE(Events().empty());  // no mouse events, no Click
  // Held: one step at the press, then at +500, +550, +600 ms.
  changes = 0;
  inject.MouseDown(1, 125, 308);
  ui::DoEvents();
  EXPECT_EQ(hsb.Value(), 2);
  // One millisecond short of the 500 ms delay, nothing repeats yet. The single millisecond added
  // below brings the first repeat.
  clock.AdvanceMs(499);
  ui::DoEvents();
  EXPECT_EQ(hsb.Value(), 2);
  const int expected[] = {3, 4, 5, 5};
  clock.AdvanceMs(1);
  // The passes fall at 500, 550, 600 and 650 ms. The last finds the value at Max, so it raises no
  // Change, and the count is four: one for the press and three for the repeats.
  for (int v : expected) {
    ui::DoEvents();
    EXPECT_EQ(hsb.Value(), v);
    clock.AdvanceMs(50);
  }
  inject.MouseUp(1, 125, 308);
  ui::DoEvents();
  EXPECT_EQ(changes, 4);
  // The wheel does nothing on it.
  inject.MouseMove(60, 308);
  // Positive notches turn the wheel the opposite way from those that scrolled the list down, the
  // direction in which a bar standing at Max would have room to move.
  inject.Wheel(3);
  ui::DoEvents();
  EXPECT_EQ(hsb.Value(), 5);
}

TEST_F(ListsTest, ADraggedThumbScrollsAndChangesOnceAtTheRelease) {
  auto& hsb = form->Ctl<ui::HScrollBar>("hsb");
  int scrolls = 0, changes = 0;
  hsb.Scroll.On([&] { ++scrolls; });
  hsb.Change.On([&] { ++changes; });
  // The thumb at value 1 covers x 26..41; grab it at 30 and drag right by two steps (18 each).
  inject.MouseDown(1, 30, 308);
  // The thumb was taken 4 pixels from its left edge. Going to 48 makes the value 2 and to 66 makes
  // it 3, with one Scroll for each move.
  inject.MouseMove(48, 308);
  inject.MouseMove(66, 308);
  ui::DoEvents();
  // The value already follows the thumb while Change is still held back until the release.
  EXPECT_EQ(hsb.Value(), 3);
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(changes, 0);
  inject.MouseUp(1, 66, 308);
  ui::DoEvents();
  EXPECT_EQ(changes, 1);
  // Out and back to where it started: Scrolls, no Change.
  clock.AdvanceMs(1000);
  scrolls = changes = 0;
  // At value 3 the thumb covers x 62 to 77, so 66 takes hold of it at the same 4 pixels. The moves
  // give 4 and then 3 again. Change depends on the value at the press and at the release, and
  // those are equal.
  inject.MouseDown(1, 66, 308);
  inject.MouseMove(84, 308);
  inject.MouseMove(66, 308);
  inject.MouseUp(1, 66, 308);
  ui::DoEvents();
  EXPECT_EQ(scrolls, 2);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(hsb.Value(), 3);
}

// ---- The combo box.

TEST_F(ListsTest, ASortedComboInsertsByTextAfterEqualRows) {
  // The order ignores case, so "Ana" and "ana" count as equal, and the one added later goes after
  // the other. That is why "b" stays ahead of "B" when added first.
  auto& cbo = form->Ctl<ui::ComboBox>("cbo");
  struct Case {
    V adds;
    V rows;
  } cases[] = {
      {{"pepe", "Ana", "juan", "ana"}, {"Ana", "ana", "juan", "pepe"}},
      {{"b", "B", "a"}, {"a", "b", "B"}},
      {{"Zeta", "alfa", "Beta"}, {"alfa", "Beta", "Zeta"}},
  };
  for (const Case& c : cases) {
    cbo.Clear();
    for (const auto& a : c.adds) cbo.AddItem(a);
    V rows;
    for (int i = 0; i < cbo.ListCount(); ++i) rows.push_back(cbo.List(i));
    EXPECT_EQ(rows, c.rows);
  }
  cbo.Clear();
  for (const char* a : {"pepe", "Ana", "juan", "ana"}) cbo.AddItem(a);
  int changes = 0, clicks = 0;
  cbo.Change.On([&] { ++changes; });
  cbo.Click.On([&] { ++clicks; });
  // Choosing a row by code copies its text into the box and raises Click, without a Change for the
  // new text.
  cbo.SetListIndex(0);
  EXPECT_EQ(cbo.Text(), "Ana");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 0);
  // Typing: Change, the row let go, no Click.
  cbo.SetFocus();
  // The character lands after the existing text, giving "Anax". No row has that text, so the
  // selection is dropped.
  inject.Type("x");
  ui::DoEvents();
  EXPECT_EQ(cbo.Text(), "Anax");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(cbo.ListIndex(), -1);
  EXPECT_EQ(clicks, 1);
  // Down on the closed combo: the next row, Click, the text follows.
  inject.KeyDown(ui::vbKeyDown, 0);
  ui::DoEvents();
  // Typing had left no row selected, so Down starts at row 0 rather than going on from the earlier
  // choice.
  EXPECT_EQ(cbo.ListIndex(), 0);
  inject.KeyDown(ui::vbKeyDown, 0);
  ui::DoEvents();
  EXPECT_EQ(cbo.ListIndex(), 1);
  EXPECT_EQ(cbo.Text(), "ana");
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(changes, 1);
}

TEST_F(ListsTest, TheDroppedListChoosesClosesAndSwallowsPressesOutside) {
  auto& cbo = form->Ctl<ui::ComboBox>("cboList");
  auto& go = form->Ctl<ui::CommandButton>("cmdGo");
  // This combo has no item height set in its layout, so the positions below are worked out from
  // the height it reports.
  const int itemH = cbo.ItemHeight();
  int clicks = 0, goClicks = 0, ticks = 0;
  cbo.Click.On([&] { ++clicks; });
  go.Click.On([&] { ++goClicks; });
  form->Ctl<ui::Timer>("tmr").Tick.On([&] { ++ticks; });
  // A press on the button drops the list below the combo.
  inject.Click(510, 110);
  Run();
  ASSERT_TRUE(cbo.Dropped());
  auto* rec = ui::App::Get().Recording();
  // Run moved the clock a second after delivering, which left a timer tick pending. This call uses
  // it up before the ticks are counted, and also redraws, so the open list is in the recording.
  ui::DoEvents();
  auto* list = rec->Find("Lists", "cboList");
  ASSERT_NE(list, nullptr);
  // The open list is recorded as a separate draw of its own kind, so it is searched for by kind
  // and not by the combo's name.
  const ui::RecordingPainter::Op* drop = nullptr;
  for (const auto& op : rec->ops())
    if (op.kind == ui::DrawKind::ComboList) drop = &op;
  ASSERT_NE(drop, nullptr);
  // The list starts where the combo ends, at 100 + 21 = 121, and is three rows high plus a border
  // pixel above and below.
  EXPECT_EQ(drop->rect, (ui::Rect{400, 121, 120, 3 * itemH + 2}));
  EXPECT_EQ(drop->text, "uno\ndos\ntres");
  // The timer keeps ticking while it is open.
  ticks = 0;
  for (int i = 0; i < 3; ++i) {
    clock.AdvanceMs(100);
    ui::DoEvents();
  }
  EXPECT_EQ(ticks, 3);
  // Choosing row 2.
  inject.Click(450, 122 + 2 * itemH + itemH / 2);
  // The press above is aimed at the middle of row 2: rows begin at 122, under the border, and two
  // and a half of them are skipped.
  Run();
  EXPECT_FALSE(cbo.Dropped());
  EXPECT_EQ(cbo.ListIndex(), 2);
  EXPECT_EQ(cbo.Text(), "tres");
  EXPECT_EQ(clicks, 1);
  // Esc closes without a change, after the highlight moved.
  cbo.SetFocus();
  inject.KeyDown(ui::vbKeyF4, 0);
  ui::DoEvents();
  ASSERT_TRUE(cbo.Dropped());
  // Up moves the highlight from row 2 to row 1. Only a choice would make it the selection, so
  // Escape leaves ListIndex at 2.
  inject.KeyDown(ui::vbKeyUp, 0);
  inject.KeyDown(ui::vbKeyEscape, 0);
  ui::DoEvents();
  EXPECT_FALSE(cbo.Dropped());
  EXPECT_EQ(cbo.ListIndex(), 2);
  // A press outside on a button only closes the list.
  inject.Click(510, 110);
  Run();
  ASSERT_TRUE(cbo.Dropped());
  // This point lies on cmdGo and outside the open list. The list uses up the whole press to close,
  // so the button raises no Click.
  inject.Click(440, 57);
  Run();
  EXPECT_FALSE(cbo.Dropped());
  EXPECT_EQ(goClicks, 0);
  EXPECT_EQ(clicks, 1);
  // Up and Enter choose.
  inject.KeyDown(ui::vbKeyDown, ui::kAltMask);
  // Alt with Down opens the list. The keys still reach the combo because the press that closed it
  // did not move the focus to the button.
  inject.KeyDown(ui::vbKeyUp, 0);
  inject.KeyDown(ui::vbKeyReturn, 0);
  ui::DoEvents();
  EXPECT_EQ(cbo.ListIndex(), 1);
  EXPECT_EQ(clicks, 2);
  // Near the window's bottom it opens above.
  auto& low = form->Ctl<ui::ComboBox>("cboLow");
  inject.Click(700, 570);
  Run();
  ASSERT_TRUE(low.Dropped());
  // Opened upwards, the list ends exactly at the combo's top edge, y 560.
  EXPECT_EQ(low.PopupRect(), (ui::Rect{600, 560 - (2 * itemH + 2), 120, 2 * itemH + 2}));
  // Losing the focus closes it.
  go.SetFocus();
  // Checked without DoEvents: the list closes inside the SetFocus call.
  EXPECT_FALSE(low.Dropped());
}

}  // namespace
}  // namespace toolkit_test
