// Walking on the injected clock: a step is walked off in the same time at any frame rate, the
// walk animation stops after it, and the view scrolls smoothly with the user's own step.
#include <cmath>

#include "tests/world/worldview_fixture.h"

namespace {

using namespace Mod_TileEngine;
using worldview::Quad;

class Walking : public worldview::WorldViewTest {
 protected:
  void SetUp() override {
    WorldViewTest::SetUp();
    SmallWorld();
    // Body 4 walks with a 4-frame animation (frames 10..13, 400 ms).
    GrhEntry& anim = GrhTable(7291);
    anim.FrameCount = 4;
    anim.FrameList.ReDim(1, 4);
    for (int i = 1; i <= 4; ++i) anim.FrameList(i) = 9 + i;
    anim.Duration = 400;
    for (GrhAnim& w : GameIni::Data.BodyTable(4).Walk.Walk) SetGrhAnimation(w, 7291, 0);
    testsupport::SceneBuilder().Character(2, 52, 50, 4, 3, 2);
    ProvideTextures();
  }
  CharacterSlot& Two() { return World.CharacterTable(2); }
  // A first frame so the frame clock measures from now on.
  void Prime(int64_t micros) {
    clock_.clock().AdvanceMicros(micros);
    RenderFrame(0, 0);
  }
};

TEST_F(Walking, StepWalkedOffInTheSameTimeAtAnyFrameRate) {
  struct Rate {
    int64_t micros;
    int frames;  // ceil(32 / (7 x 0.02 x ms)): 14 at 16.667 ms, 7 at 33.333 ms, 4 at 60 ms
  };
  for (const Rate& rate : {Rate{16'667, 14}, Rate{33'333, 7}, Rate{60'000, 4}}) {
    Prime(rate.micros);
    StepCharacter(2, 2);
    ASSERT_EQ(Two().X, 53);
    ASSERT_EQ(Two().StepOffsetX, -32);
    const float perFrame = 7 * 0.02f * float(rate.micros) / 1000.0f;
    int frames = 0;
    while (Two().StepOffsetX != 0 && frames < 100) {
      clock_.clock().AdvanceMicros(rate.micros);
      device_.ClearCalls();
      RenderFrame(0, 0);
      ++frames;
      if (Two().StepOffsetX != 0) {
        EXPECT_NEAR(Two().StepOffsetX, -32 + frames * perFrame, 0.01) << rate.micros;
      }
    }
    EXPECT_EQ(frames, rate.frames) << rate.micros;
    EXPECT_NEAR(frames * rate.micros / 1000.0, 233.3, 20) << rate.micros;
    StepCharacter(2, 4);  // back, for the next rate
    RunFrames(20, rate.micros);
  }
}

TEST_F(Walking, BodyDrawnAtTheOffsetAndWalkAnimationStopsAfterTheStep) {
  Prime(16'667);
  StepCharacter(2, 2);
  for (int frame = 1; frame <= 16; ++frame) {
    clock_.clock().AdvanceMicros(16'667);
    device_.ClearCalls();
    RenderFrame(0, 0);
    const std::vector<Quad> q = Quads();
    float bodyX = -1000;
    for (const Quad& quad : q) {
      if (quad.texture >= 10 && quad.texture <= 13 && quad.y == 32 * 6) bodyX = quad.x;
    }
    // Tile (53, 50) is at x 352; the body stands where the rounded offset puts it.
    EXPECT_EQ(bodyX, 352 + std::nearbyint(Two().StepOffsetX)) << frame;
    if (frame <= 14) {
      EXPECT_EQ(Two().Body.Walk.Heading(2).Running, 1) << frame;
    }
  }
  // The frame after arrival stops the walk: frame 1, not running, the step over.
  EXPECT_EQ(Two().Body.Walk.Heading(2).Running, 0);
  EXPECT_EQ(Two().Body.Walk.Heading(2).FramePos, 1.0f);
  EXPECT_EQ(Two().Stepping, 0);
}

TEST_F(Walking, ViewScrollsSmoothlyWithTheOwnStep) {
  Prime(16'667);
  ASSERT_TRUE(CanUserStepTo(51, 50));
  ScrollUserView(2);
  StepCharacter(1, 2);
  ASSERT_TRUE(View.ViewScrolling);
  float previousX = 1e9f;
  int frames = 0;
  while (View.ViewScrolling && frames < 100) {
    clock_.clock().AdvanceMicros(16'667);
    device_.ClearCalls();
    RenderFrame(0, 0);
    ++frames;
    const std::vector<Quad> q = Quads();
    // The user stays in the middle of the view (column 8: x 256) within a pixel of rounding.
    const std::vector<Quad> user = worldview::OfTexture(q, 5001);
    ASSERT_EQ(user.size(), 1u) << frames;
    EXPECT_NEAR(user[0].x, 256, 1) << frames;
    // Character 2, standing on (52, 50), slides left a little every frame, never jumping:
    // from 320 (the view still centred on column 50) to 288.
    const std::vector<Quad> still = worldview::OfTexture(q, 10);
    ASSERT_EQ(still.size(), 1u) << frames;
    if (previousX < 1e9f) {
      EXPECT_LT(still[0].x, previousX) << frames;
      EXPECT_GE(still[0].x, previousX - 3) << frames;
    }
    previousX = still[0].x;
  }
  EXPECT_EQ(frames, 14);
  EXPECT_EQ(previousX, 288);
  EXPECT_EQ(View.ViewScrollOffset.X, 0);
  EXPECT_EQ(View.OwnTilePos, (TilePos{51, 50}));
  // Aligned again: tile (51, 50)'s ground at the view's middle column.
  const std::vector<Quad> q = FrameQuads();
  EXPECT_GE(worldview::IndexAt(q, 2, 256, 192), 0);
}

}  // namespace
