// The graphic table: its file, its failure paths, animation, centring and range checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/GrhTable.h"
#include "client/engine/Mod_TileEngine.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/GraphicsWriters.h"

namespace {

using namespace Mod_TileEngine;
using rendertest::SolidBmp;
using testsupport::ArchiveWriter;
using testsupport::GraphicIndexWriter;

// Builds small graphic index files in memory, loads them and checks both the resulting table and
// the quads drawn from it. Tests of the file's failure paths go through the archive and
// LoadGraphicIndex, while most others hand the bytes straight to ParseGraphicIndex. Drawing only
// queues quads, so a test has to flush QuadBatch before it reads what the recording device saw.
// The table, the frame time and the batch are globals, so a test sets up the ones it depends on
// before it draws.
const ColorArray kWhite{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// Four 32 x 32 cells side by side in texture 100 (128 x 64); graphic 5 animates them.
GraphicIndexWriter Table() {
  // The 10 is the count in the file's head and the highest number allowed. Numbers 7 to 9 are left
  // out on purpose, and 10 is filled so that the last slot gets tested. The stills 1 to 4 must be
  // written before animation 5, because a frame list may only name entries that were already read.
  GraphicIndexWriter w(10);
  w.Still(1, 100, 0, 0, 32, 32)
      .Still(2, 100, 32, 0, 32, 32)
      .Still(3, 100, 64, 0, 32, 32)
      .Still(4, 100, 96, 0, 32, 32)
      .Animation(5, {1, 2, 3, 4}, 400)
      .Still(6, 101, 0, 0, 64, 96)
      .Still(10, 100, 0, 32, 32, 32);
  return w;
}

class GraphicTable : public rendertest::RecordingEngine {
 protected:
  // Gives textures 100 and 101 real pictures of known size: texture coordinates are fractions of
  // that size, and a graphic whose texture is missing draws nothing.
  void SetUp() override {
    ArchiveWriter g;
    g.Add("100.bmp", SolidBmp(128, 64, 0xFFFFFFFF)).Add("101.bmp", SolidBmp(64, 96, 0xFFFFFFFF));
    WriteGraphics(g);
  }
  // Only puts the bytes in the archive as "graficos.ind"; the test still has to call
  // LoadGraphicIndex itself.
  void LoadTable(const std::string& bytes) {
    ArchiveWriter w;
    w.Add("graficos.ind", bytes);
    WriteInits(w);
  }
  // The frame (1..4) of graphic 5 the last draw showed, from its left texture coordinate.
  int LastFrameDrawn() {
    // Quads wait in the batch until a flush, so without this the newest one would not be among the
    // draws.
    QuadBatch.Flush();
    const auto draws = Draws();
    // 0 is no valid frame, so a call that drew nothing shows up as a mismatch in the expected
    // list.
    if (draws.empty()) return 0;
    // Each cell is a quarter of the texture's width, so the left edge is 0, 0.25, 0.5 or 0.75.
    // Frame 3 gives 0.5 * 4 + 0.5 = 2.5, cut to 2, plus 1 = 3; the added 0.5 guards the cast
    // against a value just under a whole number.
    return static_cast<int>(draws.back().vertices[1].tex_coord.x * 4.0f + 0.5f) + 1;
  }
};

TEST_F(GraphicTable, LoadsStillAndAnimatedEntries) {
  LoadTable(Table().Bytes());
  ASSERT_TRUE(LoadGraphicIndex());
  ASSERT_EQ(GrhTable.LBound(), 0);
  ASSERT_EQ(GrhTable.UBound(), 10);
  const GrhEntry& still = GrhTable(2);
  EXPECT_EQ(still.FrameCount, 1);
  EXPECT_EQ(still.TextureNum, 100);
  EXPECT_EQ(still.TexX, 32);
  EXPECT_EQ(still.TexY, 0);
  EXPECT_EQ(still.WidthPx, 32);
  EXPECT_EQ(still.HeightPx, 32);
  EXPECT_EQ(still.WidthTiles, 1.0f);
  // A still is stored as its own single frame, so code that draws through the frame list needs no
  // special case for it.
  EXPECT_EQ(still.FrameList(1), 2);
  const GrhEntry& anim = GrhTable(5);
  EXPECT_EQ(anim.FrameCount, 4);
  EXPECT_EQ(anim.Duration, 400.0f);
  // An animation has no texture of its own; the picture comes from the frames it lists, and its
  // size matches theirs.
  EXPECT_EQ(anim.TextureNum, 0);
  EXPECT_EQ(anim.WidthPx, 32);
  EXPECT_EQ(anim.HeightTiles, 1.0f);
  EXPECT_EQ(anim.FrameList(3), 3);
  // Tiles are 32 pixels wide and high: 64 / 32 = 2 and 96 / 32 = 3.
  EXPECT_EQ(GrhTable(6).WidthTiles, 2.0f);
  EXPECT_EQ(GrhTable(6).HeightTiles, 3.0f);
  EXPECT_EQ(GrhTable(7).FrameCount, 0);  // left out by the file
}

TEST_F(GraphicTable, BadRecordsFailWithEarlierEntriesKept) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; each one appends its
    // bad data to the writer it is handed.
    void (*bad)(GraphicIndexWriter&);
  };
  const Case cases[] = {
      {"frame count 0", [](GraphicIndexWriter& w) { w.Head(3, 0); }},
      {"frame count negative", [](GraphicIndexWriter& w) { w.Head(3, -2); }},
      {"frame list names a later entry",
       [](GraphicIndexWriter& w) {
         // Graphic 4 lies within the count but has not been read when record 3 is checked, so the
         // order in the file matters and not just the range.
         w.Animation(3, {4, 1}, 100);
       }},
      {"frame list names count + 1",
       [](GraphicIndexWriter& w) {
         w.Animation(3, {1, 11}, 100);
       }},
      {"n = count + 1", [](GraphicIndexWriter& w) { w.Still(11, 100, 0, 0, 32, 32); }},
      {"n negative", [](GraphicIndexWriter& w) { w.Still(-1, 100, 0, 0, 32, 32); }},
      {"texture 0", [](GraphicIndexWriter& w) { w.Still(3, 0, 0, 0, 32, 32); }},
      {"TexX negative", [](GraphicIndexWriter& w) { w.Still(3, 100, -1, 0, 32, 32); }},
      {"width 0", [](GraphicIndexWriter& w) { w.Still(3, 100, 0, 0, 0, 32); }},
      {"height 0", [](GraphicIndexWriter& w) { w.Still(3, 100, 0, 0, 32, 0); }},
      {"duration 0",
       [](GraphicIndexWriter& w) {
         w.Animation(3, {1, 2}, 0);
       }},
      {"duration NaN",
       [](GraphicIndexWriter& w) {
         w.Animation(3, {1, 2}, std::nanf(""));
       }},
      {"cut last record",
       [](GraphicIndexWriter& w) {
         GraphicIndexWriter whole(0);
         whole.Still(3, 100, 0, 0, 32, 32);
         // Skips the 8-byte head of the helper file and keeps 13 of the record's 18 bytes, so the
         // data ends inside a record.
         w.Raw(whole.Bytes().substr(8, 13));
       }},
      {"two stray bytes", [](GraphicIndexWriter& w) { w.Raw("\x01\x02"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicIndexWriter w(10);
    w.Still(1, 100, 0, 0, 32, 32).Still(2, 100, 32, 0, 32, 32);
    // Taken before the bad data is written, so it marks where that record starts: 8 + 2 * 18 = 44.
    // The parser has to report the start of the record and not the field it stopped at.
    const size_t badAt = w.Offset();
    c.bad(w);
    // Starts at a value no record can have, so a parser that fails without setting the offset is
    // caught.
    int64_t offset = -1;
    EXPECT_FALSE(ParseGraphicIndex(w.Bytes(), &offset));
    EXPECT_EQ(offset, static_cast<int64_t>(badAt));
    EXPECT_EQ(GrhTable(1).TextureNum, 100);
    EXPECT_EQ(GrhTable(2).TexX, 32);
    // The slot must still be empty: a record is checked in full before any of it counts as loaded.
    EXPECT_EQ(GrhTable(3).FrameCount, 0);
  }
}

TEST_F(GraphicTable, BadRecordIsLoggedOnceWithItsOffset) {
  GraphicIndexWriter w(10);
  w.Still(1, 100, 0, 0, 32, 32).Head(2, 0);
  LoadTable(w.Bytes());
  EXPECT_FALSE(LoadGraphicIndex());
  // 8-byte head + one 18-byte record.
  const std::string log = client_.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("LoadGraphicIndex"), std::string::npos);
  EXPECT_NE(log.find("26"), std::string::npos);
  // The first and last match being the same place means the name occurs just once in the log.
  EXPECT_EQ(log.find("LoadGraphicIndex"), log.rfind("LoadGraphicIndex"));
}

TEST_F(GraphicTable, AMissingOrHeadlessFileIsReportedAndNeverRaises) {
  ArchiveWriter other;
  other.Add("otro.ind", "12345678");
  WriteInits(other);
  // RaisedError gives 0 when nothing was raised. The inner check covers the return value, the
  // outer one that no error escapes to the caller.
  EXPECT_EQ(testsupport::RaisedError([] { EXPECT_FALSE(LoadGraphicIndex()); }), 0);
  // A missing file is named to the player; the table stays as it was.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_NE(boxes_.boxes()[0].prompt.find("graficos.ind"), std::string::npos);
  EXPECT_FALSE(GrhInTable(0));
  // One byte short of the 8-byte head, so the count cannot even be read.
  LoadTable("1234567");
  EXPECT_EQ(testsupport::RaisedError([] { EXPECT_FALSE(LoadGraphicIndex()); }), 0);
  EXPECT_EQ(boxes_.boxes().size(), 1u);  // a file cut short is only logged
  const std::string log = client_.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("Error: 53"), std::string::npos) << log;
  EXPECT_NE(log.find("Error: 62"), std::string::npos) << log;
  // The parser itself raises on both: an absurd count cannot be allocated.
  EXPECT_EQ(testsupport::RaisedError(
                [] { ParseGraphicIndex(GraphicIndexWriter(kMaxGraphicCount + 1).Bytes()); }),
            7);
  EXPECT_EQ(testsupport::RaisedError([] { ParseGraphicIndex("1234567"); }), 62);
  // A count of 0 is a valid file. It leaves a table holding just entry 0, hence the upper bound of
  // 0.
  EXPECT_TRUE(ParseGraphicIndex(GraphicIndexWriter(0).Bytes()));
  EXPECT_EQ(GrhTable.UBound(), 0);
}

TEST_F(GraphicTable, AnimationAdvancesWithFrameTime) {
  ASSERT_TRUE(ParseGraphicIndex(Table().Bytes()));
  struct Case {
    // A call moves the position by FrameTimeMs * frames / Duration. With four frames in 400 ms,
    // 100 ms is 100 * 4 / 400 = 1 frame and 16.667 ms is about 0.16667.
    float frameTimeMs;
    std::vector<int> frames;  // drawn on successive calls, worked out by hand
  };
  const Case cases[] = {
      // +0.16667 a call: position 1.50001 at call 3, 2.50003 at 9, 3.50005 at 15, and
      // 4.00006 at 18, which wraps: round(4.00006) mod 4 + 1 = frame 1 again after frame 4.
      {16.667f, {1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 1, 1, 1}},
      // Whole frames: position 5 wraps to round(5) mod 4 + 1 = 2.
      {100, {2, 3, 4, 2, 3, 4, 2}},
      // Ten frames a call: 11 -> 4, 14 -> 3, 13 -> 2, 12 -> 1, 11 -> 4.
      {1000, {4, 3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameTimeMs);
    Frame.FrameTimeMs = c.frameTimeMs;
    // The position carries over from call to call, so each case needs a fresh animation that
    // starts at 1.
    GrhAnim anim;
    SetGrhAnimation(anim, 5, 1);
    EXPECT_EQ(anim.Running, 1);
    EXPECT_EQ(anim.LoopsLeft, -1);
    std::vector<int> drawn;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      // The position is advanced before the frame is chosen, which is why the first call at 100 ms
      // already shows frame 2.
      QueueAnimatedGraphic(anim, 0, 0, false, kWhite, true, 0);
      drawn.push_back(LastFrameDrawn());
    }
    EXPECT_EQ(drawn, c.frames);
  }
}

TEST_F(GraphicTable, LoopsLeftStopsOnTheThirdWrapAndHolds) {
  ASSERT_TRUE(ParseGraphicIndex(Table().Bytes()));
  Frame.FrameTimeMs = 100;
  GrhAnim anim;
  SetGrhAnimation(anim, 5, 1);
  // Has to come after SetGrhAnimation, which sets -1 for a running animation. The wraps take it
  // from 2 to 1 and from 1 to 0; the next one finds 0 and stops.
  anim.LoopsLeft = 2;
  std::vector<int> drawn;
  // Two calls more than the stop needs, to show that the stopped animation keeps drawing frame 2
  // and neither vanishes nor moves on.
  for (int i = 0; i < 12; ++i) {
    QueueAnimatedGraphic(anim, 0, 0, false, kWhite, true, 0);
    drawn.push_back(LastFrameDrawn());
  }
  // Wraps after calls 4, 7 and 10; the third stops it on frame 2.
  EXPECT_EQ(drawn, (std::vector<int>{2, 3, 4, 2, 3, 4, 2, 3, 4, 2, 2, 2}));
  EXPECT_EQ(anim.Running, 0);
  EXPECT_EQ(anim.LoopsLeft, 0);
}

TEST_F(GraphicTable, SetGrhAnimationRules) {
  ASSERT_TRUE(ParseGraphicIndex(Table().Bytes()));
  struct Case {
    int32_t grh;
    // For 1 and 2 the entry has a say: graphic 1 has one frame and stays stopped, graphic 5 runs.
    // A 0 stops it with no loops, and 3 is stored unchanged.
    int16_t started;
    uint8_t running;
    int16_t loops;
  };
  const Case cases[] = {
      {1, 1, 0, 0},                                              // one frame never runs
      {1, 2, 0, 0}, {5, 2, 1, -1}, {5, 0, 0, 0}, {5, 3, 3, -1},  // 3: frozen but "not stopped"
  };
  for (const Case& c : cases) {
    GrhAnim anim;
    // A value that is neither the default nor a valid start, so the reset to 1 can be seen.
    anim.FramePos = 3.5f;
    SetGrhAnimation(anim, c.grh, c.started);
    EXPECT_EQ(anim.GrhIndex, c.grh);
    EXPECT_EQ(anim.Running, c.running) << c.grh << " " << c.started;
    EXPECT_EQ(anim.LoopsLeft, c.loops) << c.grh << " " << c.started;
    EXPECT_EQ(anim.FramePos, 1.0f);
    EXPECT_EQ(anim.Duration, GrhTable(c.grh).Duration);
  }
  // Outside the table only the number is stored.
  GrhAnim anim;
  anim.FramePos = 3.5f;
  // 11 is one past the count, so there is no entry to take a duration or frame count from and the
  // old position survives.
  SetGrhAnimation(anim, 11, 1);
  EXPECT_EQ(anim.GrhIndex, 11);
  EXPECT_EQ(anim.FramePos, 3.5f);
}

TEST_F(GraphicTable, CentringAndRangeChecks) {
  ASSERT_TRUE(ParseGraphicIndex(Table().Bytes()));
  device_.ClearCalls();
  // A graphic larger than a tile is centred across the tile and stands on its bottom edge. For 64
  // x 96 at (100, 200), x = 100 - 32 + 16 = 84 and y = 200 - 96 + 32 = 136.
  QueueGraphicFirstFrame(6, 100, 200, true, kWhite, 0, false);
  QuadBatch.Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].vertices[1].position.x, 84);  // top-left
  EXPECT_EQ(Draws()[0].vertices[1].position.y, 136);
  EXPECT_EQ(Draws()[0].vertices[2].position.x, 148);  // bottom-right
  EXPECT_EQ(Draws()[0].vertices[2].position.y, 232);

  GrhAnim big;
  SetGrhAnimation(big, 6, 0);
  device_.ClearCalls();
  // The same still drawn by the animated path must land on the same spot as the first-frame path
  // above.
  QueueAnimatedGraphic(big, 100, 200, true, kWhite, true, 0);
  QuadBatch.Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].vertices[1].position.x, 84);
  EXPECT_EQ(Draws()[0].vertices[1].position.y, 136);

  // The last number (= count) draws; -1 and count + 1 do not.
  for (int32_t n : {10, -1, 11, 0}) {
    SCOPED_TRACE(n);
    device_.ClearCalls();
    GrhAnim a;
    SetGrhAnimation(a, n, 0);
    // Set by hand so that the draw call meets the number itself, whatever SetGrhAnimation does
    // with one outside the table.
    a.GrhIndex = n;
    QueueAnimatedGraphic(a, 0, 0, false, kWhite, true, 0);
    QueueGraphicFirstFrame(n, 0, 0, false, kWhite, 0, false);
    QuadBatch.Flush();
    size_t quads = 0;
    // Counts quads and not draws, since the batch may join both quads into one draw call. Graphic
    // 10 gives two quads, one from each function.
    for (const gfx::Call& d : Draws()) quads += d.vertices.size() / 4;
    EXPECT_EQ(quads, n == 10 ? 2u : 0u);
  }
}

