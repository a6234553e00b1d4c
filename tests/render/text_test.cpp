// Bitmap fonts: descriptors and their faults, glyph cells, line layout, centring and shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/FileError.h"
#include "client/engine/Mod_TileEngine.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/GraphicsWriters.h"

namespace {

using namespace Mod_TileEngine;
using testsupport::ArchiveWriter;
using testsupport::FontDescriptorBytes;
using testsupport::FontGeometry;

// Base 32, 16 x 16 cells in a 256 x 128 picture: 16 cells a row, 8 rows, codes 32..159.
FontGeometry Geometry() {
  // The widths differ from letter to letter so that a pen position shows which glyphs were passed.
  // CR, LF and code 5 have widths too although none of them is drawn, because they still count in
  // the pen's advance or in the width of a text.
  FontGeometry g;
  g.charWidth['A'] = 10;
  g.charWidth['B'] = 12;
  g.charWidth['C'] = 7;
  g.charWidth['\r'] = 3;
  g.charWidth['\n'] = 5;
  g.charWidth[5] = 9;
  return g;
}

// Goes through the descriptor's bytes instead of filling the font by hand, so the values derived
// by the parser are the ones under test.
BitmapFont Parsed(const FontGeometry& g) {
  BitmapFont f;
  ParseFontDescriptor(FontDescriptorBytes(g), f);
  return f;
}

TEST(FontDescriptor, DerivedValuesAndGlyphCells) {
  const BitmapFont f = Parsed(Geometry());
  EXPECT_EQ(f.CellsPerRow, 16);
  // The line height is the cell height less 4: 16 - 4 = 12. Lines therefore sit closer together
  // than the cells are high.
  EXPECT_EQ(f.LineHeight, 12);
  // One cell as a fraction of the picture: 16 / 256 across and 16 / 128 down.
  EXPECT_EQ(f.ColFactor, 0.0625f);
  EXPECT_EQ(f.RowFactor, 0.125f);
  EXPECT_EQ(f.BaseCharOffset, 32);
  // 'A' = 65: cell 33, row 2, column 1.
  const GlyphRect& a = f.Glyphs['A'];
  EXPECT_EQ(a.u1, 0.0625f);
  EXPECT_EQ(a.u2, 0.125f);
  EXPECT_EQ(a.v1, 0.25f);
  EXPECT_EQ(a.v2, 0.375f);
  EXPECT_EQ(a.width, 16);
  EXPECT_EQ(a.height, 16);
  EXPECT_TRUE(a.inside);
  // 159: the last cell of the last full row; 160 would be row 8, past the picture.
  EXPECT_TRUE(f.Glyphs[159].inside);
  EXPECT_EQ(f.Glyphs[159].v2, 1.0f);
  EXPECT_EQ(f.Glyphs[159].u2, 1.0f);
  EXPECT_FALSE(f.Glyphs[160].inside);
  EXPECT_FALSE(f.Glyphs[31].inside);
  EXPECT_FALSE(f.Glyphs[5].inside);
}

TEST(FontDescriptor, ShortAndLongFormsLoadAlike) {
  FontGeometry with = Geometry();
  with.glyphRecords = true;
  ASSERT_EQ(FontDescriptorBytes(Geometry()).size(), 273u);
  // The long form adds 6417 - 273 = 6144 bytes, which is 24 for each of the 256 codes. Both forms
  // have to be accepted and give the same font.
  ASSERT_EQ(FontDescriptorBytes(with).size(), 6417u);
  const BitmapFont a = Parsed(Geometry());
  const BitmapFont b = Parsed(with);
  EXPECT_EQ(a.CharWidth, b.CharWidth);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.Glyphs[i].u1, b.Glyphs[i].u1);
    EXPECT_EQ(a.Glyphs[i].v1, b.Glyphs[i].v1);
    EXPECT_EQ(a.Glyphs[i].u2, b.Glyphs[i].u2);
    EXPECT_EQ(a.Glyphs[i].v2, b.Glyphs[i].v2);
    EXPECT_EQ(a.Glyphs[i].width, b.Glyphs[i].width);
    EXPECT_EQ(a.Glyphs[i].inside, b.Glyphs[i].inside);
  }
}

