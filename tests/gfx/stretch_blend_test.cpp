// The tinted copies done here against SDL's own: the surface blitter over a table of tints,
// alphas and sizes (stretched up, down, unscaled), blended and copied, and the device drawing
// tinted, translucent or stretched quads against the renderer's own triangles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/gfx/SdlDevice.h"
#include "platform/gfx/StretchBlend.h"

namespace {

// Checks two drawing paths for exact pixel equality: each case runs once through SDL and once
// through gfx, and the test counts the pixels that differ. The surface tests blit into one buffer
// and call the stretch function on another; the device tests draw on an offscreen target and read
// it back. Texels and destinations come from generators with fixed seeds, so a failing case
// repeats with the same pixels. The order of calls on a generator is part of the data: another
// draw from it changes every case after it.
std::vector<uint32_t> Noise(int w, int h, std::mt19937& rng) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (uint32_t& p : px) p = rng();
  return px;
}

// Unpacks a packed ARGB value into SDL_Color's r, g, b, a order: 0x96C08040 gives r 192, g 128, b
// 64, a 150.
SDL_Color Color(uint32_t argb) {
  return SDL_Color{static_cast<Uint8>((argb >> 16) & 255), static_cast<Uint8>((argb >> 8) & 255),
                   static_cast<Uint8>(argb & 255), static_cast<Uint8>(argb >> 24)};
}

struct Case {
  int srcW, srcH;  // the part of the source drawn (from its top-left corner)
  int dstW, dstH;
  // Packed as ARGB, so the top byte is the alpha applied on top of each texel's own.
  uint32_t color;
};

// Rain (512 x 512 over the 544 x 416 view), shrunk, odd sizes both ways, unscaled; white and
// tinted; every alpha from none to full.
const Case kCases[] = {
    {512, 512, 544, 416, 0x96FFFFFF}, {512, 512, 544, 416, 0x96C08040},
    {512, 512, 544, 416, 0xFFFFFFFF}, {512, 512, 544, 416, 0x01FFFFFF},
    {512, 512, 544, 416, 0xFE102030}, {100, 60, 333, 97, 0x80FFFFFF},
    {300, 200, 129, 131, 0x40FF00FF}, {200, 150, 200, 150, 0x96FFFFFF},
    {200, 150, 200, 150, 0xC8204080}, {7, 5, 301, 199, 0x7FFFFFFF},
};

TEST(StretchBlend, GivesTheSurfaceBlittersPixels) {
  std::mt19937 rng(3);
  const std::vector<uint32_t> texels = Noise(512, 512, rng);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " to " << c.dstW << "x" << c.dstH
                                    << std::hex << " colour " << c.color);
    // The surface borrows the texels without copying them, so the vector must outlive it. The
    // pitch is in bytes, 512 * 4 = 2048. The const_cast only satisfies the signature, since the
    // blit just reads its source.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(texels.data()), 512, 512, 32, 512 * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(src, nullptr) << SDL_GetError();
    const SDL_Color k = Color(c.color);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(src, k.r, k.g, k.b);
    SDL_SetSurfaceAlphaMod(src, k.a);
    std::vector<uint32_t> expected = Noise(c.dstW, c.dstH, rng);
    // Copied before SDL writes to expected: blending depends on what is already there, so both
    // paths must start from the same destination pixels.
    std::vector<uint32_t> blended = expected;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(expected.data(), c.dstW, c.dstH, 32,
                                                          c.dstW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(dst, nullptr) << SDL_GetError();
    // Most cases draw less than the 512-pixel row, such as 100 x 60, so a row step wrongly taken
    // from the drawn width would show as differing pixels.
    SDL_Rect from{0, 0, c.srcW, c.srcH};
    SDL_Rect to{0, 0, c.dstW, c.dstH};
    ASSERT_EQ(SDL_BlitScaled(src, &from, dst, &to), 0) << SDL_GetError();
    // Frees only the surface header. The pixels belong to the vector, which is still read below.
    SDL_FreeSurface(dst);
    SDL_FreeSurface(src);

    gfx::StretchBlend(gfx::PixelRect{texels.data(), 512, c.srcW, c.srcH}, blended.data(), c.dstW,
                      c.dstW, c.dstH, k);
    size_t differ = 0;
    // Each comparison adds 0 or 1, so a broken case reports one total instead of up to 544 * 416 =
    // 226,304 separate failures.
    for (size_t i = 0; i < expected.size(); ++i) differ += expected[i] != blended[i];
    EXPECT_EQ(differ, 0u);
  }
}

