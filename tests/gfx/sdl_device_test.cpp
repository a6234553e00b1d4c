// Pixel tests of the SDL device through the software renderer on an 800 x 600 surface.
#include "platform/gfx/SdlDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "tests/support/Pictures.h"

namespace {

using gfx::Blend;
using gfx::Rect;
using gfx::Target;
using gfx::Texture;

// As a vertex colour this leaves the texels unchanged, since SDL multiplies the two.
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A rectangle as two triangles, corner order and indices as the sprite batch lays them out:
// bottom-left, top-left, bottom-right, top-right; 0 1 2, 2 3 1.
struct Quad {
  SDL_Vertex v[4];
  // The two triangles share the diagonal from top-left (1) to bottom-right (2).
  static constexpr int kIndices[6] = {0, 1, 2, 2, 3, 1};
};

SDL_Vertex Vertex(float x, float y, uint32_t argb, float u, float v) {
  const SDL_Color c{static_cast<Uint8>((argb >> 16) & 255), static_cast<Uint8>((argb >> 8) & 255),
                    static_cast<Uint8>(argb & 255), static_cast<Uint8>(argb >> 24)};
  return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}};
}

// y grows downwards, so the bottom corners get y + h and v2. The far edges are x + w and y + h
// exactly: a quad at 10 of width 6 covers pixels 10 to 15.
Quad MakeQuad(float x, float y, float w, float h, float u1, float v1, float u2, float v2,
              uint32_t argb = kWhite) {
  return Quad{{Vertex(x, y + h, argb, u1, v2), Vertex(x, y, argb, u1, v1),
               Vertex(x + w, y + h, argb, u2, v2), Vertex(x + w, y, argb, u2, v1)}};
}

std::vector<uint32_t> Solid(int w, int h, uint32_t argb) {
  // The cast makes the product a size_t before it can overflow int.
  return std::vector<uint32_t>(static_cast<size_t>(w) * h, argb);
}

int Channel(uint32_t argb, int shift) {
  return static_cast<int>((argb >> shift) & 255);
}

// The software renderer draws into surface_, so the tests read real pixels with no window or GPU.
// BeginFrame leaves back_ bound until EndFrame or PopTarget, so the loops below close each round
// before the next.
class SoftwareDevice : public ::testing::Test {
 protected:
  SoftwareDevice() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    device_.emplace(renderer_);
    back_ = device_->CreateTarget(gfx::kBackBufferWidth, gfx::kBackBufferHeight).value();
  }
  ~SoftwareDevice() override {
    device_.reset();  // the device's textures go before their renderer
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  gfx::SdlDevice& dev() { return *device_; }

  Texture FromArgb(int w, int h, const std::vector<uint32_t>& argb) {
    return dev().CreateTextureFromArgb(w, h, argb).value();
  }
  bool Draw(const Texture* t, Blend blend, const Quad& q) {
    return dev().DrawGeometry(t, blend, q.v, Quad::kIndices);
  }
  // at(0) throws on an empty read, so a failed read cannot pass for a pixel.
  uint32_t Pixel(const Target& t, int x, int y) { return dev().ReadPixels(t, {x, y, 1, 1}).at(0); }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Optional, because the device needs a renderer that exists only once the constructor body runs,
  // and because the destructor must end it before that renderer.
  std::optional<gfx::SdlDevice> device_;
  Target back_;
};

