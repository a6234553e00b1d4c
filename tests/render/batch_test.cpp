// The sprite batch: when it draws, what it draws, and the vertices of one quad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client/engine/clsBatch.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

// Checks the sprite batch through the calls it leaves on a recording device, so no real graphics
// output is involved. Quads gather in the batch until a flush, a change of texture or blend state,
// or a full buffer turns them into one draw. The tests then compare the recorded draw lines, or
// the vertices inside a draw, with values worked out beforehand. Each test starts from a freshly
// initialised batch and an empty record.
const ColorArray kWhite{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

class Batch : public ::testing::Test {
 public:
  void SetUp() override {
    a_ = *device_.CreateTextureFromArgb(1, 1, std::vector<uint32_t>{0xFFFFFFFF});
    b_ = *device_.CreateTextureFromArgb(1, 1, std::vector<uint32_t>{0xFFFFFFFF});
    batch_.Initialize(&device_, 2000);
    // The record starts empty here, so whatever a test reads from it was caused by that test's own
    // quads.
    device_.ClearCalls();
  }
  void Quad() { batch_.AddQuad(0, 0, 8, 8, kWhite, 0, 0, 1, 1, 0); }
  std::vector<std::string> DrawLines() const { return device_.Lines(gfx::Call::Kind::Draw); }
  // Returns the first draw on record and throws if there is none, so a test that forgot to flush
  // fails here instead of reading vertices that do not exist. Callers keep a reference to the
  // vertices, so they finish reading before the next ClearCalls.
  const gfx::Call& OnlyDraw() const {
    for (const gfx::Call& c : device_.calls()) {
      if (c.kind == gfx::Call::Kind::Draw) return c;
    }
    throw std::runtime_error("no draw");
  }

  // Declared before the batch, so it is destroyed after it; the batch is given this device's
  // address in Initialize.
  gfx::RecordingDevice device_;
  gfx::Texture a_, b_;
  clsBatch batch_;
};

TEST_F(Batch, DrawsOncePerRunOfTextureAndBlend) {
  struct Case {
    const char* name;
    std::function<void(Batch&)> run;
    std::vector<std::string> draws;
  };
  // Texture ids are 1 (a) and 2 (b); the recording device's first target id is 0 (window).
  const std::vector<Case> cases = {
      {"two quads, one texture",
       [](Batch& t) {
         t.batch_.SetTexture(&t.a_);
         t.Quad();
         t.Quad();
         t.batch_.Flush();
       },
       {"draw 0 tex 1 alpha 8v 12i"}},
      {"texture changed",
       [](Batch& t) {
         t.batch_.SetTexture(&t.a_);
         t.Quad();
         t.batch_.SetTexture(&t.b_);
         t.Quad();
         // Finish has to draw what is still waiting, just as Flush does; otherwise the quad on the
         // second texture would be absent.
         t.batch_.Finish();
       },
       {"draw 0 tex 1 alpha 4v 6i", "draw 0 tex 2 alpha 4v 6i"}},
      {"same texture again",
       [](Batch& t) {
         t.batch_.SetTexture(&t.a_);
         t.Quad();
         gfx::Texture copy = t.a_;
         // A copy at another address still continues the run, so the batch must compare what the
         // texture holds and not the pointer.
         t.batch_.SetTexture(&copy);
         t.Quad();
         t.batch_.Flush();
       },
       {"draw 0 tex 1 alpha 8v 12i"}},
      {"additive on",
       [](Batch& t) {
         t.batch_.SetTexture(&t.a_);
         t.Quad();
         t.batch_.SetAlpha(true);
         t.Quad();
         // Setting the value already in force must not cut the run: quads two and three share one
         // additive draw of 8 vertices and 12 indices.
         t.batch_.SetAlpha(true);
         t.Quad();
         t.batch_.Flush();
       },
       {"draw 0 tex 1 alpha 4v 6i", "draw 0 tex 1 add 8v 12i"}},
      {"alpha byte changed flushes, same value does not",
       [](Batch& t) {
         t.batch_.SetTexture(&t.a_);
         t.Quad();
         // A fresh batch already counts as having alpha byte 0, so this causes no flush; the 7
         // further down does, which splits three quads into 8 and 4 vertices.
         t.batch_.SetAlphaByte(0);
         t.Quad();
         t.batch_.SetAlphaByte(7);
         t.Quad();
         t.batch_.Flush();
       },
       {"draw 0 tex 1 alpha 8v 12i", "draw 0 tex 1 alpha 4v 6i"}},
      {"empty flush", [](Batch& t) { t.batch_.Flush(); }, {}},
      {"no texture",
       [](Batch& t) {
         t.Quad();
         t.batch_.Flush();
       },
       {"draw 0 tex 0 alpha 4v 6i"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Texture, blend mode and alpha byte persist between quads, so each case needs a new batch.
    // The last case relies on it: with no texture set it expects id 0.
    batch_ = clsBatch{};
    batch_.Initialize(&device_, 2000);
    device_.ClearCalls();
    c.run(*this);
    EXPECT_EQ(DrawLines(), c.draws);
  }
}

TEST_F(Batch, The500thQuadDrawsAtOnceAndThe501stStartsAfresh) {
  batch_.SetTexture(&a_);
  for (int i = 0; i < 499; ++i) Quad();
  EXPECT_TRUE(DrawLines().empty());
  // 499 quads of 4 vertices make 1996, one quad short of the capacity of 2000.
  EXPECT_EQ(batch_.VertexCount(), 1996);
  // This quad fills the buffer (500 x 4 vertices, 500 x 6 indices) and is drawn inside AddQuad,
  // without a Flush.
  Quad();
  EXPECT_EQ(DrawLines(), std::vector<std::string>{"draw 0 tex 1 alpha 2000v 3000i"});
  EXPECT_EQ(batch_.VertexCount(), 0);
  Quad();
  EXPECT_EQ(batch_.VertexCount(), 4);
  EXPECT_EQ(DrawLines().size(), 1u);
}

TEST_F(Batch, QuadVerticesCarryPositionColourAndUvInCornerOrder) {
  batch_.SetTexture(&a_);
  // Colour k belongs to vertex k, in the order bottom-left, top-left, bottom-right, top-right.
  // Values are ARGB: 0x80FF0000 becomes red 255 with alpha 128.
  const ColorArray colors{0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0x40102030};
  // The third and fourth arguments are width and height, so the right edge is 10 + 30 = 40 and the
  // bottom edge 20 + 40 = 60.
  batch_.AddQuad(10, 20, 30, 40, colors, 0.25f, 0.5f, 0.75f, 1.0f, 0);
  batch_.Flush();
  const auto& v = OnlyDraw().vertices;
  ASSERT_EQ(v.size(), 4u);
  struct Expect {
    float x, y;
    Uint8 r, g, b, a;
    float u, vv;
  };
  const Expect expect[4] = {
      {10, 60, 255, 0, 0, 128, 0.25f, 1.0f},          // bottom-left
      {10, 20, 0, 255, 0, 255, 0.25f, 0.5f},          // top-left
      {40, 60, 0, 0, 255, 255, 0.75f, 1.0f},          // bottom-right
      {40, 20, 0x10, 0x20, 0x30, 0x40, 0.75f, 0.5f},  // top-right
  };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(v[k].position.x, expect[k].x);
    EXPECT_EQ(v[k].position.y, expect[k].y);
    EXPECT_EQ(v[k].color.r, expect[k].r);
    EXPECT_EQ(v[k].color.g, expect[k].g);
    EXPECT_EQ(v[k].color.b, expect[k].b);
    EXPECT_EQ(v[k].color.a, expect[k].a);
    EXPECT_EQ(v[k].tex_coord.x, expect[k].u);
    EXPECT_EQ(v[k].tex_coord.y, expect[k].vv);
  }
}

TEST_F(Batch, AngleTurnsByAnglePlus180AndUvIsClamped) {
  // For 90 the turn is 270 degrees: the bottom-left corner (0, 10) lies at (-10, 5) from the
  // centre, which maps to (5, 10) and lands on (15, 15). Angles 0 and 360 leave the quad unturned;
  // adding 180 to them would move that corner to (20, 0).
  struct Case {
    float angle;
    float xy[4][2];  // corners in vertex order, worked out by hand
  };
  // Quad (0, 0, 20, 10), centre (10, 5). A 270-degree turn maps (dx, dy) to (dy, -dx).
  const Case cases[] = {
      {90, {{15, 15}, {5, 15}, {15, -5}, {5, -5}}},
      {360, {{0, 10}, {0, 0}, {20, 10}, {20, 0}}},
      {0, {{0, 10}, {0, 0}, {20, 10}, {20, 0}}},
      // 180 + 180: back where it was.
      {180, {{0, 10}, {0, 0}, {20, 10}, {20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    // OnlyDraw takes the first draw it finds, so the previous case's draw has to go.
    device_.ClearCalls();
    batch_.AddQuad(0, 0, 20, 10, kWhite, -0.5f, 0.25f, 1.5f, 1.0f, c.angle);
    batch_.Flush();
    const auto& v = OnlyDraw().vertices;
    ASSERT_EQ(v.size(), 4u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(v[k].position.x, c.xy[k][0], 1e-4);
      EXPECT_NEAR(v[k].position.y, c.xy[k][1], 1e-4);
    }
    // The u values -0.5 and 1.5 are cut to 0 and 1, while 0.25 is in range and passes unchanged.
    EXPECT_EQ(v[1].tex_coord.x, 0.0f);
    EXPECT_EQ(v[3].tex_coord.x, 1.0f);
    EXPECT_EQ(v[1].tex_coord.y, 0.25f);
  }
}

}  // namespace
