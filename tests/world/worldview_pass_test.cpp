// The world pass on small worlds: the map edge, per-tile order, the layer-3 distance rules,
// roofs, day and night, rain frames, the x-ray pass and graphics outside the table.
#include "tests/world/worldview_fixture.h"

namespace {

using namespace Mod_TileEngine;
using worldview::Quad;

// Tests place a few objects around the user, run one pass without scroll and look up quads by
// texture number, which for these scene graphics equals the graphic number. Pass and XRayPass
// differ only in the renderer they call. PX and PY hold only while the user stands at (50, 50).
class WorldPassTest : public worldview::WorldViewTest {
 protected:
  // One world pass centred on the user, flushed, read back.
  std::vector<Quad> Pass() {
    device_.ClearCalls();
    RenderWorldView(View.OwnTilePos.X, View.OwnTilePos.Y, 0, 0);
    // Quads still waiting in the batch are unknown to the device, so the flush has to come before
    // the read.
    QuadBatch.Flush();
    return Quads();
  }
  std::vector<Quad> XRayPass() {
    device_.ClearCalls();
    RenderWorldViewXRay(View.OwnTilePos.X, View.OwnTilePos.Y, 0, 0);
    QuadBatch.Flush();
    return Quads();
  }
  // The user's column is the ninth of the view, so PX(50) is 256 and PX(42) is 0; likewise PY(50)
  // is 192.
  static float PX(int c) { return float(32 * (c - 42)); }  // user at (50, 50)
  static float PY(int r) { return float(32 * (r - 44)); }
};

TEST_F(WorldPassTest, AtTheMapEdgeOnlyTilesOfTheMapAreVisited) {
  SmallWorld(9, 7);
  ProvideTextures();
  const std::vector<Quad> ground = worldview::OfTexture(Pass(), 2);
  // Columns -1..18 and rows 0..14 clipped to the map: 18 x 14 tiles, the first at tile (1, 1).
  EXPECT_EQ(ground.size(), 18u * 14u);
  ASSERT_FALSE(ground.empty());
  // With the user at (9, 7) the view starts at column 9 - 8 = 1 and row 7 - 6 = 1, which puts tile
  // (1, 1) exactly at the view's corner.
  EXPECT_EQ(ground.front().x, 0);
  EXPECT_EQ(ground.front().y, 0);
  EXPECT_EQ(View.ScreenMinX, 1);
  EXPECT_EQ(View.ScreenMinY, 1);
}

TEST_F(WorldPassTest, TileOrderFloorObjectCharacterThenTallGraphic) {
  SmallWorld();
  SetGrhAnimation(MapCells(50, 52).FloorObject, 200, 2);
  testsupport::SceneBuilder().Character(2, 50, 52, 3, 3, 3).Layer(50, 52, 3, 110);
  ProvideTextures();
  const std::vector<Quad> q = Pass();
  const int floor = worldview::IndexAt(q, 200, PX(50), PY(52));
  const int body = worldview::IndexAt(q, 5003, PX(50), PY(52));
  const int tall = worldview::IndexAt(q, 110, PX(50), PY(52));
  // IndexAt gives a negative number for a missing quad, so this must hold before the next line can
  // compare neighbours.
  ASSERT_GE(floor, 0);
  EXPECT_EQ(body, floor + 1);
  // Only later, not next: the head, gear and name of the character come between its body and the
  // tall graphic.
  EXPECT_GT(tall, body);
  // An ordinary tall graphic is held at 666 ms a pass.
  EXPECT_EQ(MapCells(50, 52).Layer(3).Duration, 666);
}

struct TallCase {
  const char* name;
  int32_t grh;
  int rowsBelow;
  bool usarAlpha;
  bool privileged;
  // 64 bits wide so that -1 cannot be confused with opaque white, 0xFFFFFFFF, which is -1 in 32
  // bits.
  int64_t expectedArgb;  // -1: not drawn
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const TallCase& c, std::ostream* os) {
  *os << c.name;
}

class TallGraphics : public WorldPassTest, public ::testing::WithParamInterface<TallCase> {};

TEST_P(TallGraphics, DistanceAndSeeThroughRules) {
  const TallCase& t = GetParam();
  SmallWorld();
  ClientOptions.Arboles = true;
  ClientOptions.UsarAlpha = t.usarAlpha;
  View.PrivilegedView = t.privileged;
  testsupport::SceneBuilder().Layer(50, 50 + t.rowsBelow, 3, t.grh);
  ProvideTextures();
  const std::vector<Quad> drawn = worldview::OfTexture(Pass(), t.grh);
  if (t.expectedArgb < 0) {
    EXPECT_TRUE(drawn.empty());
    return;
  }
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].argb, uint32_t(t.expectedArgb));
  // Checks that the graphic stands on its own row: two rows below the user is PY(52) = 256.
  EXPECT_EQ(drawn[0].y, PY(50 + t.rowsBelow));
}