TEST_F(SoftwareDevice, OpaqueBlackOfAPictureIsTransparent) {
  // A 32-bit BMP whose fourth bytes are all over the place: only the colour decides.
  const std::vector<uint32_t> written = {0xFF000000, 0x00000000, 0x00FF0000,
                                         0x80123456, 0xFF010000, 0x7F00FF00};
  // The two blacks, whatever their fourth byte, show the clear colour. 0xFF010000 is nearly black
  // but not the key, so it is drawn; 0x00FF0000 comes out opaque in spite of its zero byte.
  const std::vector<uint32_t> drawn = {0xFF2040A0, 0xFF2040A0, 0xFFFF0000,
                                       0xFF123456, 0xFF010000, 0xFF00FF00};
  const std::optional<Texture> t = dev().CreateTexture(testsupport::Bmp32FromArgb(6, 1, written));
  ASSERT_TRUE(t.has_value()) << dev().LastError();
  EXPECT_EQ(t->width, 6);
  EXPECT_EQ(t->height, 1);
  EXPECT_EQ(t->byteSize, 24);

  dev().BeginFrame(back_, 0xFF2040A0);
  ASSERT_TRUE(Draw(&*t, Blend::Alpha, MakeQuad(10, 20, 6, 1, 0, 0, 1, 1)));
  EXPECT_EQ(dev().ReadPixels(back_, {10, 20, 6, 1}), drawn);
}

TEST_F(SoftwareDevice, AtlasCellDrawsWithoutItsNeighbours) {
  // Three 16 x 16 cells side by side: red, green, blue. Right edges are x + w exactly.
  const uint32_t cells[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  std::vector<uint32_t> atlas;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x) atlas.push_back(cells[x / 16]);
  const Texture t = FromArgb(48, 16, atlas);
  constexpr uint32_t kBack = 0xFF808080;

  struct Case {
    int cell;
    int x, y, size;  // drawn square
  };
  // The 32-pixel square magnifies its cell twofold, where sampling past the cell's edge would show
  // a neighbour's colour. The square at (784,584) ends exactly at the buffer's 800 and 600.
  const Case cases[] = {
      {1, 100, 100, 16}, {0, 0, 0, 16}, {2, 300, 200, 16}, {1, 400, 300, 32}, {2, 784, 584, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " at " << c.x << "," << c.y);
    dev().BeginFrame(back_, kBack);
    // Cell 1 spans u from 16/48 to 32/48, the very borders it shares with cells 0 and 2.
    ASSERT_TRUE(Draw(
        &t, Blend::Alpha,
        MakeQuad(c.x, c.y, c.size, c.size, c.cell * 16 / 48.0f, 0, (c.cell * 16 + 16) / 48.0f, 1)));
    // The square and a one-pixel frame around it (where it lies on the buffer).
    for (int y = c.y - 1; y <= c.y + c.size; ++y) {
      for (int x = c.x - 1; x <= c.x + c.size; ++x) {
        // The frame of the square at (0,0) starts at -1, outside what can be read.
        if (x < 0 || y < 0 || x >= 800 || y >= 600) continue;
        const bool inside = x >= c.x && x < c.x + c.size && y >= c.y && y < c.y + c.size;
        ASSERT_EQ(Pixel(back_, x, y), inside ? cells[c.cell] : kBack) << x << "," << y;
      }
    }
    // Ends the bracket without a copy, so targets do not pile up from case to case.
    dev().PopTarget();
  }
}

TEST_F(SoftwareDevice, WholeTextureOf800ColumnsMapsOneToOne) {
  // Every column its own colour (never the key), four rows.
  std::vector<uint32_t> argb;
  // Red holds the low eight bits of the column, green the rest, blue the row plus one. Column 300
  // of row 0 is 0xFF2C0101, as 300 = 256 + 44. Neighbouring columns differ, so a skipped or
  // doubled one fails the comparison.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 800; ++x)
      argb.push_back(0xFF000000u | static_cast<uint32_t>(x & 255) << 16 |
                     static_cast<uint32_t>(x >> 8) << 8 | static_cast<uint32_t>(y + 1));
  const Texture t = FromArgb(800, 4, argb);
  dev().BeginFrame(back_, 0xFF000000);
  ASSERT_TRUE(Draw(&t, Blend::Alpha, MakeQuad(0, 50, 800, 4, 0, 0, 1, 1)));
  EXPECT_EQ(dev().ReadPixels(back_, {0, 50, 800, 4}), argb);
}

