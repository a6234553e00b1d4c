// The map, position and world handlers through the real dispatch: map changes and their
// labels and clear colour, own position and index, roofs and rain, marks, and bad numbers.
#include <cstdlib>
#include <new>

#include "client/engine/Mod_Maps.h"
#include "client/engine/Overlays.h"
#include "tests/program/HandlersFixture.h"

namespace handlers_test {
namespace {

// Delivers server messages through the dispatch and checks what the map, position, rain, mark,
// sound and sign handlers leave in the globals, the main window's labels and the error log.
// UserOnMap1 gives the position tests their start: a loaded map, an area, a character, and then
// its index as the user's own. Several tests plant a sentinel such as "before" or "kept" first, so
// that an untouched value can be told from one written again. Others put a second message in the
// same frame, which shows whether a refused message ends the frame or only itself.
class WorldHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    ui::Forms::Get<frmMain>();
  }
  frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  // Map 1 with the user (slot 1, status level 1) standing at (x, y).
  void UserOnMap1(int x, int y) {
    // The map goes first, because the area and the character are placed on its tiles. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(Deliver({ServerMsg::ChangeMap{1}, ServerMsg::AreaChanged{x, y}}),
              Protocol::DispatchResult::Continue);
    ServerMsg::CharacterCreate own;
    own.index = 1;
    own.body = 1;
    own.head = 1;
    own.heading = 3;
    own.x = x;
    own.y = y;
    own.name = "Tester";
    own.statusLevel = 1;
    // Creation precedes the index in the frame: the index message picks slot 1, whose position and
    // status level it then uses.
    ASSERT_EQ(Deliver({own, ServerMsg::UserCharIndexInServer{1}}),
              Protocol::DispatchResult::Continue);
  }
};

TEST_F(WorldHandlersTest, MapChangesSetTheClearColourAndTheLabel) {
  struct Case {
    int32_t map;
    uint32_t clear;
    std::string label;
    bool logged;
  };
  // Order counts: the refused map 0 comes last, so the final check can see 239 surviving from the
  // case before it.
  const Case cases[] = {
      {1, 0, "Ormeda", false},
      {2, 0, "Prados de Ormeda", false},
      {kDuelArenaMap, 0x000F0F0F, "Arena de Retos", false},  // "Reto" in any letter case
      {kTournamentArenaMap, 0x000F0F0F, "Arena del Torneo", false},
      {239, 0, "Nombre desconocido", false},  // beyond the name table, but in the archive
      {0, 0x12345678, "before", true},        // refused before anything loads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Neither 0 nor 0x000F0F0F, so a handler that leaves the colour alone is told from one that
    // sets it.
    Mod_TileEngine::Frame.ClearColor = 0x12345678;
    Main().SetMapCaption("before");
    // Emptied per case, or an entry from an earlier round would satisfy the search below.
    folder_.WriteFile("logs/Errores.log", "");
    Deliver({ServerMsg::ChangeMap{c.map}});
    EXPECT_EQ(Mod_TileEngine::Frame.ClearColor, c.clear);
    EXPECT_EQ(Main().Label("lblMapName").Caption(), c.label);
    EXPECT_EQ(ErrorLog().find("HandleChangeMap") != std::string::npos, c.logged);
  }
  EXPECT_EQ(UserStatus.CurrentMap, 239);
}

TEST_F(WorldHandlersTest, AMapMissingFromTheArchiveKeepsTheMapNumber) {
  Deliver({ServerMsg::ChangeMap{1}});
  Deliver({ServerMsg::ChangeMap{77}});
  EXPECT_EQ(UserStatus.CurrentMap, 1);
  EXPECT_NE(ErrorLog().find("HandleChangeMap"), std::string::npos);
}

