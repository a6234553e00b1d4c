// What a control that draws itself draws with: fills, frames, lines and text in window pixels,
// clipped to the op's clip, and the classic shapes built from them.
#pragma once

#include <string_view>

#include "platform/ui/Colors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"

namespace ui {

// The scroll-bar track: the average of the classic dither.
inline constexpr ColorRef kScrollTrack = 233 | 231 << 8 | 227 << 16;

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void FillRect(const Rect& r, ColorRef color) = 0;
  // A 1-pixel outline inside r.
  virtual void FrameRect(const Rect& r, ColorRef color) = 0;
  // One line of text with its top-left at (x, y); returns its width.
  virtual int DrawText(const Font& font, ColorRef color, std::string_view text, int x, int y) = 0;
  // Further drawing is clipped to r within the op's clip; an empty optional clip resets it.
  virtual void ClipTo(const Rect& r) = 0;
  virtual void ResetClip() = 0;

  // A dotted rectangle: every other pixel of the outline black, starting at its top-left.
  void FocusRect(const Rect& r);
  // A filled triangle pointing down, up, left or right, centred in `box`: `base` pixels across
  // its base and `height` towards its point.
  enum class Pointing { Down, Up, Left, Right };
  void Triangle(const Rect& box, Pointing dir, int base, int height, ColorRef color);
  // A line under character `at` of `text` drawn at (x, y).
  void Underline(const Font& font, ColorRef color, std::string_view text, int at, int x, int y);
  // The classic box of check boxes and check-style list rows: 13 x 13 white, button-shadow
  // frame, a tick within its inner 7 x 7.
  void CheckMark(int x, int y, bool ticked, ColorRef tickColor);
};

}  // namespace ui
