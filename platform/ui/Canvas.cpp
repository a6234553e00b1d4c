// The shapes the self-drawing controls share, built from fills.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <string>

#include "platform/ui/TextMetrics.h"

namespace ui {

void Canvas::FocusRect(const Rect& r) {
  if (r.Empty()) return;
  // Walk the outline clockwise from the top-left, a pixel every other step.
  int step = 0;
  auto dot = [&](int x, int y) {
    if (step++ % 2 == 0) FillRect({x, y, 1, 1}, 0);
  };
  for (int x = r.x; x < r.x + r.w; ++x) dot(x, r.y);
  for (int y = r.y + 1; y < r.y + r.h; ++y) dot(r.x + r.w - 1, y);
  if (r.h > 1)
    for (int x = r.x + r.w - 2; x >= r.x; --x) dot(x, r.y + r.h - 1);
  if (r.w > 1)
    for (int y = r.y + r.h - 2; y > r.y; --y) dot(r.x, y);
}

void Canvas::Triangle(const Rect& box, Pointing dir, int base, int height, ColorRef color) {
  const bool vertical = dir == Pointing::Down || dir == Pointing::Up;
  const int w = vertical ? base : height, h = vertical ? height : base;
  const int x0 = box.x + (box.w - w) / 2, y0 = box.y + (box.h - h) / 2;
  for (int i = 0; i < height; ++i) {
    // Row i from the base: the base shrinks by one pixel on each side per step.
    const int len = std::max(1, base - 2 * i);
    const int off = (base - len) / 2;
    switch (dir) {
      case Pointing::Down:
        FillRect({x0 + off, y0 + i, len, 1}, color);
        break;
      case Pointing::Up:
        FillRect({x0 + off, y0 + h - 1 - i, len, 1}, color);
        break;
      case Pointing::Right:
        FillRect({x0 + i, y0 + off, 1, len}, color);
        break;
      case Pointing::Left:
        FillRect({x0 + w - 1 - i, y0 + off, 1, len}, color);
        break;
    }
  }
}

void Canvas::Underline(const Font& font, ColorRef color, std::string_view text, int at, int x,
                       int y) {
  if (at < 0 || at >= static_cast<int>(text.size())) return;
  const int from = TextMetrics::TextWidth(font, text.substr(0, static_cast<size_t>(at)));
  const int width = TextMetrics::TextWidth(font, text.substr(static_cast<size_t>(at), 1));
  FillRect({x + from, y + TextMetrics::Ascent(font) + 1, std::max(1, width), 1}, color);
}

void Canvas::CheckMark(int x, int y, bool ticked, ColorRef tickColor) {
  FillRect({x, y, 13, 13}, kSysWindow);
  FrameRect({x, y, 13, 13}, kSysButtonShadow);
  if (!ticked) return;
  // The classic tick in the box's inner 7 x 7: a short stroke down, a long one up, three
  // pixels thick, so a ticked box reads as "on" at a glance rather than as a filled square.
  static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int i = 0; i < 7; ++i) FillRect({x + 3 + i, y + 3 + kTop[i], 1, 3}, tickColor);
}

}  // namespace ui
