// The recording device: what brackets, draws and copies record, and textures decoded for real.
#include "platform/gfx/RecordingDevice.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Pictures.h"

namespace {

using gfx::Blend;
using gfx::Call;
using gfx::RecordingDevice;
using gfx::Rect;
using gfx::Target;
using gfx::Texture;
using Lines = std::vector<std::string>;

// Takes the fields in SDL_Vertex's own order, so a row of test data reads like the struct.
SDL_Vertex V(float x, float y, SDL_Color c, float u, float v) {
  return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}};
}

// The fixture's three resources take ids from one counter shared by targets and textures, in order
// of creation. The expected log lines spell these ids out, and later tests count on 4 being the
// next, so creating anything more here, or in another order, breaks them.
class Recording : public ::testing::Test {
 protected:
  Recording() {
    back_ = dev_.CreateTarget(800, 600).value();                                         // id 1
    box_ = dev_.CreateTarget(544, 416).value();                                          // id 2
    tex_ = dev_.CreateTextureFromArgb(2, 2, std::vector<uint32_t>{1, 2, 3, 4}).value();  // id 3
    // Drops what the setup itself recorded, so a test's log starts with its own first call.
    dev_.ClearCalls();
  }
  // Four corners and six indices, hence the "4v 6i" in the expected lines. A failed ASSERT here
  // ends the helper alone; the calling test goes on.
  void DrawOne(Blend blend) {
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex v[4] = {V(0, 1, white, 0, 1), V(0, 0, white, 0, 0), V(1, 1, white, 1, 1),
                             V(1, 0, white, 1, 0)};
    const int idx[6] = {0, 1, 2, 2, 3, 1};
    ASSERT_TRUE(dev_.DrawGeometry(&tex_, blend, v, idx));
  }

  RecordingDevice dev_;
  Target back_, box_;
  Texture tex_;
};

