// Game frames through the software renderer: a tree covers the character on its tile, a tree
// near the user is see-through, and a roof fades away when the user walks under it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>

#include "client/core/ClientConfig.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/Overlays.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "platform/gfx/SdlDevice.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/SceneBuilder.h"

namespace {

using namespace Mod_TileEngine;
using testsupport::SceneTextureColor;

// Channel-wise "src over dst" at alpha a (0..255).
uint32_t Over(uint32_t src, uint32_t dst, int a) {
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int s = int(src >> shift & 0xFF), d = int(dst >> shift & 0xFF);
    out |= uint32_t((s * a + d * (255 - a)) / 255) << shift;
  }
  return out;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance) {
      return ::testing::AssertionFailure()
             << std::hex << "pixel " << actual << ", expected about " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

class WorldPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    client_.MakeDir("GRAFICOS");
    client_.MakeDir("logs");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    device_.emplace(renderer_);
    engine_.emplace(*device_);
    Frame.FpsUnlimited = true;
    ClientOptions.Reset();
    Session.Reset();
    UserStatus.Reset();
    WorldPass.Reset();
    ResetOverlays();
    testsupport::ResetWorldForTests();
    InstallGameFrameSteps();
    Session.UserLogged = true;
    testsupport::SceneTables tables;
    tables.graphics = 7300;
    testsupport::InstallSceneTables(tables);
    testsupport::SceneBuilder().Ground(2).User(1, 50, 50, 1, 1);
    SetColorArray(View.SeeThroughColors, 0x96FFFFFFu);
  }
  void TearDown() override {
    testsupport::ResetWorldForTests();
    GameIni::Data.Reset();
    Session.Reset();
    ClientOptions.Reset();
    WorldPass.Reset();
    engine_.reset();
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  void ProvideTextures() {
    testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"),
                                    testsupport::SceneTextureNumbers());
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      clock_.clock().AdvanceMicros(16'667);
      RenderFrame(0, 0);
    }
  }
  // A pixel of the world view box.
  uint32_t At(int x, int y) {
    return device_->ReadPixels(Frame.WorldView, gfx::Rect{x, y, 1, 1}).at(0) | 0xFF000000u;
  }

  testsupport::TempClientFolder client_;
  testsupport::ScopedFakeClock clock_;
  testsupport::MsgBoxRecorder boxes_;
  testsupport::FakeWorldAudio audio_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::optional<gfx::SdlDevice> device_;
  std::optional<rendertest::EngineOn> engine_;
};

TEST_F(WorldPixels, TreeCoversTheCharacterOnItsTile) {
  ClientOptions.Arboles = true;
  ClientOptions.UsarAlpha = true;
  // Five rows above the user: outside the see-through window, so the tree is opaque.
  testsupport::SceneBuilder().Character(2, 50, 45, 3, 3, 3).Layer(50, 45, 3, 641);
  ProvideTextures();
  Frames(1);
  // Tile (50, 45) spans (256..287, 32..63); the head with its helmet (28 px up) shows above
  // the tree.
  EXPECT_TRUE(Near(At(272, 48), SceneTextureColor(641)));
  EXPECT_TRUE(Near(At(272, 20), SceneTextureColor(3002)));
  // Without the tree the character shows there: its shield, drawn last over the body.
  MapCells(50, 45).Layer(3).GrhIndex = 0;
  Frames(1);
  EXPECT_TRUE(Near(At(272, 48), SceneTextureColor(2002)));
}

TEST_F(WorldPixels, TreeJustBelowTheUserIsSeeThrough) {
  ClientOptions.Arboles = true;
  ClientOptions.UsarAlpha = true;
  testsupport::SceneBuilder().Character(2, 50, 52, 3, 3, 3).Layer(50, 52, 3, 643);
  ProvideTextures();
  Frames(1);
  // Tile (50, 52) spans (256..287, 256..287): the tree at alpha 150 over the character (its
  // shield is drawn last).
  EXPECT_TRUE(Near(At(272, 272), Over(SceneTextureColor(643), SceneTextureColor(2002), 150)));
}

TEST_F(WorldPixels, RoofFadesWhenTheUserWalksUnderIt) {
  ClientOptions.UsarAlpha = true;
  for (int x = 51; x <= 53; ++x) {
    testsupport::SceneBuilder().Layer(x, 50, 4, 300).Trigger(x, 50, 1);
  }
  ProvideTextures();
  Frames(1);
  // Tile (53, 50) with the view on (50, 50): (352..383, 192..223).
  const uint32_t roof = SceneTextureColor(300), ground = SceneTextureColor(2);
  EXPECT_TRUE(Near(At(368, 208), roof, 0));
  // The user steps east under the roof; the view scrolls one tile.
  ScrollUserView(2);
  StepCharacter(1, 2);
  ASSERT_TRUE(View.UnderRoof);
  int guard = 0;
  while (View.ViewScrolling && ++guard < 100) Frames(1);
  // From now on tile (53, 50) is at (320..351, 192..223); each frame draws the roof at the
  // alpha the previous frames' fade left, and fades it further.
  int faded = 0;
  while (Session.RoofAlpha > 0 && ++guard < 100) {
    const int alpha = Session.RoofAlpha;
    Frames(1);
    EXPECT_TRUE(Near(At(336, 208), Over(roof, ground, alpha))) << "alpha " << alpha;
    ++faded;
  }
  EXPECT_GT(faded, 5);
  Frames(1);
  EXPECT_TRUE(Near(At(336, 208), ground, 0));
}

}  // namespace
