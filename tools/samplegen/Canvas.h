// A picture being drawn by the generator: flat fills, frames, and solid (not anti-aliased)
// text from the DejaVu fonts, turned into BMP or PNG bytes at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"

namespace samplegen {

using ScreenLayout::Rect;

// A rectangle moved by (dx, dy), and one grown by `by` on every side.
inline Rect Offset(const Rect& r, int dx, int dy) {
  return {r.x + dx, r.y + dy, r.w, r.h};
}
inline Rect Grow(const Rect& r, int by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// A text a picture holds: the box its ink covers, in the picture's pixels, and the text.
struct DrawnText {
  Rect box;
  std::string text;
};

class Canvas {
 public:
  Canvas(int width, int height, uint32_t rgb);

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t At(int x, int y) const { return argb_[static_cast<size_t>(y * width_ + x)] & 0xFFFFFF; }
  void Set(int x, int y, uint32_t rgb);  // outside the picture: ignored
  void Fill(const Rect& r, uint32_t rgb);
  void Frame(const Rect& r, uint32_t rgb, int thickness = 2);
  // A filled button with a lighter frame and its caption centred in it.
  void Button(const Rect& r, uint32_t rgb, const std::string& caption);
  // Windows-1252 text with its top-left at (x, y); bold DejaVu Sans at `px` pixels.
  void Text(int x, int y, const std::string& text, uint32_t rgb, int px = 13);
  void TextCentred(const Rect& r, const std::string& text, uint32_t rgb, int px = 13);
  void TextRight(int right, int y, const std::string& text, uint32_t rgb, int px = 13);
  // The width in pixels of the text at that size.
  static int TextWidth(const std::string& text, int px = 13);
  // Filled shapes: an ellipse (a disc when rx == ry) and a triangle with its apex at (x, top)
  // widening to `halfBase` on each side at its base row `top + height - 1`.
  void Ellipse(int cx, int cy, int rx, int ry, uint32_t rgb);
  void Disc(int cx, int cy, int r, uint32_t rgb) { Ellipse(cx, cy, r, r, rgb); }
  void Triangle(int x, int top, int halfBase, int height, uint32_t rgb);
  // Copies another picture in at (x, y), its texts with it; with `keyed`, its pure black pixels
  // are left out.
  void Paste(int x, int y, const Canvas& other, bool keyed = false);
  // Every text drawn so far, so a check can tell where the picture's captions lie.
  const std::vector<DrawnText>& Texts() const { return texts_; }

  std::string Bmp24() const;  // bottom-up 24-bit
  std::string Png() const;    // opaque RGBA
  std::string Jpeg() const;   // quality 90; raises std::runtime_error when it cannot encode

 private:
  int width_;
  int height_;
  std::vector<uint32_t> argb_;
  std::vector<DrawnText> texts_;
};

// A colour a little lighter (step > 0) or darker, each channel kept in 1..254 so that it is never
// pure black nor pure white.
uint32_t Shade(uint32_t rgb, int step);

// The TrueType files of the bitmap fonts: DejaVu Sans and DejaVu Sans Bold.
std::string DejaVuPath(bool bold);

}  // namespace samplegen
