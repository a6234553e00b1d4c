// Points and rectangles in logical window pixels, and the twips conversion of layout tables.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool Empty() const { return w <= 0 || h <= 0; }
  Rect Intersect(const Rect& o) const {
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    const int r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
    return Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
  }
  Rect Offset(int dx, int dy) const { return Rect{x + dx, y + dy, w, h}; }
};

// Twips to pixels: 15 twips a pixel, halves to even (9960 -> 664).
int Twips(int twips);

// Colours are colour numbers as the program stores them: red in the low byte (r | g << 8 |
// b << 16). Negative numbers name system colours.
using ColorRef = int32_t;

}  // namespace ui
