// Event order of injected mouse input, hit testing through z-order, keys and focus routing.
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// A 400 x 300 form at (100, 100): an image under a picture box, a label, a disabled button.
class Panel : public ui::Form {
 public:
  Panel() : Form("Panel") {
    Move(100, 100, 400, 300);
    // imgUnder and picMain share one rectangle on purpose, so that a point inside it tests which
    // of the two is on top.
    Build({
        {"imgUnder", ui::ControlKind::Image, -1, {10, 10, 100, 100}, {}},
        {"picMain", ui::ControlKind::PictureBox, -1, {10, 10, 100, 100}, {}},
        {"imgSide", ui::ControlKind::Image, -1, {200, 10, 50, 50}, {}},
        {"cmdOff",
         ui::ControlKind::CommandButton,
         -1,
         {200, 100, 80, 24},
         ui::LayoutProps().Caption("Off").Enabled(false)},
    });
  }
};

class EventOrderTest : public ToolkitTest {
 protected:
  // Showing the form can raise events of its own. They are delivered by DoEvents and then wiped,
  // so a test starts with an empty log.
  void SetUp() override {
    ToolkitTest::SetUp();
    panel = &ui::Forms::Get<Panel>();
    panel->Show();
    for (ui::Control* c : panel->Controls()) Watch(*c);
    // The loop above covers the controls only, so the form's own Click is logged by hand.
    panel->Click.On([this] { log.push_back("Panel.Click"); });
    ui::DoEvents();
    log.clear();
  }
  Panel* panel = nullptr;
};

