// Flat drawing and solid TrueType text for the generated pictures.
#include "tools/samplegen/Canvas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "platform/ui/Jpeg.h"
#include "tests/support/Pictures.h"

namespace samplegen {
namespace {

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Fonts stay open for the process: the generator runs once per folder.
TTF_Font* CaptionFont(int px) {
  // One font per pixel size, owned by the map; callers get a borrowed pointer. An entry is added
  // only after its font has opened, so a failed size leaves nothing behind and is tried again on
  // the next call.
  static std::map<int, std::unique_ptr<TTF_Font, FontCloser>> fonts;
  auto found = fonts.find(px);
  if (found != fonts.end()) return found->second.get();
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  }
  TTF_Font* font = TTF_OpenFont(DejaVuPath(true).c_str(), px);
  if (font == nullptr) throw std::runtime_error(std::string("font: ") + TTF_GetError());
  TTF_SetFontHinting(font, TTF_HINTING_MONO);
  fonts.emplace(px, font);
  return font;
}

}  // namespace

// The path is fixed and not checked here; if the bold file is absent, CaptionFont throws when it
// first opens a size.
std::string DejaVuPath(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Canvas::Canvas(int width, int height, uint32_t rgb)
    : width_(width),
      height_(height),
      argb_(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u | rgb) {}

void Canvas::Set(int x, int y, uint32_t rgb) {
  // Clipping happens here, pixel by pixel, so the shapes, text and pastes built on Set may run
  // past any edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  argb_[static_cast<size_t>(y * width_ + x)] = 0xFF000000u | (rgb & 0xFFFFFF);
}

void Canvas::Fill(const Rect& r, uint32_t rgb) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) Set(x, y, rgb);
  }
}

// The bars grow inward from r's edges and overlap at the corners, which is harmless because each
// pixel is simply overwritten.
void Canvas::Frame(const Rect& r, uint32_t rgb, int thickness) {
  Fill({r.x, r.y, r.w, thickness}, rgb);
  Fill({r.x, r.y + r.h - thickness, r.w, thickness}, rgb);
  Fill({r.x, r.y, thickness, r.h}, rgb);
  Fill({r.x + r.w - thickness, r.y, thickness, r.h}, rgb);
}

void Canvas::Button(const Rect& r, uint32_t rgb, const std::string& caption) {
  Fill(r, rgb);
  // Each channel is capped before it is shifted back, so a bright one cannot carry into its
  // neighbour: 0xE0D020 gives 0xFFFF50.
  const uint32_t light = ((std::min(0xFFu, ((rgb >> 16) & 0xFF) + 0x30)) << 16) |
                         ((std::min(0xFFu, ((rgb >> 8) & 0xFF) + 0x30)) << 8) |
                         std::min(0xFFu, (rgb & 0xFF) + 0x30);
  Frame(r, light);
  if (!caption.empty()) TextCentred(r, caption, 0xF2F2F2);
}

void Canvas::Text(int x, int y, const std::string& text, uint32_t rgb, int px) {
  if (text.empty()) return;
  const SDL_Color white{255, 255, 255, 255};
  std::unique_ptr<SDL_Surface, SurfaceFreer> glyphs(
      TTF_RenderUTF8_Solid(CaptionFont(px), cp1252::ToUtf8(text).c_str(), white));
  if (!glyphs) throw std::runtime_error(std::string("text: ") + TTF_GetError());
  // A solid rendering is 8-bit: index 0 is the background, anything else is ink.
  const auto* pixels = static_cast<const uint8_t*>(glyphs->pixels);
  // The box starts inside out, so the first ink pixel sets all four sides, and right stays -1 when
  // there is no ink.
  int left = glyphs->w, top = glyphs->h, right = -1, bottom = -1;
  for (int gy = 0; gy < glyphs->h; ++gy) {
    for (int gx = 0; gx < glyphs->w; ++gx) {
      // Rows are stepped by pitch, since SDL may pad them beyond the surface's width.
      if (pixels[gy * glyphs->pitch + gx] == 0) continue;
      Set(x + gx, y + gy, rgb);
      left = std::min(left, gx);
      right = std::max(right, gx);
      top = std::min(top, gy);
      bottom = std::max(bottom, gy);
    }
  }
  // A text of blanks alone records nothing. The box comes from the glyphs, so it also counts ink
  // that Set clipped, and the text is kept in its Windows-1252 bytes.
  if (right >= 0) texts_.push_back({{x + left, y + top, right - left + 1, bottom - top + 1}, text});
}

