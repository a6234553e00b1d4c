// The shutdown (what it writes, its exit code, ending inside a handler) and the switch to the
// game after a login.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine/clsSurfaceManager.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmOldPersonaje.h"
#include "tests/program/StartupFixture.h"

namespace {

using startuptest::LogRecord;
using startuptest::StartupTest;

// Every test here begins after a complete start-up, so the shutdown has loaded forms, audio and
// textures to put away.
class Shutdown : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_EQ(RunMain(), std::nullopt);
  }
  // ShutdownClient ends the client instead of returning. The result is its exit code, or no value
  // if it did come back.
  std::optional<int> RunShutdown() { return testsupport::ExitCodeOf(Mod_General::ShutdownClient); }
};

TEST_F(Shutdown, WritesTheSetupRecordButNoUnusedBindingsAndEndsWithZero) {
  Mod_General::RunLoopTurn();  // the start menu's frame fills the texture cache
  // The cache has to hold something first, or the zero expected after the shutdown would prove
  // nothing.
  ASSERT_GT(SurfaceManager.CachedCount(), 0);
  EXPECT_EQ(RunShutdown(), 0);

  const std::string record = folder_.ReadFile("init/vo.dat");
  ASSERT_EQ(record.size(), 32u);
  // No record existed before: the marker is -1.
  EXPECT_EQ(static_cast<uint8_t>(record[0]), 0xFF);
  // Both bytes at FF make -1 as a signed 16-bit number. The casts are needed because a plain char
  // may be signed and would compare as -1 instead of 255.
  EXPECT_EQ(static_cast<uint8_t>(record[1]), 0xFF);
  // Nothing in this test asked for the key bindings, so the shutdown has none to save; the next
  // test makes the opposite case.
  EXPECT_FALSE(folder_.Exists("init/BindKeys.bin"));
  EXPECT_FALSE(Session.UserLogged);
  EXPECT_EQ(SurfaceManager.CachedCount(), 0);
  EXPECT_FALSE(DxAudioExists());
  EXPECT_TRUE(ui::Forms::Loaded().empty());
}

TEST_F(Shutdown, WritesTheBindingsOnceTheyWereUsed) {
  // The call is made for its effect alone: once the bindings have been asked for, the shutdown
  // writes them.
  KeyBindings();  // what the first key reaching the game window does
  EXPECT_EQ(RunShutdown(), 0);
  const std::string bindings = folder_.ReadFile("init/BindKeys.bin");
  // Codes are stored in two bytes with the low one first, so up, 38, is 26 00. The size is
  // asserted before the first eight bytes are cut out.
  ASSERT_EQ(bindings.size(), 58u);
  // The first bindings are the arrows' default codes: up 38, down 40, left 37, right 39.
  EXPECT_EQ(bindings.substr(0, 8), std::string("\x26\0\x28\0\x25\0\x27\0", 8));
}

TEST_F(Shutdown, NothingAfterItRunsInsideAHandler) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  bool after = false;
  // The close label's own handler shuts down; a handler after it must never run.
  main.Label("lblCerrar").Click.On([&after] { after = true; });
  // Move, press and release at one point make up a click on the close label. The move carries
  // button 0, as no button is down yet.
  for (auto type : {ui::InputEvent::Type::MouseMove, ui::InputEvent::Type::MouseDown,
                    ui::InputEvent::Type::MouseUp}) {
    ui::InputEvent e;
    e.type = type;
    e.x = 720;
    e.y = 10;
    e.button = type == ui::InputEvent::Type::MouseMove ? 0 : 1;
    ui::App::Get().Post(e);
  }
  // The posted events are handled inside this turn, so the exit has to leave from within the click
  // handler, through the turn, and pass over the second handler.
  EXPECT_EQ(testsupport::ExitCodeOf(Mod_General::RunLoopTurn), 0);
  EXPECT_FALSE(after);
  EXPECT_EQ(folder_.ReadFile("init/vo.dat").size(), 32u);
}

class SwitchToGame : public Shutdown {
 protected:
  void SetUp() override {
    Shutdown::SetUp();
    Account.AccountName = "Tester";
    Account.AccountPassword = "secreto";
    // Loaded here so that the switch has this window to unload; otherwise the check that it is
    // gone would pass by itself.
    ui::Forms::Get<frmOldPersonaje>();
  }
};

TEST_F(SwitchToGame, ShowsTheGameWindowAndRemembersTheAccount) {
  mod_Connect_Front::Login.RememberPassword = true;
  Mod_General::SetConnected();

  EXPECT_TRUE(modNetwork::State.Connected);
  EXPECT_EQ(Session.FreeSkillPoints, 10);
  // The label's text has to follow the free points set just before it, 10 in both places.
  EXPECT_EQ(mod_Gui::Drawn.GuiLabels(28).Text, "Skillpoints libres: 10");
  EXPECT_FALSE(ui::Forms::IsLoaded<frmConnect>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOldPersonaje>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCrearPersonaje>());
  frmMain& main = ui::Forms::Get<frmMain>();
  EXPECT_TRUE(main.IsVisible());
  EXPECT_FALSE(main.SendTxt().Visible());
  EXPECT_TRUE(main.Timer("timerAntiCuelgue").Enabled());
  EXPECT_EQ(MainWindow.MainPanelTab, 1);

  const std::string store = folder_.ReadFile("init/accts.ini");
  // The account was entered as "Tester" and is stored in capitals. The password must not appear in
  // the file as readable text.
  EXPECT_NE(store.find("NOMBRE1=TESTER"), std::string::npos) << store;
  EXPECT_EQ(store.find("secreto"), std::string::npos);
  EXPECT_FALSE(folder_.Exists("logs/Errores.log"));
}

TEST_F(SwitchToGame, KeepsNoAccountWhenRememberingIsOff) {
  mod_Connect_Front::Login.RememberPassword = false;
  Mod_General::SetConnected();
  // The store itself may exist from the start-up, so the test looks for the first account's key
  // and not for the file.
  EXPECT_EQ(folder_.ReadFile("init/accts.ini").find("NOMBRE1"), std::string::npos);
  EXPECT_TRUE(ui::Forms::IsVisible<frmMain>());
}

TEST_F(SwitchToGame, AFailingStepIsLoggedAndTheNextStepsStillRun) {
  mod_Connect_Front::Login.RememberPassword = true;
  // Throwing from the Unloading event makes the unloading of the start menu fail, in the middle of
  // the switch.
  ui::Forms::Get<frmConnect>().Unloading.On([](int&) { throw VbError(5); });
  Mod_General::SetConnected();

  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].component, "Mod_General.SetConnected");
  EXPECT_EQ(log[0].number, 5);
  // A line above zero shows that the failure was tied to a numbered step of SetConnected.
  EXPECT_GT(log[0].line, 0);
  // The steps after the failed unload ran.
  EXPECT_NE(folder_.ReadFile("init/accts.ini").find("NOMBRE1=TESTER"), std::string::npos);
  EXPECT_TRUE(ui::Forms::IsVisible<frmMain>());
}

// A plain TEST without the fixture, as the answer does not depend on a start-up.
TEST(ProbeFails, NeverReportsAProbe) {
  EXPECT_FALSE(Mod_General::ProbeFails());
}

}  // namespace
