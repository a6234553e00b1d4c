// Behaviour the windows rely on, checked one case each: captured moves in nested boxes, key
// handlers that cancel editing, disabled controls, Esc on a dialog frame, auto-sized labels,
// deferred focus during an unload, owners unloaded from owned forms, the form's own LostFocus
// and message boxes in a small window.
#include "platform/runtime/VbError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// A borderless 400 x 300 form at (0, 0).
class Checks : public ui::Form {
 public:
  Checks() : Form("Checks") {
    Move(0, 0, 400, 300);
    // A rectangle is relative to its container, so picInner at (20, 20) inside picOuter at (50,
    // 50) lies at (70, 70) in the window, and chkChild in picOff at (270, 140). The tests press at
    // fixed window points worked out from these numbers, so moving a control here means changing
    // those points too.
    Build({
        {"picOuter", ui::ControlKind::PictureBox, -1, {50, 50, 200, 200}, {}},
        {"picInner",
         ui::ControlKind::PictureBox,
         -1,
         {20, 20, 50, 50},
         ui::LayoutProps().In("picOuter")},
        {"lblOff",
         ui::ControlKind::Label,
         -1,
         {100, 20, 60, 20},
         ui::LayoutProps().In("picOuter").Caption("off").Enabled(false)},
        {"txtA", ui::ControlKind::TextBox, -1, {260, 10, 100, 20}, {}},
        {"txtB", ui::ControlKind::TextBox, -1, {260, 40, 100, 20}, {}},
        {"chkOff",
         ui::ControlKind::CheckBox,
         -1,
         {260, 70, 100, 20},
         ui::LayoutProps().Caption("no").Enabled(false)},
        {"txtOff",
         ui::ControlKind::TextBox,
         -1,
         {260, 100, 100, 20},
         ui::LayoutProps().Enabled(false)},
        {"picOff",
         ui::ControlKind::PictureBox,
         -1,
         {260, 130, 100, 100},
         ui::LayoutProps().Enabled(false)},
        {"chkChild",
         ui::ControlKind::CheckBox,
         -1,
         {10, 10, 60, 20},
         ui::LayoutProps().In("picOff").Caption("hijo")},
        {"lblAuto", ui::ControlKind::Label, -1, {10, 260, 10, 10}, {}},
    });
  }
};

// Starts at x = 450, clear of the right edge of Checks at 400, so neither form covers the other's
// controls.
class Other : public ui::Form {
 public:
  Other() : Form("Other") {
    Move(450, 0, 200, 200);
    Build({{"cmdGo",
            ui::ControlKind::CommandButton,
            -1,
            {10, 10, 80, 24},
            ui::LayoutProps().Caption("Go")}});
  }
};

// Has no controls on purpose: with nothing inside to take the focus, the form itself gets it.
class Bare : public ui::Form {
 public:
  Bare() : Form("Bare") { Move(450, 300, 100, 100); }
};

class ChecksTest : public ToolkitTest {
 protected:
  // Events still queued by the first Show are drained before a test attaches its handlers, so they
  // don't turn up in that test's log.
  void SetUp() override {
    ToolkitTest::SetUp();
    form = &ui::Forms::Get<Checks>();
    form->Show();
    ui::DoEvents();
  }
  // Logs the form's events under its name, in the order they are raised. The name is captured by
  // value because the handlers outlive this call, and coordinates are cut to whole numbers so that
  // they compare as text.
  void WatchForm(ui::Form& f) {
    const std::string n = f.Name();
    f.MouseDown.On([this, n](int b, int, float, float) {
      log.push_back(n + ".MouseDown " + std::to_string(b));
    });
    f.MouseMove.On([this, n](int, int, float x, float y) {
      log.push_back(n + ".MouseMove " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    });
    f.Click.On([this, n] { log.push_back(n + ".Click"); });
    f.GotFocus.On([this, n] { log.push_back(n + ".GotFocus"); });
    f.LostFocus.On([this, n] { log.push_back(n + ".LostFocus"); });
    f.Activate.On([this, n] { log.push_back(n + ".Activate"); });
    f.Deactivate.On([this, n] { log.push_back(n + ".Deactivate"); });
  }
  Checks* form = nullptr;
};

TEST_F(ChecksTest, ABoxInsideABoxGetsCapturedMovesWithNegativeCoordinates) {
  auto& inner = form->Ctl("picInner");  // window (70, 70)
  Watch(inner);
  // The press comes with a move to the same point first, at 75 - 70 = 5. The later points lie
  // outside the box but still reach it while the button is held: (60, 62) gives -10,-8 and (10, 5)
  // gives -60,-65.
  inject.MouseDown(1, 75, 75);
  inject.MouseMove(60, 62);
  inject.MouseMove(10, 5);
  inject.MouseUp(1, 10, 5);
  ui::DoEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"picInner.MouseMove 5,5", "picInner.MouseDown 1 5,5",
                                           "picInner.MouseMove -10,-8",
                                           "picInner.MouseMove -60,-65", "picInner.MouseUp 1"}));
}