TEST_F(WorldHandlersTest, PositionCorrectionsMoveTheUserAndCountTrigger8) {
  UserOnMap1(50, 50);
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50}));
  EXPECT_EQ(Main().Label("Coord").Caption(), "Mapa 1 [50,50]");
  Deliver({ServerMsg::PosUpdate{kTrigger8X, kTrigger8Y}});
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{kTrigger8X, kTrigger8Y}));
  // The user is moved, not copied: index 1 leaves cell (50,50) and appears in the new cell, and
  // the character's own X follows.
  EXPECT_EQ(MapCells(50, 50).Occupant, 0);
  EXPECT_EQ(MapCells(kTrigger8X, kTrigger8Y).Occupant, 1);
  EXPECT_EQ(World.CharacterTable(1).X, kTrigger8X);
  // The correction counts trigger 8 as a roof, while the rain message recomputes the flag without
  // it, so on the same tile it turns from true to false.
  EXPECT_TRUE(Mod_TileEngine::View.UnderRoof);
  EXPECT_EQ(Main().Label("Coord").Caption(), "Mapa 1 [40,40]");
  // The rain message does not count trigger 8.
  Deliver({ServerMsg::RainToggle{false}});
  EXPECT_FALSE(Mod_TileEngine::View.UnderRoof);
}

TEST_F(WorldHandlersTest, APositionOffTheMapChangesNothingAndIsLogged) {
  UserOnMap1(50, 50);
  Deliver({ServerMsg::PosUpdate{101, 5}});
  EXPECT_NE(ErrorLog().find("HandlePosUpdate"), std::string::npos);
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50}));
  EXPECT_EQ(MapCells(50, 50).Occupant, 1);
  EXPECT_EQ(World.CharacterTable(1).X, 50);
}

TEST_F(WorldHandlersTest, OwnIndexZeroChangesNothingElseAndStaffSeesMore) {
  UserOnMap1(50, 50);
  // A sentinel: the index 0 is stored, but the caption is not rebuilt from a character.
  Main().SetCoordCaption("kept");
  Deliver({ServerMsg::UserCharIndexInServer{0}});
  EXPECT_EQ(World.OwnCharIndex, 0);
  EXPECT_EQ(Mod_TileEngine::View.OwnTilePos, (TilePos{50, 50}));
  EXPECT_EQ(Main().Label("Coord").Caption(), "kept");
  // A status level other than 1 (0 included) gives the staff view and the chat toggle.
  World.CharacterTable(1).StatusLevel = 0;
  Deliver({ServerMsg::UserCharIndexInServer{1}});
  EXPECT_TRUE(Mod_TileEngine::View.PrivilegedView);
  EXPECT_TRUE(Main().Label("lblShowChat").Visible());
  Deliver({ServerMsg::UserCharIndexInServer{10001}});
  EXPECT_NE(ErrorLog().find("HandleUserCharIndexInServer"), std::string::npos);
  EXPECT_EQ(World.OwnCharIndex, 1);
}

TEST_F(WorldHandlersTest, RainSoundsFollowTheMapFlagAndTheRoof) {
  struct Case {
    int map;
    bool roof;
    bool before;
    bool now;
    std::vector<std::string> effects;
  };
  // A sound needs a change of state, and the roof picks the file. Starting also needs a map with
  // rain, stopping does not: on map 2, false to true is silent, but true to false still plays the
  // ending. The last row changes nothing and plays nothing.
  const Case cases[] = {
      {1, false, false, true, {"lluviaoutend.wav"}},
      {1, true, false, true, {"lluviainend.wav"}},
      {2, false, false, true, {}},  // no rain on map 2: stored silently
      {2, false, true, false, {"lluviaoutend.wav"}},
      {1, true, true, false, {"lluviainend.wav"}},
      {1, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.map) + (c.roof ? " roof" : "") + (c.now ? " on" : " off"));
    UserStatus.CurrentMap = static_cast<int16_t>(c.map);
    Mod_TileEngine::View.OwnTilePos = c.roof ? TilePos{20, 20} : TilePos{21, 20};
    MapCells(20, 20).Trigger = 2;
    Session.Raining = c.before;
    audio_.Clear();
    Deliver({ServerMsg::RainToggle{c.now}});
    std::vector<std::string> effects;
    for (const auto& call : audio_.Of("effect")) effects.push_back(call.name);
    EXPECT_EQ(effects, c.effects);
    EXPECT_EQ(Session.Raining, c.now);
  }
}

