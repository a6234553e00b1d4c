// The world state: characters on tiles, steps and their walk-off, the view and its scroll, the
// area window, and bad numbers that must change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/WorldState.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using namespace Mod_TileEngine;
using testsupport::SceneBuilder;

// The world, the view and the frame values are globals, so they are reset around each test.
// Folder, clock and audio are replaced by test doubles for the life of the fixture, which lets
// tests read the log, set the time and inspect sound calls.
class WorldStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::InstallSceneTables();
    testsupport::ResetWorldForTests();
    Frame.Reset();
  }
  void TearDown() override { testsupport::ResetWorldForTests(); }

  // One frame of `micros`: the frame clock measures it, then the walk-off and the scroll run.
  void Frame_(int64_t micros) {
    // The clock has to move before FrameElapsed reads it. Both movements then use the same tick
    // count, so a walking character and the scrolling view stay in step.
    clock_.clock().AdvanceMicros(micros);
    Frame.FrameTimeMs = FrameElapsed();
    // Converts milliseconds to engine ticks of 50 ms: a frame of 16.667 ms is 0.33334 ticks.
    Frame.TimerTicksPerFrame = Frame.FrameTimeMs * EngineBaseSpeed;
    for (int c = 1; c <= World.HighestCharSlot; ++c) {
      if (World.CharacterTable(c).Active != 0) {
        AdvanceCharacterStep(World.CharacterTable(c), Frame.TimerTicksPerFrame);
      }
    }
    AdvanceViewScroll(Frame.TimerTicksPerFrame);
  }

  // Returns the slot itself and not a copy, so a test can also write to it to build states that no
  // call would produce.
  CharacterSlot& Char(int c) { return World.CharacterTable(c); }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  testsupport::FakeWorldAudio audio_;
};

TEST_F(WorldStateTest, CreateLinksTheTileAndEquipmentZeroTakesEntryTwo) {
  // The order is number, body, head, heading, x, y, and then the three equipment numbers, with the
  // weapon first. Body comes before head.
  CreateCharacter(7, 3, 4, 2, 40, 41, 0, 0, 0);
  const CharacterSlot& c = Char(7);
  EXPECT_EQ(c.Active, 1);
  EXPECT_EQ(c.CharIndex, 7);
  EXPECT_EQ(c.X, 40);
  EXPECT_EQ(c.Y, 41);
  EXPECT_EQ(c.Heading, 2);
  EXPECT_EQ(c.BodyNum, 3);
  EXPECT_EQ(c.HeadNum, 4);
  EXPECT_EQ(c.HelmetNum, 2);
  // The scene tables show table and entry in each graphic number.
  EXPECT_EQ(c.Body.Walk.Walk[0].GrhIndex, 5003);
  // The thousands tell the table and the rest the entry: 4004 is head 4, and 1002, 2002 and 3002
  // are entry 2 of weapons, shields and helmets.
  EXPECT_EQ(c.Head.Walk[3].GrhIndex, 4004);
  EXPECT_EQ(c.Weapon.Walk[0].GrhIndex, 1002);
  EXPECT_EQ(c.Shield.Walk[0].GrhIndex, 2002);
  EXPECT_EQ(c.Helmet.Walk[0].GrhIndex, 3002);
  EXPECT_EQ(MapCells(40, 41).Occupant, 7);
  EXPECT_EQ(World.ActiveCharCount, 1);
  // This is the highest number in use, not a count: one character in slot 7 gives 7.
  EXPECT_EQ(World.HighestCharSlot, 7);
  ASSERT_EQ(audio_.Of("create").size(), 1u);
  EXPECT_EQ(audio_.Of("create")[0].x, 40);
  EXPECT_EQ(audio_.Of("create")[0].y, 41);
  EXPECT_EQ(c.Emitter, audio_.Of("create")[0].emitter);
}

