// Ambient sounds: the rain loop inside and outside (only on rain maps), and the campfire sound
// once per approach, stopped when the user leaves its range.
#include "tests/world/worldview_fixture.h"

namespace {

using namespace Mod_TileEngine;

class Ambience : public worldview::WorldViewTest {
 protected:
  void SetUp() override {
    WorldViewTest::SetUp();
    SmallWorld();
    GameIni::Data.MapRainFlags.ReDim(1, 3);
    GameIni::Data.MapRainFlags(1) = 1;
    GameIni::Data.MapRainFlags(2) = 0;
    UserStatus.CurrentMap = 1;
    audio_.Clear();
  }
  std::vector<std::string> Effects() const {
    std::vector<std::string> out;
    for (const auto& c : audio_.calls()) {
      if (c.what == "effect") out.push_back(c.name + (c.flag ? "+loop" : ""));
      if (c.what == "stop") out.push_back("stop " + std::to_string(c.x));
    }
    return out;
  }
};

TEST_F(Ambience, RainLoopSwitchesWithTheRoofAndPlaysOncePerSide) {
  Session.Raining = true;
  UpdateAmbientSounds();
  UpdateAmbientSounds();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"lluviaout.wav+loop"}));
  EXPECT_EQ(View.IsPlaying, 2);
  const int32_t outside = View.RainSoundHandle;
  EXPECT_NE(outside, 0);
  View.UnderRoof = true;
  UpdateAmbientSounds();
  EXPECT_EQ(Effects(),
            (std::vector<std::string>{"lluviaout.wav+loop", "stop " + std::to_string(outside),
                                      "lluviain.wav+loop"}));
  EXPECT_EQ(View.IsPlaying, 1);
}

TEST_F(Ambience, NoLoopOnAMapWithoutRainOrOutsideTheTable) {
  Session.Raining = true;
  for (int16_t map : {2, 9, 0, -4}) {
    UserStatus.CurrentMap = map;
    UpdateAmbientSounds();
  }
  EXPECT_TRUE(Effects().empty());
  EXPECT_EQ(View.IsPlaying, 0);
  // The overlay is drawn all the same.
  ProvideTextures();
  UserStatus.CurrentMap = 2;
  bool rain = false;
  for (const auto& q : FrameQuads()) rain |= q.texture >= 12165 && q.texture <= 12168;
  EXPECT_TRUE(rain);
}

TEST_F(Ambience, CampfireWithinEightColumnsPlaysOnceAndStopsWhenLeft) {
  SetGrhAnimation(MapCells(58, 50).FloorObject, 1521, 2);  // 8 columns east
  UpdateAmbientSounds();
  UpdateAmbientSounds();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"fuego.wav"}));
  const int32_t fire = Ambient.FireSoundHandle;
  // One column further away: out of range, the sound stops and nothing else plays.
  View.OwnTilePos = {49, 50};
  UpdateAmbientSounds();
  UpdateAmbientSounds();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"fuego.wav", "stop " + std::to_string(fire)}));
  EXPECT_EQ(Ambient.FireSoundHandle, 0);
  // Coming back plays it again.
  View.OwnTilePos = {50, 50};
  UpdateAmbientSounds();
  EXPECT_EQ(Effects().back(), "fuego.wav");
}

TEST_F(Ambience, CampfireRangeIsEightColumnsAndSixRows) {
  struct Case {
    int dx, dy;
    bool near;
  };
  for (const Case& c : {Case{8, 0, true}, Case{9, 0, false}, Case{-8, 6, true}, Case{0, 7, false},
                        Case{0, -6, true}}) {
    for (MapCell& cell : MapCells.storage()) cell.FloorObject.GrhIndex = 0;
    MapCells(50 + c.dx, 50 + c.dy).FloorObject.GrhIndex = 1521;
    EXPECT_EQ(IsNearCampfire(), c.near) << c.dx << "," << c.dy;
  }
  // Near the map's corner nothing outside the map is read.
  View.OwnTilePos = {1, 1};
  EXPECT_FALSE(IsNearCampfire());
}

}  // namespace
