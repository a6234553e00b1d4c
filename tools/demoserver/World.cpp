// The demo's maps, their people, exits and floor objects.
#include "tools/demoserver/World.h"

#include <cstdlib>
#include <utility>

#include "platform/runtime/Cp1252.h"

namespace demoserver {

using testsupport::SampleWorld;

// Integer division snaps the centre to the corner of its 9 x 9 block, and the window is that block
// plus one more on every side, 27 tiles each way. For centre.x = 50: 50 / 9 = 5, so minX = 45 - 9
// = 36 and the last column is 62.
bool InWindow(TilePos centre, TilePos at) {
  const int minX = (centre.x / 9) * 9 - 9;
  const int minY = (centre.y / 9) * 9 - 9;
  return at.x >= minX && at.x <= minX + 26 && at.y >= minY && at.y <= minY + 26;
}

// Tiles of one block get the same window from InWindow, so a step within it brings nothing new
// into range: x 45 and 53 share block 5, while 54 starts block 6.
bool SameArea(TilePos a, TilePos b) {
  return a.x / 9 == b.x / 9 && a.y / 9 == b.y / 9;
}

int Distance(TilePos a, TilePos b) {
  return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

World::World(SampleWorld map1, std::optional<SampleWorld> map2) {
  maps_.emplace(1, std::move(map1));
  if (map2) maps_.emplace(samplegen::kSecondMap, std::move(*map2));
  // The guard must be pushed before the others: guard() and the fallback in ByRole both take
  // residents_.front().
  residents_.push_back({kGuardIndex, SampleWorld::kNpcName, SampleWorld::kNpcBody, 1,
                        SampleWorld::kNpc, 3, Role::Guard});
  for (const ResidentData& r : kResidents) {
    residents_.push_back({r.index, r.name, r.body, 1, r.pos, r.heading, r.role});
  }
}

// A map that does not exist counts as blocked everywhere. Residents are not looked at here, only
// in Walkable.
bool World::Blocked(int map, TilePos at) const {
  const auto found = maps_.find(map);
  return found == maps_.end() || found->second.Blocked(at.x, at.y);
}

bool World::Walkable(int map, TilePos at) const {
  const auto found = maps_.find(map);
  if (found == maps_.end() || !found->second.Walkable(at.x, at.y)) return false;
  return ResidentAt(map, at) == nullptr;
}

std::optional<Arrival> World::ExitAt(int map, TilePos at) const {
  Arrival to;
  if (map == 1 && at == samplegen::kExitToSecondMap) {
    to = {samplegen::kSecondMap, samplegen::kArrivalOnSecondMap};
  } else if (map == samplegen::kSecondMap && at == samplegen::kExitToFirstMap) {
    to = {1, samplegen::kArrivalOnFirstMap};
  } else {
    return std::nullopt;
  }
  // Without the second map its exit acts as an ordinary tile, so a caller never gets an Arrival on
  // a map that is not in maps_.
  if (!HasMap(to.map)) return std::nullopt;
  return to;
}

const Resident* World::ResidentAt(int map, TilePos at) const {
  for (const Resident& r : residents_) {
    if (r.map == map && r.pos == at) return &r;
  }
  return nullptr;
}

const Resident* World::ResidentByIndex(int32_t index) const {
  for (const Resident& r : residents_) {
    if (r.index == index) return &r;
  }
  return nullptr;
}

const Resident& World::ByRole(Role role) const {
  for (const Resident& r : residents_) {
    if (r.role == role) return r;
  }
  // A role nobody holds yields the guard; the constructor always adds him, so front() is valid.
  return residents_.front();
}

const Slot* World::FloorAt(int map, TilePos at) const {
  const auto found = floor_.find({map, at.x, at.y});
  return found == floor_.end() ? nullptr : &found->second;
}

bool World::PutOnFloor(int map, TilePos at, Slot stack) {
  // operator[] creates the entry when the tile has none, so the checks below handle a new tile and
  // a used one alike.
  Slot& there = floor_[{map, at.x, at.y}];
  if (!there.empty() && there.object != stack.object) return false;
  // Starting from amount 0 lets the addition below serve both cases: 5 put on a free tile gives 5,
  // and 3 more of the same object give 8.
  if (there.empty()) there = Slot{stack.object, 0, false};
  there.amount += stack.amount;
  return true;
}

std::optional<Slot> World::TakeFromFloor(int map, TilePos at) {
  const auto found = floor_.find({map, at.x, at.y});
  if (found == floor_.end()) return std::nullopt;
  // Copied before the erase, which invalidates the iterator and the slot it refers to.
  Slot stack = found->second;
  floor_.erase(found);
  // An entry holding an empty stack is dropped from the map too, but reported as nothing taken.
  if (stack.empty()) return std::nullopt;
  return stack;
}

std::vector<ServerMsg::Any> World::FloorInWindow(int map, TilePos centre) const {
  std::vector<ServerMsg::Any> out;
  for (const auto& [where, stack] : floor_) {
    const auto [m, x, y] = where;
    if (m == map && !stack.empty() && InWindow(centre, {x, y})) {
      out.push_back(ServerMsg::ObjectCreate{x, y, FloorGraphic(stack.object)});
    }
  }
  return out;
}

ServerMsg::CharacterCreate CharacterOf(int32_t index, int32_t body, TilePos at, int32_t heading,
                                       const std::string& name, int32_t statusLevel) {
  ServerMsg::CharacterCreate c;
  c.index = index;
  c.body = body;
  c.head = SampleWorld::kHead;
  c.heading = heading;
  c.x = at.x;
  c.y = at.y;
  // Resident names are converted from UTF-8 to the Windows-1252 bytes the message carries.
  c.name = cp1252::FromUtf8(name);
  c.flags = 0;
  c.statusLevel = statusLevel;  // 0 would mean a staff view
  return c;
}

ServerMsg::CharacterCreate ResidentCreate(const Resident& r) {
  return CharacterOf(r.index, r.body, r.pos, r.heading, r.name);
}

int32_t FloorGraphic(int16_t object) {
  return samplegen::ItemGraphic(object);
}

}  // namespace demoserver