TEST_F(WorldStateTest, BadNumbersChangeNothing) {
  // The effect case below writes to a log in this folder.
  folder_.MakeDir("logs");
  CreateCharacter(5, 1, 1, 3, 30, 30, 0, 0, 0);
  // A copy taken before the bad calls; slot 5 is compared with it after each one.
  const CharacterSlot before = Char(5);
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  // Many of the values lie just past a limit, such as index 0 and 10001, y 101 or weapon 11, so
  // that a limit moved by one shows. The create cases aim at slot 6 and the others mostly at slot
  // 5, which already holds a character.
  const std::vector<Case> cases = {
      {"create index 0", [] { CreateCharacter(0, 1, 1, 3, 10, 10, 0, 0, 0); }},
      {"create index 10001", [] { CreateCharacter(10001, 1, 1, 3, 10, 10, 0, 0, 0); }},
      {"create index -3", [] { CreateCharacter(-3, 1, 1, 3, 10, 10, 0, 0, 0); }},
      {"create x 0", [] { CreateCharacter(6, 1, 1, 3, 0, 10, 0, 0, 0); }},
      {"create y 101", [] { CreateCharacter(6, 1, 1, 3, 10, 101, 0, 0, 0); }},
      {"create body 101", [] { CreateCharacter(6, 101, 1, 3, 10, 10, 0, 0, 0); }},
      {"create head 0", [] { CreateCharacter(6, 1, 0, 3, 10, 10, 0, 0, 0); }},
      {"create weapon 11", [] { CreateCharacter(6, 1, 1, 3, 10, 10, 11, 0, 0); }},
      {"create heading 5", [] { CreateCharacter(6, 1, 1, 5, 10, 10, 0, 0, 0); }},
      {"step index 10001", [] { StepCharacter(10001, 1); }},
      {"step heading 9", [] { StepCharacter(5, 9); }},
      {"step heading -1", [] { StepCharacter(5, -1); }},
      {"move x 101", [] { MoveCharacterTo(5, 101, 30); }},
      {"move y 0", [] { MoveCharacterTo(5, 30, 0); }},
      {"move index 0", [] { MoveCharacterTo(0, 30, 31); }},
      {"fx index 10001", [] { SetCharacterFx(10001, 3, 1); }},
      {"fx past the table", [] { SetCharacterFx(5, 41, 1); }},
      {"heading 7", [] { mod_CharManagement::ApplyHeading(5, 7); }},
      {"weapon 11", [] { mod_CharManagement::ApplyWeapon(5, 11); }},
      {"shield -1", [] { mod_CharManagement::ApplyShield(5, -1); }},
      {"helmet 99", [] { mod_CharManagement::ApplyHelmet(5, 99); }},
      {"clear 10001", [] { ClearCharacterSlot(10001); }},
      {"unload 0", [] { UnloadCharacter(0); }},
      {"area 0,0", [] { ModAreas::ChangeArea(0, 0); }},
  };
  // The world is not reset between the cases. Damage done by one call stays visible in the cases
  // after it, so the first failing name is the one to look at.
  for (const Case& c : cases) {
    c.call();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Char(5).X, before.X);
    EXPECT_EQ(Char(5).Y, before.Y);
    EXPECT_EQ(Char(5).Heading, before.Heading);
    EXPECT_EQ(Char(5).FxNumber, before.FxNumber);
    EXPECT_EQ(Char(5).Weapon.Walk[0].GrhIndex, before.Weapon.Walk[0].GrhIndex);
    EXPECT_EQ(Char(5).Shield.Walk[0].GrhIndex, before.Shield.Walk[0].GrhIndex);
    EXPECT_EQ(Char(5).Helmet.Walk[0].GrhIndex, before.Helmet.Walk[0].GrhIndex);
    // Slot 6 and tile 10, 10 are the targets of the bad create calls; a half-finished creation
    // would leave a trace in one of them.
    EXPECT_EQ(Char(6).Active, 0);
    EXPECT_EQ(MapCells(30, 30).Occupant, 5);
    EXPECT_EQ(MapCells(10, 10).Occupant, 0);
    EXPECT_EQ(World.ActiveCharCount, 1);
  }
  // The out-of-table effect was logged under its routine's name.
  EXPECT_NE(folder_.ReadFile("logs/Errores.log").find("SetCharacterFx"), std::string::npos);
}

TEST_F(WorldStateTest, StepsToTheMapEdgesAreIgnored) {
  struct Case {
    int x, y, heading;
    bool moves;
  };
  // New coordinates must lie in 2..100.
  const std::vector<Case> cases = {
      {2, 50, 4, false},    // to column 1
      {50, 2, 1, false},    // to row 1
      {100, 50, 2, false},  // to column 101
      {50, 100, 3, false},  // to row 101
      {3, 50, 4, true},     // to column 2
      {99, 50, 2, true},    // to column 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " heading " << c.heading);
    testsupport::ResetWorldForTests();
    // Wide enough that no step here leaves the area. Otherwise a character could be unloaded, and
    // the test would no longer be about the map's edge alone.
    ModAreas::Area = {0, 101, 0, 101};
    CreateCharacter(3, 1, 1, 3, c.x, c.y, 0, 0, 0);
    StepCharacter(3, c.heading);
    // The cases show the headings: 1 is up, 2 right, 3 down and 4 left.
    const TilePos d = HeadingDelta(c.heading);
    if (c.moves) {
      EXPECT_EQ(Char(3).X, c.x + d.X);
      EXPECT_EQ(Char(3).Y, c.y + d.Y);
      EXPECT_EQ(MapCells(c.x + d.X, c.y + d.Y).Occupant, 3);
      EXPECT_EQ(MapCells(c.x, c.y).Occupant, 0);
    } else {
      EXPECT_EQ(Char(3).X, c.x);
      EXPECT_EQ(Char(3).Y, c.y);
      // A refused step must not start the walk either, or the character would be animated without
      // going anywhere.
      EXPECT_EQ(Char(3).Stepping, 0);
      EXPECT_EQ(MapCells(c.x, c.y).Occupant, 3);
    }
  }
}

