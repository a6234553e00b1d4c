// The two sample maps built from ground kinds, buildings and things, with the transitions
// between ground kinds worked out from each tile's neighbours.
#include "tools/samplegen/SampleMap.h"

#include <cstdint>
#include <initializer_list>

namespace samplegen {
namespace {

enum class Ground : uint8_t {
  Grass,
  Flowers,
  Path,
  Cobbles,
  Sand,
  Water,
  Planks,
  Flagstones,
  HouseWall,
  Doorway,
  TownWall,
};

bool IsGrass(Ground g) {
  return g == Ground::Grass || g == Ground::Flowers;
}
bool IsWall(Ground g) {
  return g == Ground::HouseWall || g == Ground::TownWall;
}
// The open ground that grass grows over at its edges.
bool TakesGrassEdges(Ground g) {
  return g == Ground::Path || g == Ground::Cobbles || g == Ground::Sand || g == Ground::Flagstones;
}

// A fixed scatter: the same tile and salt always give the same number in 0..n-1.
int Pick(int x, int y, int salt, int n) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % static_cast<uint32_t>(n));
}

// A map under construction: a ground kind per tile, then the things standing on tiles.
class Builder {
 public:
  Builder() : ground_(static_cast<size_t>(kMapSize * kMapSize), Ground::Grass) {}

  Ground& At(int x, int y) { return ground_[Index(x, y)]; }
  Ground At(int x, int y) const {
    return SampleMapData::Inside(x, y) ? ground_[Index(x, y)] : Ground::TownWall;
  }
  void Fill(TilePos from, TilePos to, Ground g) {
    for (int y = from.y; y <= to.y; ++y) {
      for (int x = from.x; x <= to.x; ++x) At(x, y) = g;
    }
  }
  // A thing on layer 3; blocking unless said otherwise.
  void Put(TilePos at, int16_t grh, bool blocks = true) {
    MapTile& t = map_.At(at.x, at.y);
    t.layer[2] = grh;
    t.blocked = t.blocked || blocks;
  }
  void Block(TilePos at) { map_.At(at.x, at.y).blocked = true; }
  bool Free(int x, int y) const {
    return SampleMapData::Inside(x, y) && map_.At(x, y).layer[2] == 0 && IsGrass(At(x, y));
  }
  // A walled building: walls round the edge, the floor inside, one door in the north wall. The
  // roof covers everything but that wall, so the door shows; its tiles carry trigger 1 so that
  // it hides while the player is under it.
  void Building(TilePos topLeft, TilePos bottomRight, TilePos door, Ground floor) {
    for (int y = topLeft.y; y <= bottomRight.y; ++y) {
      for (int x = topLeft.x; x <= bottomRight.x; ++x) {
        const bool edge =
            x == topLeft.x || x == bottomRight.x || y == topLeft.y || y == bottomRight.y;
        At(x, y) = edge ? Ground::HouseWall : floor;
        if (y == door.y) continue;
        const int row = y == door.y + 1 ? 0 : (y == bottomRight.y ? 2 : 1);
        const int column = x == topLeft.x ? 0 : (x == bottomRight.x ? 2 : 1);
        MapTile& t = map_.At(x, y);
        t.layer[3] = static_cast<int16_t>(kGrhRoofPieces + 3 * row + column);
        t.trigger = 1;
      }
    }
    At(door.x, door.y) = Ground::Doorway;
  }
  // Trees, rocks and bushes on free grass, one tile in `every` on average, none inside the
  // rectangle `keepFrom`..`keepTo`.
  void Scatter(TilePos from, TilePos to, int every, int salt, std::initializer_list<int16_t> kinds,
               TilePos keepFrom = {}, TilePos keepTo = {-1, -1}) {
    for (int y = from.y; y <= to.y; ++y) {
      for (int x = from.x; x <= to.x; ++x) {
        const bool kept = x >= keepFrom.x && x <= keepTo.x && y >= keepFrom.y && y <= keepTo.y;
        if (kept || !Free(x, y) || Pick(x, y, salt, every) != 0) continue;
        const int pick = Pick(x, y, salt + 1, static_cast<int>(kinds.size()));
        Put({x, y}, *(kinds.begin() + pick));
      }
    }
  }