// With texel alpha and colour alpha both 255, blending leaves nothing of the destination, so
// copying and blending must agree. That is why one StretchTint call is held against both SDL
// modes.
TEST(StretchBlend, TintGivesTheSurfaceBlittersPixelsForOpaqueTexels) {
  std::mt19937 rng(4);
  std::vector<uint32_t> texels = Noise(512, 512, rng);
  // Sets the alpha byte and keeps the random colour bits.
  for (uint32_t& p : texels) p |= 0xFF000000u;
  for (const Case& c : kCases) {
    // StretchTint is compared only where the colour is fully opaque; even 0xFE102030, with alpha
    // 254, would let some of the destination through.
    if ((c.color >> 24) != 255) continue;
    for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
      SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " to " << c.dstW << "x"
                                      << c.dstH << std::hex << " colour " << c.color
                                      << (mode == SDL_BLENDMODE_NONE ? " copied" : " blended"));
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(texels.data(), 512, 512, 32, 512 * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
      ASSERT_NE(src, nullptr) << SDL_GetError();
      const SDL_Color k = Color(c.color);
      SDL_SetSurfaceBlendMode(src, mode);
      // No alpha modulation is set, because a new surface already has 255, the only value that
      // gets past the check above.
      SDL_SetSurfaceColorMod(src, k.r, k.g, k.b);
      std::vector<uint32_t> expected = Noise(c.dstW, c.dstH, rng);
      SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(expected.data(), c.dstW, c.dstH, 32,
                                                            c.dstW * 4, SDL_PIXELFORMAT_ARGB8888);
      ASSERT_NE(dst, nullptr) << SDL_GetError();
      SDL_Rect from{0, 0, c.srcW, c.srcH};
      SDL_Rect to{0, 0, c.dstW, c.dstH};
      ASSERT_EQ(SDL_BlitScaled(src, &from, dst, &to), 0) << SDL_GetError();
      SDL_FreeSurface(dst);
      SDL_FreeSurface(src);

      // A constant fill unlike the noise under SDL's copy: a pixel left unwritten, or mixed with
      // the old destination, would not match.
      std::vector<uint32_t> tinted(expected.size(), 0x12345678u);
      gfx::StretchTint(gfx::PixelRect{texels.data(), 512, c.srcW, c.srcH}, tinted.data(), c.dstW,
                       c.dstW, c.dstH, k);
      size_t differ = 0;
      for (size_t i = 0; i < expected.size(); ++i) differ += expected[i] != tinted[i];
      EXPECT_EQ(differ, 0u);
    }
  }
}

// The device on a window's software renderer, which queues its draws as the game window's
// does: quads as the sprite batch lays them out, through the device and through the renderer's
// own geometry call, over the same background.
class DeviceBlend : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;
  DeviceBlend() {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window_ = SDL_CreateWindow("blend", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    EXPECT_NE(renderer_, nullptr) << SDL_GetError();
    // The device works on the renderer made just above, so the tests can draw through either one
    // onto the same target.
    device_.emplace(renderer_);
    target_ = device_->CreateTarget(kW, kH).value();
    std::mt19937 rng(9);
    const std::vector<uint32_t> back = Noise(kW, kH, rng);
    background_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
    SDL_UpdateTexture(background_, nullptr, back.data(), kW * 4);
    // Copies the background over whatever the last draw left, alpha included. With blending on,
    // translucent noise would let old pixels show through.
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
  }
  // Textures and the device go before the renderer they were made with, and the renderer before
  // its window.
  ~DeviceBlend() override {
    SDL_DestroyTexture(background_);
    device_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // Returns the target's pixels after draw has run over a freshly painted background. Since each
  // call repaints the whole target, two calls differ only by what their draw does. The pixels are
  // read while the target is still pushed.
  template <class Draw>
  std::vector<uint32_t> After(Draw draw) {
    device_->PushTarget(target_);
    SDL_RenderCopy(renderer_, background_, nullptr, nullptr);
    draw();
    std::vector<uint32_t> px = device_->ReadPixels(target_, {0, 0, kW, kH});
    device_->PopTarget();
    return px;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Optional so that it can be built after the renderer in the constructor, and ended before it in
  // the destructor.
  std::optional<gfx::SdlDevice> device_;
  gfx::Target target_;
  SDL_Texture* background_ = nullptr;
};

// Corners as the sprite batch lays them out: bottom-left, top-left, bottom-right, top-right.
void Upright(SDL_Vertex* v, float x, float y, float w, float h, float u1, float v1, float u2,
             float v2, uint32_t argb) {
  const SDL_Color c = Color(argb);
  // y grows downward, so the bottom corners take y + h together with v2, and the top ones y with
  // v1.
  v[0] = SDL_Vertex{SDL_FPoint{x, y + h}, c, SDL_FPoint{u1, v2}};
  v[1] = SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u1, v1}};
  v[2] = SDL_Vertex{SDL_FPoint{x + w, y + h}, c, SDL_FPoint{u2, v2}};
  v[3] = SDL_Vertex{SDL_FPoint{x + w, y}, c, SDL_FPoint{u2, v1}};
}