TEST_F(WorldStateTest, AStepMovesOneTileAndEmitterAndStartsTheOffset) {
  SceneBuilder().User(1, 50, 50).Character(2, 52, 50);
  // Drops the calls made while the scene was built, so that the single "move" below belongs to the
  // step.
  audio_.Clear();
  StepCharacter(2, 4);
  EXPECT_EQ(Char(2).X, 51);
  // The tile changes at once and the picture follows: moving left, the character starts 32 px to
  // the right of its new tile, where it stood before, and slides to 0.
  EXPECT_EQ(Char(2).StepOffsetX, 32.0f);
  EXPECT_EQ(Char(2).StepOffsetY, 0.0f);
  EXPECT_EQ(Char(2).StepDirX, -1);
  EXPECT_EQ(Char(2).Heading, 4);
  EXPECT_EQ(Char(2).Stepping, 1);
  ASSERT_EQ(audio_.Of("move").size(), 1u);
  EXPECT_EQ(audio_.Of("move")[0].x, 51);
  // A heading-0 step stays in place and keeps the character on its tile.
  StepCharacter(2, 0);
  EXPECT_EQ(Char(2).X, 51);
  // Old and new tile are the same here, so clearing the old one after linking the new one would
  // lose the character.
  EXPECT_EQ(MapCells(51, 50).Occupant, 2);
}

TEST_F(WorldStateTest, LeavingTheAreaUnloadsOthersButNeverTheUser) {
  // The user's area around (20, 20) is 9..35 on both axes.
  SceneBuilder().User(1, 20, 20).Character(2, 35, 20);
  CharDialogs.CreateDialog("hola", 2, 0);
  // Kept before the step, because the slot is emptied when the character is unloaded and its
  // emitter is checked afterwards.
  const int32_t emitter = Char(2).Emitter;
  StepCharacter(2, 2);  // to column 36
  EXPECT_EQ(Char(2).Active, 0);
  EXPECT_EQ(MapCells(36, 20).Occupant, 0);
  EXPECT_EQ(World.ActiveCharCount, 1);
  EXPECT_EQ(CharDialogs.Find(2), nullptr);
  EXPECT_EQ(audio_.live().count(emitter), 0u);
  ASSERT_FALSE(audio_.Of("delete").empty());
  EXPECT_FALSE(audio_.Of("delete").back().flag) << "sounds play on";

  // The user leaves its area on a step and stays.
  Char(1).X = 35;
  // The user's column was written by hand, so the two tiles have to be corrected by hand as well
  // to agree with the slot. From column 35, the area's last, one step right leaves it.
  MapCells(20, 20).Occupant = 0;
  MapCells(35, 20).Occupant = 1;
  StepCharacter(1, 2);
  EXPECT_EQ(Char(1).Active, 1);
  EXPECT_EQ(Char(1).X, 36);
}

TEST_F(WorldStateTest, RelocationGlidesAndClearsMovementEffects) {
  SceneBuilder().User(1, 20, 20).Character(2, 21, 20);
  Char(2).FxNumber = 16;
  MoveCharacterTo(2, 24, 20);
  EXPECT_EQ(Char(2).Heading, 2);
  // Three tiles to the right are 3 * 32 = 96 px, with a negative offset because the character
  // glides in from the left.
  EXPECT_EQ(Char(2).StepOffsetX, -96.0f);
  EXPECT_EQ(Char(2).StepDirX, 1);
  EXPECT_EQ(Char(2).FxNumber, 0);
  EXPECT_EQ(MapCells(21, 20).Occupant, 0);
  EXPECT_EQ(MapCells(24, 20).Occupant, 2);

  struct Case {
    int dx, dy, heading;
  };
  // Each move starts where the last one ended: 24, 20 goes to 22, 20, then 22, 19, then 22, 22 and
  // 23, 23. On the diagonal the x axis decides, giving heading 2, and a move to the same tile
  // gives heading 0.
  for (const Case& c : std::vector<Case>{{-2, 0, 4}, {0, -1, 1}, {0, 3, 3}, {1, 1, 2}, {0, 0, 0}}) {
    const int x = Char(2).X, y = Char(2).Y;
    Char(2).FxNumber = 7;  // kept: not a movement effect
    MoveCharacterTo(2, x + c.dx, y + c.dy);
    EXPECT_EQ(Char(2).Heading, c.heading) << c.dx << "," << c.dy;
    EXPECT_EQ(Char(2).FxNumber, 7);
  }
  // A jump outside the area unloads even the user.
  MoveCharacterTo(1, 60, 60);
  // Differs from a step, which keeps the user even outside the area.
  EXPECT_EQ(Char(1).Active, 0);
}

