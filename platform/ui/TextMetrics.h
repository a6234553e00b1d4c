// Text measurement through SDL2_ttf, for labels, wrapping and the drawing calls.
#pragma once

#include <string_view>

#include "platform/ui/Fonts.h"

namespace ui {

struct TextSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const TextSize&, const TextSize&) = default;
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
};

}  // namespace ui
