// Forms' lifecycle under re-entrant delivery, timers, modal loops and the message box, shapes
// and hit tests, dragging, and control arrays.
#include <SDL.h>

#include "platform/runtime/VbError.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

int g_destroyed = 0;
int g_loads = 0;

class Box : public ui::Form {
 public:
  Box() : Form("Box") {
    Move(0, 0, 200, 200);
    Build({
        {"cmdGo", ui::ControlKind::CommandButton, -1, {10, 10, 80, 24}, {}},
        {"cmdOther", ui::ControlKind::CommandButton, -1, {10, 50, 80, 24}, {}},
        {"tmr", ui::ControlKind::Timer, -1, {}, {}},
        {"lblStat", ui::ControlKind::Label, 0, {10, 100, 50, 14}, ui::LayoutProps().Caption("x")},
    });
    BindArray(lblStat, "lblStat");
    Load.On([] { ++g_loads; });
  }
  ~Box() override { ++g_destroyed; }
  ui::ControlArray<ui::Label> lblStat;
};

class Other : public ui::Form {
 public:
  Other() : Form("Other") { Move(300, 0, 200, 200); }
};

using LifecycleTest = ToolkitTest;

TEST_F(LifecycleTest, UnloadFromInsideTheOwnHandlerDefersDestruction) {
  g_destroyed = 0;
  g_loads = 0;
  Box& box = ui::Forms::Get<Box>();
  box.Show();
  bool loadedInside = true;
  box.Ctl("cmdGo").Click.On([&] {
    ui::DoEvents();  // delivers the queued click that unloads the form
    loadedInside = ui::Forms::IsLoaded<Box>();
    EXPECT_EQ(g_destroyed, 0);
    box.Ctl("cmdGo").Refresh();  // the object is still usable here
  });
  box.Ctl("cmdOther").Click.On([&] { box.Unload(); });
  inject.Click(box, "cmdGo");
  inject.Click(box, "cmdOther");
  ui::DoEvents();
  EXPECT_FALSE(loadedInside);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(ui::Forms::IsVisible<Box>());
  EXPECT_EQ(ui::Forms::Find<Box>(), nullptr);
  // A later Get builds a fresh instance and runs Load again.
  ui::Forms::Get<Box>();
  EXPECT_TRUE(ui::Forms::IsLoaded<Box>());
  EXPECT_EQ(g_loads, 2);
}

TEST_F(LifecycleTest, LoadRunsWithTheFormRegistered) {
  struct Probe : ui::Form {
    Probe() : Form("Probe") {
      Load.On([this] { sameInside = &ui::Forms::Get<Probe>() == this; });
    }
    bool sameInside = false;
  };
  EXPECT_FALSE(ui::Forms::IsVisible<Probe>());
  EXPECT_FALSE(ui::Forms::IsLoaded<Probe>());  // queries never load
  EXPECT_TRUE(ui::Forms::Get<Probe>().sameInside);
  EXPECT_FALSE(ui::Forms::IsVisible<Probe>());  // loaded hidden
}

TEST_F(LifecycleTest, QueryUnloadCancelKeepsTheFormAndOwnedFormsGoWithTheirOwner) {
  Box& box = ui::Forms::Get<Box>();
  Other& other = ui::Forms::Get<Other>();
  other.Show(&box);
  std::vector<int> reasons;
  int cancel = 1;
  box.QueryUnload.On([&](int& c, int reason) {
    reasons.push_back(reason);
    c = cancel;
  });
  other.QueryUnload.On([&](int&, int reason) { reasons.push_back(reason); });
  EXPECT_FALSE(box.Unload());
  EXPECT_TRUE(ui::Forms::IsLoaded<Other>());
  cancel = 0;
  EXPECT_TRUE(box.Unload());
  EXPECT_FALSE(ui::Forms::IsLoaded<Other>());
  EXPECT_EQ(reasons, (std::vector<int>{1, 1, 5}));
}