TEST_F(DeviceBlend, TintedTranslucentOrStretchedQuadsDrawTheRenderersOwnPixels) {
  std::mt19937 rng(21);
  std::vector<uint32_t> keyed = Noise(512, 512, rng);  // every alpha
  std::vector<uint32_t> solid = Noise(512, 512, rng);
  for (uint32_t& p : solid) p |= 0xFF000000u;
  // Each quad is two triangles, 0-1-2 and 2-3-1, sharing the edge from top-left to bottom-right.
  // The second quad uses the same pattern shifted by 4.
  constexpr int kIndices[12] = {0, 1, 2, 2, 3, 1, 4, 5, 6, 6, 7, 5};
  // Position and size are in target pixels, u and v in fractions of the 512 x 512 texture. The
  // second entry spans 0.5 * 512 = 256 by 0.25 * 512 = 128 texels, equal to its drawn size, hence
  // unscaled. The last one reaches 900 x 700 on an 800 x 600 target, so it gets clipped.
  struct Quad {
    float x, y, w, h;
    float u1, v1, u2, v2;
  };
  const Quad quads[] = {
      {0, 0, 544, 416, 0, 0, 1, 1},                    // the rain over the view
      {100, 50, 256, 128, 0.25f, 0.5f, 0.75f, 0.75f},  // unscaled, part of the picture
      {64, 96, 32, 32, 0.5f, 0.5f, 0.5625f, 0.5625f},  // a ground tile
      {40, 30, 8, 16, 0, 0, 0.015625f, 0.03125f},      // a glyph: too small to pay
      {700, 500, 200, 200, 0, 0, 1, 1},                // over the target's corner
  };
  for (const std::vector<uint32_t>* texels : {&keyed, &solid}) {
    const gfx::Texture t = device_->CreateTextureFromArgb(512, 512, *texels).value();
    // The SDL handle behind the same texture, so both paths sample identical texels.
    SDL_Texture* native = device_->NativeTexture(t.id);
    for (const Quad& q : quads) {
      for (uint32_t color : {0x96FFFFFFu, 0x96A0B0C0u, 0xFFFFFFFFu, 0xFF9999B8u, 0x30FFFFFFu}) {
        SCOPED_TRACE(testing::Message()
                     << (texels == &keyed ? "every alpha " : "opaque ") << q.x << "," << q.y << " "
                     << q.w << "x" << q.h << std::hex << " colour " << color);
        // Two quads in one call, the second over the first, so that order shows too.
        SDL_Vertex v[8];
        Upright(&v[0], q.x, q.y, q.w, q.h, q.u1, q.v1, q.u2, q.v2, color);
        Upright(&v[4], q.x + 7, q.y + 5, q.w, q.h, q.u1, q.v1, q.u2, q.v2, color);
        const std::vector<uint32_t> reference = After([&] {
          // SDL_RenderGeometry takes its blend mode from the texture, so it has to be set before
          // the call.
          SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
          // A failed ASSERT here returns from the lambda only; After still reads the pixels and
          // the comparison below still runs.
          ASSERT_EQ(SDL_RenderGeometry(renderer_, native, v, 8, kIndices, 12), 0) << SDL_GetError();
        });
        const std::vector<uint32_t> drawn = After([&] {
          EXPECT_TRUE(device_->DrawGeometry(&t, gfx::Blend::Alpha, v, kIndices))
              << device_->LastError();
        });
        size_t differ = 0;
        for (size_t i = 0; i < reference.size(); ++i) differ += reference[i] != drawn[i];
        EXPECT_EQ(differ, 0u);
      }
    }
    device_->DestroyTexture(t);
  }
}

}  // namespace
