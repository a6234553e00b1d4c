// The device's copy path for upright quads against the renderer's own triangles: the same
// pixels for every texture, colour and blend the batch can ask for, and the alpha blocks that
// decide when a plain copy or no draw will do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/AlphaBlocks.h"
#include "platform/gfx/SdlDevice.h"

namespace {

using gfx::Blend;
using gfx::Texture;

constexpr int kSize = 64;  // the texture
constexpr int kTargetW = 160;
constexpr int kTargetH = 120;
constexpr int kIndices[12] = {0, 1, 2, 2, 3, 1, 4, 5, 6, 6, 7, 5};

SDL_Color Color(uint32_t argb) {
  return SDL_Color{static_cast<Uint8>((argb >> 16) & 255), static_cast<Uint8>((argb >> 8) & 255),
                   static_cast<Uint8>(argb & 255), static_cast<Uint8>(argb >> 24)};
}

// Corners as the sprite batch lays them out: bottom-left, top-left, bottom-right, top-right.
void Upright(SDL_Vertex* v, float x, float y, float w, float h, int sx, int sy, int sw, int sh,
             uint32_t argb) {
  const float u1 = static_cast<float>(sx) / kSize, v1 = static_cast<float>(sy) / kSize;
  const float u2 = static_cast<float>(sx + sw) / kSize, v2 = static_cast<float>(sy + sh) / kSize;
  const SDL_Color c = Color(argb);
  v[0] = SDL_Vertex{SDL_FPoint{x, y + h}, c, SDL_FPoint{u1, v2}};
  v[1] = SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u1, v1}};
  v[2] = SDL_Vertex{SDL_FPoint{x + w, y + h}, c, SDL_FPoint{u2, v2}};
  v[3] = SDL_Vertex{SDL_FPoint{x + w, y}, c, SDL_FPoint{u2, v1}};
}

// Texture contents: the four kinds of texel the game's pictures have, by region.
enum class Texels { Opaque, Keyed, Translucent, Transparent };

std::vector<uint32_t> MakeTexels(Texels kind, std::mt19937& rng) {
  std::vector<uint32_t> px(kSize * kSize);
  for (uint32_t& p : px) {
    const uint32_t rgb = rng() & 0xFFFFFFu;
    uint32_t a = 255;
    if (kind == Texels::Keyed) a = (rng() % 3 == 0) ? 0 : 255;
    if (kind == Texels::Translucent) a = rng() % 256;
    if (kind == Texels::Transparent) a = 0;
    p = (a << 24) | rgb;
  }
  return px;
}