TEST_F(WorldHandlersTest, MarksKeepTheFirstHundredAndTheFrameGoesOn) {
  ServerMsg::MiniMapMarks marks;
  marks.count = 150;
  // Fills row 1 and then half of row 2: i = 99 gives (100,1), i = 100 gives (1,2), i = 149 gives
  // (50,2). Entry 99 being (100,1) therefore shows that the first hundred stay, not the last.
  for (int i = 0; i < 150; ++i) marks.points.push_back({i % 100 + 1, i / 100 + 1});
  EXPECT_EQ(Deliver({marks, ServerMsg::ChangeMap{2}}), Protocol::DispatchResult::Continue);
  ASSERT_EQ(Mod_General::Maps.MapMarks.size(), 100u);
  EXPECT_EQ(Mod_General::Maps.MapMarks[99], (TilePos{100, 1}));
  EXPECT_EQ(UserStatus.CurrentMap, 2);
}

TEST_F(WorldHandlersTest, AreaWindowTilesObjectsAndSounds) {
  Deliver({ServerMsg::AreaChanged{20, 20}});
  // The window holds 27 tiles per axis and is not centred on 20: 11 before it and 15 after.
  EXPECT_EQ(ModAreas::Area.AreaMinX, 9);
  EXPECT_EQ(ModAreas::Area.AreaMaxX, 35);
  EXPECT_EQ(ModAreas::Area.AreaMinY, 9);
  EXPECT_EQ(ModAreas::Area.AreaMaxY, 35);
  Deliver({ServerMsg::BlockPosition{12, 13, true}, ServerMsg::ObjectCreate{14, 15, 7},
           ServerMsg::WaveSound{55, 3, 4}, ServerMsg::PlayMIDI{3, 1}});
  EXPECT_EQ(MapCells(12, 13).Blocked, 1);
  EXPECT_EQ(MapCells(14, 15).FloorObject.GrhIndex, 7);
  ASSERT_EQ(audio_.Of("effect").size(), 1u);
  EXPECT_EQ(audio_.Of("effect")[0].name, "55.wav");
  ASSERT_EQ(audio_.Of("music").size(), 1u);
  EXPECT_EQ(audio_.Of("music")[0].name, "3.mid");
  // Off the map: logged, nothing written, and the next message of the frame runs.
  EXPECT_EQ(Deliver({ServerMsg::BlockPosition{0, 13, true}, ServerMsg::ObjectDelete{14, 15}}),
            Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandleBlockPosition"), std::string::npos);
  EXPECT_EQ(MapCells(14, 15).FloorObject.GrhIndex, 0);
  // Out of a byte in an untrapped handler: logged and the rest of the frame dropped.
  EXPECT_EQ(Deliver({ServerMsg::WaveSound{256, 0, 0}, ServerMsg::ChangeMap{2}}),
            Protocol::DispatchResult::Abandon);
  EXPECT_NE(UserStatus.CurrentMap, 2);
}

TEST_F(WorldHandlersTest, ASignShowsItsTextOverItsTile) {
  Carteles::Cartel.Reset();
  Deliver({ServerMsg::ShowSignal{"Bienvenido", 9, 50, 50}});
  EXPECT_TRUE(Carteles::Cartel.CartelActive);
  EXPECT_EQ(Carteles::Cartel.CartelText, "Bienvenido");
  EXPECT_EQ(Carteles::Cartel.CartelGrh, 9);
  // Cleared again, or the sign from the first message would still be active in the last check.
  Carteles::Cartel.Reset();
  // A place outside a byte takes the handler's failure path: no sign.
  Deliver({ServerMsg::ShowSignal{"Fuera", 9, 300, 50}});
  EXPECT_FALSE(Carteles::Cartel.CartelActive);
}

}  // namespace
}  // namespace handlers_test