TEST_F(EventOrderTest, InjectedInputGivesTheExpectedEventLog) {
  // Window coordinates: picMain spans (110..209, 110..209), imgSide (300..349, 110..159).
  struct Case {
    const char* name;
    std::function<void(ui::EventInjector&)> input;
    std::vector<std::string> expected;
  };
  // Expected coordinates are relative to the control: a press at window (120, 130) is 10,20 in
  // picMain, whose corner is at (110, 110). In a double click the second press logs DblClick in
  // place of MouseDown and Click, followed by its MouseUp. The last case hits (320, 212), inside
  // the disabled cmdOff, which spans (300..379, 200..223).
  const std::vector<Case> cases = {
      {"a press at a new place is preceded by a move",
       [](ui::EventInjector& in) {
         in.MouseDown(1, 120, 130);
         in.MouseUp(1, 120, 130);
       },
       {"picMain.MouseMove 10,20", "picMain.MouseDown 1 10,20", "picMain.MouseUp 1",
        "picMain.Click"}},
      {"double click",
       [](ui::EventInjector& in) { in.DoubleClick(150, 150); },
       {"picMain.MouseMove 40,40", "picMain.MouseDown 1 40,40", "picMain.MouseUp 1",
        "picMain.Click", "picMain.DblClick", "picMain.MouseUp 1"}},
      {"a drag out of the control stays captured; the next move goes to what is under it",
       [](ui::EventInjector& in) {
         in.MouseDown(1, 150, 150);
         // This point lies over imgSide, but the held button keeps picMain as the target: 320 -
         // 110 and 120 - 110 give 210,10, outside its own 100 x 100. Releasing there logs a
         // MouseUp and no Click. The move after it goes to imgSide as 21,11, counted from (300,
         // 110).
         in.MouseMove(320, 120);
         in.MouseUp(1, 320, 120);
         in.MouseMove(321, 121);
       },
       {"picMain.MouseMove 40,40", "picMain.MouseDown 1 40,40", "picMain.MouseMove 210,10",
        "picMain.MouseUp 1", "imgSide.MouseMove 21,11"}},
      {"a right click raises Click on a picture box",
       [](ui::EventInjector& in) { in.Click(150, 150, 2); },
       {"picMain.MouseMove 40,40", "picMain.MouseDown 2 40,40", "picMain.MouseUp 2",
        "picMain.Click"}},
      {"but not on an image",
       [](ui::EventInjector& in) { in.Click(310, 120, 2); },
       {"imgSide.MouseMove 10,10", "imgSide.MouseDown 2 10,10", "imgSide.MouseUp 2"}},
      {"a disabled control passes its click to the form",
       [](ui::EventInjector& in) { in.Click(320, 120 + 92); },
       {"Panel.Click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases press at (150, 150). Without a move away in between, the later ones would lack
    // the leading MouseMove they expect.
    inject.MouseMove(5, 5);  // off the form: every case starts from elsewhere
    ui::DoEvents();
    // The move away must be delivered before this, or its events would land in the log of the
    // case.
    log.clear();
    clock.AdvanceMs(1000);  // no double click across cases
    c.input(inject);
    ui::DoEvents();
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(EventOrderTest, AnImageUnderAPictureBoxDoesNotGetTheClick) {
  EXPECT_EQ(ui::App::Get().ControlAt(150, 150), &panel->Ctl("picMain"));
  // The click names imgUnder but is resolved by position, so the control on top of it, picMain,
  // receives it.
  inject.Click(*panel, "imgUnder");
  ui::DoEvents();
  EXPECT_EQ(std::count(log.begin(), log.end(), "imgUnder.Click"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "picMain.Click"), 1);
}

TEST_F(EventOrderTest, SlowSecondPressIsTwoClicks) {
  inject.Click(150, 150);
  ui::DoEvents();
  // The test clock only moves when told to, so the gap between the presses is exact and does not
  // depend on how fast the machine runs.
  clock.AdvanceMs(501);
  inject.Click(150, 150);
  ui::DoEvents();
  EXPECT_EQ(std::count(log.begin(), log.end(), "picMain.Click"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "picMain.DblClick"), 0);
}

// Two text boxes and a form that previews keys.
class Chat : public ui::Form {
 public:
  Chat() : Form("Chat") {
    Move(0, 0, 800, 600);
    // SendTxt starts hidden, which leaves txtName as the one control that can take the focus when
    // the form shows. The tests below rely on that and type without setting the focus.
    Build({
        {"txtName", ui::ControlKind::TextBox, -1, {10, 10, 100, 20}, {}},
        {"SendTxt",
         ui::ControlKind::TextBox,
         -1,
         {10, 40, 100, 20},
         ui::LayoutProps().Visible(false)},
    });
  }
};

class KeysTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    chat = &ui::Forms::Get<Chat>();
    chat->Show();
    name = &chat->Ctl<ui::TextBox>("txtName");
    send = &chat->Ctl<ui::TextBox>("SendTxt");
    // The casts give the list a single element type, ui::Control*, so that c fits the handlers and
    // Name() is read through the base.
    for (ui::Control* c : {static_cast<ui::Control*>(name), static_cast<ui::Control*>(send)}) {
      // The code arrives by reference because a handler may change it. These handlers only read
      // it, and log the value left by whoever ran before them.
      c->KeyDown.On([this, c](int& k, int s) {
        log.push_back(c->Name() + ".KeyDown " + std::to_string(k) + " " + std::to_string(s));
      });
      c->KeyPress.On(
          [this, c](int& k) { log.push_back(c->Name() + ".KeyPress " + std::to_string(k)); });
      c->KeyUp.On([this, c](int& k, int s) {
        log.push_back(c->Name() + ".KeyUp " + std::to_string(k) + " " + std::to_string(s));
      });
    }
    ui::DoEvents();
  }
  Chat* chat = nullptr;
  ui::TextBox* name = nullptr;
  ui::TextBox* send = nullptr;
};

TEST_F(KeysTest, KeyPreviewSettingTheCodeToZeroStopsTheEvent) {
  chat->SetKeyPreview(true);
  // The form sees the key ahead of the control. Zeroing 'x' (120) there keeps it from the text box
  // altogether: no KeyPress is logged for it and no character is inserted, while 97 and 98 pass.
  chat->KeyPress.On([](int& k) {
    if (k == 'x') k = 0;
  });
  inject.Type("axb");
  ui::DoEvents();
  EXPECT_EQ(name->Text(), "ab");
  EXPECT_EQ(log, (std::vector<std::string>{"txtName.KeyPress 97", "txtName.KeyPress 98"}));
}

TEST_F(KeysTest, EnterKeyUpAfterTheFocusMovedDoesNotReachTheNewControl) {
  chat->SetKeyPreview(true);
  chat->KeyUp.On([this](int& k, int) {
    // The visibility check lets this act on the first key-up only; the second finds SendTxt
    // already shown and leaves the focus alone.
    if (k == 13 && !send->Visible()) {
      send->SetVisible(true);
      send->SetFocus();
    }
  });
  inject.KeyDown(13);
  inject.KeyUp(13);
  // Both key-ups are queued before DoEvents runs, while txtName has the focus. That the second
  // still reaches SendTxt shows that the target is chosen when an event leaves the queue, not when
  // it is injected.
  inject.KeyUp(13);
  ui::DoEvents();
  // The first key-up's target was txtName when it left the queue; only the second goes to
  // SendTxt.
  EXPECT_EQ(std::count(log.begin(), log.end(), "txtName.KeyUp 13 0"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "SendTxt.KeyUp 13 0"), 1);
  EXPECT_EQ(ui::App::Get().Focused(), send);
}

TEST_F(KeysTest, TabMovesTheFocusOrIsAnOrdinaryKey) {
  // With a second tab stop the key-down is spent on moving the focus and is not logged; the key-up
  // then goes to the control that gained it.
  send->SetVisible(true);
  inject.KeyDown(9);
  inject.KeyUp(9);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().Focused(), send);
  EXPECT_EQ(log, (std::vector<std::string>{"SendTxt.KeyUp 9 0"}));
  log.clear();
  // With SendTxt hidden there is nowhere to move to, so the same key goes to txtName as an
  // ordinary one, with KeyDown, KeyPress and KeyUp.
  send->SetVisible(false);
  name->SetFocus();
  inject.KeyDown(9);
  inject.KeyUp(9);
  ui::DoEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"txtName.KeyDown 9 0", "txtName.KeyPress 9",
                                           "txtName.KeyUp 9 0"}));
}

