// Pixels through the software renderer: colour key, atlas cells, whole wide textures, the
// rotated quad, text in both fonts and the world view box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "client/engine/Mod_TileEngine.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/gfx/SdlDevice.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/GraphicsWriters.h"

namespace {

using namespace Mod_TileEngine;
using testsupport::ArchiveWriter;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
const ColorArray kWhite{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// A picture w x h whose columns below `split` are `left` and the rest `right`.
std::string Halves(int w, int h, int split, uint32_t left, uint32_t right) {
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = x < split ? left : right;
  }
  return testsupport::Bmp32FromArgb(w, h, px);
}

class Pixels : public ::testing::Test {
 protected:
  Pixels() {
    client_.MakeDir("GRAFICOS");
    client_.MakeDir("logs");
    ArchiveWriter g;
    g.Add("30.bmp", Halves(32, 32, 16, 0xFF000000, kRed))
        .Add("31.bmp", Halves(64, 32, 32, kRed, kGreen))
        .Add("32.bmp", rendertest::SolidBmp(800, 4, kRed))
        .Add("33.bmp", Halves(32, 16, 16, kRed, kGreen));
    g.WriteTo(client_.Abs("GRAFICOS/Graphics.WZKR"));
  }
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    device_.emplace(renderer_);
    engine_.emplace(*device_);
  }
  void TearDown() override {
    engine_.reset();  // the cache goes before the device, the device before the renderer
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // Starts a back-buffer frame on a blue background.
  void Begin() {
    BeginFrame();
    QuadBatch.SetTexture(nullptr);
    QuadBatch.AddQuad(0, 0, 800, 600, ColorArray{kBlue, kBlue, kBlue, kBlue}, 0, 0, 1, 1, 0);
  }
  std::vector<uint32_t> Back(int x, int y, int w, int h) {
    QuadBatch.Flush();
    return device_->ReadPixels(Frame.BackBuffer, gfx::Rect{x, y, w, h});
  }
  uint32_t At(int x, int y) { return Back(x, y, 1, 1).at(0); }

  testsupport::TempClientFolder client_;
  testsupport::MsgBoxRecorder boxes_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::optional<gfx::SdlDevice> device_;
  std::optional<rendertest::EngineOn> engine_;
};

TEST_F(Pixels, OpaqueBlackIsTransparent) {
  Begin();
  QueueTextureRect(30, 0, 0, 32, 32, 0, 0, kWhite, 0, false, 0);
  EXPECT_EQ(At(4, 4), kBlue);
  EXPECT_EQ(At(20, 4), kRed);
}

TEST_F(Pixels, AtlasCellDoesNotBleedIntoItsNeighbour) {
  Begin();
  QueueTextureRect(31, 0, 0, 32, 32, 0, 0, kWhite, 0, false, 0);
  for (uint32_t p : Back(0, 0, 32, 32)) ASSERT_EQ(p, kRed);
  EXPECT_EQ(At(32, 0), kBlue);
}

TEST_F(Pixels, WholeEightHundredWideTextureIsDrawn) {
  Begin();
  QueueTextureRect(32, 0, 10, 4, 800, 0, 0, kWhite, 0, false, 0);
  EXPECT_EQ(At(0, 10), kRed);
  EXPECT_EQ(At(799, 13), kRed);
  EXPECT_EQ(At(400, 14), kBlue);
}

TEST_F(Pixels, RotatedQuadTurnsByAnglePlus180) {
  Begin();
  // 40 x 20 at (100, 100), red left half and green right half, angle 90: a 270-degree turn
  // takes the left half to the bottom; the result spans x 110..130, y 90..130.
  QueueTextureRect(33, 100, 100, 20, 40, 0, 0, kWhite, 90, false, 0);
  EXPECT_EQ(At(120, 125), kRed);
  EXPECT_EQ(At(120, 95), kGreen);
  EXPECT_EQ(At(102, 110), kBlue);  // inside the unturned quad only
}

TEST_F(Pixels, TextInBothFonts) {
  testsupport::FontGeometry geometry;
  ArchiveWriter inits;
  inits.Add("f_d.dat", testsupport::FontDescriptorBytes(geometry))
      .Add("f_b_d.dat", testsupport::FontDescriptorBytes(geometry));
  inits.WriteTo(client_.Abs("GRAFICOS/INITs.WZKR"));
  ArchiveWriter ui;
  ui.Add("f.bmp", testsupport::FontPictureBmp(geometry, 0xFFFFFF))
      .Add("f_b.bmp", testsupport::FontPictureBmp(geometry, 0x00FF00));
  ui.WriteTo(client_.Abs("GRAFICOS/Interface.WZKR"));
  LoadFonts();
  ASSERT_TRUE(BitmapFonts(1).Texture && BitmapFonts(2).Texture);
  Begin();
  DrawShadowedText(10, 10, "A", 0xFFFFFFFF, 255, false, 0, 1);
  DrawShadowedText(10, 40, "A", 0xFFFFFFFF, 255, false, 0, 2);
  // 159 sits in the last full row of the picture.
  DrawShadowedText(100, 10, "\x9F", 0xFFFFFFFF, 255, false, 0, 1);
  EXPECT_EQ(At(15, 15), 0xFFFFFFFFu);
  EXPECT_EQ(At(15, 45), kGreen);
  EXPECT_EQ(At(115, 25), 0xFFFFFFFFu);
  EXPECT_EQ(At(30, 15), kBlue);
}

TEST_F(Pixels, WorldViewBoxHoldsThePresentRectOnly) {
  Steps.UserLogged = [] { return true; };
  Frame.ClearColor = 0xFF0F0F0F;
  Frame.FpsUnlimited = true;
  Steps.DrawWorld = [] {
    QuadBatch.SetTexture(nullptr);
    QuadBatch.AddQuad(10, 10, 20, 20, ColorArray{kRed, kRed, kRed, kRed}, 0, 0, 1, 1, 0);
    // Straddles the box's corner; what lies beyond (544, 416) must stay on the back buffer.
    QuadBatch.AddQuad(530, 400, 100, 100, ColorArray{kGreen, kGreen, kGreen, kGreen}, 0, 0, 1, 1,
                      0);
  };
  RenderFrame(0, 0);
  auto box = [&](int x, int y) {
    return device_->ReadPixels(Frame.WorldView, gfx::Rect{x, y, 1, 1}).at(0);
  };
  EXPECT_EQ(box(15, 15), kRed);
  EXPECT_EQ(box(0, 0), 0xFF0F0F0Fu);
  EXPECT_EQ(box(543, 415), kGreen);
  EXPECT_EQ(box(529, 399), 0xFF0F0F0Fu);
  // The back buffer still holds the part beyond the box.
  EXPECT_EQ(device_->ReadPixels(Frame.BackBuffer, gfx::Rect{600, 450, 1, 1}).at(0), kGreen);
}

}  // namespace