// Trees are drawn down to 13 rows below the user and other graphics to 14. A privileged view puts
// the others under the tree rules as well, both the shorter reach and the see-through look nearby.
// 0x96 is alpha 150, used only when UsarAlpha is on.
INSTANTIATE_TEST_SUITE_P(
    Layer3, TallGraphics,
    ::testing::Values(TallCase{"TreeNearSeeThrough", 641, 2, true, false, 0x96FFFFFF},
                      TallCase{"TreeNearOpaqueWithoutAlpha", 641, 2, false, false, 0xFFFFFFFF},
                      TallCase{"TreeThirteenBelowOpaque", 7224, 13, true, false, 0xFFFFFFFF},
                      TallCase{"TreeFourteenBelowNotDrawn", 7224, 14, true, false, -1},
                      TallCase{"OtherFourteenBelowDrawn", 110, 14, true, false, 0xFFFFFFFF},
                      TallCase{"OtherFourteenBelowPrivilegedNotDrawn", 110, 14, true, true, -1},
                      TallCase{"OtherNearPrivilegedSeeThrough", 110, 2, true, true, 0x96FFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

// The hold time must also be set on the furthest row, 14 below the user, and not just close by.
TEST_F(WorldPassTest, NonTreeFourteenBelowGetsDuration666) {
  SmallWorld();
  testsupport::SceneBuilder().Layer(50, 64, 3, 110);
  ProvideTextures();
  Pass();
  EXPECT_EQ(MapCells(50, 64).Layer(3).Duration, 666);
}

struct RoofCase {
  const char* name;
  bool underRoof;
  bool usarAlpha;
  uint8_t roofAlpha;
  int64_t expectedArgb;  // -1: no roof drawn
};

void PrintTo(const RoofCase& c, std::ostream* os) {
  *os << c.name;
}

class Roofs : public WorldPassTest, public ::testing::WithParamInterface<RoofCase> {};

TEST_P(Roofs, DrawnFadedOrGone) {
  const RoofCase& t = GetParam();
  SmallWorld();
  // The roof tile also carries trigger 1. The user stands elsewhere, so UnderRoof is set by hand
  // below and does not follow from the position.
  testsupport::SceneBuilder().Layer(55, 47, 4, 300).Trigger(55, 47, 1);
  ClientOptions.UsarAlpha = t.usarAlpha;
  View.UnderRoof = t.underRoof;
  Session.RoofAlpha = t.roofAlpha;
  ProvideTextures();
  const std::vector<Quad> roof = worldview::OfTexture(Pass(), 300);
  if (t.expectedArgb < 0) {
    EXPECT_TRUE(roof.empty());
    return;
  }
  ASSERT_EQ(roof.size(), 1u);
  EXPECT_EQ(roof[0].argb, uint32_t(t.expectedArgb));
}

// With UsarAlpha on, RoofAlpha alone decides: 100 becomes 0x64, and 0 skips the roof even
// outdoors. With it off, the fade value is ignored and UnderRoof simply removes the roof.
INSTANTIATE_TEST_SUITE_P(
    Pass3, Roofs,
    ::testing::Values(RoofCase{"OutsideOpaque", false, true, 255, 0xFFFFFFFF},
                      RoofCase{"FadingWithAlpha", true, true, 100, 0x64FFFFFF},
                      RoofCase{"GoneUnderRoofWithoutAlpha", true, false, 255, -1},
                      RoofCase{"AlphaZeroNotDrawn", false, true, 0, -1},
                      RoofCase{"WithoutAlphaOpaqueWhateverTheFade", false, false, 100, 0xFFFFFFFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldPassTest, NightFallsToAboutOneFiftyFiveWithBlueAFifthHigher) {
  // Hand table: level 255 - 3n until it passes 155 (n = 33 gives 156, n = 34 gives 153), then
  // it holds; blue is the level above 180, else round(1.2 x level).
  struct Row {
    int frame;
    uint8_t level;
    uint8_t blue;
  };
  // Blue jumps at frame 25: frame 24 has level 183 and blue 183, but 180 is no longer above 180,
  // so blue becomes 1.2 x 180 = 216. At 153 it is 183.6, rounded to 184.
  const Row rows[] = {{1, 252, 252},  {25, 180, 216}, {26, 177, 212}, {33, 156, 187},
                      {34, 153, 184}, {35, 153, 184}, {60, 153, 184}};
  clock_.SetWallClock(vb::DateTime{2024, 3, 7, 22, 0, 0});
  ClientOptions.Noche = true;
  Session.LightLevel = 255;
  int frame = 0;
  for (const Row& row : rows) {
    // The frame count carries on from row to row, so a row's number is the total of updates since
    // level 255; rows must stay in rising order.
    while (frame < row.frame) {
      UpdateDayNight();
      ++frame;
    }
    EXPECT_EQ(Session.LightLevel, row.level) << "frame " << frame;
    EXPECT_EQ(WorldPass.BaseColors[0],
              0xFF000000u | (uint32_t(row.level) << 16) | (uint32_t(row.level) << 8) | row.blue)
        << "frame " << frame;
  }
}

TEST_F(WorldPassTest, DayOrNightOffRisesByThreeToWhite) {
  struct HourCase {
    int hour;
    bool noche;
  };
  // Three ways to have no night: an afternoon hour, a night hour with the option off, and 6, the
  // first hour of day.
  for (const HourCase& c : {HourCase{14, true}, HourCase{22, false}, HourCase{6, true}}) {
    clock_.SetWallClock(vb::DateTime{2024, 3, 7, c.hour, 0, 0});
    ClientOptions.Noche = c.noche;
    Session.LightLevel = 150;
    UpdateDayNight();
    EXPECT_EQ(Session.LightLevel, 153) << c.hour;
    // 153 is 0x99 in all three channels. Blue is not raised here, although the level is below 180.
    EXPECT_EQ(WorldPass.BaseColors[0], 0xFF999999u) << c.hour;
    // From 153, 34 steps of 3 land exactly on 255; the remaining six show that the level holds
    // there instead of wrapping in its byte.
    for (int i = 0; i < 40; ++i) UpdateDayNight();
    EXPECT_EQ(Session.LightLevel, 255) << c.hour;
  }
  // The hours at the edges of the night.
  for (int hour : {19, 23, 0, 5}) {
    clock_.SetWallClock(vb::DateTime{2024, 3, 7, hour, 0, 0});
    EXPECT_TRUE(IsNightHour()) << hour;
  }
  for (int hour : {6, 12, 18}) {
    clock_.SetWallClock(vb::DateTime{2024, 3, 7, hour, 0, 0});
    EXPECT_FALSE(IsNightHour()) << hour;
  }
}

TEST_F(WorldPassTest, RainFramesAdvanceEvery100Ms) {
  SmallWorld();
  Session.Raining = true;
  ProvideTextures();
  std::vector<int32_t> frames;
  for (int i = 0; i < 8; ++i) {
    std::vector<Quad> q = Pass();
    for (const Quad& quad : q) {
      // The four rain pictures have consecutive texture numbers, so the difference is the frame, 0
      // to 3.
      if (quad.texture >= 12165 && quad.texture <= 12168) frames.push_back(quad.texture - 12165);
    }
    clock_.AdvanceMs(50);
  }
  // Frames at 0, 50, 100, ... ms: the first pass moves to 1, then every second pass (100 ms).
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 0, 0}));
}

TEST_F(WorldPassTest, RainWithoutAlphaIsOpaqueAndLeavesBaseColorsThere) {
  SmallWorld();
  Session.Raining = true;
  ProvideTextures();
  // UsarAlpha is not set before this pass, so the test depends on the fixture leaving it off.
  std::vector<Quad> q = Pass();
  std::vector<Quad> rain;
  for (const Quad& quad : q)
    if (quad.texture >= 12165 && quad.texture <= 12168) rain.push_back(quad);
  ASSERT_EQ(rain.size(), 1u);
  EXPECT_EQ(rain[0].argb, 0xFFFFFFFFu);
  ClientOptions.UsarAlpha = true;
  Pass();
  // Drawing the rain see-through changes the shared base colours and does not put them back.
  EXPECT_EQ(WorldPass.BaseColors[0], 0x96FFFFFFu);  // until the next pass's day/night colour
}

TEST_F(WorldPassTest, XRaySeeThroughTilesAndNoRoofs) {
  SmallWorld();
  // In the normal pass this would make an ordinary graphic near the user see-through; the x-ray
  // pass must still draw 110 opaque.
  View.PrivilegedView = true;
  testsupport::SceneBuilder()
      .Layer(52, 50, 3, 30)                               // a listed layer-3 graphic
      .Layer(53, 50, 3, 110)                              // an ordinary one
      .Layer(54, 50, 3, 7000)                             // a tree
      .Layer(55, 47, 4, 300);                             // a roof
  SetGrhAnimation(MapCells(56, 50).FloorObject, 624, 2);  // a listed floor object
  SetGrhAnimation(MapCells(57, 50).FloorObject, 200, 2);
  ProvideTextures();
  const std::vector<Quad> q = XRayPass();
  auto argbOf = [&](int32_t tex) -> int64_t {
    const auto v = worldview::OfTexture(q, tex);
    // A texture drawn twice gives -1 just like one not drawn, so a duplicate fails the colour
    // checks. The 64-bit result keeps -1 apart from opaque white.
    return v.size() == 1 ? int64_t(v[0].argb) : -1;
  };
  EXPECT_EQ(argbOf(30), 0x96FFFFFF);
  EXPECT_EQ(argbOf(110), 0xFFFFFFFF);
  EXPECT_EQ(argbOf(7000), 0x96FFFFFF);
  EXPECT_EQ(argbOf(624), 0x96FFFFFF);
  EXPECT_EQ(argbOf(200), 0xFFFFFFFF);
  EXPECT_EQ(argbOf(300), -1);
  EXPECT_EQ(MapCells(53, 50).Layer(3).Duration, 666);
}

TEST_F(WorldPassTest, GraphicsOutsideTheTableDrawNothing) {
  SmallWorld();
  // Graphic numbers past the table and below zero, spread over three layers, must be skipped
  // without reading outside the table.
  testsupport::SceneBuilder().Layer(50, 48, 2, 30000).Layer(50, 48, 3, -5).Layer(50, 48, 4, 9999);
  MapCells(51, 48).FloorObject.GrhIndex = 12000;
  MapCells(51, 48).Occupant = 20000;  // no such character slot
  ProvideTextures();
  const std::vector<Quad> q = Pass();
  for (const Quad& quad : q) {
    // What may remain is the ground, the user's body 5001 and head 4001, the user's gear 3002,
    // 1002 and 2002, and text glyphs. Any other texture came from one of the bad numbers.
    EXPECT_TRUE(quad.texture == 2 || quad.texture == 5001 || quad.texture == 4001 ||
                quad.texture == 3002 || quad.texture == 1002 || quad.texture == 2002 ||
                quad.font != 0)
        << quad.texture;
  }
}

}  // namespace