  // The tile table: each kind's graphic, the blocked kinds, and the edges.
  SampleMapData Finish() {
    for (int y = 1; y <= kMapSize; ++y) {
      for (int x = 1; x <= kMapSize; ++x) {
        MapTile& t = map_.At(x, y);
        const Ground g = At(x, y);
        t.layer[0] = GroundGraphic(g, x, y);
        if (IsWall(g) || g == Ground::Water) t.blocked = true;
        t.layer[1] = EdgeGraphic(x, y);
      }
    }
    return map_;
  }

 private:
  static size_t Index(int x, int y) { return static_cast<size_t>((y - 1) * kMapSize + (x - 1)); }

  static int16_t GroundGraphic(Ground g, int x, int y) {
    switch (g) {
      case Ground::Grass:
        return Pick(x, y, 7, 3) == 0 ? kGrhGroundB : kGrhGroundA;
      case Ground::Flowers:
        return kGrhFlowers;
      case Ground::Path:
        return kGrhPath;
      case Ground::Cobbles:
        return kGrhCobbles;
      case Ground::Sand:
        return kGrhSand;
      case Ground::Water:
        return (x + 2 * y) % 5 < 2 ? kGrhWaterLate : kGrhWater;
      case Ground::Planks:
        return kGrhPlanks;
      case Ground::Flagstones:
        return kGrhFlagstones;
      case Ground::HouseWall:
        return kGrhHouseWall;
      case Ground::Doorway:
        return kGrhDoorway;
      case Ground::TownWall:
        return kGrhWall;
    }
    return kGrhGroundA;
  }

  // The sides and corners of (x, y) whose neighbour matches.
  template <class Pred>
  int EdgeMask(int x, int y, Pred neighbour) const {
    const bool n = neighbour(At(x, y - 1)), e = neighbour(At(x + 1, y)),
               s = neighbour(At(x, y + 1)), w = neighbour(At(x - 1, y));
    int mask =
        (n ? kEdgeNorth : 0) | (e ? kEdgeEast : 0) | (s ? kEdgeSouth : 0) | (w ? kEdgeWest : 0);
    if (!n && !e && neighbour(At(x + 1, y - 1))) mask |= kCornerNorthEast;
    if (!s && !e && neighbour(At(x + 1, y + 1))) mask |= kCornerSouthEast;
    if (!s && !w && neighbour(At(x - 1, y + 1))) mask |= kCornerSouthWest;
    if (!n && !w && neighbour(At(x - 1, y - 1))) mask |= kCornerNorthWest;
    return mask;
  }

  // Grass grows over the edges of paths, paving and sand; sand over the edges of water.
  int16_t EdgeGraphic(int x, int y) const {
    const Ground g = At(x, y);
    if (TakesGrassEdges(g)) {
      const int mask = EdgeMask(x, y, IsGrass);
      return mask == 0 ? 0 : static_cast<int16_t>(kGrhGrassEdges + mask);
    }
    if (g == Ground::Water) {
      const int mask = EdgeMask(x, y, [](Ground n) { return n != Ground::Water && !IsWall(n); });
      return mask == 0 ? 0 : static_cast<int16_t>(kGrhSandEdges + mask);
    }
    return 0;
  }

  std::vector<Ground> ground_;
  SampleMapData map_;
};

// Inside a rounded rectangle of half-sizes rx + 1/2 and ry + 1/2 round the centre tile.
bool InsideEllipse(int x, int y, TilePos centre, int rx, int ry) {
  const double dx = (x - centre.x) / (rx + 0.5);
  const double dy = (y - centre.y) / (ry + 0.5);
  return dx * dx * dx * dx + dy * dy * dy * dy <= 1.0;
}

// A pond or lake: water inside the ellipse, a ring of sand round it.
void Lake(Builder& b, TilePos centre, int rx, int ry) {
  for (int y = centre.y - ry - 1; y <= centre.y + ry + 1; ++y) {
    for (int x = centre.x - rx - 1; x <= centre.x + rx + 1; ++x) {
      if (InsideEllipse(x, y, centre, rx, ry)) {
        b.At(x, y) = Ground::Water;
      } else if (InsideEllipse(x, y, centre, rx + 1, ry + 1)) {
        b.At(x, y) = Ground::Sand;
      }
    }
  }
}

