// Writers for the graphic table file, the font descriptors and font pictures.
#include "tests/support/GraphicsWriters.h"

#include <cstring>

#include "tests/support/Pictures.h"

namespace testsupport {

namespace {

// Serialises graphics tables and font descriptors by copying raw values one after another, and
// paints matching font pictures. The width of each field is the size of the type passed to Put, so
// changing an argument's type changes the file layout. GraphicIndexWriter appends to one buffer,
// and its chained calls fix the record order.
template <class T>
void Put(std::string& out, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // the build machine is little-endian like the files
  out.append(raw, sizeof(T));
}

}  // namespace

GraphicIndexWriter::GraphicIndexWriter(int32_t count, int32_t version) {
  // The version goes first in the file although the constructor takes the count first. The count
  // is written as given and never compared with the records added.
  Put(bytes_, version);
  Put(bytes_, count);
}

GraphicIndexWriter& GraphicIndexWriter::Still(int32_t n, int32_t texture, int16_t texX,
                                              int16_t texY, int16_t width, int16_t height) {
  Put(bytes_, n);
  // The explicit type matters: a plain 1 would be an int and take four bytes. The whole record is
  // 18 bytes.
  Put(bytes_, int16_t{1});
  Put(bytes_, texture);
  Put(bytes_, texX);
  Put(bytes_, texY);
  Put(bytes_, width);
  Put(bytes_, height);
  return *this;
}

GraphicIndexWriter& GraphicIndexWriter::Animation(int32_t n, const std::vector<int32_t>& frames,
                                                  float durationMs) {
  Put(bytes_, n);
  // Three frames give 4 + 2 + 12 + 4 = 22 bytes.
  Put(bytes_, static_cast<int16_t>(frames.size()));
  for (int32_t f : frames) Put(bytes_, f);
  Put(bytes_, durationMs);
  return *this;
}

GraphicIndexWriter& GraphicIndexWriter::Head(int32_t n, int16_t frameCount) {
  Put(bytes_, n);
  Put(bytes_, frameCount);
  return *this;
}

GraphicIndexWriter& GraphicIndexWriter::Raw(std::string_view bytes) {
  bytes_.append(bytes);
  return *this;
}

std::string FontDescriptorBytes(const FontGeometry& font) {
  std::string out;
  Put(out, font.bitmapWidth);
  Put(out, font.bitmapHeight);
  Put(out, font.cellWidth);
  Put(out, font.cellHeight);
  out.push_back(static_cast<char>(font.baseChar));
  for (uint8_t w : font.charWidth) out.push_back(static_cast<char>(w));
  // Adds 6144 bytes to the 273 before them.
  if (font.glyphRecords) out.append(256 * 24, '\xAB');
  return out;
}

std::string FontPictureBmp(const FontGeometry& font, uint32_t ink) {
  const int w = font.bitmapWidth;
  const int h = font.bitmapHeight;
  std::vector<uint32_t> argb(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
  // Integer division drops partial cells: a width of 100 with 16-pixel cells gives 6 columns,
  // leaving the last 4 pixels black. Cell sizes must not be zero.
  const int cols = w / font.cellWidth;
  const int rows = h / font.cellHeight;
  for (int y = 0; y < rows * font.cellHeight; ++y) {
    for (int x = 0; x < cols * font.cellWidth; ++x) {
      argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          0xFF000000u | ink;
    }
  }
  return Bmp32FromArgb(w, h, argb);
}

}  // namespace testsupport