TEST_F(KeysTest, TextInputAndControlKeysGiveWindows1252Codes) {
  // The input is UTF-8, the events carry Windows-1252 codes: ñ becomes 0xF1 (241) and € becomes
  // 0x80 (128). The emoji has no code there and raises no event at all.
  inject.TextInput("\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80");  // ñ € and an emoji
  inject.KeyDown(17);
  inject.KeyDown('A');
  inject.KeyUp('A');
  inject.KeyUp(17);
  ui::DoEvents();
  // Shift value 2 stands for Ctrl. It is already set in the key-down of Ctrl itself and cleared in
  // its key-up. Ctrl+A gives KeyPress 65 - 64 = 1, a control code that is not inserted into the
  // text.
  EXPECT_EQ(log, (std::vector<std::string>{"txtName.KeyPress 241", "txtName.KeyPress 128",
                                           "txtName.KeyDown 17 2", "txtName.KeyDown 65 2",
                                           "txtName.KeyPress 1", "txtName.KeyUp 65 2",
                                           "txtName.KeyUp 17 0"}));
  EXPECT_EQ(name->Text(), "\xF1\x80");
}

TEST_F(KeysTest, PasswordBoxRecordsOnlyTheMaskAndRefusesCopy) {
  name->SetPasswordChar('*');
  inject.Type("secret");
  ui::DoEvents();
  // Compose draws a frame, and the recording then holds the text of each drawing operation.
  ui::App::Get().Compose();
  const auto* op = ui::App::Get().Recording()->Find("Chat", "txtName");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->text, "******");
  // Every operation is searched, not just that of txtName, so the plain text cannot slip out
  // through another one.
  for (const auto& o : ui::App::Get().Recording()->ops())
    EXPECT_EQ(o.text.find("secret"), std::string::npos);
  // Copy of the whole text leaves the clipboard as it was.
  send->SetVisible(true);
  send->SetText("kept");
  send->SetFocus();
  send->SetSelStart(0);
  send->SetSelLength(4);
  inject.KeyPress(3);  // copy "kept"
  // The key must be handled before the focus moves on, or the copy would be carried out by
  // txtName.
  ui::DoEvents();
  name->SetFocus();
  name->SetSelStart(0);
  name->SetSelLength(6);
  inject.KeyPress(3);  // refused
  ui::DoEvents();
  send->SetFocus();
  // The box is emptied so that the paste (22, Ctrl+V) shows what the clipboard really holds. Had
  // the second copy worked, the password or its mask would appear in place of "kept".
  send->SetText("");
  inject.KeyPress(22);
  ui::DoEvents();
  EXPECT_EQ(send->Text(), "kept");
}

}  // namespace
}  // namespace toolkit_test