TEST(FontDescriptor, BadDescriptorsRaise) {
  struct Case {
    const char* name;
    void (*edit)(FontGeometry&);
    int error;
  };
  // Error 11 is a division by zero: 256 / 257 and 256 / -300 both cut to 0 cells a row, which is
  // then divided by. Error 6 is an overflow of the line height, which must fit 0..255: cell height
  // 3 gives -1 and 260 gives 256, while 4 and 259 give 0 and 255 and pass.
  const Case cases[] = {
      {"cell width 0", [](FontGeometry& g) { g.cellWidth = 0; }, 11},
      {"bitmap width 0", [](FontGeometry& g) { g.bitmapWidth = 0; }, 11},
      {"bitmap height 0", [](FontGeometry& g) { g.bitmapHeight = 0; }, 11},
      {"cell wider than the picture", [](FontGeometry& g) { g.cellWidth = 257; }, 11},
      {"picture narrower than a cell of other sign", [](FontGeometry& g) { g.cellWidth = -300; },
       11},
      {"cell height 3", [](FontGeometry& g) { g.cellHeight = 3; }, 6},
      {"cell height 260", [](FontGeometry& g) { g.cellHeight = 260; }, 6},
      {"cell height 4", [](FontGeometry& g) { g.cellHeight = 4; }, 0},
      {"cell height 259", [](FontGeometry& g) { g.cellHeight = 259; }, 0},
  };
  for (const Case& c : cases) {
    FontGeometry g = Geometry();
    // Each case spoils one field of a valid geometry, so the error can only come from that field.
    c.edit(g);
    BitmapFont f;
    EXPECT_EQ(testsupport::RaisedError([&] { ParseFontDescriptor(FontDescriptorBytes(g), f); }),
              c.error)
        << c.name;
  }
  const std::string bytes = FontDescriptorBytes(Geometry());
  BitmapFont f;
  // The short form has 273 bytes, so one byte fewer already counts as reading past the end.
  EXPECT_EQ(testsupport::RaisedError([&] { ParseFontDescriptor(bytes.substr(0, 272), f); }), 62);
}

class Text : public rendertest::RecordingEngine {
 protected:
  // The texture only has to exist and have the right size, since these tests look at vertices and
  // not at pixels; its picture is blank. Clearing the calls keeps its creation out of the record.
  void SetUp() override {
    font_ = Parsed(Geometry());
    font_.Texture = *device_.CreateTextureFromArgb(256, 128, std::vector<uint32_t>(256 * 128));
    device_.ClearCalls();
  }
  // Top-left corner and colour of every quad drawn, in order.
  struct Quad {
    float x, y;
    Uint8 r, g, b, a;
    float u1, v1;
  };
  // Flushes first, then gathers every draw recorded since the last ClearCalls. It clears nothing
  // itself, so a second call in the same test returns the earlier quads again.
  std::vector<Quad> Quads() {
    QuadBatch.Flush();
    std::vector<Quad> out;
    for (const gfx::Call& d : Draws()) {
      for (size_t q = 0; q + 3 < d.vertices.size(); q += 4) {
        // Four vertices make a quad, and the second of them is its top-left corner.
        const SDL_Vertex& v = d.vertices[q + 1];
        out.push_back({v.position.x, v.position.y, v.color.r, v.color.g, v.color.b, v.color.a,
                       v.tex_coord.x, v.tex_coord.y});
      }
    }
    return out;
  }
  BitmapFont font_;
};

