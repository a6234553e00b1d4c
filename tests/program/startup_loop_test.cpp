// The main-loop turn after a real start-up: which screen each turn draws, one kernel poll and
// the listener per turn, the once-a-second report of a repeated failure, and the loop's end.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/clsSurfaceManager.h"
#include "client/windows/frmConnect.h"
#include "tests/program/StartupFixture.h"

namespace {

using gfx::Call;
using startuptest::LogRecord;
using startuptest::StartupTest;

// What a turn drew.
enum class Drew { Nothing, StartMenu, Creation, World };

// Each test starts where a finished start-up leaves the client, at the start menu. The two hooks
// are replaced after RunMain, so polls_ and listener_ hold just what the test's own turns do.
class LoopTurn : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // RunMain gives no value when the start-up comes back, and an exit code when the client ended
    // on the way. A failed assertion in SetUp also keeps the test body from running on a
    // half-started client.
    ASSERT_EQ(RunMain(), std::nullopt);
    Mod_General::Calls.PollKernel = [this] { ++polls_; };
    Mod_General::Calls.SetListener = [this](float x, float y) { listener_.push_back({x, y}); };
    // The two coordinates differ, so a turn that swapped x and y on the way to the listener would
    // be caught.
    Mod_TileEngine::View.OwnTilePos = {50, 48};
    // WhatDrew compares texture ids, so the ids are taken here, before the turns whose draws will
    // carry them.
    menuTexture_ = SurfaceManager.Surface(9997)->id;
    creationTexture_ = SurfaceManager.Surface(10007)->id;
  }

  // What the last turn drew: the first texture of the pre-game screens, or the world view's
  // copy.
  Drew WhatDrew() const {
    // The first matching call decides. Calls pile up until ClearCalls, so a test has to clear them
    // before the turn it asks about, or an older screen would answer for it. When the creation
    // screen is expected, a menu texture drawn before it gives StartMenu and fails.
    for (const Call& c : device_.calls()) {
      if (c.kind == Call::Kind::Draw && c.id == menuTexture_) return Drew::StartMenu;
      if (c.kind == Call::Kind::Draw && c.id == creationTexture_) return Drew::Creation;
      if (c.kind == Call::Kind::Copy && c.target == Mod_TileEngine::Frame.WorldView.id) {
        return Drew::World;
      }
    }
    return Drew::Nothing;
  }

  int polls_ = 0;
  std::vector<std::pair<float, float>> listener_;
  int menuTexture_ = 0;
  int creationTexture_ = 0;
};

struct TurnCase {
  const char* name;
  bool mainVisible;
  int windowMode;  // 0 normal, 1 minimised
  bool connectVisible;
  bool creationVisible;
  int drew;  // Drew
};

// GoogleTest finds this through the namespace of TurnCase and prints the row's name in a failure
// instead of the struct's bytes.
void PrintTo(const TurnCase& t, std::ostream* os) {
  *os << t.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring a second Test base beside
// the one the fixture already has.
class TurnTable : public LoopTurn, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTable, DrawsItsScreenPollsOnceAndMovesTheListener) {
  const TurnCase& t = GetParam();
  // The login flag and the windows are set by hand, so a row can describe a state without going
  // through a login.
  Session.UserLogged = t.mainVisible;
  MainWindow.WindowMode = t.windowMode;
  frmMain& main = ui::Forms::Get<frmMain>();
  t.mainVisible ? main.Show() : main.Hide();
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  t.connectVisible ? menu.Show() : menu.Hide();
  if (t.creationVisible) ui::Forms::Get<frmCrearPersonaje>().Show();
  // Start-up and the showing of windows may have drawn already; from here the record belongs to
  // the one turn below.
  device_.ClearCalls();

  Mod_General::RunLoopTurn();

  EXPECT_EQ(static_cast<int>(WhatDrew()), t.drew);
  // This holds for the row that draws nothing too: a minimised game still serves the kernel and
  // moves the listener.
  EXPECT_EQ(polls_, 1);
  ASSERT_EQ(listener_.size(), 1u);
  EXPECT_EQ(listener_[0], (std::pair<float, float>{50.0f, 48.0f}));
  EXPECT_FALSE(folder_.Exists("logs/Errores.log"));
}