TEST_F(GraphicTable, TextureRectHasNoExtraTexelAndMissingTextureChangesNothing) {
  device_.ClearCalls();
  QueueTextureRect(100, 5, 6, 32, 64, 32, 16, kWhite, 0, false, 0);  // Height 32, Width 64
  QuadBatch.Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const auto draws = Draws();
  const auto& v = draws[0].vertices;
  EXPECT_EQ(v[1].position.x, 5);
  EXPECT_EQ(v[1].position.y, 6);
  EXPECT_EQ(v[2].position.x, 69);      // width 64
  EXPECT_EQ(v[2].position.y, 38);      // height 32
  EXPECT_EQ(v[1].tex_coord.x, 0.25f);  // 32 / 128
  EXPECT_EQ(v[1].tex_coord.y, 0.25f);  // 16 / 64
  EXPECT_EQ(v[2].tex_coord.x, 0.75f);  // (32 + 64) / 128, no extra texel
  EXPECT_EQ(v[2].tex_coord.y, 0.75f);  // (16 + 32) / 64

  const int bound = QuadBatch.BoundTextureId();
  device_.ClearCalls();
  // Texture 555 is not in the archive. The alpha flag and byte differ from the earlier call's
  // false and 0, so any state set before the texture lookup failed would show up below and would
  // leak into later quads.
  QueueTextureRect(555, 0, 0, 8, 8, 0, 0, kWhite, 0, true, 9);
  QuadBatch.Flush();
  EXPECT_TRUE(Draws().empty());
  EXPECT_FALSE(QuadBatch.IsAlpha());
  EXPECT_EQ(QuadBatch.AlphaByte(), 0);
  EXPECT_EQ(QuadBatch.BoundTextureId(), bound);
}