TEST_F(Text, CentredLinesShareTheirStartAndEmptyLinesCount) {
  // Width of "AB\r\n\r\nC" = 10 + 12 + 3 + 5 + 3 + 5 + 7 = 45; half rounds to even: 22.
  EXPECT_EQ(BitmapTextWidth(font_, "AB\r\n\r\nC"), 45);
  // One start serves all lines: 100 - 22 = 78, where 22 comes from the width of the whole text,
  // line breaks included, and not of each line.
  DrawBitmapText(font_, "AB\r\n\r\nC", 100, 50, 0xFFFFFFFF, true);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].x, 78);
  EXPECT_EQ(q[0].y, 50);
  EXPECT_EQ(q[1].x, 88);  // pen advanced by A's 10
  EXPECT_EQ(q[2].x, 78);
  // The empty line between the two breaks takes up its height as well, so C stands two lines down.
  EXPECT_EQ(q[2].y, 50 + 2 * 12);
}

TEST_F(Text, GlyphsOutsideThePictureAreSkippedButAdvanceThePen) {
  // 5 is below the base, 160 past the last row; 159 is in the last full row.
  DrawBitmapText(font_,
                 std::string("\x05"
                             "A\xA0"
                             "A\x9F",
                             5),
                 0, 0, 0xFFFFFFFF, false);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].x, 9);            // after CharWidth(5)
  EXPECT_EQ(q[1].x, 9 + 10 + 10);  // after 'A' and the skipped 160
  EXPECT_EQ(q[2].x, 39);
  // Code 159 is cell 127, which is row 7, column 15: 15 / 16 = 0.9375 and 7 / 8 = 0.875.
  EXPECT_EQ(q[2].u1, 0.9375f);
  EXPECT_EQ(q[2].v1, 0.875f);
}

TEST_F(Text, LoneLineFeedIsAGlyphAndCrLfSplits) {
  // A lone LF (code 10, below the base) is not a line break: it only advances the pen.
  DrawBitmapText(font_, "A\nB", 0, 0, 0xFFFFFFFF, false);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  // 10 for 'A' plus 5 for the line feed.
  EXPECT_EQ(q[1].x, 15);
  EXPECT_EQ(q[1].y, 0);
}

TEST_F(Text, ShadowComesFirstOffsetAndDark) {
  // DrawShadowedText picks its font by number from the shared table, so the test's font has to be
  // placed there first.
  BitmapFonts(1) = font_;
  DrawShadowedText(50, 60, "AB", 0xFF20A0FF, 100, false, 1, 1);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 4u);
  // The shadow lies 2 to the left and 1 above the text. Its quads come first so that the text is
  // painted over it.
  EXPECT_EQ(q[0].x, 48);
  EXPECT_EQ(q[0].y, 59);
  EXPECT_EQ(q[1].x, 58);
  for (int i : {0, 1}) {
    // The shadow's colour is fixed and opaque; nothing of the text's own colour goes into it.
    EXPECT_EQ(q[i].r, 1);
    EXPECT_EQ(q[i].g, 1);
    EXPECT_EQ(q[i].b, 0);
    EXPECT_EQ(q[i].a, 255);
  }
  EXPECT_EQ(q[2].x, 50);
  EXPECT_EQ(q[2].y, 60);
  EXPECT_EQ(q[2].r, 0x20);
  EXPECT_EQ(q[2].g, 0xA0);
  EXPECT_EQ(q[2].a, 255);  // Alpha 100 is not applied
  DrawShadowedText(0, 0, "A", 0xFFFFFFFF, 255, false, 0, 1);
  // Four quads from the call before plus this one 'A'.
  EXPECT_EQ(Quads().size(), 5u);  // no shadow with Shadow 0
}

TEST_F(Text, AlphaTextUsesFontTwoAndReplacesTheAlpha) {
  BitmapFonts(2) = font_;
  DrawTextWithAlpha(0, 0, "A", 0xFF112233, 64, false);
  // An alpha of 255 leaves the colour's own alpha byte in place, so 0x10 survives, while the 64
  // above replaced 0xFF.
  DrawTextWithAlpha(0, 0, "A", 0x10112233, 255, false);
  const auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].a, 64);
  EXPECT_EQ(q[0].r, 0x11);
  EXPECT_EQ(q[1].a, 0x10);
}