TEST_F(ChecksTest, KeyHandlersThatZeroTheCodeStopEditingButTabStillMoves) {
  auto& a = form->Ctl<ui::TextBox>("txtA");
  a.SetText("abc");
  // Handlers take the code by reference, and zero cancels the key. Both are needed: typed
  // characters are stopped in KeyPress, while Left and Delete raise no KeyPress and have to be
  // stopped in KeyDown.
  a.KeyDown.On([](int& key, int) { key = 0; });
  a.KeyPress.On([](int& key) { key = 0; });
  form->Ctl("txtB").GotFocus.On([this] { log.push_back("txtB.GotFocus"); });
  ui::App::Get().FocusControl(*form, &a);
  inject.Type("xy");
  inject.PressKey(0x08);  // Backspace
  inject.PressKey(0x25);  // Left
  inject.PressKey(0x2E);  // Delete
  ui::DoEvents();
  EXPECT_EQ(a.Text(), "abc");
  // A Left that got through would leave the caret at 2, and a Backspace would also shorten the
  // text.
  EXPECT_EQ(a.SelStart(), 3);
  inject.PressKey(0x09);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().Focused(), &form->Ctl("txtB"));
  EXPECT_EQ(log, std::vector<std::string>{"txtB.GotFocus"});
}

TEST_F(ChecksTest, DisabledControlsTakeNoInputAndPassNoneToTheirChildren) {
  WatchForm(*form);
  // The disabled controls are watched as well, so an event that reached one of them would add a
  // line and break the exact comparison below.
  for (const char* name : {"chkOff", "txtOff", "picOff", "chkChild"}) Watch(form->Ctl(name));
  auto& child = form->Ctl<ui::CheckBox>("chkChild");
  ui::Control* focusBefore = ui::App::Get().Focused();
  struct Case {
    const char* what;
    int x, y;
  };
  // Form and window coordinates agree because the form sits at (0, 0). The third point is inside
  // picOff but outside chkChild, which spans (270, 140) to (330, 160); the fourth is inside both.
  const Case cases[] = {
      {"disabled check box", 300, 80},
      {"disabled text box", 300, 110},
      {"disabled picture box", 350, 200},
      {"the child of a disabled picture box", 280, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    inject.Click(c.x, c.y);
    ui::DoEvents();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Checks.MouseMove " + std::to_string(c.x) + "," + std::to_string(c.y),
                       "Checks.MouseDown 1", "Checks.Click"}));
    // A second passes between clicks so that two in a row can't be taken for a double click.
    clock.AdvanceMs(1000);
  }
  EXPECT_EQ(form->Ctl<ui::CheckBox>("chkOff").Value(), 0);
  EXPECT_EQ(child.Value(), 0);
  EXPECT_EQ(ui::App::Get().Focused(), focusBefore);
}

TEST_F(ChecksTest, PointerMovesOverADisabledWindowlessControlGoToItsContainer) {
  Watch(form->Ctl("picOuter"));
  Watch(form->Ctl("lblOff"));  // window (150, 70)
  // The position is reported relative to picOuter: 160 - 50 = 110 and 80 - 50 = 30. Had the label
  // taken the move, it would have logged 10,10.
  inject.MouseMove(160, 80);
  ui::DoEvents();
  EXPECT_EQ(log, std::vector<std::string>{"picOuter.MouseMove 110,30"});
}

TEST_F(ChecksTest, AFixedDialogWithoutControlBoxIgnoresEsc) {
  auto& other = ui::Forms::Get<Other>();
  other.SetBorderStyle(ui::vbFixedDialog);
  other.SetControlBox(false);
  int queries = 0;
  other.QueryUnload.On([&](int&, int) { ++queries; });
  other.Show();
  // The query count shows that Esc doesn't even start an unload, which a check of IsLoaded alone
  // could not tell from one that was cancelled.
  inject.PressKey(0x1B);
  ui::DoEvents();
  EXPECT_TRUE(other.IsLoaded());
  EXPECT_TRUE(other.IsVisible());
  EXPECT_EQ(queries, 0);
}