void Canvas::TextCentred(const Rect& r, const std::string& text, uint32_t rgb, int px) {
  int w = 0;
  int h = 0;
  TTF_SizeUTF8(CaptionFont(px), cp1252::ToUtf8(text).c_str(), &w, &h);
  Text(r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, text, rgb, px);
}

// The column `right` is exclusive: with right 100 and a width of 30, the text starts at 70 and its
// last column is 99.
void Canvas::TextRight(int right, int y, const std::string& text, uint32_t rgb, int px) {
  Text(right - TextWidth(text, px), y, text, rgb, px);
}

int Canvas::TextWidth(const std::string& text, int px) {
  int w = 0;
  int h = 0;
  TTF_SizeUTF8(CaptionFont(px), cp1252::ToUtf8(text).c_str(), &w, &h);
  return w;
}

void Canvas::Ellipse(int cx, int cy, int rx, int ry, uint32_t rgb) {
  if (rx <= 0 || ry <= 0) return;
  // The ellipse equation is multiplied out to avoid division. The products need 64 bits: with both
  // radii at 300, a * b is 8,100,000,000.
  const int64_t a = int64_t{rx} * rx;
  const int64_t b = int64_t{ry} * ry;
  for (int y = -ry; y <= ry; ++y) {
    for (int x = -rx; x <= rx; ++x) {
      if (int64_t{x} * x * b + int64_t{y} * y * a <= a * b) Set(cx + x, cy + y, rgb);
    }
  }
}

void Canvas::Triangle(int x, int top, int halfBase, int height, uint32_t rgb) {
  for (int row = 0; row < height; ++row) {
    // With halfBase 6 and height 4, half runs 0, 2, 4, 6, giving rows 1, 5, 9 and 13 wide. A
    // single row takes the full base, which avoids dividing by zero.
    const int half = height > 1 ? halfBase * row / (height - 1) : halfBase;
    Fill({x - half, top + row, 2 * half + 1, 1}, rgb);
  }
}

void Canvas::Paste(int x, int y, const Canvas& other, bool keyed) {
  for (int oy = 0; oy < other.height_; ++oy) {
    for (int ox = 0; ox < other.width_; ++ox) {
      const uint32_t rgb = other.At(ox, oy);
      if (!keyed || rgb != 0) Set(x + ox, y + oy, rgb);
    }
  }
  for (const DrawnText& t : other.texts_) texts_.push_back({Offset(t.box, x, y), t.text});
}

// The clamp applies even when step is 0, so a shaded colour is never the 0 that a keyed Paste
// skips. For example, 0xFA0A80 with step -20 gives 0xE6016C.
uint32_t Shade(uint32_t rgb, int step) {
  auto channel = [&](int shift) {
    int v = static_cast<int>((rgb >> shift) & 0xFF) + step;
    v = v < 1 ? 1 : (v > 254 ? 254 : v);
    return static_cast<uint32_t>(v) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

std::string Canvas::Bmp24() const {
  return testsupport::Bmp24FromArgb(width_, height_, argb_);
}
std::string Canvas::Png() const {
  return testsupport::PngFromArgb(width_, height_, argb_);
}
std::string Canvas::Jpeg() const {
  const auto bytes = ui::EncodeJpeg(ui::Rgb24Image::FromArgb(width_, height_, argb_), 90);
  if (!bytes) throw std::runtime_error("JPEG: cannot encode");
  return *bytes;
}

}  // namespace samplegen
