// The handler tests' fixture: a headless window toolkit, a temporary client folder with two
// generated maps, the in-memory world tables, recorded audio, and frames delivered through the
// real dispatch as the received callback delivers them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Mod_General.h"
#include "client/core/clsDialogs.h"
#include "client/core/modCompression.h"
#include "client/core/mod_Strings.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "client/net/modNetwork.h"
#include "client/program/ServerMessageHandlers.h"
#include "client/windows/frmMain.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/kernel/MessageReader.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/KernelEnvironment.h"
#include "tests/support/MapWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"

namespace handlers_test {

// The handlers' writers go through an in-process kernel, registered once for the program.
inline const ::testing::Environment* const kKernelEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::KernelEnvironment);

inline constexpr int kTrigger8X = 40, kTrigger8Y = 40;  // map 1: a roof tile of trigger 8
inline constexpr int kBlockedX = 41, kBlockedY = 40;    // map 1: a blocked tile
inline constexpr int kDuelArenaMap = 191;               // "Arena de Retos"
inline constexpr int kTournamentArenaMap = 233;         // "Arena del Torneo"

class HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(200);
    testsupport::InstallSceneTables();
    testsupport::ResetWorldForTests();
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    // Name colours: row n is (n, 10 n, 20) so a row is recognisable from its colour.
    for (int row = 1; row <= GameIni::kNickColorRows; ++row) {
      GameIni::Data.NickColors(row) =
          GameIni::NickColor{static_cast<uint8_t>(row), static_cast<uint8_t>(10 * row), 20};
    }
    GameIni::Data.MapRainFlags.ReDim(1, 2);
    GameIni::Data.MapRainFlags(1) = 1;
    GameIni::Data.MapRainFlags(2) = 0;
    // The world's own map names: 1 the village, 191 a duel arena, 233 a tournament arena.
    mod_Strings::InitStrings();
    folder_.MakeDir("logs");
    // The other archives a client folder holds, empty: pictures a handler asks for are missing
    // entries, not missing archives (which the reader logs).
    modCompression::ResetArchiveReportsForTests();
    folder_.MakeDir("GRAFICOS");
    folder_.MakeDir("MiniMapas");
    for (const char* archive :
         {"GRAFICOS/Graphics.WZKR", "GRAFICOS/Interface.WZKR", "MiniMapas/minimapa.wzkr"}) {
      testsupport::ArchiveWriter().WriteTo(folder_.Abs(archive));
    }
    testsupport::MapFileWriter one;
    testsupport::MapTileSpec ground;
    ground.l1 = 1;
    one.All(ground);
    testsupport::MapTileSpec roof = ground;
    roof.trigger = 8;
    one.Tile(kTrigger8X, kTrigger8Y, roof);
    testsupport::MapTileSpec wall = ground;
    wall.blocked = true;
    one.Tile(kBlockedX, kBlockedY, wall);
    testsupport::MapFileWriter two;
    two.All(ground);
    testsupport::WriteMapsArchive(folder_, {{1, one.Bytes()},
                                            {2, two.Bytes()},
                                            {3, two.Bytes()},
                                            {kDuelArenaMap, two.Bytes()},
                                            {kTournamentArenaMap, two.Bytes()},
                                            {239, two.Bytes()}});
    modNetwork::State.Connected = false;
    modNetwork::State.ConnectPurpose = 1;
    mod_Connect_Front::Login.RememberPassword = false;
    MainWindow.Reset();
    Session.Reset();
    MainWindowCalls.Reset();
    CharDialogs.RemoveAllDialogs();
    Mod_TileEngine::Frame.ClearColor = 0;
    // As the start-up installs them.
    InstallServerMessageHandlers();
    frmMain::InstallLabelHooks();
    modNetwork::SetSendSinkForTests(
        [this](const std::string& payload, bool) { sent_.push_back(payload); });
  }

  void TearDown() override {
    modNetwork::SetSendSinkForTests(nullptr);
    ui::App::Get().Shutdown();
    testsupport::ResetWorldForTests();
    mod_Strings::Tables.Reset();
    GameIni::Data.Reset();
    MainWindow.Reset();
    Session.Reset();
    MainWindowCalls.Reset();
    MainWindowLabels.Reset();
    Protocol::SetHandlers({});
    CharDialogs.RemoveAllDialogs();
    modNetwork::State.Connected = false;
  }

  // One frame of messages through the dispatch, as the received callback runs it.
  static Protocol::DispatchResult Deliver(const std::vector<ServerMsg::Any>& messages) {
    MessageReader frame(testsupport::EncodeServerMessages(messages));
    while (frame.Remaining() > 0) {
      if (Protocol::DispatchIncomingMessages(frame) == Protocol::DispatchResult::Abandon) {
        return Protocol::DispatchResult::Abandon;
      }
    }
    return Protocol::DispatchResult::Continue;
  }

  // The error log's content ("" while nothing was logged).
  std::string ErrorLog() const { return folder_.ReadFile("logs/Errores.log"); }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  testsupport::FakeWorldAudio audio_;
  std::vector<std::string> sent_;
};

}  // namespace handlers_test
