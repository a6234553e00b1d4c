// Text measurement through SDL2_ttf, for labels, wrapping and the drawing calls: exact sizes,
// each short text shaped once per face, and each character's box for quick upper estimates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Fonts.h"

namespace ui {

struct TextSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TextSize&, const TextSize&) = default;
};

// One character's box as SDL2_ttf places it: its left and right edges from the pen, and how far
// the pen moves on.
struct GlyphBox {
  int minX = 0;
  int maxX = 0;
  int advance = 0;
};

// The measures of one font file at one pixel size, found through TextMetrics::Face. It holds an
// SDL2_ttf handle of its own, opened once (the font cache may close and reopen its handles), and
// lives as long as the process, so a pointer to it may be kept.
class FaceMeasure {
 public:
  FaceMeasure(TTF_Font* handle, int height) : handle_(handle), height_(height) {}
  ~FaceMeasure();
  FaceMeasure(const FaceMeasure&) = delete;
  FaceMeasure& operator=(const FaceMeasure&) = delete;

  // The exact size of one line of Windows-1252 text, as TextMetrics::Measure gives it. Texts of
  // up to kRememberedLength bytes are shaped once and remembered (a newer text with the same
  // slot takes its place).
  TextSize Size(std::string_view text1252);
  int Width(std::string_view text1252) { return Size(text1252).width; }
  // A character's box (asked of SDL2_ttf once). NUL, where SDL2_ttf stops reading, has none.
  const GlyphBox& Glyph(uint8_t byte);
  int Height() const { return height_; }

  static constexpr size_t kRememberedLength = 256;
  static constexpr size_t kRememberedTexts = 4096;  // a power of two

 private:
  struct Remembered {
    bool used = false;
    std::string text;
    TextSize size;
  };
  TTF_Font* handle_;
  int height_;
  GlyphBox glyphs_[256];
  bool known_[256] = {};
  std::vector<Remembered> sizes_;
};

// A quick width of a stretch of text in one face: the pen moved by each character's advance,
// from the leftmost to the rightmost pixel any box or the pen reaches, as SDL2_ttf measures a
// line before kerning. Kerning only pulls pairs together, so this is the exact width or a few
// pixels more; callers that must agree with the drawing check the exact width where it matters.
class BoxEstimate {
 public:
  void Reset() { pen_ = minX_ = maxX_ = 0; }
  // The width with one more character.
  int With(const GlyphBox& g) const {
    const int right = std::max(maxX_, pen_ + g.maxX);
    return std::max(right, pen_ + g.advance) - std::min(minX_, pen_ + g.minX);
  }
  void Add(const GlyphBox& g) {
    minX_ = std::min(minX_, pen_ + g.minX);
    maxX_ = std::max(maxX_, pen_ + g.maxX);
    pen_ += g.advance;
  }
  int Width() const { return std::max(maxX_, pen_) - minX_; }

 private:
  int pen_ = 0, minX_ = 0, maxX_ = 0;
};

struct TextMetrics {
  // The size of one line of Windows-1252 text (converted to UTF-8 for TTF_SizeUTF8); a line
  // break is measured as a character, so callers split lines first. {0, 0} without a font.
  static TextSize Measure(const Font& font, std::string_view text1252);
  static int TextWidth(const Font& font, std::string_view text1252) {
    return Measure(font, text1252).width;
  }
  // The height of a line of text (TTF_FontHeight); 0 without a font.
  static int TextHeight(const Font& font);
  // The distance between baselines of two lines (TTF_FontLineSkip); 0 without a font.
  static int LineSkip(const Font& font);
  // Pixels from the top of a line to its baseline (TTF_FontAscent), where underlines go.
  static int Ascent(const Font& font);
  // The measures of the font's file at its size; nullptr without a font.
  static FaceMeasure* Face(const Font& font);
  // How many texts SDL2_ttf has shaped to measure them since the process started: a measure
  // repeated, or one the wrapping could answer from the boxes, adds nothing.
  static uint64_t ShapedCount();
};

}  // namespace ui
