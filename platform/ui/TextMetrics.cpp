// Text measurement over SDL2_ttf: exact sizes remembered per face, character boxes, the count of
// texts shaped.
#include "platform/ui/TextMetrics.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/runtime/Cp1252.h"

namespace ui {

namespace {

uint64_t& Shaped() {
  static uint64_t count = 0;
  return count;
}

// One set of measures per font file and pixel size: the metrics depend on nothing else.
// By file, face within it and SDL2_ttf's size argument: exactly what the drawing opens.
using FaceMeasureKey = std::tuple<std::string, int, int>;
std::map<FaceMeasureKey, std::unique_ptr<FaceMeasure>>& Faces() {
  static std::map<FaceMeasureKey, std::unique_ptr<FaceMeasure>> faces;
  return faces;
}

// The faces fonts were last found to use, for the folder the font variable named then: finding
// a face's file builds several strings, and the windows ask for the same few fonts all the time.
struct RecentFace {
  Font font;
  std::string folder;
  FaceMeasure* face = nullptr;
};
constexpr size_t kRecentFaces = 16;

// Windows-1252 as UTF-8, into a buffer kept between calls.
const char* Utf8(std::string_view text1252) {
  static std::string buffer;
  buffer.clear();
  for (const char c : text1252) {
    const char32_t cp = cp1252::ToCodePoint(static_cast<uint8_t>(c));
    if (cp < 0x80) {
      buffer += static_cast<char>(cp);
    } else if (cp < 0x800) {
      buffer += static_cast<char>(0xC0 | (cp >> 6));
      buffer += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      buffer += static_cast<char>(0xE0 | (cp >> 12));
      buffer += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buffer += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return buffer.c_str();
}

}  // namespace

FaceMeasure::~FaceMeasure() {
  TTF_CloseFont(handle_);
}

TextSize FaceMeasure::Size(std::string_view text1252) {
  if (text1252.empty()) return TextSize{0, height_};
  Remembered* slot = nullptr;
  if (text1252.size() <= kRememberedLength) {
    if (sizes_.empty()) sizes_.resize(kRememberedTexts);
    slot = &sizes_[std::hash<std::string_view>{}(text1252) & (kRememberedTexts - 1)];
    if (slot->used && slot->text == text1252) return slot->size;
  }
  TextSize size;
  ++Shaped();
  if (TTF_SizeUTF8(handle_, Utf8(text1252), &size.width, &size.height) != 0) return TextSize{};
  if (slot != nullptr) {
    slot->used = true;
    slot->text.assign(text1252);
    slot->size = size;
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
  static RecentFace recent[kRecentFaces];
  static size_t nextRecent = 0;
  const char* pinned = std::getenv(kFontDirVariable);
  const std::string_view folder = pinned != nullptr ? pinned : "";
  for (const RecentFace& r : recent)
    if (r.face != nullptr && r.font == font && r.folder == folder) return r.face;
  const ResolvedFace resolved = ResolveFace(font);
  if (resolved.file.empty()) return nullptr;
  std::unique_ptr<FaceMeasure>& face =
      Faces()[{resolved.file, resolved.faceIndex, resolved.openSize}];
  if (!face) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
    // The same face and size the drawing opens (for a face drawn only at fixed sizes, the size
    // argument is the index of the size), so measures and drawn widths agree.
    TTF_Font* handle =
        TTF_OpenFontIndex(resolved.file.c_str(), resolved.openSize, resolved.faceIndex);
    if (handle == nullptr) return nullptr;
    face = std::make_unique<FaceMeasure>(handle, TTF_FontHeight(handle));
  }
  recent[nextRecent] = RecentFace{font, std::string(folder), face.get()};
  nextRecent = (nextRecent + 1) % kRecentFaces;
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
