// Text measurement over SDL2_ttf: exact sizes remembered per face, character boxes, the count of
// texts shaped.
#include "platform/ui/TextMetrics.h"

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"

namespace ui {

namespace {

uint64_t& Shaped() {
  static uint64_t count = 0;
  return count;
}

// One set of measures per font file and pixel size: the metrics depend on nothing else, so
// they stay right when the font cache closes and reopens its handles.
std::map<std::pair<std::string, int>, std::unique_ptr<FaceMeasure>>& Faces() {
  static std::map<std::pair<std::string, int>, std::unique_ptr<FaceMeasure>> faces;
  return faces;
}

}  // namespace

TextSize FaceMeasure::Size(std::string_view text1252) {
  if (text1252.empty()) return TextSize{0, height_};
  const bool remembered = text1252.size() <= kRememberedLength;
  if (remembered) {
    if (const auto it = sizes_.find(text1252); it != sizes_.end()) return it->second;
  }
  const std::string utf8 = cp1252::ToUtf8(text1252);
  TextSize size;
  ++Shaped();
  if (TTF_SizeUTF8(handle_, utf8.c_str(), &size.width, &size.height) != 0) return TextSize{};
  if (remembered) {
    // A full table starts again: what the windows measure over and over comes back at once.
    if (sizes_.size() >= kRememberedTexts) sizes_.clear();
    sizes_.emplace(std::string(text1252), size);
  }
  return size;
}

const GlyphBox& FaceMeasure::Glyph(uint8_t byte) {
  if (!known_[byte]) {
    GlyphBox box;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (byte != 0 && TTF_GlyphMetrics32(handle_, static_cast<Uint32>(cp1252::ToCodePoint(byte)),
                                        &minX, &maxX, &minY, &maxY, &advance) == 0)
      box = GlyphBox{minX, maxX, advance};
    glyphs_[byte] = box;
    known_[byte] = true;
  }
  return glyphs_[byte];
}

FaceMeasure* TextMetrics::Face(const Font& font) {
  const std::string file = ResolveFontFile(font);
  if (file.empty()) return nullptr;
  TTF_Font* handle = OpenFont(font);
  if (handle == nullptr) return nullptr;
  std::unique_ptr<FaceMeasure>& face = Faces()[{file, FontPixels(font)}];
  if (!face) {
    face = std::make_unique<FaceMeasure>();
    face->height_ = TTF_FontHeight(handle);
  }
  face->handle_ = handle;
  return face.get();
}

TextSize TextMetrics::Measure(const Font& font, std::string_view text1252) {
  FaceMeasure* face = Face(font);
  return face != nullptr ? face->Size(text1252) : TextSize{};
}

int TextMetrics::TextHeight(const Font& font) {
  TTF_Font* handle = OpenFont(font);
  return handle != nullptr ? TTF_FontHeight(handle) : 0;
}

int TextMetrics::LineSkip(const Font& font) {
  TTF_Font* handle = OpenFont(font);
  return handle != nullptr ? TTF_FontLineSkip(handle) : 0;
}

int TextMetrics::Ascent(const Font& font) {
  TTF_Font* handle = OpenFont(font);
  return handle != nullptr ? TTF_FontAscent(handle) : 0;
}

uint64_t TextMetrics::ShapedCount() {
  return Shaped();
}

}  // namespace ui