TEST_F(WorldStateTest, ChangeAreaWindowAndUnloading) {
  SceneBuilder().User(1, 50, 50).Character(2, 50, 52).Character(3, 40, 50);
  MapCells(10, 10).FloorObject.GrhIndex = 77;
  MapCells(21, 21).FloorObject.GrhIndex = 78;
  ModAreas::ChangeArea(20, 20);
  // The values fit blocks of 9 tiles with one more block on each side. 20 lies in block 18..26,
  // which gives 9..35; 50 lies in 45..53, which gives 36..62.
  EXPECT_EQ(ModAreas::Area.AreaMinX, 9);
  EXPECT_EQ(ModAreas::Area.AreaMaxX, 35);
  EXPECT_EQ(ModAreas::Area.AreaMinY, 9);
  EXPECT_EQ(ModAreas::Area.AreaMaxY, 35);
  // Both objects lie inside the new window and must survive; the same object at 10, 10 is gone
  // after the next change puts it outside.
  EXPECT_EQ(MapCells(10, 10).FloorObject.GrhIndex, 77);
  EXPECT_EQ(MapCells(21, 21).FloorObject.GrhIndex, 78);
  EXPECT_EQ(Char(2).Active, 0);
  EXPECT_EQ(Char(3).Active, 0);
  EXPECT_EQ(Char(1).Active, 1) << "the user is never unloaded by an area change";
  // Tile 50, 50 is outside the window too, so the cleanup has to spare the user's tile as well as
  // the slot.
  EXPECT_EQ(MapCells(50, 50).Occupant, 1);
  ModAreas::ChangeArea(50, 50);  // 36..62: (10,10) is outside now
  EXPECT_EQ(MapCells(10, 10).FloorObject.GrhIndex, 0);

  // Small coordinates give a window that starts below the map.
  ModAreas::ChangeArea(3, 8);
  // 3 lies in block 0..8, so the window is -9..17. Code that walks over it has to expect
  // coordinates that are not on the map.
  EXPECT_EQ(ModAreas::Area.AreaMinX, -9);
  EXPECT_EQ(ModAreas::Area.AreaMaxX, 17);
}

TEST_F(WorldStateTest, CountsAndEmittersStayRightThroughCreateClearRecreate) {
  CreateCharacter(4, 1, 1, 3, 30, 30, 0, 0, 0);
  CreateCharacter(4, 1, 1, 3, 31, 30, 0, 0, 0);  // re-created over itself
  EXPECT_EQ(World.ActiveCharCount, 1);
  // Creating over a used slot has to free the old tile, or the character would stand on two tiles
  // at once.
  EXPECT_EQ(MapCells(30, 30).Occupant, 0);
  EXPECT_EQ(MapCells(31, 30).Occupant, 4);
  CreateCharacter(9, 1, 1, 3, 32, 30, 0, 0, 0);
  EXPECT_EQ(World.HighestCharSlot, 9);
  ClearCharacterSlot(9);
  // With 9 gone the value falls to the next slot in use, past the empty ones between.
  EXPECT_EQ(World.HighestCharSlot, 4);
  EXPECT_EQ(Char(9).CharIndex, 9) << "the number is kept";
  ClearCharacterSlot(9);  // an inactive slot: nothing to count
  UnloadCharacter(9);
  EXPECT_EQ(World.ActiveCharCount, 1);
  RemoveCharacterIfActive(4);
  EXPECT_EQ(World.ActiveCharCount, 0);
  EXPECT_EQ(World.HighestCharSlot, 0);
  CreateCharacter(4, 1, 1, 3, 30, 30, 0, 0, 0);
  EXPECT_EQ(World.ActiveCharCount, 1);
  // A failing re-create removes the slot again.
  CreateCharacter(4, 999, 1, 3, 30, 30, 0, 0, 0);
  // Body 999 is refused, but the character that was in the slot is gone too. Slot, count and tile
  // must all show that, unlike a bad creation in an empty slot, which has nothing to undo.
  EXPECT_EQ(Char(4).Active, 0);
  EXPECT_EQ(World.ActiveCharCount, 0);
  EXPECT_EQ(MapCells(30, 30).Occupant, 0);
  // Slot 4 is created, created over itself and created again after its removal, and slot 9 once:
  // four emitters. The failing call adds none, and each of the four is released once.
  EXPECT_EQ(audio_.created(), 4);
  EXPECT_EQ(audio_.released(), 4);
  EXPECT_TRUE(audio_.live().empty());
}

TEST_F(WorldStateTest, RemovingTheUserForgetsTheOwnNumber) {
  SceneBuilder().User(8, 30, 30);
  RemoveCharacterIfActive(8);
  // 0 means there is no own character, as slots are numbered from 1.
  EXPECT_EQ(World.OwnCharIndex, 0);
}