TEST_F(Text, WidthAbove32767Raises) {
  // Each 'A' is 10 wide: 3277 of them make 32770, past the 16-bit limit, and 3276 make 32760,
  // which still fits.
  EXPECT_EQ(testsupport::RaisedError([&] { BitmapTextWidth(font_, std::string(3277, 'A')); }), 6);
  EXPECT_EQ(BitmapTextWidth(font_, std::string(3276, 'A')), 32760);
  EXPECT_EQ(BitmapTextWidth(font_, ""), 0);
}

TEST_F(Text, LoadFontsFromTheArchives) {
  FontGeometry bold = Geometry();
  // A different base from the normal font, so loading one descriptor into the other's slot would
  // be noticed.
  bold.baseChar = 0;
  ArchiveWriter inits;
  inits.Add("f_d.dat", FontDescriptorBytes(Geometry())).Add("f_b_d.dat", FontDescriptorBytes(bold));
  WriteInits(inits);
  ArchiveWriter ui;
  ui.Add("f.bmp", testsupport::FontPictureBmp(Geometry(), 0xFFFFFF))
      .Add("f_b.bmp", testsupport::FontPictureBmp(bold, 0x00FF00));
  WriteInterface(ui);
  LoadFonts();
  ASSERT_TRUE(BitmapFonts(1).Texture && BitmapFonts(2).Texture);
  EXPECT_EQ(BitmapFonts(1).Texture->width, 256);
  EXPECT_EQ(BitmapFonts(1).BaseCharOffset, 32);
  EXPECT_EQ(BitmapFonts(2).BaseCharOffset, 0);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(Text, CorruptPictureGivesTheMessageOnce) {
  ArchiveWriter ui;
  ui.Add("f.bmp", "corrupt").Add("f_b.bmp", "corrupt too");
  WriteInterface(ui);
  LoadFontTextures();
  // Both pictures are bad, yet the player sees one box and not one for each font.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt, "Error en la textura utilizada de DirectX 8");
  EXPECT_EQ(boxes_.boxes()[0].flags, 16);
  EXPECT_FALSE(BitmapFonts(1).Texture);
  // A missing descriptor is an error for start-up to log.
  EXPECT_EQ(testsupport::RaisedError([] { LoadNormalFont(); }), 53);
}

TEST_F(Text, ADescriptorThatCannotBeReadIsNamedWithWhatWasWrong) {
  struct Case {
    const char* what;
    std::string normal;  // "" leaves "f_d.dat" out
    int number;
    const char* description;
  };
  FontGeometry narrow = Geometry();
  // 8 / 16 cuts to 0 cells a row, which leads to the division by zero expected below.
  narrow.bitmapWidth = 8;  // narrower than one cell
  const Case cases[] = {
      {"missing", "", 53, "File not found: f_d.dat (GRAFICOS/INITs.WZKR): no esta en el archivo"},
      {"cut short", FontDescriptorBytes(Geometry()).substr(0, 100), 62,
       "Input past end of file: f_d.dat (GRAFICOS/INITs.WZKR): tiene 100 bytes y no 273"},
      {"no cell fits", FontDescriptorBytes(narrow), 11,
       "Division by zero: f_d.dat (GRAFICOS/INITs.WZKR): imagen de 8 x 128, celdas de 16 x 16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveWriter inits;
    // The bold font's descriptor is always there, so the archive itself can be read and the fault
    // lies with "f_d.dat" alone.
    inits.Add("f_b_d.dat", FontDescriptorBytes(Geometry()));
    if (!c.normal.empty()) inits.Add("f_d.dat", c.normal);
    WriteInits(inits);
    try {
      LoadNormalFont();
      // Without this, a load that raised nothing would skip the catch block and the case would
      // pass unchecked.
      ADD_FAILURE() << "nothing raised";
    } catch (const FileError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.file(), "f_d.dat");
      EXPECT_EQ(e.description(), c.description);
    }
  }
}

}  // namespace