// A fence along a row with an arch over the gate tile, which stays walkable.
void FenceWithGate(Builder& b, int row, int fromX, int toX, TilePos gate) {
  for (int x = fromX; x <= toX; ++x) {
    if (x != gate.x) b.Put({x, row}, kGrhFence);
  }
  b.At(gate.x, gate.y) = Ground::Path;
  b.Put(gate, kGrhGate, false);
}

// Flowers on some free grass, for variety.
void Meadow(Builder& b, TilePos from, TilePos to, int every, int salt) {
  for (int y = from.y; y <= to.y; ++y) {
    for (int x = from.x; x <= to.x; ++x) {
      if (b.At(x, y) == Ground::Grass && Pick(x, y, salt, every) == 0) b.At(x, y) = Ground::Flowers;
    }
  }
}

SampleMapData BuildVillage() {
  Builder b;
  for (int y = 1; y <= kMapSize; ++y) {
    for (int x = 1; x <= kMapSize; ++x) {
      if (x <= kWallBand || y <= kWallBand || x > kMapSize - kWallBand ||
          y > kMapSize - kWallBand) {
        b.At(x, y) = Ground::TownWall;
      }
    }
  }
  Meadow(b, {9, 9}, {92, 92}, 11, 3);
  // The roads meet at the square; the standing stone closes the north road.
  b.Fill({50, 12}, {50, 45}, Ground::Path);
  b.Fill({12, 50}, {46, 50}, Ground::Path);
  b.Fill({54, 50}, {88, 50}, Ground::Path);
  b.Fill({50, 54}, {50, 57}, Ground::Path);
  b.Fill({47, 46}, {53, 53}, Ground::Cobbles);
  b.Put(kMarkerStoneTile, kGrhMarkerStone);

  // The market: a stall behind the merchant, goods around it, trodden ground in front.
  b.Fill({43, 48}, {46, 49}, Ground::Path);
  b.Put({44, 47}, kGrhStallLeft);
  b.Put({45, 47}, kGrhStallMiddle);
  b.Put({46, 47}, kGrhStallRight);
  b.Put({43, 47}, kGrhCrate);
  b.Put({43, 48}, kGrhSacks);
  b.Put({47, 47}, kGrhBarrel);

  // The bank, its door reached from the west road; a counter and the vault's chest inside.
  b.Fill({43, 51}, {45, 52}, Ground::Path);
  b.Building(kBankTopLeft, kBankBottomRight, kBankDoor, Ground::Flagstones);
  b.Put({45, 55}, kGrhCounter);
  b.Put({46, 55}, kGrhCounter);
  b.Put({46, 56}, kGrhChest);
  b.Put({42, 56}, kGrhBarrel);
  b.Put({kBankDoor.x - 1, kBankDoor.y}, kGrhBankSign);

  // The smithy east of the square: the anvil and the forge by the smith, wood to burn.
  b.Fill({kSmithTile.x - 1, 51}, {kSmithTile.x + 3, 52}, Ground::Path);
  b.Put({kSmithTile.x + 1, kSmithTile.y}, kGrhAnvil);
  b.Put({kSmithTile.x + 2, kSmithTile.y - 1}, kGrhForge);
  b.Put({kSmithTile.x + 3, kSmithTile.y}, kGrhLogs);

  // The training yard north-east of the square. The trainer stands in the line of racks and
  // dummies along its north side: no one stands within two tiles of him on his row, where a
  // name would run into his (the creature he calls appears beside the player).
  b.Fill({55, 44}, {60, 48}, Ground::Sand);
  b.Put({kTrainerTile.x - 2, kTrainerTile.y}, kGrhWeaponRack);
  b.Put({kTrainerTile.x - 1, kTrainerTile.y}, kGrhWeaponRack);
  b.Put({kTrainerTile.x + 1, kTrainerTile.y}, kGrhDummy);
  b.Put({kTrainerTile.x + 2, kTrainerTile.y}, kGrhDummy);
  b.Put({58, 47}, kGrhDummy);

  // The pond south-east of the square.
  Lake(b, {57, 55}, 2, 1);

  // The fence with the gate to the forest, a signpost by the road, and the forest beyond.
  FenceWithGate(b, kExitToSecondMap.y, 30, 70, kExitToSecondMap);
  b.Put({51, 57}, kGrhSignpost);
  b.Scatter({9, kExitToSecondMap.y + 1}, {92, 92}, 2, 11,
            {kGrhOak, kGrhPine, kGrhPine, kGrhBirch, kGrhYoungTree});

  // Trees round the village and a few near the square; rocks and bushes here and there.
  b.Put({42, 46}, kGrhOak);
  b.Put({48, 45}, kGrhYoungTree);
  b.Put({53, 45}, kGrhBirch);
  b.Put({44, 45}, kGrhPine);
  b.Put({61, 52}, kGrhAutumnTree);
  b.Put({42, 51}, kGrhBush);
  b.Put({53, 56}, kGrhRock);
  // The view from the start (17 x 13 tiles) keeps only the things placed by hand.
  b.Scatter({9, 9}, {92, kExitToSecondMap.y - 1}, 9, 5,
            {kGrhOak, kGrhPine, kGrhBirch, kGrhAutumnTree, kGrhBush, kGrhRock},
            {kStartTile.x - 9, kStartTile.y - 7}, {kStartTile.x + 9, kStartTile.y + 7});
  return b.Finish();
}

