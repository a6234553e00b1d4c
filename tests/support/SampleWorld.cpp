// The servers' view of the sample map, built from the generator's tile table or read back from
// a map file's bytes.
#include "tests/support/SampleWorld.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>

namespace testsupport {
namespace {

// Adds up to 273 bytes; the first tile's flag byte follows directly.
constexpr size_t kMapHeaderSize = 2 + 255 + 4 + 4 + 8;
constexpr int kSize = samplegen::kMapSize;

// Map coordinates start at 1 and are stored row by row: (1, 1) is 0 and (3, 2) is kSize + 2.
// Nothing is checked here, so callers must stay within 1..kSize.
size_t Index(int x, int y) {
  return static_cast<size_t>((y - 1) * kSize + (x - 1));
}

// Sets what the own character and the NPC have in common. LoginSequence overwrites the status
// level for the own character afterwards.
ServerMsg::CharacterCreate Character(int32_t index, int32_t body, TilePos at, int32_t heading,
                                     const std::string& name) {
  ServerMsg::CharacterCreate c;
  c.index = index;
  c.body = body;
  c.head = SampleWorld::kHead;
  c.heading = heading;
  c.x = at.x;
  c.y = at.y;
  c.name = name;
  c.flags = 0;
  c.statusLevel = 1;  // 0 would mean a staff view
  return c;
}

}  // namespace

SampleWorld::SampleWorld() : blocked_(static_cast<size_t>(kSize * kSize)) {
  const samplegen::SampleMapData& map = samplegen::Map1();
  for (int y = 1; y <= kSize; ++y) {
    for (int x = 1; x <= kSize; ++x) blocked_[Index(x, y)] = map.At(x, y).blocked;
  }
}

std::optional<SampleWorld> SampleWorld::FromMapFile(std::string_view bytes) {
  // Starts as the generated map, but is returned only after the loops have replaced every tile, so
  // no generated flag survives into the result.
  SampleWorld world;
  size_t at = kMapHeaderSize;
  for (int y = 1; y <= kSize; ++y) {
    for (int x = 1; x <= kSize; ++x) {
      // Tested before the flag byte is read; this also catches a file that ends within the header.
      // Bytes after the last tile are not looked at.
      if (at >= bytes.size()) return std::nullopt;
      const auto flags = static_cast<uint8_t>(bytes[at]);
      // Flags, layer 1, then layers 2..4 and the trigger when their bits are set.
      size_t size = 1 + 2;
      // Each of bits 1 to 4 adds two bytes. Flags of 3 mean blocked plus one extra value, so the
      // tile takes 3 + 2 = 5 bytes; with all four bits set it takes 11.
      for (int bit = 1; bit <= 4; ++bit) size += (flags >> bit) & 1 ? 2 : 0;
      // The subtraction cannot wrap, because the test above has shown that at lies inside the
      // bytes.
      if (bytes.size() - at < size) return std::nullopt;
      world.blocked_[Index(x, y)] = (flags & 1) != 0;
      at += size;
    }
  }
  return world;
}

bool SampleWorld::Blocked(int x, int y) const {
  // Must come before the lookup, since Index would turn an outside position into a wrong or
  // out-of-range element.
  if (!samplegen::SampleMapData::Inside(x, y)) return true;
  return blocked_[Index(x, y)];
}

bool SampleWorld::Walkable(int x, int y) const {
  return x >= kMinX && x <= kMaxX && y >= kMinY && y <= kMaxY && !Blocked(x, y);
}

std::optional<std::vector<int>> SampleWorld::Route(TilePos from, TilePos to, int reach,
                                                   const std::vector<TilePos>& avoid) const {
  // Measured on each axis separately, so diagonals count: a reach of 1 around (10, 10) accepts
  // (11, 11), and 0 accepts only the tile itself.
  auto arrived = [&](TilePos t) {
    return std::abs(t.x - to.x) <= reach && std::abs(t.y - to.y) <= reach;
  };
  // Asked only about tiles to step onto. The start is never tested, and the target may be blocked
  // or avoided as long as a tile within reach is open.
  auto open = [&](TilePos t) {
    return Walkable(t.x, t.y) && std::find(avoid.begin(), avoid.end(), t) == avoid.end();
  };
  // Breadth first, each tile remembering the heading that reached it.
  std::vector<int> cameBy(static_cast<size_t>(kSize * kSize), 0);
  std::deque<TilePos> queue{from};
  // Any value but 0 means visited, and -1 is no heading, so the search never re-enters the start.
  // from must lie on the map, as this index is not checked.
  cameBy[Index(from.x, from.y)] = -1;
  while (!queue.empty()) {
    const TilePos here = queue.front();
    queue.pop_front();
    // Tiles leave the queue in order of distance, so the first that qualifies ends a shortest
    // walk. If the start already qualifies, the result is an empty list, not nullopt.
    if (arrived(here)) {
      std::vector<int> headings;
      for (TilePos t = here; !(t == from);) {
        const int heading = cameBy[Index(t.x, t.y)];
        headings.push_back(heading);
        // Goes back by the opposite heading: a tile reached by 2 (east) is left by 4 (west), until
        // the start is met.
        t = StepFrom(t, heading == 1 ? 3 : heading == 2 ? 4 : heading == 3 ? 1 : 2);
      }
      // The headings were gathered from the end of the walk to its beginning.
      std::reverse(headings.begin(), headings.end());
      return headings;
    }
    // The fixed order north, east, south, west settles ties, so the same map always gives the same
    // route.
    for (int heading = 1; heading <= 4; ++heading) {
      const TilePos next = StepFrom(here, heading);
      // The map bounds come first because they guard the index into cameBy; the search through
      // avoid comes last, only for new tiles.
      if (!samplegen::SampleMapData::Inside(next.x, next.y) || cameBy[Index(next.x, next.y)] != 0 ||
          !open(next)) {
        continue;
      }
      // Marked when queued, not when taken out, so no tile enters the queue twice.
      cameBy[Index(next.x, next.y)] = heading;
      queue.push_back(next);
    }
  }
  return std::nullopt;
}

// y grows southwards, so north subtracts. The result may lie off the map; Route checks that
// itself.
TilePos StepFrom(TilePos from, int heading) {
  switch (heading) {
    case 1:
      return {from.x, from.y - 1};
    case 2:
      return {from.x + 1, from.y};
    case 3:
      return {from.x, from.y + 1};
    case 4:
      return {from.x - 1, from.y};
    default:
      return from;
  }
}

ServerMsg::CharacterCreate NpcCreate(TilePos at, int32_t heading) {
  return Character(SampleWorld::kNpcIndex, SampleWorld::kNpcBody, at, heading,
                   SampleWorld::kNpcName);
}

std::vector<ServerMsg::Any> LoginSequence(const std::string& name, TilePos npcAt,
                                          int32_t itemUseInterval, int32_t statusLevel) {
  const TilePos start = SampleWorld::kStart;
  ServerMsg::CharacterCreate own =
      Character(SampleWorld::kOwnIndex, SampleWorld::kOwnBody, start, 3, name);
  own.statusLevel = statusLevel;
  // Both characters are created before the message that says which index is the player's own, so
  // that index already has a character.
  return {ServerMsg::ChangeMap{1},
          ServerMsg::AreaChanged{start.x, start.y},
          own,
          NpcCreate(npcAt),
          ServerMsg::UserCharIndexInServer{SampleWorld::kOwnIndex},
          ServerMsg::Logged{itemUseInterval, ""}};
}

namespace {

// The fields every slot message shares, from the sample tables (all 0 for an empty slot).
struct SlotFigures {
  int32_t objIndex = 0, graphic = 0, objType = 0, maxHit = 0, minHit = 0, maxDef = 0, minDef = 0;
  std::string name;
  double price = 0;
};

SlotFigures FiguresOf(int16_t object) {
  SlotFigures f;
  const samplegen::SampleObject* o = samplegen::SampleObjectOf(object);
  // An object the tables do not list, 0 included, leaves every figure at 0 and the name empty.
  if (o == nullptr) return f;
  f.objIndex = o->index;
  f.graphic = samplegen::ItemGraphic(o->index);
  f.objType = o->objType;
  f.maxHit = o->maxHit;
  f.minHit = o->minHit;
  f.maxDef = o->maxDef;
  f.minDef = o->minDef;
  f.name = o->name;
  // The table keeps the price as text; strtod gives 0 when it does not start with a number.
  f.price = std::strtod(o->valor, nullptr);
  return f;
}

}  // namespace

ServerMsg::ChangeInventorySlot InventorySlot(int32_t slot, int16_t object, int32_t amount,
                                             bool equipped) {
  const SlotFigures f = FiguresOf(object);
  // Filled by position, so the order must follow the message's fields: two neighbouring numbers
  // swapped would still compile.
  return {slot,      f.objIndex, f.name,   amount,   equipped, f.graphic,
          f.objType, f.maxHit,   f.minHit, f.maxDef, f.minDef, static_cast<float>(f.price)};
}

// Here the price goes out as a whole number, its fraction cut off (12.7 becomes 12), while the
// other two slot messages carry a float.
ServerMsg::ChangeBankSlot BankSlot(int32_t slot, int16_t object, int32_t amount) {
  const SlotFigures f = FiguresOf(object);
  return {slot,
          f.objIndex,
          f.name,
          amount,
          f.graphic,
          f.objType,
          f.maxHit,
          f.minHit,
          f.maxDef,
          f.minDef,
          static_cast<int32_t>(f.price)};
}

ServerMsg::ChangeNPCInventorySlot NpcSlot(int32_t slot, int16_t object, int32_t amount) {
  // This message has its own field order, with the price before the graphic and the object index
  // after it, so the other slots' lists cannot be reused.
  const SlotFigures f = FiguresOf(object);
  return {slot,      f.name,     amount,    static_cast<float>(f.price),
          f.graphic, f.objIndex, f.objType, f.maxHit,
          f.minHit,  f.maxDef,   f.minDef};
}

}  // namespace testsupport
