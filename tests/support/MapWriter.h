// Writes map files in the client's exact layout and packs them into the maps archive, so map
// tests and the fuzz seeds make their fixtures in code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Seams.h"

namespace testsupport {

// One tile. Flags are derived from the values unless given, so a test can set a bit whose
// value is 0, or an ignored bit.
struct MapTileSpec {
  bool blocked = false;
  int16_t l1 = 0;
  int16_t l2 = 0;
  int16_t l3 = 0;
  int16_t l4 = 0;
  int16_t trigger = 0;
  std::optional<uint8_t> flags;

  uint8_t Flags() const;
};

class MapFileWriter {
 public:
  MapFileWriter();
  MapFileWriter& Version(int16_t version);
  // Padded with spaces (or cut) to 255 bytes.
  MapFileWriter& Description(std::string text);
  // x and y in 1..100.
  MapFileWriter& Tile(int x, int y, const MapTileSpec& tile);
  MapFileWriter& All(const MapTileSpec& tile);
  const MapTileSpec& At(int x, int y) const;

  // Header (273 bytes) then the 10,000 records, Y outer, X inner.
  std::string Bytes() const;

 private:
  int16_t version_ = 1;
  std::string description_;
  std::vector<MapTileSpec> tiles_;  // (y - 1) * 100 + (x - 1)
};

// Packs each (map number, file bytes) as "mapa<n>.map" into "Mapas/MapsWZK.WZKR" of the
// folder (replacing any archive there).
void WriteMapsArchive(const TempClientFolder& folder,
                      const std::vector<std::pair<int, std::string>>& maps);

// A 24-bit bottom-up BMP file of width x height pixels, every one 0xRRGGBB.
std::string SolidBmp(int width, int height, uint32_t rgb);

}  // namespace testsupport