TEST(ColourHelpers, Table) {
  ColorArray c{};
  SetColorArray(c, 0x12345678);
  EXPECT_EQ(c, (ColorArray{0x12345678, 0x12345678, 0x12345678, 0x12345678}));
  // Four different bytes, so two swapped channels cannot pass unnoticed.
  const ArgbParts p = SplitColor(0x80FF4001);
  EXPECT_EQ(p.A, 0x80);
  EXPECT_EQ(p.R, 0xFF);
  EXPECT_EQ(p.G, 0x40);
  EXPECT_EQ(p.B, 0x01);
  ClientOptions.UsarAlpha = true;
  // 150 is 0x96 and replaces the 0x11 of the first corner's colour; the other corners are 0 and
  // play no part. With UsarAlpha off, the 150 is ignored and the result is fully opaque.
  EXPECT_EQ(ColorWithAlpha(ColorArray{0x11223344, 0, 0, 0}, 150), 0x96223344u);
  ClientOptions.UsarAlpha = false;
  EXPECT_EQ(ColorWithAlpha(ColorArray{0x11223344, 0, 0, 0}, 150), 0xFF223344u);
  EXPECT_EQ(ClampByte(-5), 0);
  EXPECT_EQ(ClampByte(0), 0);
  EXPECT_EQ(ClampByte(255), 255);
  EXPECT_EQ(ClampByte(256), 255);
  EXPECT_EQ(ClampByte(100000), 255);
  EXPECT_EQ(ClampByte(17), 17);
}

}  // namespace