TEST_F(SoftwareDevice, RotatedQuadFollowsItsVertices) {
  // A 20 x 10 picture, red left half, blue right half, centred on (110, 105), turned 90 degrees
  // clockwise on screen: (x, y) -> (cx - (y - cy), cy + (x - cx)). The red half lands on top.
  std::vector<uint32_t> argb;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) argb.push_back(x < 10 ? 0xFFFF0000 : 0xFF0000FF);
  const Texture t = FromArgb(20, 10, argb);
  Quad q = MakeQuad(100, 100, 20, 10, 0, 0, 1, 1);
  const float cx = 110, cy = 105;
  // Only the positions turn; the texture coordinates stay with their corners, which carries the
  // picture round. Top-left (100,100) is (-10,-5) from the centre and lands at (115,95), so the
  // turned quad covers x 105 to 115 and y 95 to 115.
  for (SDL_Vertex& v : q.v) {
    const float x = v.position.x - cx, y = v.position.y - cy;
    v.position = SDL_FPoint{cx - y, cy + x};
  }
  constexpr uint32_t kBack = 0xFF000000;
  dev().BeginFrame(back_, kBack);
  ASSERT_TRUE(Draw(&t, Blend::Alpha, q));

  struct Probe {
    int x, y;
    uint32_t expected;
  };
  // The probes keep off the outline and the line between red and blue, where the rounding of the
  // triangles would decide.
  const Probe probes[] = {
      {110, 97, 0xFFFF0000},  {107, 103, 0xFFFF0000},  // upper half: red, beyond the unturned top
      {110, 112, 0xFF0000FF}, {113, 107, 0xFF0000FF},  // lower half: blue
      {101, 105, kBack},      {118, 105, kBack},       // inside the unturned quad only
      {110, 93, kBack},       {110, 117, kBack},       // beyond the turned ends
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(Pixel(back_, p.x, p.y), p.expected) << p.x << "," << p.y;
  }
}