SampleMapData BuildForest() {
  Builder b;
  Meadow(b, {1, 1}, {100, 100}, 9, 13);
  // The north fence with the gate back to the village, and the road south from it.
  FenceWithGate(b, kExitToFirstMap.y, 30, 70, kExitToFirstMap);
  b.Fill({50, kExitToFirstMap.y + 1}, {50, 44}, Ground::Path);
  b.Fill({51, 44}, {57, 44}, Ground::Path);
  b.Put({49, 20}, kGrhSignpost);
  // The clearing where the demo's campfire burns.
  for (int y = 26; y <= 36; ++y) {
    for (int x = 40; x <= 58; ++x) {
      if (b.At(x, y) == Ground::Flowers) b.At(x, y) = Ground::Grass;
    }
  }
  b.Put({45, 31}, kGrhLogs);
  // The lake.
  Lake(b, {64, 48}, 6, 4);
  // The ruins: broken walls round a stone floor.
  b.Fill({31, 40}, {37, 46}, Ground::Flagstones);
  for (int x = 30; x <= 38; ++x) {
    if (x % 3 != 1) b.Put({x, 39}, kGrhRuin);
    if (x % 4 != 2) b.Put({x, 47}, kGrhRuin);
  }
  for (int y = 40; y <= 46; ++y) {
    if (y % 3 != 0) b.Put({30, y}, kGrhRuin);
    if (y != 43) b.Put({38, y}, kGrhRuin);
  }
  b.Put({34, 43}, kGrhChest);
  // The forest: dense round the edge and north of the fence, where every tile is blocked,
  // lighter inside, never on the road, the clearing or the shore.
  for (int y = 1; y <= kMapSize; ++y) {
    for (int x = 1; x <= kMapSize; ++x) {
      const bool edge = x <= kWallBand || y <= kWallBand || x > kMapSize - kWallBand ||
                        y > kMapSize - kWallBand || y < kExitToFirstMap.y;
      if (!edge) continue;
      if (b.Free(x, y) && Pick(x, y, 21, 3) != 0) {
        b.Put({x, y}, Pick(x, y, 22, 2) == 0 ? kGrhPine : kGrhOak);
      }
      b.Block({x, y});
    }
  }
  b.Scatter({9, kExitToFirstMap.y + 1}, {92, 25}, 4, 31, {kGrhPine, kGrhOak, kGrhBirch, kGrhBush});
  b.Scatter({9, 37}, {92, 92}, 4, 33,
            {kGrhPine, kGrhOak, kGrhBirch, kGrhYoungTree, kGrhAutumnTree, kGrhRock, kGrhBush});
  b.Scatter({9, 26}, {39, 36}, 5, 35, {kGrhOak, kGrhBirch, kGrhBush});
  b.Scatter({59, 26}, {92, 36}, 5, 37, {kGrhPine, kGrhBirch, kGrhRock});
  return b.Finish();
}

}  // namespace

SampleMapData::SampleMapData() : tiles_(static_cast<size_t>(kMapSize * kMapSize)) {}

const SampleMapData& Map1() {
  static const SampleMapData map = BuildVillage();
  return map;
}

const SampleMapData& SecondMap() {
  static const SampleMapData map = BuildForest();
  return map;
}

const SampleMapData* MapOf(int number) {
  if (number == 1) return &Map1();
  if (number == kSecondMap) return &SecondMap();
  return nullptr;
}

}  // namespace samplegen