// With the main window hidden, the menu is drawn when its window shows alone, and the creation
// screen otherwise, even with no window visible. Window mode 1 leaves those screens drawn but
// stops the world view, as the last row shows; that row also has the connect window visible, which
// must not bring the menu back.
INSTANTIATE_TEST_SUITE_P(
    Screens, TurnTable,
    ::testing::Values(
        TurnCase{"StartMenu", false, 1, true, false, static_cast<int>(Drew::StartMenu)},
        TurnCase{"CreationOverMenu", false, 1, true, true, static_cast<int>(Drew::Creation)},
        TurnCase{"NothingVisible", false, 1, false, false, static_cast<int>(Drew::Creation)},
        TurnCase{"GameWindow", true, 0, false, false, static_cast<int>(Drew::World)},
        TurnCase{"GameWindowMinimised", true, 1, true, false, static_cast<int>(Drew::Nothing)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTurn, AWaitInsideAWindowPollsThroughTheLoopsPoll) {
  // The statistics window's wait polls the kernel through the main window's hook.
  ASSERT_TRUE(MainWindowCalls.PollKernel);
  // The test replaced just the loop's hook, yet the count moves. The main window's hook therefore
  // has to look up the loop's hook when called, not keep the one it saw at start-up.
  MainWindowCalls.PollKernel();
  EXPECT_EQ(polls_, 1);
}

TEST_F(LoopTurn, TheFrameRateLabelIsWrittenAtMostOnceASecond) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  ui::Label& fps = main.Label("lblFPS");
  fps.SetCaption("-");
  // The stopwatch starts at the present tick. At 999 ms the label must still hold the "-", which
  // no frame rate would write; one more millisecond makes 1000, and the limit itself already
  // counts as a second.
  Mod_General::Start.FpsStopwatch = Mod_General::TickCountMasked();
  Mod_TileEngine::Frame.CurrentFps = 64;
  clock_.AdvanceMs(999);
  Mod_General::RunLoopTurn();
  EXPECT_EQ(fps.Caption(), "-");
  clock_.AdvanceMs(1);
  Mod_General::RunLoopTurn();
  EXPECT_EQ(fps.Caption(), "64");
}

TEST_F(LoopTurn, ARepeatedFailureIsReportedOnceASecondPerLine) {
  Mod_General::Calls.PollKernel = [] { throw VbError(5); };
  Mod_General::Calls.SetListener = [](float, float) { throw VbError(5); };
  // 25 turns 100 ms apart: reports at 0, 1000 and 2000 ms.
  for (int turn = 0; turn < 25; ++turn) {
    Mod_General::RunLoopTurn();
    clock_.AdvanceMs(100);
  }
  // Both hooks fail in every turn, so two lines appear with three records each, from turns 0, 10
  // and 20. The second line proves that a throwing poll does not end the turn before the listener,
  // and that one line's report does not silence the other's.
  std::map<int, int> perLine;
  for (const LogRecord& r : Log()) {
    EXPECT_EQ(r.component, "engine.Start");
    EXPECT_EQ(r.number, 5);
    ++perLine[r.line];
  }
  ASSERT_EQ(perLine.size(), 2u);
  for (const auto& [line, count] : perLine) EXPECT_EQ(count, 3) << "line " << line;
  // The message window carries the last report.
  EXPECT_NE(MessageText().find("Err: 5 en linea: "), std::string::npos) << MessageText();
}

// An archive found damaged while playing (the maps archive, read at a map change inside the
// kernel's poll) is told at the end of the turn, in one box, however often it fails after.
TEST_F(LoopTurn, AnArchiveFoundDamagedIsToldOnceAtTheEndOfTheTurn) {
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  folder_.WriteFile("Mapas/MapsWZK.WZKR", std::string("\x05\x00\x00\x00\x40\x00", 6));
  Mod_General::Calls.PollKernel = [this] {
    std::vector<uint8_t> bytes;
    // The poll drops the result of the read, so the damage reaches the player through what the
    // archive code notes and the turn tells afterwards.
    modCompression::ReadArchiveEntry(modCompression::kMaps, folder_.Abs("Mapas"), "mapa1.map",
                                     bytes);
  };
  Mod_General::RunLoopTurn();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  // The literal is split after \xF1 because a hex escape takes in every hex digit that follows,
  // and the "ad" of "ado" would be read as part of it.
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "ERROR: el archivo Mapas/MapsWZK.WZKR est\xE1 da\xF1"
            "ado. Reinstale el cliente!");
  for (int turn = 0; turn < 3; ++turn) Mod_General::RunLoopTurn();
  EXPECT_EQ(boxes_.boxes().size(), 1u);
  // Four turns have failed by now, and they share one log record as well as one box.
  const std::vector<LogRecord> log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].component, "modCompression");

  // A missing one is said so.
  ASSERT_EQ(::unlink(folder_.Abs("MiniMapas/minimapa.wzkr").c_str()), 0);
  Mod_General::Calls.PollKernel = [this] {
    std::vector<uint8_t> bytes;
    modCompression::ReadArchiveEntry(modCompression::kMinimap, folder_.Abs("MiniMapas"),
                                     "mapa1.bmp", bytes);
  };
  Mod_General::RunLoopTurn();
  // The box already shown for the maps archive does not silence this one: telling once applies to
  // an archive, not to the whole session.
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(boxes_.boxes()[1].prompt,
            "ERROR: falta el archivo MiniMapas/minimapa.wzkr. Reinstale el cliente!");
}

TEST_F(LoopTurn, ClearingTheLoopFlagInAHandlerEndsAfterTheTurnThroughTheShutdown) {
  // The flag is cleared in the middle of a turn. The login flag is set here so that finding it
  // false afterwards proves that the shutdown reset it.
  Mod_General::Calls.PollKernel = [this] {
    ++polls_;
    Session.UserLogged = true;
    Mod_General::Start.MainLoopRunning = false;
  };
  // RunMainLoop ends the client instead of returning to its caller; ExitCodeOf runs it and hands
  // back the exit code, so the state it left can still be checked here.
  EXPECT_EQ(testsupport::ExitCodeOf(Mod_General::RunMainLoop), 0);
  EXPECT_EQ(polls_, 1);
  EXPECT_EQ(listener_.size(), 1u);  // the turn completed
  EXPECT_FALSE(Session.UserLogged);
  EXPECT_EQ(folder_.ReadFile("init/vo.dat").size(), 32u);
}

TEST_F(LoopTurn, ACloseRequestEndsTheLoopAndTheShutdownFollows) {
  ui::InputEvent close;
  close.type = ui::InputEvent::Type::CloseRequest;
  // The request waits in the queue before the loop begins. The turn that meets it still polls
  // once, and no second turn follows.
  ui::App::Get().Post(close);
  EXPECT_EQ(testsupport::ExitCodeOf(Mod_General::RunMainLoop), 0);
  EXPECT_EQ(polls_, 1);
  EXPECT_EQ(folder_.ReadFile("init/vo.dat").size(), 32u);
}

}  // namespace
