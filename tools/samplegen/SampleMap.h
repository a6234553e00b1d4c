// The two maps of the sample client folder as tile tables, and the graphic and texture numbers
// the sample art gives its world pictures; the map files, the minimaps and the demo server's
// walk checks all come from these tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/samplegen/SampleItems.h"

namespace samplegen {

// ---- Graphic numbers of "graficos.ind".
// Ground of the first sheet: two shades of grass, the town wall, the path.
inline constexpr int16_t kGrhGroundA = 2;
inline constexpr int16_t kGrhGroundB = 3;
inline constexpr int16_t kGrhWall = 4;
inline constexpr int16_t kGrhMarkerStone = 5;  // a standing stone (layer 3)
inline constexpr int16_t kGrhRoof = 6;         // a plain roof tile (layer 4)
inline constexpr int16_t kGrhCoin = 7;         // a few coins (layer 3)
inline constexpr int16_t kGrhPath = 8;
inline constexpr int16_t kGrhBodyAFrames = 10;  // 12 frames, heading-major, 3 per heading
inline constexpr int16_t kGrhBodyAWalk = 22;    // walk animations, headings 1..4
inline constexpr int16_t kGrhBodyBFrames = 30;
inline constexpr int16_t kGrhBodyBWalk = 42;
inline constexpr int16_t kGrhHeadA = 50;  // headings 1..4
inline constexpr int16_t kGrhHeadB = 54;
// The fifteen class bodies, a man's and a woman's: class c has 16 graphics from the first number
// of its gender + 16 (c - 1), its 12 frames (heading-major, 3 per heading) and then its four
// walk animations.
inline constexpr int16_t kGrhClassBodies = 200;
inline constexpr int16_t kGrhWomanClassBodies = 740;
inline constexpr int kClassCount = 15;
constexpr int16_t ClassBodyFrames(int cls, int gender = 1) {
  return static_cast<int16_t>((gender == 2 ? kGrhWomanClassBodies : kGrhClassBodies) +
                              16 * (cls - 1));
}
constexpr int16_t ClassBodyWalk(int cls, int gender = 1) {
  return static_cast<int16_t>(ClassBodyFrames(cls, gender) + 12);
}
// The body number of "personajes.ind" a character of class 1..15 and gender 1 (a man) or 2 (a
// woman) wears in the world. The women's numbers start past 84..87, bodies the client draws in
// ways of their own.
inline constexpr int32_t kClassBodyFirst = 61;
inline constexpr int32_t kWomanClassBodyFirst = 91;
constexpr int32_t ClassBody(int cls, int gender = 1) {
  return (gender == 2 ? kWomanClassBodyFirst : kClassBodyFirst) + cls - 1;
}
// Where a body's figure starts in its 32 x 48 frame: its head's 16-row cell ends on the row above
// when the body's head offset is the figure's top - 48 (the world and the face dialog place the
// head by that offset).
inline constexpr int kBodyTop = 16;
constexpr int16_t HeadOffsetFor(int top) {
  return static_cast<int16_t>(top - 48);
}
// The creation preview's bodies. The preview draws the head at a place of its own above the
// body, lower for races 4 and 5, so the figures under it start higher for races 1 to 3 and lower
// for races 4 and 5 (taller and shorter folk); the man's look (1) is the body A colour, the
// woman's (2) the body B colour. Each has 16 graphics from kGrhPreviewBodies + 16 x its place in
// the list, laid out like a class body, on texture kTexPreviewBodies.
struct PreviewBody {
  int look;
  int top;
  std::array<int32_t, 2> numbers;  // the body numbers that wear it; 0 = none
};
inline constexpr int kPreviewBodyCount = 4;
inline constexpr std::array<PreviewBody, kPreviewBodyCount> kPreviewBodies{{
    {1, 10, {21, 32}},
    {2, 10, {39, 40}},
    {1, 20, {53, 0}},
    {2, 20, {60, 0}},
}};
inline constexpr int16_t kGrhPreviewBodies = 440;
// More ground kinds (layer 1).
inline constexpr int16_t kGrhFlowers = 100;     // grass with flowers
inline constexpr int16_t kGrhCobbles = 101;     // the square's paving
inline constexpr int16_t kGrhSand = 102;        // shores and the training yard
inline constexpr int16_t kGrhPlanks = 103;      // wooden floor
inline constexpr int16_t kGrhFlagstones = 104;  // stone floor
inline constexpr int16_t kGrhHouseWall = 105;   // a building's wall, seen from above
inline constexpr int16_t kGrhDoorway = 106;     // a building's open door
// Things standing on tiles (layer 3); the tall ones rise above their tile.
inline constexpr int16_t kGrhStallLeft = 110;  // the market stall, three tiles wide
inline constexpr int16_t kGrhStallMiddle = 111;
inline constexpr int16_t kGrhStallRight = 112;
inline constexpr int16_t kGrhCrate = 113;
inline constexpr int16_t kGrhBarrel = 114;
inline constexpr int16_t kGrhSacks = 115;
inline constexpr int16_t kGrhAnvil = 116;
inline constexpr int16_t kGrhForge = 117;
inline constexpr int16_t kGrhDummy = 118;
inline constexpr int16_t kGrhWeaponRack = 119;
inline constexpr int16_t kGrhFence = 120;
inline constexpr int16_t kGrhGate = 121;  // an arch over the road, three tiles wide
inline constexpr int16_t kGrhSignpost = 122;
inline constexpr int16_t kGrhRock = 123;
inline constexpr int16_t kGrhBush = 124;
inline constexpr int16_t kGrhChest = 125;
inline constexpr int16_t kGrhCounter = 126;
inline constexpr int16_t kGrhRuin = 127;
inline constexpr int16_t kGrhLogs = 128;
inline constexpr int16_t kGrhBankSign = 129;  // a coin on a board, hung on the bank's wall
// Roof tiles (layer 4): 3 x 3 pieces, kGrhRoofPieces + 3 x row + column (rows top, middle,
// bottom; columns left, middle, right).
inline constexpr int16_t kGrhRoofPieces = 130;
// Trees (layer 3): numbers the world view knows as trees, so its option draws them see-through
// around the player.
inline constexpr int16_t kGrhOak = 641;
inline constexpr int16_t kGrhPine = 643;
inline constexpr int16_t kGrhBirch = 644;
inline constexpr int16_t kGrhYoungTree = 647;
inline constexpr int16_t kGrhAutumnTree = 735;
// Transitions (layer 2): grass over its neighbours' edges, sand over the water's. The overlay
// of a tile is the first number plus its edge mask (kEdge... bits of the sides and corners
// that border the other kind).
inline constexpr int16_t kGrhGrassEdges = 1000;
inline constexpr int16_t kGrhSandEdges = 1600;
inline constexpr int kEdgeNorth = 1, kEdgeEast = 2, kEdgeSouth = 4, kEdgeWest = 8;
inline constexpr int kCornerNorthEast = 16, kCornerSouthEast = 32, kCornerSouthWest = 64,
                     kCornerNorthWest = 128;
// Animated water (layer 1): numbers the world view knows as water; two phases of the same
// four frames.
inline constexpr int16_t kGrhWater = 1505;
inline constexpr int16_t kGrhWaterLate = 1506;
inline constexpr int16_t kGrhWaterFrames = 1900;  // 4 stills
// A campfire (a floor object the server places; the world view plays its sound nearby).
inline constexpr int16_t kGrhCampfire = 1521;
inline constexpr int16_t kGrhFireFrames = 1910;  // 4 stills
inline constexpr int32_t kGraphicCount = 2000;   // the table size written in "graficos.ind"
inline constexpr float kWalkDurationMs = 600.0f;
inline constexpr float kWaterDurationMs = 1600.0f;
inline constexpr float kFireDurationMs = 480.0f;

// ---- Texture numbers of the world sheets.
inline constexpr int kTexTiles = 1;
inline constexpr int kTexBodyA = 2;
inline constexpr int kTexBodyB = 3;
inline constexpr int kTexHeads = 4;
inline constexpr int kTexGround = 6;
inline constexpr int kTexThings = 7;
inline constexpr int kTexTrees = 8;
inline constexpr int kTexGrassEdges = 9;
inline constexpr int kTexSandEdges = 10;
inline constexpr int kTexAnimated = 11;
inline constexpr int kTexRoofs = 12;
inline constexpr int kTexClassBodies = 13;  // 5 across, 3 down, one 96 x 192 block per class
inline constexpr int kTexWomanClassBodies = 14;  // laid out as the men's
inline constexpr int kTexPreviewBodies = 15;     // one 96 x 192 block per preview body

struct TilePos {
  int x = 0;
  int y = 0;
  bool operator==(const TilePos&) const = default;
};

inline constexpr int kMapSize = 100;
inline constexpr int kWallBand = 8;  // rows and columns 1..8 and 93..100 are wall or forest
inline constexpr TilePos kStartTile{50, 50};
inline constexpr TilePos kNpcTile{52, 50};
inline constexpr TilePos kMarkerStoneTile{50, 46};
// The bank: a walled building, walkable inside through the door in its north wall; the roof
// (layer 4, trigger 1 on every tile it covers) spans it but for that wall, and hides while the
// player stands under it.
inline constexpr TilePos kBankTopLeft{41, 53};
inline constexpr TilePos kBankBottomRight{47, 57};
inline constexpr TilePos kBankDoor{43, 53};
// A pond: water (blocked) inside a ring of sand.
inline constexpr TilePos kPondTopLeft{55, 54};
inline constexpr TilePos kPondBottomRight{59, 56};

// Where the demo's characters stand on map 1, all inside the view from the start tile (17 x 13
// tiles around it, each a row below the view's top so that its head shows, and with room for its
// name inside the view); the map keeps these tiles and one neighbour of each walkable. A name is
// drawn centred under its character, so people on one row stand far enough apart for both names,
// the guard's walk round its square included.
inline constexpr TilePos kMerchantTile{45, 48};  // in front of the market stall
inline constexpr TilePos kBankerTile{45, 52};    // before the bank
inline constexpr TilePos kSmithTile{56, 52};     // by the anvil and the forge
inline constexpr TilePos kTrainerTile{57, 45};   // in the training yard's line of racks and dummies
inline constexpr TilePos kSecondPlayerTile{47, 51};

// The exits between map 1 and the forest: stepping on an exit tile lands on the other map's
// arrival tile. Map 1's exit is the gate in the fence south of the square; the forest's is the
// gate of its north fence. The forest's number is one the client plays map music on.
inline constexpr int kSecondMap = 24;
inline constexpr TilePos kExitToSecondMap{50, 58};
inline constexpr TilePos kArrivalOnSecondMap{50, 21};
inline constexpr TilePos kExitToFirstMap{50, 19};
inline constexpr TilePos kArrivalOnFirstMap{50, 56};
// The music of each map ("Dat/MapMusic.ini": "<n>.mid" of the music folders).
inline constexpr int kFirstMapMusic = 1;
inline constexpr int kSecondMapMusic = 3;

// Things the demo may put on the ground (the map files hold no floor objects): the campfire
// graphic on the forest's clearing, and sample objects (samplegen::kObj...) near the start.
inline constexpr TilePos kCampfireTile{46, 30};
struct GroundObject {
  int map = 1;
  TilePos at;
  int16_t object = 0;
  int32_t amount = 1;
};
inline constexpr std::array<GroundObject, 3> kGroundObjects{{
    {1, {48, 53}, kObjApple, 3},         // at the square's south-west corner
    {1, {53, 47}, kObjGold, 25},         // by the square's north-east corner
    {kSecondMap, {52, 31}, kObjOre, 2},  // at the clearing
}};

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

// Map 1, the village: the square with its standing stone, the market, the bank, the smithy, the
// training yard, the pond, trees, and the fence with the gate to the forest.
const SampleMapData& Map1();
// The second map (number kSecondMap), the forest: a clearing, a lake, ruins and the gate back.
const SampleMapData& SecondMap();
// The map of that number; nullptr for any other.
const SampleMapData* MapOf(int number);
// The numbers of the sample maps, in order.
inline constexpr std::array<int, 2> kMapNumbers{1, kSecondMap};

// Water the world view knows as water: layer 1 is a water graphic and layer 2 is empty.
constexpr bool IsWaterGraphic(int16_t grh) {
  return grh >= 1505 && grh <= 1520;
}
constexpr bool IsTreeGraphic(int16_t grh) {
  return grh == kGrhOak || grh == kGrhPine || grh == kGrhBirch || grh == kGrhYoungTree ||
         grh == kGrhAutumnTree;
}

}  // namespace samplegen
