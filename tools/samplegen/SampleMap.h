// Map 1 of the sample client folder as a tile table, and the graphic numbers the sample art
// gives its world pictures; the map file, the minimap and the demo server's walk checks all
// come from this one table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace samplegen {

// Graphic numbers of "graficos.ind".
inline constexpr int16_t kGrhGroundA = 2;
inline constexpr int16_t kGrhGroundB = 3;
inline constexpr int16_t kGrhWall = 4;
inline constexpr int16_t kGrhMarkerStone = 5;
inline constexpr int16_t kGrhRoof = 6;
inline constexpr int16_t kGrhCoin = 7;
inline constexpr int16_t kGrhPath = 8;
inline constexpr int16_t kGrhBodyAFrames = 10;  // 12 frames, heading-major, 3 per heading
inline constexpr int16_t kGrhBodyAWalk = 22;    // walk animations, headings 1..4
inline constexpr int16_t kGrhBodyBFrames = 30;
inline constexpr int16_t kGrhBodyBWalk = 42;
inline constexpr int16_t kGrhHeadA = 50;  // headings 1..4
inline constexpr int16_t kGrhHeadB = 54;
inline constexpr int32_t kGraphicCount = 80;  // the table size written in "graficos.ind"
inline constexpr float kWalkDurationMs = 600.0f;

// Texture numbers of the world sheets.
inline constexpr int kTexTiles = 1;
inline constexpr int kTexBodyA = 2;
inline constexpr int kTexBodyB = 3;
inline constexpr int kTexHeads = 4;

struct TilePos {
  int x = 0;
  int y = 0;
  bool operator==(const TilePos&) const = default;
};

inline constexpr int kMapSize = 100;
inline constexpr int kWallBand = 8;  // rows and columns 1..8 and 93..100 are wall
inline constexpr TilePos kStartTile{50, 50};
inline constexpr TilePos kNpcTile{52, 50};
inline constexpr TilePos kMarkerStoneTile{50, 46};
// The hut: a roof (layer 4, trigger 1) over these tiles, inclusive, walkable beneath.
inline constexpr TilePos kHutTopLeft{60, 42};
inline constexpr TilePos kHutBottomRight{62, 44};

// Where the demo's characters stand on map 1, all inside the view from the start tile (17 x 13
// tiles around it); the map keeps these tiles and one neighbour of each walkable.
inline constexpr TilePos kMerchantTile{45, 48};
inline constexpr TilePos kBankerTile{45, 52};
inline constexpr TilePos kSmithTile{55, 52};
inline constexpr TilePos kTrainerTile{55, 48};
inline constexpr TilePos kSecondPlayerTile{47, 51};

// The exits between map 1 and map 2: stepping on an exit tile lands on the other map's arrival
// tile.
inline constexpr int kSecondMap = 2;
inline constexpr TilePos kExitToSecondMap{50, 58};
inline constexpr TilePos kArrivalOnSecondMap{50, 21};
inline constexpr TilePos kExitToFirstMap{50, 19};
inline constexpr TilePos kArrivalOnFirstMap{50, 56};

// One tile as the map file holds it.
struct MapTile {
  std::array<int16_t, 4> layer{};  // graphic per layer 1..4, 0 = none
  bool blocked = false;
  int16_t trigger = 0;
};

// 100 x 100 tiles, (x, y) both 1-based.
class SampleMapData {
 public:
  SampleMapData();
  const MapTile& At(int x, int y) const { return tiles_[Index(x, y)]; }
  MapTile& At(int x, int y) { return tiles_[Index(x, y)]; }
  static bool Inside(int x, int y) { return x >= 1 && x <= kMapSize && y >= 1 && y <= kMapSize; }

 private:
  static size_t Index(int x, int y) { return static_cast<size_t>((y - 1) * kMapSize + (x - 1)); }
  std::vector<MapTile> tiles_;
};

// Map 1: checker ground, the wall band, the marker stone, the hut.
const SampleMapData& Map1();

}  // namespace samplegen