class QuadCopy : public ::testing::Test {
 protected:
  QuadCopy() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    device_.emplace(renderer_);
    target_ = device_->CreateTarget(kTargetW, kTargetH).value();
    // A background with every alpha, so the target's own alpha takes part in the blend.
    std::mt19937 rng(7);
    std::vector<uint32_t> back(kTargetW * kTargetH);
    for (uint32_t& p : back) p = rng();
    background_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STATIC, kTargetW, kTargetH);
    SDL_UpdateTexture(background_, nullptr, back.data(), kTargetW * 4);
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
  }
  ~QuadCopy() override {
    SDL_DestroyTexture(background_);
    device_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  // The target after the background and then `draw`.
  template <class Draw>
  std::vector<uint32_t> After(Draw draw) {
    device_->PushTarget(target_);
    SDL_RenderCopy(renderer_, background_, nullptr, nullptr);
    draw();
    std::vector<uint32_t> px = device_->ReadPixels(target_, {0, 0, kTargetW, kTargetH});
    device_->PopTarget();
    return px;
  }
  // The renderer's own triangles for the same vertices: the reference.
  std::vector<uint32_t> Reference(const Texture& t, Blend blend, const SDL_Vertex* v, int quads) {
    SDL_Texture* native = device_->NativeTexture(t.id);
    return After([&] {
      SDL_SetTextureBlendMode(native, blend == Blend::Additive ? SDL_BLENDMODE_ADD
                                                               : SDL_BLENDMODE_BLEND);
      ASSERT_EQ(SDL_RenderGeometry(renderer_, native, v, quads * 4, kIndices, quads * 6), 0)
          << SDL_GetError();
    });
  }
  std::vector<uint32_t> ThroughDevice(const Texture& t, Blend blend, const SDL_Vertex* v,
                                      int quads) {
    return After([&] {
      EXPECT_TRUE(device_->DrawGeometry(&t, blend, std::span<const SDL_Vertex>(v, quads * 4),
                                        std::span<const int>(kIndices, quads * 6)))
          << device_->LastError();
    });
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::optional<gfx::SdlDevice> device_;
  gfx::Target target_;
  SDL_Texture* background_ = nullptr;
};

TEST_F(QuadCopy, UprightQuadsDrawTheRenderersOwnPixels) {
  struct Case {
    const char* name;
    Texels texels;
    uint32_t color;
    Blend blend;
  };
  const Case cases[] = {
      {"opaque, white", Texels::Opaque, 0xFFFFFFFF, Blend::Alpha},
      {"opaque, tinted", Texels::Opaque, 0xFFC08040, Blend::Alpha},
      {"opaque, translucent colour", Texels::Opaque, 0x96FFFFFF, Blend::Alpha},
      {"opaque, additive", Texels::Opaque, 0xFFFFFFFF, Blend::Additive},
      {"colour key", Texels::Keyed, 0xFFFFFFFF, Blend::Alpha},
      {"colour key, tinted and translucent", Texels::Keyed, 0x50FF8000, Blend::Alpha},
      {"colour key, additive", Texels::Keyed, 0xC0FFFFFF, Blend::Additive},
      {"alpha channel", Texels::Translucent, 0xFFFFFFFF, Blend::Alpha},
      {"alpha channel, tinted", Texels::Translucent, 0xB0204080, Blend::Alpha},
      {"alpha channel, additive", Texels::Translucent, 0xFFFFFFFF, Blend::Additive},
      {"transparent texels", Texels::Transparent, 0xFFFFFFFF, Blend::Alpha},
      {"colour with no alpha", Texels::Opaque, 0x00FFFFFF, Blend::Alpha},
  };
  std::mt19937 rng(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> px = MakeTexels(c.texels, rng);
    const Texture t = device_->CreateTextureFromArgb(kSize, kSize, px).value();
    // A cell inside the picture, the whole picture, and one hanging over the target's corner.
    SDL_Vertex v[8];
    Upright(&v[0], 10, 12, 24, 16, 8, 16, 24, 16, c.color);
    Upright(&v[4], kTargetW - 40, kTargetH - 30, 64, 64, 0, 0, 64, 64, c.color);
    EXPECT_EQ(ThroughDevice(t, c.blend, v, 2), Reference(t, c.blend, v, 2));
    device_->DestroyTexture(t);
  }
}

TEST_F(QuadCopy, MixedRunsKeepTheirOrder) {
  // Overlapping quads in one call: upright, turned, scaled, four-coloured, upright again. Each
  // covers part of the one before, so any change of order shows.
  std::mt19937 rng(5);
  const std::vector<uint32_t> px = MakeTexels(Texels::Keyed, rng);
  const Texture t = device_->CreateTextureFromArgb(kSize, kSize, px).value();
  SDL_Vertex v[20];
  Upright(&v[0], 20, 20, 32, 32, 0, 0, 32, 32, 0xFFFFFFFF);
  Upright(&v[4], 30, 25, 32, 32, 32, 0, 32, 32, 0xFFFFFFFF);
  for (int k = 4; k < 8; ++k) {  // turned a little about its top-left corner
    const float dx = v[k].position.x - 30, dy = v[k].position.y - 25;
    v[k].position = SDL_FPoint{30 + dx * 0.94f - dy * 0.34f, 25 + dx * 0.34f + dy * 0.94f};
  }
  Upright(&v[8], 40, 30, 48, 40, 0, 32, 32, 32, 0xFFFFFFFF);      // scaled
  Upright(&v[12], 50, 35, 32, 32, 32, 32, 32, 32, 0xFFFFFFFF);
  v[13].color = Color(0x80FF0000);                                  // one corner red
  Upright(&v[16], 60, 40, 32, 32, 16, 16, 32, 32, 0xFFFFFFFF);
  const int quads = 5;
  int indices[quads * 6];
  for (int i = 0; i < quads * 6; ++i) indices[i] = i / 6 * 4 + kIndices[i % 6];
  SDL_Texture* native = device_->NativeTexture(t.id);
  const std::vector<uint32_t> reference = After([&] {
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    ASSERT_EQ(SDL_RenderGeometry(renderer_, native, v, quads * 4, indices, quads * 6), 0);
  });
  const std::vector<uint32_t> drawn = After([&] {
    EXPECT_TRUE(device_->DrawGeometry(&t, Blend::Alpha, v, indices));
  });
  EXPECT_EQ(drawn, reference);
}

TEST_F(QuadCopy, CopiesLeaveTheTextureAsTheTrianglesFindIt) {
  // A tinted, translucent copy first; later triangles of the texture must not inherit its
  // tint or alpha.
  const std::vector<uint32_t> px(kSize * kSize, 0xFF80C0FF);
  const Texture t = device_->CreateTextureFromArgb(kSize, kSize, px).value();
  SDL_Vertex tinted[4];
  Upright(tinted, 0, 0, 8, 8, 0, 0, 8, 8, 0x40FF0000);
  After([&] { EXPECT_TRUE(device_->DrawGeometry(&t, Blend::Alpha, tinted, {kIndices, 6})); });
  SDL_Vertex turned[4];
  Upright(turned, 20, 20, 16, 16, 0, 0, 16, 16, 0xFFFFFFFF);
  turned[3].position.x += 3;  // no longer upright: drawn as triangles
  EXPECT_EQ(ThroughDevice(t, Blend::Alpha, turned, 1), Reference(t, Blend::Alpha, turned, 1));
}

TEST(AlphaBlocks, KnowsOnlyWhatEveryBlockItTouchesSays) {
  // 24 x 16: columns 0..7 opaque, 8..15 transparent, 16..23 opaque but for one pixel at (20, 9).
  std::vector<uint32_t> px(24 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      uint32_t a = x < 8 || x >= 16 ? 255 : 0;
      if (x == 20 && y == 9) a = 254;
      px[y * 24 + x] = (a << 24) | 0x123456;
    }
  }
  const gfx::AlphaBlocks blocks(24, 16, px);
  struct Case {
    int x, y, w, h;
    bool opaque, transparent;
  };
  const Case cases[] = {
      {0, 0, 8, 16, true, false},    // the opaque column
      {2, 3, 4, 4, true, false},     // inside one block
      {8, 0, 8, 16, false, true},    // the transparent column
      {4, 0, 8, 8, false, false},    // across both
      {16, 0, 8, 8, true, false},    // the upper block of the third column
      {16, 8, 8, 8, false, false},   // the block with the one translucent pixel
      {16, 0, 8, 16, false, false},  // the whole third column
      {20, 0, 8, 8, false, false},   // reaches past the right edge
      {-1, 0, 4, 4, false, false},   // starts before the left edge
      {0, 0, 0, 4, false, false},    // empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(blocks.Opaque(c.x, c.y, c.w, c.h), c.opaque);
    EXPECT_EQ(blocks.Transparent(c.x, c.y, c.w, c.h), c.transparent);
  }
}

}  // namespace