TEST_F(WorldStateTest, ResolveAndActiveQueries) {
  EXPECT_EQ(mod_CharManagement::ResolveCharIndex(5), 0) << "no slot in use yet";
  CreateCharacter(5, 1, 1, 3, 30, 30, 0, 0, 0);
  struct Case {
    int c;
    int resolved;
    bool active;
  };
  // Number 4 is below the highest slot but not in use, and the last three are no slot numbers at
  // all; each of these gives 0.
  for (const Case& c : std::vector<Case>{
           {5, 5, true}, {4, 0, false}, {0, 0, false}, {-5, 0, false}, {10001, 0, false}}) {
    EXPECT_EQ(mod_CharManagement::ResolveCharIndex(c.c), c.resolved) << c.c;
    EXPECT_EQ(mod_CharManagement::IsCharacterActive(c.c), c.active) << c.c;
  }
  UnloadCharacter(5);
  EXPECT_EQ(mod_CharManagement::ResolveCharIndex(5), 0) << "highest slot back to 0";
}

TEST_F(WorldStateTest, ApplyBodyOutsideTheTableEmptiesTheBody) {
  CreateCharacter(5, 3, 1, 3, 30, 30, 0, 0, 0);
  mod_CharManagement::ApplyBody(5, 4);
  EXPECT_EQ(Char(5).BodyNum, 4);
  EXPECT_EQ(Char(5).Body.Walk.Walk[0].GrhIndex, 5004);
  // Unlike a bad weapon, shield or helmet number, which leaves the old picture in place, a bad
  // body number clears the body.
  mod_CharManagement::ApplyBody(5, 101);
  EXPECT_EQ(Char(5).BodyNum, 0);
  EXPECT_EQ(Char(5).Body.Walk.Walk[0].GrhIndex, 0);
  mod_CharManagement::ApplyWeapon(5, 3);
  EXPECT_EQ(Char(5).Weapon.Walk[2].GrhIndex, 1003);
  // Changes the picture only. HelmetNum still holds the 2 that creation stored for equipment 0.
  mod_CharManagement::ApplyHelmet(5, 7);
  EXPECT_EQ(Char(5).Helmet.Walk[2].GrhIndex, 3007);
  EXPECT_EQ(Char(5).HelmetNum, 2) << "the number is not changed";
}

TEST_F(WorldStateTest, EffectsStartTheSharedAnimation) {
  CreateCharacter(5, 1, 1, 3, 30, 30, 0, 0, 0);
  SetCharacterFx(5, 7, 3);
  EXPECT_EQ(Char(5).FxNumber, 7);
  // The loop count is kept in the effect table and not in the character, so characters showing the
  // same effect share its animation. Entry 7 has graphic 107 in the scene tables.
  EXPECT_EQ(GameIni::Data.FxAnimations(7).GrhIndex, 107);
  EXPECT_EQ(GameIni::Data.FxAnimations(7).LoopsLeft, 3);
  SetCharacterFx(5, 26, 2);
  EXPECT_EQ(Char(5).FxNumber, 26) << "kept, never drawn";
  SetCharacterFx(5, 0, 0);
  EXPECT_EQ(Char(5).FxNumber, 0);
}

TEST_F(WorldStateTest, CanUserStepToRules) {
  struct Case {
    const char* what;
    int x, y;
    std::function<void()> setup;
    bool allowed;
  };
  // 1510 lies within the first range of water graphics, 1505..1520.
  auto water = [](int x, int y) { MapCells(x, y).Layer(1).GrhIndex = 1510; };
  // Takes head before body, while CreateCharacter wants body before head. The inner lambda copies
  // both, as it runs after this call has returned.
  auto ghost = [](int head, int body) {
    return [=] { CreateCharacter(2, body, head, 3, 51, 50, 0, 0, 0); };
  };
  // Columns 9..92 and rows 7..94 are open. The view reaches 8 tiles to each side and 6 up and
  // down, so at these limits it just touches the map's edge: 9 - 8 = 1 and 94 + 6 = 100. Several
  // later rows come in pairs that differ in one condition, which shows the rule that decides.
  const std::vector<Case> cases = {
      {"free land", 51, 50, [] {}, true},
      {"column 8", 8, 50, [] {}, false},
      {"column 9", 9, 50, [] {}, true},
      {"column 92", 92, 50, [] {}, true},
      {"column 93", 93, 50, [] {}, false},
      {"row 6", 50, 6, [] {}, false},
      {"row 7", 50, 7, [] {}, true},
      {"row 94", 50, 94, [] {}, true},
      {"row 95", 50, 95, [] {}, false},
      {"blocked", 51, 50, [] { MapCells(51, 50).Blocked = 1; }, false},
      {"living occupant", 51, 50, ghost(1, 1), false},
      {"ghost head 500", 51, 50, ghost(500, 1), true},
      {"ghost head 501", 51, 50, ghost(501, 1), true},
      {"ghost body 87", 51, 50, ghost(1, 87), true},
      {"body 87 with head 99", 51, 50, ghost(99, 87), false},
      {"ghost while standing on a blocked tile", 51, 50,
       [&] {
         // A ghost can be walked onto only from a tile that is not blocked. The next row shows
         // that a blocked own tile does not matter when the target is free.
         ghost(500, 1)();
         MapCells(50, 50).Blocked = 1;
       },
       false},
      {"blocked own tile, free target", 51, 50, [] { MapCells(50, 50).Blocked = 1; }, true},
      {"ghost on water, sailing user on land", 51, 50,
       [&] {
         ghost(500, 1)();
         water(51, 50);
         UserStatus.UserSailing = true;
       },
       false},
      {"water, sailing user on land, no ghost", 51, 50,
       [&] {
         // The same step as in the row above but without the ghost: it is the ghost that makes the
         // step fail there.
         water(51, 50);
         UserStatus.UserSailing = true;
       },
       true},
      {"ghost on water, sailing user on water", 51, 50,
       [&] {
         ghost(500, 1)();
         water(51, 50);
         water(50, 50);
         UserStatus.UserSailing = true;
       },
       true},
      {"staff onto a ghost", 51, 50,
       [&] {
         ghost(500, 1)();
         // Level 2 loses the right to walk onto ghosts but, as the next row shows, may enter water
         // without sailing.
         World.CharacterTable(1).StatusLevel = 2;
       },
       false},
      {"staff walks onto water", 51, 50,
       [&] {
         water(51, 50);
         World.CharacterTable(1).StatusLevel = 2;
       },
       true},
      {"water without sailing", 51, 50, [&] { water(51, 50); }, false},
      {"land while sailing", 51, 50, [] { UserStatus.UserSailing = true; }, false},
      {"water with layer 2 is land", 51, 50,
       [&] {
         water(51, 50);
         // Something on layer 2 covers the water, so the tile counts as land and needs no sailing.
         MapCells(51, 50).Layer(2).GrhIndex = 3;
       },
       true},
  };
  for (const Case& c : cases) {
    // The setups leave blocked tiles, characters and the sailing flag behind, so each case needs a
    // fresh world.
    testsupport::ResetWorldForTests();
    SceneBuilder().User(1, 50, 50);
    World.CharacterTable(1).StatusLevel = 1;
    c.setup();
    EXPECT_EQ(CanUserStepTo(c.x, c.y), c.allowed) << c.what;
  }
}