TEST_F(ChecksTest, AnAutoSizedLabelMeasuresAgainWhenItsFontTurnsBold) {
  auto& label = form->Ctl<ui::Label>("lblAuto");
  label.SetAutoSize(true);
  label.SetCaption("Nivel de clan: 12");
  // This is a copy, so setting Bold on it changes nothing in the label until SetFont. The plain
  // width has to be read before that call.
  ui::Font font = label.Font();
  const int plain = label.Width();
  EXPECT_EQ(plain, ui::TextMetrics::TextWidth(font, "Nivel de clan: 12"));
  font.Bold = true;
  label.SetFont(font);
  EXPECT_EQ(label.Width(), ui::TextMetrics::TextWidth(font, "Nivel de clan: 12"));
  EXPECT_GT(label.Width(), plain);
}

TEST_F(ChecksTest, ASetFocusFromTheFormsOwnDeactivateIsDroppedOnceItUnloads) {
  auto& other = ui::Forms::Get<Other>();
  other.Show();
  form->Show();  // active again; Other below
  ASSERT_EQ(ui::App::Get().ActiveForm(), form);
  // The handler asks for the focus back while the form is being unloaded. DoEvents then gives a
  // request left waiting the chance to run, and it must neither bring Checks back nor take the
  // activation from Other.
  form->Deactivate.On([this] { form->SetFocus(); });
  EXPECT_TRUE(form->Unload());
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<Checks>());
  EXPECT_EQ(ui::App::Get().ActiveForm(), &other);
}

TEST_F(ChecksTest, UnloadingTheOwnerFromAnOwnedFormsClickIsSafe) {
  auto& other = ui::Forms::Get<Other>();
  other.Show(form);
  // Checks owns Other, so unloading it takes Other down too, while the Click of Other's own button
  // is still running.
  other.Ctl("cmdGo").Click.On([this] { form->Unload(); });
  inject.Click(other, "cmdGo");
  ui::DoEvents();
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<Checks>());
  EXPECT_FALSE(ui::Forms::IsLoaded<Other>());
}

TEST_F(ChecksTest, AFormWithoutControlsRaisesItsOwnLostFocus) {
  auto& bare = ui::Forms::Get<Bare>();
  WatchForm(bare);
  bare.Show();
  form->Show();
  // The log is read without DoEvents, so these events have to be raised inside the Show calls. The
  // focus leaves before the form is deactivated, the reverse of the order on the way in.
  EXPECT_EQ(log, (std::vector<std::string>{"Bare.Activate", "Bare.GotFocus", "Bare.LostFocus",
                                           "Bare.Deactivate"}));
}

TEST(MsgBoxWrapTest, PromptsWrapInsideASmallWindowAndCrLfBreaksALine) {
  testsupport::ScopedFakeClock clock;
  ui::App::Get().InitHeadless(380, 224);
  ui::App::Get().SetModalPassBound(2000);
  ui::InstallModalMsgBox();
  int width = 0, labelWidth = 0, widest = 0;
  std::vector<std::string> lines;
  // MsgBox doesn't return until the dialog closes, so the callback copies out what the checks need
  // and then clicks the button to end the wait.
  ui::TestHooks::OnModal([&](ui::Form& dialog) {
    auto& label = dialog.Ctl<ui::Label>("lblPrompt");
    width = dialog.Width();
    labelWidth = label.Width();
    lines = label.DisplayLines();
    for (const auto& l : lines)
      widest = std::max(widest, ui::TextMetrics::TextWidth(label.Font(), l));
    ui::EventInjector().Click(dialog, "cmdButton", 0);
  });
  ui::MsgBox(
      "El personaje fue creado correctamente y ya puede entrar al mundo con el.\r\n"
      "Segunda linea",
      ui::vbOKOnly, "Aviso");
  // The callback refers to locals of this test, so it is removed before they go out of scope.
  ui::TestHooks::OnModal(nullptr);
  ui::SetMsgBoxSink(nullptr);
  ui::App::Get().Shutdown();
  EXPECT_LE(width, 380 - 16);
  // Lines are measured in the label's own font, so this shows that none is cut off at the label's
  // edge.
  EXPECT_LE(widest, labelWidth);
  ASSERT_GE(lines.size(), 3u);  // the long line wraps, and the break stands on its own
  EXPECT_EQ(lines.back(), "Segunda linea");
}

}  // namespace
}  // namespace toolkit_test
