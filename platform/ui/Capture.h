// Screen captures: the 24-bit RGB image a capture gives, and reading it from a renderer.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;

namespace ui {

// Top-down rows of R, G, B bytes, no padding (stride width * 3).
class Rgb24Image {
 public:
  Rgb24Image() = default;
  // A negative size counts as 0; every byte starts at 0 (black).
  Rgb24Image(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  int Stride() const { return width_ * 3; }

  struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
  };
  // Outside the image: black on read, nothing on write.
  Rgb Pixel(int x, int y) const;
  void SetPixel(int x, int y, Rgb c);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t>& MutableBytes() { return bytes_; }

  // From 0xAARRGGBB pixels (top-down, width * height of them; alpha dropped). A size that
  // does not match the pixel count gives an empty image.
  static Rgb24Image FromArgb(int width, int height, const std::vector<uint32_t>& argb);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> bytes_;
};

struct CaptureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Reads a rectangle of the renderer's current target (SDL_RenderReadPixels). An empty image
// when the read fails or the rectangle is empty.
Rgb24Image ReadRendererPixels(SDL_Renderer* renderer, const CaptureRect& rect);

}  // namespace ui