TEST_F(WorldStateTest, WaterTilesAndRelinkStayOnTheMap) {
  struct Case {
    int32_t layer1, layer2;
    bool water;
  };
  // Three ranges of 16 graphics count as water: 1505..1520, 5665..5680 and 13547..13562. Both ends
  // of each are tested together with the number just outside. The last row has water under a
  // second layer.
  const std::vector<Case> cases = {
      {1504, 0, false}, {1505, 0, true},   {1520, 0, true},  {1521, 0, false},  {5664, 0, false},
      {5665, 0, true},  {5680, 0, true},   {5681, 0, false}, {13546, 0, false}, {13547, 0, true},
      {13562, 0, true}, {13563, 0, false}, {1510, 1, false}};
  for (const Case& c : cases) {
    MapCells(5, 6).Layer(1).GrhIndex = c.layer1;
    MapCells(5, 6).Layer(2).GrhIndex = c.layer2;
    EXPECT_EQ(Mod_General::IsWaterTile(5, 6), c.water) << c.layer1 << "/" << c.layer2;
  }
  // Off the map the answer is a plain no, so callers may ask about a neighbour of an edge tile.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {101, 5}, {5, 101}}) {
    EXPECT_FALSE(Mod_General::IsWaterTile(x, y));
  }
  // A slot whose position lies off the map is skipped.
  CreateCharacter(3, 1, 1, 3, 30, 30, 0, 0, 0);
  CreateCharacter(4, 1, 1, 3, 31, 30, 0, 0, 0);
  Char(4).X = 101;
  // Breaks the link of slot 3 so that relinking has something to restore, while slot 4 points past
  // the last column.
  MapCells(30, 30).Occupant = 0;
  Mod_General::RelinkAllCharsToTiles();
  EXPECT_EQ(MapCells(30, 30).Occupant, 3);
}

TEST_F(WorldStateTest, ScrollUserViewBordersRoofsAndBadHeadings) {
  View.OwnTilePos = {50, 50};
  // Set on the tile the view moves to, not on the one it leaves: the roof is judged at the
  // destination.
  MapCells(50, 49).Trigger = 4;
  ScrollUserView(1);
  EXPECT_EQ(View.OwnTilePos, (TilePos{50, 49}));
  EXPECT_EQ(View.ViewScrollDir, (TilePos{0, -1}));
  EXPECT_TRUE(View.ViewScrolling);
  EXPECT_TRUE(View.UnderRoof);

  for (int h : {0, 5, -1}) {
    View = WorldViewState{};
    View.OwnTilePos = {50, 50};
    ScrollUserView(h);
    EXPECT_FALSE(View.ViewScrolling) << h;
    EXPECT_EQ(View.OwnTilePos, (TilePos{50, 50}));
  }
  View = WorldViewState{};
  // 92 is the last column the user may stand on, so scrolling right is refused just as the step
  // itself would be.
  View.OwnTilePos = {92, 50};
  ScrollUserView(2);
  EXPECT_EQ(View.OwnTilePos, (TilePos{92, 50}));
  EXPECT_FALSE(View.ViewScrolling);

  // Triggers 1, 2, 4 and 8 mark a roof; 3 and 16 do not.
  for (auto [t, roof] : std::vector<std::pair<int16_t, bool>>{
           {1, true}, {2, true}, {3, false}, {4, true}, {8, true}, {16, false}, {0, false}}) {
    View = WorldViewState{};
    View.OwnTilePos = {50, 50};
    MapCells(51, 50).Trigger = t;
    ScrollUserView(2);
    EXPECT_EQ(View.UnderRoof, roof) << t;
  }
}

