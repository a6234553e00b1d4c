// Writers for the graphic table file, the font descriptors and font pictures, so tests build
// their graphics fixtures in code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// "graficos.ind": an 8-byte head (version, count) and the records in the order added.
class GraphicIndexWriter {
 public:
  explicit GraphicIndexWriter(int32_t count, int32_t version = 1);
  // A still graphic: one frame, a rectangle of texture `texture`.
  GraphicIndexWriter& Still(int32_t n, int32_t texture, int16_t texX, int16_t texY, int16_t width,
                            int16_t height);
  // An animation over earlier graphics; frame count = frames.size().
  GraphicIndexWriter& Animation(int32_t n, const std::vector<int32_t>& frames, float durationMs);
  // A record head with any frame count and nothing after it (for broken records).
  GraphicIndexWriter& Head(int32_t n, int16_t frameCount);
  // Bytes as they are (for cut records).
  GraphicIndexWriter& Raw(std::string_view bytes);
  const std::string& Bytes() const { return bytes_; }
  // Offset the next record will start at.
  size_t Offset() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// The geometry and advances of one bitmap font.
struct FontGeometry {
  int32_t bitmapWidth = 256;
  int32_t bitmapHeight = 128;
  int32_t cellWidth = 16;
  int32_t cellHeight = 16;
  uint8_t baseChar = 32;
  std::array<uint8_t, 256> charWidth = Widths(10);
  // Appends the 256 glyph records of 24 bytes (filled with junk the reader must ignore).
  bool glyphRecords = false;

  static std::array<uint8_t, 256> Widths(uint8_t w) {
    std::array<uint8_t, 256> a{};
    a.fill(w);
    return a;
  }
};

// The descriptor: 273 bytes, or 6417 with the glyph records.
std::string FontDescriptorBytes(const FontGeometry& font);

// A 32-bit BMP of the font picture: every whole cell filled with `ink` (opaque), the rest of
// the picture (partial cells) opaque black, which the colour key makes transparent.
std::string FontPictureBmp(const FontGeometry& font, uint32_t ink);

}  // namespace testsupport