TEST_F(SoftwareDevice, AlphaAndAdditiveBlendOnAKnownBackground) {
  constexpr uint32_t kBack = 0xFF64320A;  // (100, 50, 10)
  struct Case {
    const char* name;
    uint32_t texel;
    uint32_t vertexColour;
    Blend blend;
    int r, g, b;  // hand-worked: alpha s*a + d*(1-a); additive d + s*a, saturating at 255
  };
  // Half alpha: 0x80 is 128/255, about 0.502, so red is 200 * 0.502 + 100 * 0.498, about 150.
  // Saturation: red, 200 + 100, is cut to 255, while green, 200 + 50, still fits.
  const Case cases[] = {
      {"opaque alpha replaces", 0xFF6464C8, kWhite, Blend::Alpha, 100, 100, 200},
      {"half alpha mixes", 0x80C8C8C8, kWhite, Blend::Alpha, 150, 125, 105},
      {"vertex colour tints", kWhite, 0xFF00FF00, Blend::Alpha, 0, 255, 0},
      {"vertex alpha mixes", kWhite, 0x80FFFFFF, Blend::Alpha, 178, 153, 133},
      {"additive adds", 0xFF6464C8, kWhite, Blend::Additive, 200, 150, 210},
      {"additive saturates", 0xFFC8C8C8, kWhite, Blend::Additive, 255, 250, 210},
      {"keyed black adds nothing", 0xFF000000, kWhite, Blend::Additive, 100, 50, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> texel = Solid(4, 4, c.texel);
    if (c.texel == 0xFF000000) texel = Solid(4, 4, 0);  // what the loader makes of black
    const Texture t = FromArgb(4, 4, texel);
    dev().BeginFrame(back_, kBack);
    ASSERT_TRUE(Draw(&t, c.blend, MakeQuad(200, 200, 4, 4, 0, 0, 1, 1, c.vertexColour)));
    const uint32_t p = Pixel(back_, 201, 201);
    // Two steps of tolerance leave room for integer rounding in the blend.
    EXPECT_NEAR(Channel(p, 16), c.r, 2) << std::hex << p;
    EXPECT_NEAR(Channel(p, 8), c.g, 2) << std::hex << p;
    EXPECT_NEAR(Channel(p, 0), c.b, 2) << std::hex << p;
    dev().PopTarget();
    dev().DestroyTexture(t);
  }
}

TEST_F(SoftwareDevice, UntexturedGeometryTakesTheVertexColour) {
  dev().BeginFrame(back_, 0xFF000000);
  ASSERT_TRUE(Draw(nullptr, Blend::Alpha, MakeQuad(5, 5, 3, 3, 0, 0, 0, 0, 0xFF336699)));
  EXPECT_EQ(Pixel(back_, 6, 6), 0xFF336699u);
  // Column 8 is 5 + 3, the first one past the quad.
  EXPECT_EQ(Pixel(back_, 8, 6), 0xFF000000u);
}

TEST_F(SoftwareDevice, TextureCoordinateOutsideTheUnitSquareDropsTheWholeCall) {
  const Texture t = FromArgb(2, 2, Solid(2, 2, 0xFFFF0000));
  dev().BeginFrame(back_, 0xFF000000);
  // Two quads in one call; only the second one's u is 1.5.
  Quad a = MakeQuad(0, 0, 4, 4, 0, 0, 1, 1);
  Quad b = MakeQuad(10, 0, 4, 4, 0, 0, 1.5f, 1);
  const SDL_Vertex v[8] = {a.v[0], a.v[1], a.v[2], a.v[3], b.v[0], b.v[1], b.v[2], b.v[3]};
  const int idx[12] = {0, 1, 2, 2, 3, 1, 4, 5, 6, 6, 7, 5};
  EXPECT_FALSE(dev().DrawGeometry(&t, Blend::Alpha, v, idx));
  EXPECT_NE(dev().LastError().find("uv"), std::string::npos) << dev().LastError();
  // (1,1) lies in the first quad, whose coordinates are valid. It still has the clear colour, so
  // the good quad was dropped along with the bad one.
  EXPECT_EQ(Pixel(back_, 1, 1), 0xFF000000u);
}

TEST_F(SoftwareDevice, EndFrameCopiesTheSourceRectIntoTheBox) {
  // The back buffer gets a picture with a distinct value in every pixel.
  std::vector<uint32_t> pattern;
  // The values run from 1 to 480000, which fits the 24 colour bits, so no two pixels match. The
  // 0x777777 in kOld is 7829367, beyond that range, so it cannot be mistaken for a copied pixel.
  for (uint32_t i = 0; i < 800u * 600u; ++i) pattern.push_back(0xFF000000u | (i + 1));
  const Texture t = FromArgb(800, 600, pattern);
  const Target box = dev().CreateTarget(544, 416).value();
  constexpr uint32_t kOld = 0xFF777777;

  struct Case {
    std::optional<Rect> source;
    Rect copied;  // what of the back buffer lands at (0, 0) of the box
  };
  const Case cases[] = {
      {Rect{0, 0, 544, 416}, Rect{0, 0, 544, 416}},
      {std::nullopt, Rect{0, 0, 544, 416}},  // all of it, clipped to the box
      {Rect{32, 48, 544, 416}, Rect{32, 48, 544, 416}},
      {Rect{100, 50, 200, 100}, Rect{100, 50, 200, 100}},
      {Rect{700, 500, 200, 200}, Rect{700, 500, 100, 100}},  // clipped to the back buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.copied.x << "," << c.copied.y << " " << c.copied.w << "x" << c.copied.h);
    // The box is bound and filled before the frame opens: EndFrame must come back to it, and
    // pixels the copy does not reach must show kOld.
    dev().PushTarget(box);
    dev().Clear(kOld);
    dev().BeginFrame(back_, 0xFF000000);
    ASSERT_TRUE(Draw(&t, Blend::Alpha, MakeQuad(0, 0, 800, 600, 0, 0, 1, 1)));
    dev().EndFrame(back_, c.source, box);
    EXPECT_EQ(dev().CurrentTarget().id, box.id);  // the bracket returns to where it began
    dev().PopTarget();

    const std::vector<uint32_t> got = dev().ReadPixels(box, {0, 0, 544, 416});
    ASSERT_EQ(got.size(), 544u * 416u);
    int wrong = 0;
    for (int y = 0; y < 416; ++y) {
      for (int x = 0; x < 544; ++x) {
        const bool copied = x < c.copied.w && y < c.copied.h;
        // For the source at (700,500), box pixel (5,5) must hold back buffer pixel (705,505),
        // pattern[505 * 800 + 705]; from column or row 100 on the box keeps kOld.
        const uint32_t expected =
            copied ? pattern[static_cast<size_t>(y + c.copied.y) * 800 + x + c.copied.x] : kOld;
        // The short circuit raises wrong on a mismatch alone, so each one is counted but no more
        // than three are printed.
        if (got[static_cast<size_t>(y) * 544 + x] != expected && wrong++ < 3) {
          ADD_FAILURE() << "box pixel " << x << "," << y << ": " << std::hex
                        << got[static_cast<size_t>(y) * 544 + x] << " != " << expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(SoftwareDevice, CopiesAreUnblended) {
  const Target box = dev().CreateTarget(8, 8).value();
  dev().PushTarget(box);
  dev().Clear(0xFF777777);
  dev().BeginFrame(back_, 0x00000000);  // a transparent back buffer replaces, never mixes
  dev().EndFrame(back_, std::nullopt, box);
  dev().PopTarget();
  // Blending a source of alpha 0 would have left 0xFF777777.
  EXPECT_EQ(Pixel(box, 3, 3), 0x00000000u);
}

TEST_F(SoftwareDevice, ComposeCoversTheWindowWithTheScreenTarget) {
  const Target screen = dev().CreateTarget(800, 600).value();
  dev().PushTarget(screen);
  dev().Clear(0xFF405060);
  dev().PopTarget();
  dev().Compose(screen);
  dev().Present();
  // A default Target has id 0, which stands for the window; here that is the fixture's surface.
  const std::vector<uint32_t> window = dev().ReadPixels(Target{}, {0, 0, 800, 600});
  EXPECT_EQ(window, Solid(800, 600, 0xFF405060));
  EXPECT_EQ(dev().CurrentTarget().id, 0);
}

// "LLVM" or "Mesa" in a name settles nothing: both appear in software rows and in GPU rows, so the
// match has to rest on something narrower.
TEST(SdlWindowRenderer, TellsProcessorRasterizersFromGpusByTheirOpenGlNames) {
  const struct {
    const char* name;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Software Rasterizer", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      // GPU drivers built with LLVM name it too, and are no rasterizer on the processor.
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (NVIDIA GeForce RTX 3070)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gfx::IsSoftwareRasterizer(c.name), c.software) << c.name;
  }
}

TEST(SdlWindowRenderer, FallsBackToSoftwareWithTargetsAndWithoutVsync) {
  // Must come before SDL_InitSubSystem, which picks the driver. It stays set for the rest of the
  // process.
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // no accelerated renderer exists on it
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Renderer* r = gfx::CreateWindowRenderer(window);
  ASSERT_NE(r, nullptr) << SDL_GetError();
  SDL_RendererInfo info;
  ASSERT_EQ(SDL_GetRendererInfo(r, &info), 0);
  EXPECT_NE(info.flags & SDL_RENDERER_SOFTWARE, 0u);
  // Drawing into target textures needs a renderer with this flag, the software one included.
  EXPECT_NE(info.flags & SDL_RENDERER_TARGETTEXTURE, 0u);
  EXPECT_EQ(info.flags & SDL_RENDERER_PRESENTVSYNC, 0u);
  // "0" is SDL's nearest sampling. SDL reads the hint as a texture is created, so it has to be in
  // place before the device makes its first.
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), "0");
  {
    // The inner scope ends the device before its renderer is destroyed.
    gfx::SdlDevice device(r);
    EXPECT_TRUE(device.TargetsSupported());
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