TEST_F(WorldStateTest, ViewHelpers) {
  SceneBuilder().User(1, 50, 50);
  struct InView {
    int x, y;
    bool in;
  };
  // In view means at most 8 columns and 6 rows from the user at 50, 50: 42..58 and 44..56. Each
  // limit is tested with the number just beyond it.
  for (const InView& c : std::vector<InView>{{42, 50, true},
                                             {41, 50, false},
                                             {58, 50, true},
                                             {59, 50, false},
                                             {50, 44, true},
                                             {50, 43, false},
                                             {50, 56, true},
                                             {50, 57, false}}) {
    // Slot 2 was never created; the test writes a bare position, which is enough for this
    // question.
    World.CharacterTable(2).X = c.x;
    World.CharacterTable(2).Y = c.y;
    EXPECT_EQ(IsCharacterInView(2), c.in) << c.x << "," << c.y;
  }
  uint8_t tx = 0, ty = 0;
  // The view is 17 x 13 tiles, or 544 x 416 px, with the user in the middle. Pixel 0, 0 is tile 50
  // - 8, 50 - 6, and pixel 543, 415 is 16 and 12 tiles further on, at 58, 56.
  PixelToTile(0, 0, tx, ty);
  EXPECT_EQ(tx, 42);
  EXPECT_EQ(ty, 44);
  PixelToTile(543, 415, tx, ty);
  EXPECT_EQ(tx, 58);
  EXPECT_EQ(ty, 56);
  View.OwnTilePos = {3, 3};
  PixelToTile(0, 0, tx, ty);  // -5, -3: the previous tile stays
  EXPECT_EQ(tx, 58);
  EXPECT_EQ(ty, 56);
  View.OwnTilePos = {0, 50};
  PixelToTile(100, 100, tx, ty);
  // 100 px are 3 whole tiles, so the column would be 0 - 8 + 3 = -5 and the old value stays.
  EXPECT_EQ(tx, 58);

  View.ScreenMinX = 42;
  View.ScreenMinY = 44;
  View.ViewScrollOffset = {-2.5f, 3.5f};
  // 50 * 32 - 42 * 32 - 2.5 - 16 = 237.5 -> 238 (ties to even); 44: 192 + 3.5 - 16 = 179.5 -> 180
  EXPECT_EQ(TileToScreenX(50), 238);
  EXPECT_EQ(TileToScreenY(50), 180);
  // Together with the values above this pins the rounding: 237.5 goes up and 238.5 goes down, both
  // to 238. Rounding halves up would give 239 here.
  View.ViewScrollOffset = {-1.5f, 0.5f};
  EXPECT_EQ(TileToScreenX(50), 238);  // 238.5 -> 238
  EXPECT_EQ(TileToScreenY(50), 176);  // 176.5 -> 176
}

TEST_F(WorldStateTest, WalkOffTakesTheSameTimeAtEveryFrameRate) {
  // 32 px at 7 px per 50 ms tick (0.14 px/ms) take 228.57 ms: 7 frames at 30/s, 14 at 60/s,
  // 33 at 144/s.
  struct Case {
    int64_t frameMicros;
    int frames;
  };
  for (const Case& c : std::vector<Case>{{33333, 7}, {16667, 14}, {6944, 33}}) {
    testsupport::ResetWorldForTests();
    ModAreas::Area = {0, 101, 0, 101};
    CreateCharacter(2, 1, 1, 3, 30, 30, 0, 0, 0);
    // Gives the frame clock a starting point, so that the next frame measures its own length and
    // not the time since the clock began.
    Frame_(c.frameMicros);  // the frame that measures the start
    StepCharacter(2, 2);
    EXPECT_EQ(Char(2).X, 31);
    int frames = 0;
    float previous = Char(2).StepOffsetX;
    while (Char(2).StepDirX != 0 && frames < 1000) {
      Frame_(c.frameMicros);
      ++frames;
      // The offset starts at -32 for a step to the right and must grow in each frame, including
      // the last one, which sets it to 0.
      EXPECT_GT(Char(2).StepOffsetX, previous);
      previous = Char(2).StepOffsetX;
    }
    // One frame moves 0.14 px for each millisecond: 33.333 ms give 4.67 px, and 32 / 4.67 = 6.9,
    // so the seventh frame ends the walk.
    EXPECT_EQ(frames, c.frames) << c.frameMicros;
    EXPECT_EQ(Char(2).StepOffsetX, 0.0f);
    EXPECT_EQ(Char(2).Stepping, 1) << "the step ends on the next frame without movement";
    Frame_(c.frameMicros);
    EXPECT_EQ(Char(2).Stepping, 0);
  }
}

