// The map file writer and the maps archive packer.
#include "tests/support/MapWriter.h"

#include <cstring>
#include <stdexcept>

#include "tests/support/ArchiveWriter.h"

namespace testsupport {

namespace {

// Builds binary map files, the archive that holds them and plain bitmaps as byte strings.
// MapFileWriter collects tiles in a fixed 100 by 100 grid and Bytes turns them into records, with
// each tile's flags deciding which values are present. The two little-endian helpers keep the
// output independent of the machine's byte order.
void Le16(std::string& out, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<char>(u & 0xFF));
  out.push_back(static_cast<char>(u >> 8));
}

void Le32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Each non-zero optional value sets its own bit, so a blocked tile with l3 = 7 gives 0x01 | 0x04 =
// 0x05. An explicit flags value wins completely.
uint8_t MapTileSpec::Flags() const {
  if (flags) return *flags;
  return static_cast<uint8_t>((blocked ? 0x01 : 0) | (l2 != 0 ? 0x02 : 0) | (l3 != 0 ? 0x04 : 0) |
                              (l4 != 0 ? 0x08 : 0) | (trigger != 0 ? 0x10 : 0));
}

MapFileWriter::MapFileWriter() : tiles_(10000) {}

MapFileWriter& MapFileWriter::Version(int16_t version) {
  version_ = version;
  return *this;
}

MapFileWriter& MapFileWriter::Description(std::string text) {
  description_ = std::move(text);
  return *this;
}

MapFileWriter& MapFileWriter::Tile(int x, int y, const MapTileSpec& tile) {
  if (x < 1 || x > 100 || y < 1 || y > 100) throw std::out_of_range("map tile");
  // Tiles are stored row by row: (100, 1) is index 99 and (1, 2) is index 100.
  tiles_[static_cast<size_t>((y - 1) * 100 + (x - 1))] = tile;
  return *this;
}

// Replaces the whole grid, including tiles set earlier, so call it before the individual Tile
// calls.
MapFileWriter& MapFileWriter::All(const MapTileSpec& tile) {
  for (auto& t : tiles_) t = tile;
  return *this;
}

const MapTileSpec& MapFileWriter::At(int x, int y) const {
  return tiles_.at(static_cast<size_t>((y - 1) * 100 + (x - 1)));
}

std::string MapFileWriter::Bytes() const {
  std::string out;
  Le16(out, version_);
  // Cut first, then padded, so the header is always 2 + 255 + 4 + 4 + 8 = 273 bytes.
  std::string desc = description_.substr(0, 255);
  desc.resize(255, ' ');
  out += desc;
  Le32(out, 0);
  Le32(out, 0);
  out.append(8, '\0');  // the double 0.0
  for (const MapTileSpec& t : tiles_) {
    // The flags, not the values, decide what is written: a forced bit writes its value even when
    // it is 0, and a cleared one leaves a non-zero value out. A record is therefore 3 to 11 bytes
    // long.
    const uint8_t flags = t.Flags();
    out.push_back(static_cast<char>(flags));
    Le16(out, t.l1);
    if (flags & 0x02) Le16(out, t.l2);
    if (flags & 0x04) Le16(out, t.l3);
    if (flags & 0x08) Le16(out, t.l4);
    if (flags & 0x10) Le16(out, t.trigger);
  }
  return out;
}

void WriteMapsArchive(const TempClientFolder& folder,
                      const std::vector<std::pair<int, std::string>>& maps) {
  ArchiveWriter archive;
  for (const auto& [number, bytes] : maps)
    archive.Add("mapa" + std::to_string(number) + ".map", bytes);
  folder.MakeDir("Mapas");
  archive.WriteTo(folder.Abs("Mapas/MapsWZK.WZKR"));
}

std::string SolidBmp(int width, int height, uint32_t rgb) {
  // BMP rows are padded to a multiple of four bytes: width 1 needs 3 bytes and gets a stride of 4.
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t imageSize = static_cast<uint32_t>(stride * height);
  std::string out = "BM";
  // Pixel data starts after the 14-byte file header and the 40-byte info header, hence 54.
  Le32(out, 54 + imageSize);
  Le32(out, 0);
  Le32(out, 54);
  Le32(out, 40);
  Le32(out, static_cast<uint32_t>(width));
  Le32(out, static_cast<uint32_t>(height));
  Le16(out, 1);
  Le16(out, 24);
  Le32(out, 0);
  Le32(out, imageSize);
  Le32(out, 2835);
  Le32(out, 2835);
  Le32(out, 0);
  Le32(out, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // BMP stores a pixel as blue, green, red, the reverse of 0xRRGGBB.
      out.push_back(static_cast<char>(rgb & 0xFF));
      out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    }
    out.append(static_cast<size_t>(stride - width * 3), '\0');
  }
  return out;
}

}  // namespace testsupport