TEST_F(LifecycleTest, TimersFireAsTheTableSays) {
  // Each case: interval, a handler action, the clock steps; expected tick times.
  Box& box = ui::Forms::Get<Box>();
  auto& tmr = box.Ctl<ui::Timer>("tmr");
  std::vector<int64_t> ticks;
  const int64_t t0 = sys::TickCount();
  int mode = 0;
  tmr.Tick.On([&] {
    ticks.push_back(sys::TickCount() - t0);
    if (mode == 1 && tmr.Interval() == 350) tmr.SetInterval(600);
    if (mode == 2) {
      clock.AdvanceMs(1000);
      ui::DoEvents();  // must not re-enter this handler
    }
  });
  auto run = [&](int step, int total) {
    for (int t = 0; t < total; t += step) {
      clock.AdvanceMs(step);
      ui::DoEvents();
    }
  };
  // 350 changed to 600 in the first tick fires at 350, 950, 1550.
  mode = 1;
  tmr.SetInterval(350);
  run(50, 1600);
  EXPECT_EQ(ticks, (std::vector<int64_t>{350, 950, 1550}));
  // Interval 0 never fires.
  ticks.clear();
  tmr.SetInterval(0);
  run(100, 2000);
  EXPECT_TRUE(ticks.empty());
  // After a 5-second stall, one tick.
  mode = 0;
  tmr.SetInterval(100);
  ticks.clear();
  clock.AdvanceMs(5000);
  ui::DoEvents();
  EXPECT_EQ(ticks.size(), 1u);
  // No re-entry while the handler delivers events with the clock advanced.
  mode = 2;
  ticks.clear();
  clock.AdvanceMs(100);
  ui::DoEvents();
  EXPECT_EQ(ticks.size(), 1u);
  // Unloading the form stops its timers.
  mode = 0;
  ticks.clear();
  box.Unload();
  run(100, 1000);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(LifecycleTest, ModalMessageBoxInsideAClickHandler) {
  ui::InstallModalMsgBox();
  Box& box = ui::Forms::Get<Box>();
  box.Show();
  auto& tmr = box.Ctl<ui::Timer>("tmr");
  tmr.SetInterval(100);
  int ticks = 0;
  tmr.Tick.On([&] { ++ticks; });
  int answer = 0;
  bool after = false;
  box.Ctl("cmdGo").Click.On([&] {
    answer = ui::MsgBox("Seguro?", ui::vbYesNo | ui::vbQuestion, "Pregunta");
    after = true;
  });
  int passes = 0;
  ui::Form* dialog = nullptr;
  ui::TestHooks::OnModal([&](ui::Form& f) { dialog = &f; });
  // Each modal pass waits up to 10 ms of fake time; the third tick inside the box answers "No".
  tmr.Tick.On([&] {
    if (dialog != nullptr && ++passes == 3) inject.Click(*dialog, "cmdButton", 1);
  });
  inject.Click(box, "cmdGo");
  ui::DoEvents();
  ui::TestHooks::OnModal(nullptr);
  ui::SetMsgBoxSink(nullptr);
  EXPECT_TRUE(after);
  EXPECT_EQ(answer, ui::vbNo);
  EXPECT_GE(ticks, 3);  // the form's timer kept ticking inside the modal loop
  EXPECT_EQ(ui::App::Get().ModalDepth(), 0);
}

TEST_F(LifecycleTest, ModalLoopDropsOwnerClicksHoldsCloseAndHasABound) {
  Box& box = ui::Forms::Get<Box>();
  box.Show();
  ui::App::Get().SetMainForm(&box);
  Other& other = ui::Forms::Get<Other>();
  int ownerClicks = 0, closes = 0;
  box.Ctl("cmdGo").Click.On([&] { ++ownerClicks; });
  box.QueryUnload.On([&](int& cancel, int reason) {
    if (reason == 0) ++closes, cancel = 1;
  });
  bool closedInside = false;
  ui::TestHooks::OnModal([&](ui::Form&) {
    inject.Click(box, "cmdGo");
    inject.CloseRequest();
    ui::DoEvents();
    closedInside = closes > 0;
    other.Hide();
  });
  // Shown modally from inside a MouseMove handler; returns once the queued work hides it.
  bool returned = false;
  box.MouseMove.On([&](int, int, float, float) {
    if (!returned) {
      other.ShowModal(&box);
      returned = true;
    }
  });
  inject.MouseMove(150, 150);
  ui::DoEvents();
  ui::TestHooks::OnModal(nullptr);
  EXPECT_TRUE(returned);
  EXPECT_EQ(ownerClicks, 0);
  EXPECT_FALSE(closedInside);
  ui::DoEvents();
  EXPECT_EQ(closes, 1);  // delivered after the loop ended
  // A loop nobody ends fails instead of hanging.
  ui::App::Get().SetModalPassBound(50);
  EXPECT_THROW(other.ShowModal(&box), ui::ModalLoopBound);
  EXPECT_EQ(ui::App::Get().ModalDepth(), 0);
}

TEST_F(LifecycleTest, DialogScriptAnswersAndRefusesTheUnexpected) {
  ui::DialogScript script;
  script.Expect(ui::vbYes, "Borrar").ExpectInput(std::string("Juan"));
  EXPECT_EQ(ui::MsgBox("Borrar todo?", ui::vbYesNo), ui::vbYes);
  EXPECT_EQ(ui::InputBox("Nombre"), "Juan");
  EXPECT_THROW(ui::MsgBox("otra"), ui::UnscriptedDialog);
  ASSERT_EQ(script.shown().size(), 3u);  // the unexpected one is recorded too
  EXPECT_EQ(script.shown()[0].buttons, ui::vbYesNo);
}

TEST_F(LifecycleTest, InputBoxDrivenByKeys) {
  ui::TestHooks::OnModal([&](ui::Form&) {
    inject.Type("abc");
    inject.PressKey(13);
  });
  EXPECT_EQ(ui::InputBox("Nombre", "", "x"), "abc");  // typing replaced the selected default
  ui::TestHooks::OnModal([&](ui::Form&) { inject.PressKey(27); });
  EXPECT_EQ(ui::InputBox("Nombre", "", "x"), "");
  ui::TestHooks::OnModal(nullptr);
}

TEST_F(LifecycleTest, BeepCallsTheHandler) {
  ui::Beep();  // nothing set: nothing happens
  int beeps = 0;
  ui::SetBeepHandler([&] { ++beeps; });
  ui::Beep();
  ui::SetBeepHandler(nullptr);
  EXPECT_EQ(beeps, 1);
}

TEST_F(LifecycleTest, ControlArraysLoadCopiesAndRaiseTheirErrors) {
  Box& box = ui::Forms::Get<Box>();
  box.Show();
  auto& copy = box.lblStat.Load(3);
  EXPECT_EQ(copy.Caption(), "x");
  EXPECT_FALSE(copy.Visible());
  EXPECT_EQ(box.lblStat.UBound(), 3);
  EXPECT_EQ(testsupport::RaisedError([&] { box.lblStat(2); }), 340);
  EXPECT_EQ(testsupport::RaisedError([&] { box.lblStat.Load(3); }), 360);
  std::vector<int> clicked;
  box.lblStat.Click.On([&](int i) { clicked.push_back(i); });
  copy.SetVisible(true);
  copy.Move(10, 130, 50, 14);
  inject.Click(box, "lblStat", 3);
  inject.Click(box, "lblStat", 0);
  ui::DoEvents();
  EXPECT_EQ(clicked, (std::vector<int>{3, 0}));
  box.lblStat.Unload(3);
  EXPECT_FALSE(box.lblStat.Exists(3));
}

// ---- Shapes, hit tests, dragging

class Below : public ui::Form {
 public:
  Below() : Form("Below") { Move(0, 0, 400, 400); }
};
class Skin : public ui::Form {
 public:
  Skin() : Form("Skin") {
    Move(100, 100, 100, 100);
    SetHalfKeyedSkin(*this);
    Build({{"cmdOn", ui::ControlKind::CommandButton, -1, {0, 0, 20, 20}, {}}});
  }
};

TEST_F(LifecycleTest, KeyedPixelsPassClicksBelowAndOpacityZeroStillTakesInput) {
  Below& below = ui::Forms::Get<Below>();
  below.Show();
  Skin& skin = ui::Forms::Get<Skin>();
  skin.Show(&below);  // owned: stays above Below when a click activates Below
  int belowClicks = 0, skinClicks = 0;
  below.Click.On([&] { ++belowClicks; });
  skin.Click.On([&] { ++skinClicks; });
  inject.Click(130, 150);  // keyed: through to Below
  inject.Click(170, 150);  // picture: Skin
  inject.Click(105, 105);  // a control over keyed pixels is hit normally
  ui::DoEvents();
  EXPECT_EQ(belowClicks, 1);
  EXPECT_EQ(skinClicks, 1);
  EXPECT_EQ(ui::App::Get().ControlAt(105, 105), &skin.Ctl("cmdOn"));
  skin.SetOpacity(0);
  EXPECT_EQ(ui::App::Get().FormAt(170, 150), &skin);
  EXPECT_EQ(ui::App::Get().FormAt(130, 150), &below);
}

TEST_F(LifecycleTest, OsDragHitTestTable) {
  Below& main = ui::Forms::Get<Below>();
  main.Move(0, 0, 800, 600);
  main.SetFillsWindow(true);
  main.Build({{"cmdX", ui::ControlKind::CommandButton, -1, {300, 50, 80, 24}, {}}});
  main.Show();
  ui::App& app = ui::App::Get();
  EXPECT_FALSE(app.OsDragHitTest(10, 10));  // no band set
  main.SetOsDragBand(120);
  struct Case {
    int x, y;
    bool fullscreen;
    bool expected;
  } cases[] = {
      {10, 10, false, true},    // body above the limit
      {310, 60, false, false},  // a control
      {10, 300, false, false},  // below the limit
      {10, 10, true, false},    // full screen
  };
  for (const Case& c : cases) {
    app.SetFullscreen(c.fullscreen);
    EXPECT_EQ(app.OsDragHitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  app.SetFullscreen(false);
  main.SetOsDragBand(0);
  EXPECT_TRUE(app.OsDragHitTest(10, 500));  // 0: the whole body
  Other& dialog = ui::Forms::Get<Other>();
  bool during = true;
  ui::TestHooks::OnModal([&](ui::Form& f) {
    during = app.OsDragHitTest(10, 500);
    f.Hide();
  });
  dialog.ShowModal(&main);
  ui::TestHooks::OnModal(nullptr);
  EXPECT_FALSE(during);  // modal open
}

TEST_F(LifecycleTest, BorderlessFormDragsByItsBodyAndTheMainFormStaysOnScreen) {
  Other& f = ui::Forms::Get<Other>();  // at (300, 0), 200 x 200
  f.Show();
  f.MouseDown.On([&](int, int, float, float) { f.BeginSystemMove(); });
  int moves = 0;
  f.MouseMove.On([&](int, int, float, float) { ++moves; });
  inject.MouseDown(1, 310, 10);
  const int movesBefore = 1;  // the move raised before the press
  inject.MouseMove(410, 60);
  inject.MouseMove(2000, 2000);  // clamped
  inject.MouseUp(1, 2000, 2000);
  ui::DoEvents();
  EXPECT_EQ(moves, movesBefore);  // no mouse events reach the form while it moves
  EXPECT_EQ(f.Left(), 800 - 32);
  EXPECT_EQ(f.Top(), 600 - 16);
  Below& main = ui::Forms::Get<Below>();
  main.SetFillsWindow(true);
  main.Move(-50, 30, 800, 600);
  EXPECT_EQ(main.Bounds(), (ui::Rect{0, 0, 800, 600}));
}

TEST_F(LifecycleTest, StandardFrameClientAreaAndTwips) {
  Other& f = ui::Forms::Get<Other>();
  f.SetBorderStyle(ui::vbFixedToolWindow);
  f.Move(0, 0, 386, 245);
  EXPECT_EQ(f.ScaleWidth(), 380);
  EXPECT_EQ(f.ScaleHeight(), 224);
  EXPECT_EQ(ui::Twips(9960), 664);
  EXPECT_EQ(ui::Twips(22), 1);  // 1.47
  EXPECT_EQ(ui::Twips(7), 0);   // 0.47
  EXPECT_EQ(ui::Twips(-22), -1);
}

}  // namespace
}  // namespace toolkit_test