TEST_F(WorldStateTest, TheViewScrollsSmoothlyAndEachAxisEndsOnItsOwn) {
  SceneBuilder().User(1, 50, 50);
  Frame_(16667);
  ScrollUserView(2);
  // 7 px per tick, 0.33334 ticks per 16.667 ms frame: -2.333 px a frame, ends after 14.
  Frame_(16667);
  EXPECT_NEAR(View.ViewScrollOffset.X, -2.3334f, 1e-3);
  // After 13 frames the view has moved 13 * 2.3334 = 30.334 px, still short of 32. The next frame
  // passes 32 and sets the offset to 0 instead of overshooting.
  for (int i = 2; i <= 13; ++i) Frame_(16667);
  EXPECT_NEAR(View.ViewScrollOffset.X, -30.334f, 1e-2);
  EXPECT_TRUE(View.ViewScrolling);
  Frame_(16667);
  EXPECT_EQ(View.ViewScrollOffset.X, 0.0f);
  EXPECT_EQ(View.ViewScrollDir.X, 0);
  EXPECT_FALSE(View.ViewScrolling);

  // One long frame stops at once; an axis that does not move is left alone.
  View.ViewScrollDir = {1, 1};
  // 0.1 px before the end on x, so that the 0.14 px of the next frame finishes that axis while y
  // has only begun.
  View.ViewScrollOffset = {-31.9f, 0};
  View.ViewScrolling = true;
  Frame_(1000);  // 0.02 ticks: 0.14 px
  // The flag drops as soon as one axis is done, although y still has a direction.
  EXPECT_FALSE(View.ViewScrolling);
  EXPECT_EQ(View.ViewScrollDir, (TilePos{0, 1})) << "x reached 32, y goes on";
  EXPECT_EQ(View.ViewScrollOffset.X, 0.0f);
  EXPECT_NEAR(View.ViewScrollOffset.Y, -0.14f, 1e-4);
}

TEST_F(WorldStateTest, FootstepsAlternateAndFollowTheRules) {
  SceneBuilder().User(1, 50, 50).Character(2, 52, 50).Character(3, 70, 50);
  // Character 3 stands at column 70, outside the view. The wide area keeps it from being unloaded
  // by its own step.
  ModAreas::Area = {0, 101, 0, 101};
  audio_.Clear();
  // Up and down in turn, so the character stays in view while its steps switch between the two
  // sounds.
  StepCharacter(2, 1);
  StepCharacter(2, 3);
  StepCharacter(2, 1);
  StepCharacter(3, 3);  // out of view: silent
  std::vector<std::string> names;
  for (const auto& c : audio_.Of("effect")) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"23.wav", "24.wav", "23.wav"}));
  EXPECT_EQ(audio_.Of("effect")[0].emitter, Char(2).Emitter);

  audio_.Clear();
  StepCharacter(1, 1);
  ASSERT_EQ(audio_.Of("effect").size(), 1u);
  EXPECT_EQ(audio_.Of("effect")[0].emitter, 0) << "the user's own step has no emitter";

  audio_.Clear();
  UserStatus.UserSailing = true;
  // The same character was silent out of view above. While the user sails, its step is heard, and
  // with the sailing sound.
  StepCharacter(3, 1);
  ASSERT_EQ(audio_.Of("effect").size(), 1u);
  EXPECT_EQ(audio_.Of("effect")[0].name, "50.wav");
  UserStatus.UserSailing = false;

  audio_.Clear();
  // Two separate reasons for silence: character 2 is a ghost, and the user is dead.
  Char(2).Ghost = true;
  StepCharacter(2, 3);
  UserStatus.UserDead = true;
  StepCharacter(1, 3);
  EXPECT_TRUE(audio_.Of("effect").empty());
}

TEST_F(WorldStateTest, TurnUserSendsOnlyOnAChange) {
  testsupport::RecordingWriter writer;
  SceneBuilder().User(1, 50, 50);
  mod_CharManagement::TurnUser(2);
  // Already facing 2, so nothing is sent. This works because the first call changes the heading at
  // once and does not wait for an answer.
  mod_CharManagement::TurnUser(2);
  mod_CharManagement::TurnUser(0);
  // Headings run from 1 to 4; 0 and 5 are dropped without a message and leave the user facing 2.
  mod_CharManagement::TurnUser(5);
  ASSERT_EQ(writer.messages().size(), 1u);
  using testsupport::WireField;
  EXPECT_EQ(writer.messages()[0].fields,
            (std::vector<WireField>{WireField::Long(45), WireField::Long(2)}));
  EXPECT_EQ(Char(1).Heading, 2);
}

}  // namespace