// The whole log is compared as text, so a missing, extra or reordered call fails. BeginFrame
// accounts for the set-target and clear lines, EndFrame for the copy and the return to whatever
// was bound before: 0 when nothing was, 2 when the box was.
TEST_F(Recording, FrameBracketsRecordTargetClearDrawCopyAndReturn) {
  EXPECT_EQ(back_.id, 1);
  EXPECT_EQ(box_.id, 2);
  EXPECT_EQ(tex_.id, 3);
  struct Case {
    const char* name;
    bool insideBox;  // a bracket opened while the box is bound (a modal loop's frame)
    // No rectangle means the whole source target. The log then shows (0,0,800,600), not cut to the
    // 544 x 416 box.
    std::optional<Rect> source;
    Lines expected;
  };
  const Case cases[] = {
      {"world view",
       false,
       Rect{0, 0, 544, 416},
       {"set target 1", "clear 1 ff0f0f0f", "draw 1 tex 3 add 4v 6i",
        "copy 1 (0,0,544,416) -> 2 (0,0)", "set target 0"}},
      {"whole back buffer",
       false,
       std::nullopt,
       {"set target 1", "clear 1 ff0f0f0f", "draw 1 tex 3 add 4v 6i",
        "copy 1 (0,0,800,600) -> 2 (0,0)", "set target 0"}},
      {"nested",
       true,
       Rect{16, 16, 32, 32},
       {"set target 2", "set target 1", "clear 1 ff0f0f0f", "draw 1 tex 3 add 4v 6i",
        "copy 1 (16,16,32,32) -> 2 (0,0)", "set target 2", "set target 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dev_.ClearCalls();
    if (c.insideBox) dev_.PushTarget(box_);
    dev_.BeginFrame(back_, 0xFF0F0F0F);
    EXPECT_EQ(dev_.CurrentTarget().id, back_.id);
    DrawOne(Blend::Additive);
    dev_.EndFrame(back_, c.source, box_);
    if (c.insideBox) dev_.PopTarget();
    EXPECT_EQ(dev_.Lines(), c.expected);
    EXPECT_EQ(dev_.TargetDepth(), 0u);
  }
}

TEST_F(Recording, DrawRecordsTextureBlendVerticesAndIndexCount) {
  const SDL_Vertex v[3] = {V(1.5f, 2, SDL_Color{255, 0, 0, 128}, 0, 0.25f),
                           V(3, 4, SDL_Color{1, 2, 3, 4}, 1, 1),
                           V(-5, 600, SDL_Color{0, 0, 0, 0}, 0.5f, 0)};
  const int idx[3] = {2, 1, 0};
  dev_.PushTarget(box_);
  EXPECT_TRUE(dev_.DrawGeometry(&tex_, Blend::Alpha, v, idx));
  // A draw without a texture is logged as id 0, and an empty index list is accepted and logged as
  // "0i".
  EXPECT_TRUE(dev_.DrawGeometry(nullptr, Blend::Additive, v, {}));
  // Entry 0 is the PushTarget above, so the two draws stand at 1 and 2.
  ASSERT_EQ(dev_.calls().size(), 3u);
  const Call& d = dev_.calls()[1];
  EXPECT_EQ(d.kind, Call::Kind::Draw);
  EXPECT_EQ(d.target, box_.id);
  EXPECT_EQ(d.id, tex_.id);
  EXPECT_EQ(d.blend, Blend::Alpha);
  EXPECT_EQ(d.indexCount, 3);
  ASSERT_EQ(d.vertices.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.vertices[i].position.x, v[i].position.x);
    EXPECT_EQ(d.vertices[i].position.y, v[i].position.y);
    EXPECT_EQ(d.vertices[i].tex_coord.x, v[i].tex_coord.x);
    EXPECT_EQ(d.vertices[i].tex_coord.y, v[i].tex_coord.y);
    EXPECT_EQ(d.vertices[i].color.r, v[i].color.r);
    EXPECT_EQ(d.vertices[i].color.a, v[i].color.a);
  }
  EXPECT_EQ(Describe(dev_.calls()[2]), "draw 2 tex 0 add 3v 0i");
}

TEST_F(Recording, TextureCoordinateOutsideTheUnitSquareIsRefusedLikeTheRenderer) {
  const SDL_Color white{255, 255, 255, 255};
  const float bad[] = {-0.001f, 1.001f, 1.5f};
  // Each value is tried once as u and once as v, with the other coordinate valid, so a check of
  // one axis alone would fail.
  for (float uv : bad) {
    const SDL_Vertex u[1] = {V(0, 0, white, uv, 0)};
    const SDL_Vertex v[1] = {V(0, 0, white, 0, uv)};
    EXPECT_FALSE(dev_.DrawGeometry(&tex_, Blend::Alpha, u, {})) << uv;
    EXPECT_FALSE(dev_.DrawGeometry(&tex_, Blend::Alpha, v, {})) << uv;
    EXPECT_TRUE(dev_.DrawGeometry(nullptr, Blend::Alpha, u, {})) << "untextured: uv unused";
  }
  const SDL_Vertex edge[2] = {V(0, 0, white, 0, 0), V(0, 0, white, 1, 1)};
  EXPECT_TRUE(dev_.DrawGeometry(&tex_, Blend::Alpha, edge, {}));
  // As the renderer compares: a NaN is neither below 0 nor above 1, and -0 is not below 0; a bad
  // coordinate is found wherever it stands, a NaN before or after it included.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A test written as "not within 0 to 1" would refuse the NaN rows, since a NaN fails such
  // comparisons. A running minimum or maximum could lose the bad value to a NaN, as in the row
  // with -0.5 followed by NaN, so the bad vertex stands first, in the middle and last.
  const struct {
    std::vector<std::pair<float, float>> uvs;
    bool drawn;
  } cases[] = {
      {{{nan, 0.5f}}, true},
      {{{0.5f, nan}, {1, 0}}, true},
      {{{-0.0f, -0.0f}}, true},
      {{{0.2f, 0.2f}, {0.3f, 0.3f}, {0.4f, 1.001f}, {0.5f, 0.5f}}, false},
      {{{0.2f, 0.2f}, {-0.001f, 0.3f}, {0.4f, 0.4f}}, false},
      {{{nan, nan}, {1.5f, 0}}, false},
      {{{-0.5f, 0}, {nan, nan}}, false},
      {{{0, 2}, {nan, 0.5f}, {0.5f, 0.5f}}, false},
  };
  for (const auto& c : cases) {
    std::vector<SDL_Vertex> vertices;
    for (const auto& [u, v] : c.uvs) vertices.push_back(V(0, 0, white, u, v));
    EXPECT_EQ(dev_.DrawGeometry(&tex_, Blend::Alpha, vertices, {}), c.drawn)
        << testing::PrintToString(c.uvs);
  }
}

// The same six pixels go in as 3 x 2 and as 2 x 3, so swapped width and height would show. Ids 4
// and 5 follow the fixture's three.
TEST_F(Recording, TexturesAreDecodedThroughTheRealPath) {
  const std::vector<uint32_t> written = {0xFF000000, 0x00FF0000, 0xFF00FF00,
                                         0x00000000, 0x12345678, 0xFFFFFFFF};
  // Hand-worked: BMP top bytes become 0xFF, then opaque black is keyed; PNG keeps its alpha.
  const std::vector<uint32_t> fromBmp = {0x00000000, 0xFFFF0000, 0xFF00FF00,
                                         0x00000000, 0xFF345678, 0xFFFFFFFF};
  // The second pixel keeps its red although its alpha is 0; only the opaque black first one
  // changes.
  const std::vector<uint32_t> fromPng = {0x00000000, 0x00FF0000, 0xFF00FF00,
                                         0x00000000, 0x12345678, 0xFFFFFFFF};
  const std::optional<Texture> b = dev_.CreateTexture(testsupport::Bmp32FromArgb(3, 2, written));
  const std::optional<Texture> p = dev_.CreateTexture(testsupport::PngFromArgb(2, 3, written));
  ASSERT_TRUE(b && p) << dev_.LastError();
  EXPECT_EQ(b->width, 3);
  EXPECT_EQ(b->height, 2);
  EXPECT_EQ(b->byteSize, 24);
  EXPECT_EQ(p->width, 2);
  EXPECT_EQ(p->height, 3);
  EXPECT_EQ(p->byteSize, 24);
  ASSERT_NE(dev_.Pixels(b->id), nullptr);
  EXPECT_EQ(*dev_.Pixels(b->id), fromBmp);
  EXPECT_EQ(*dev_.Pixels(p->id), fromPng);
  EXPECT_EQ(dev_.Lines(), (Lines{"texture 4 3x2", "texture 5 2x3"}));

  dev_.DestroyTexture(*b);
  EXPECT_EQ(dev_.Pixels(b->id), nullptr);
  EXPECT_EQ(dev_.Lines(Call::Kind::DestroyTexture), (Lines{"destroy texture 4"}));
}

TEST_F(Recording, AnInvalidImageIsADecodeFailureAndRecordsNothing) {
  // The last string ends after 30 bytes, inside a PNG's first chunk, which with the 8-byte
  // signature takes 33.
  const std::string cases[] = {"", "GIF89a? no", testsupport::PngFromArgb(1, 1, {1}).substr(0, 30)};
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(dev_.CreateTexture(bytes).has_value());
    EXPECT_EQ(dev_.LastError().rfind("invalid data", 0), 0u) << dev_.LastError();
  }
  EXPECT_FALSE(dev_.CreateTextureFromArgb(2, 2, std::vector<uint32_t>{1, 2, 3}).has_value());
  EXPECT_TRUE(dev_.calls().empty());
}

