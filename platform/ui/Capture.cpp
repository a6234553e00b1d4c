// The 24-bit capture image and the renderer read-back.
#include "platform/ui/Capture.h"

#include <SDL_render.h>

namespace ui {

// Holds an image as one flat byte vector and fills it from packed pixels or a renderer. Pixel
// access, conversion and read-back all rely on the vector being exactly width * height * 3 bytes,
// which this constructor sets up; a refused size leaves an image of 0 by 0 with no bytes.
Rgb24Image::Rgb24Image(int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  bytes_.assign(static_cast<size_t>(width) * height * 3, 0);
}

Rgb24Image::Rgb Rgb24Image::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Rgb{};
  const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
  return Rgb{bytes_[at], bytes_[at + 1], bytes_[at + 2]};
}

void Rgb24Image::SetPixel(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
  bytes_[at] = c.r;
  bytes_[at + 1] = c.g;
  bytes_[at + 2] = c.b;
}

Rgb24Image Rgb24Image::FromArgb(int width, int height, const std::vector<uint32_t>& argb) {
  // The loop below writes three bytes a pixel unchecked, so the count must match first.
  if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * height) {
    return Rgb24Image{};
  }
  Rgb24Image image(width, height);
  uint8_t* out = image.bytes_.data();
  for (uint32_t p : argb) {
    *out++ = static_cast<uint8_t>(p >> 16);
    *out++ = static_cast<uint8_t>(p >> 8);
    *out++ = static_cast<uint8_t>(p);
  }
  return image;
}

Rgb24Image ReadRendererPixels(SDL_Renderer* renderer, const CaptureRect& rect) {
  if (renderer == nullptr || rect.w <= 0 || rect.h <= 0) return Rgb24Image{};
  Rgb24Image image(rect.w, rect.h);
  const SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
  if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGB24, image.MutableBytes().data(),
                           image.Stride()) != 0) {
    // A failed read may have filled part of the buffer, so the image is dropped whole.
    return Rgb24Image{};
  }
  return image;
}

}  // namespace ui
