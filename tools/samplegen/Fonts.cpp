// The two bitmap fonts, rendered glyph by glyph from DejaVu with SDL2_ttf in solid mode (no
// grey fringes, which would stay opaque after the black key), and their descriptors.
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/runtime/Cp1252.h"
#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using FontHandle = std::unique_ptr<TTF_Font, FontCloser>;
struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Starts SDL_ttf on the first call and leaves it running. A failed start or a font that will not
// open throws, so callers get a non-null handle, which closes the font when it goes.
FontHandle OpenGlyphFont(bool bold) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  }
  FontHandle font(
      TTF_OpenFont(DejaVuPath(bold).c_str(), bold ? kBoldFontPixelSize : kFontPixelSize));
  if (!font) throw std::runtime_error(std::string("font: ") + TTF_GetError());
  // Metrics and drawing both come through here, so the widths are measured under the same hinting
  // as the ink.
  TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
  return font;
}

constexpr int kCellsPerRow = kFontPictureWidth / kFontCell;

// The code point drawn for a byte, or 0 when the byte has no printable character.
char32_t Printable(int code) {
  if (code < kFontBase) return 0;
  const char32_t cp = cp1252::ToCodePoint(static_cast<uint8_t>(code));
  // The test is on the code point, not the byte: byte 0x80 is the euro sign, U+20AC, and passes,
  // while DEL and the C1 controls are refused.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return 0;
  return cp;
}

}  // namespace

// One advance per byte value, 256 in all; bytes without a glyph keep 0. The space has its width
// here although FontPicture draws nothing for it.
std::vector<uint8_t> FontAdvances(bool bold) {
  FontHandle font = OpenGlyphFont(bold);
  std::vector<uint8_t> widths(256, 0);
  for (int code = kFontBase; code < 256; ++code) {
    const char32_t cp = Printable(code);
    if (cp == 0 || !TTF_GlyphIsProvided32(font.get(), cp)) continue;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font.get(), cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    // Without the lower bound a negative advance would wrap in the cast, -1 becoming 255.
    widths[static_cast<size_t>(code)] = static_cast<uint8_t>(std::clamp(advance, 0, kFontCell));
  }
  return widths;
}

Rect BitmapTextBox(int x, int y, const std::string& text, bool bold) {
  // Measured once, on the first call; index 0 is regular and 1 is bold.
  static const std::vector<uint8_t> advances[2] = {FontAdvances(false), FontAdvances(true)};
  static const int height[2] = {TTF_FontHeight(OpenGlyphFont(false).get()),
                                TTF_FontHeight(OpenGlyphFont(true).get())};
  int width = 0;
  // Read as unsigned, since a byte above 0x7F could otherwise be a negative index.
  for (unsigned char b : text) width += advances[bold ? 1 : 0][b];
  return {x, y, width + 1, height[bold ? 1 : 0] + 1};
}

std::string FontPicture(bool bold) {
  FontHandle font = OpenGlyphFont(bold);
  Canvas picture(kFontPictureWidth, kFontPictureHeight, palette::kFontCell);
  const SDL_Color white{255, 255, 255, 255};
  for (int code = kFontBase; code < 256; ++code) {
    const char32_t cp = Printable(code);
    if (cp == 0 || cp == U' ' || !TTF_GlyphIsProvided32(font.get(), cp)) continue;
    std::unique_ptr<SDL_Surface, SurfaceFreer> glyph(
        TTF_RenderGlyph32_Solid(font.get(), cp, white));
    if (!glyph) continue;
    // Cells run left to right, then down: code kFontBase + kCellsPerRow lands in column 0 of the
    // second row.
    const int cellX = ((code - kFontBase) % kCellsPerRow) * kFontCell;
    const int cellY = ((code - kFontBase) / kCellsPerRow) * kFontCell;
    // A solid rendering is 8-bit: index 0 is the background. Ink outside the cell is cut.
    const auto* pixels = static_cast<const uint8_t*>(glyph->pixels);
    for (int y = 0; y < std::min(glyph->h, kFontCell); ++y) {
      for (int x = 0; x < std::min(glyph->w, kFontCell); ++x) {
        // Rows are pitch bytes apart, which can exceed the glyph's width.
        if (pixels[y * glyph->pitch + x] != 0) {
          picture.Set(cellX + x, cellY + y, palette::kFontInk);
        }
      }
    }
  }
  return picture.Bmp24();
}

// The layout is 16 bytes of sizes, 1 of base character, 256 of advances and 6144 of table, 6417 in
// all.
std::string FontDescriptor(bool bold) {
  std::string out;
  // Low byte first whatever the host's order: 0x0200 goes out as 00 02 00 00.
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  le32(kFontPictureWidth);
  le32(kFontPictureHeight);
  le32(kFontCell);
  le32(kFontCell);
  out.push_back(static_cast<char>(kFontBase));
  for (uint8_t w : FontAdvances(bold)) out.push_back(static_cast<char>(w));
  out.append(256 * 24, '\0');  // the glyph table, rebuilt by the loader
  return out;
}

}  // namespace samplegen