TEST_F(Recording, TargetFailureSwitches) {
  EXPECT_TRUE(dev_.TargetsSupported());
  dev_.SetTargetsSupported(false);
  EXPECT_FALSE(dev_.TargetsSupported());
  dev_.FailTargets("out of video memory");
  EXPECT_FALSE(dev_.CreateTarget(544, 416).has_value());
  EXPECT_EQ(dev_.LastError(), "out of video memory");
  dev_.FailTargets("");
  // Id 4 is the next after the fixture's three, so the failed attempt used none up. Support is
  // still switched off here, so that switch does not itself stop CreateTarget.
  EXPECT_EQ(dev_.CreateTarget(544, 416).value().id, 4);
}

TEST_F(Recording, ComposeAndPresent) {
  dev_.PushTarget(box_);
  dev_.Compose(back_);
  dev_.Present();
  dev_.PopTarget();
  EXPECT_EQ(dev_.Lines(), (Lines{"set target 2", "compose 1", "present", "set target 0"}));
  // The recorder has no pixels for a target, so reading one back yields an empty vector.
  EXPECT_TRUE(dev_.ReadPixels(box_, {0, 0, 1, 1}).empty());
}

// What is cut from one rectangle is cut from the other, so their sizes stay equal. Source
// (-10,-20,50,50) loses 10 columns and 20 rows: the source starts at (0,0), the destination moves
// to (10,20) and 40 x 30 remain. At destination (500,400) there is room for 544 - 500 = 44 by 416
// - 400 = 16.
TEST(ClipCopy, ClipsToBothTargets) {
  struct Case {
    Rect source;
    int x, y;
    bool any;
    Rect source2, dest;
  };
  // From an 800 x 600 target into a 544 x 416 one.
  const Case cases[] = {
      {{0, 0, 544, 416}, 0, 0, true, {0, 0, 544, 416}, {0, 0, 544, 416}},
      {{0, 0, 800, 600}, 0, 0, true, {0, 0, 544, 416}, {0, 0, 544, 416}},
      {{700, 500, 200, 200}, 0, 0, true, {700, 500, 100, 100}, {0, 0, 100, 100}},
      {{10, 10, 100, 100}, 500, 400, true, {10, 10, 44, 16}, {500, 400, 44, 16}},
      {{-10, -20, 50, 50}, 0, 0, true, {0, 0, 40, 30}, {10, 20, 40, 30}},
      {{0, 0, 50, 50}, -10, -5, true, {10, 5, 40, 45}, {0, 0, 40, 45}},
      {{800, 0, 10, 10}, 0, 0, false, {}, {}},
      {{0, 0, 10, 10}, 544, 0, false, {}, {}},
      {{0, 0, 0, 10}, 0, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    const auto got = gfx::ClipCopy(c.source, c.x, c.y, 800, 600, 544, 416);
    // When nothing is left, or the source is empty, the result is no value, not a rectangle of
    // size zero.
    ASSERT_EQ(got.has_value(), c.any) << c.source.x << "," << c.source.y;
    if (got) {
      EXPECT_EQ(got->source, c.source2) << c.source.x << "," << c.source.y;
      EXPECT_EQ(got->dest, c.dest) << c.source.x << "," << c.source.y;
    }
  }
}

}  // namespace
