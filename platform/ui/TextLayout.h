// Laying text out in lines: breaks at line breaks and word wrapping at a width.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Fonts.h"

namespace ui {

// One line of laid-out text: the characters [start, start + length) of the text.
struct TextLine {
  int start = 0;
  int length = 0;
  bool operator==(const TextLine&) const = default;
};
// Lines of text: broken at its line breaks (as SplitLines), and between words wherever a line
// would grow wider than `width`; `measure(start, length)` gives a stretch's width. A word wider
// than the width is broken between characters, one character a line at least. Spaces at a
// wrap are dropped. A width of 0 or less wraps nothing.
std::vector<TextLine> WrapText(const std::string& text, int width,
                               const std::function<int(int start, int length)>& measure);
// The same for one font: the lines as strings.
std::vector<std::string> WrapLines(const Font& font, const std::string& text, int width);

}  // namespace ui
