// The demo's world: the sample maps as the server sees them (blocked tiles and walk limits), the
// people standing on them, the exits between the maps, and the objects lying on the floor.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/support/SampleWorld.h"
#include "tools/demoserver/DemoData.h"
#include "tools/demoserver/Player.h"

namespace demoserver {

struct Resident {
  int32_t index = 0;
  const char* name = "";
  int32_t body = 0;
  int map = 1;
  TilePos pos{};
  int32_t heading = 3;
  Role role = Role::Guard;
};

struct Arrival {
  int map = 0;
  TilePos pos{};
};

// A tile of the client's area window around `centre`: (X \ 9) x 9 - 9 .. that + 26.
bool InWindow(TilePos centre, TilePos at);
bool SameArea(TilePos a, TilePos b);
// Tiles apart, the larger of the two distances.
int Distance(TilePos a, TilePos b);

class World {
 public:
  // Map 1, and the forest (kSecondMap) when the client folder has it: the exits lead only to maps
  // that exist.
  explicit World(testsupport::SampleWorld map1 = {},
                 std::optional<testsupport::SampleWorld> map2 = std::nullopt);

  bool HasMap(int map) const { return maps_.count(map) != 0; }
  // Inside the walk limits of an existing map, not blocked and nobody of the world on it.
  bool Walkable(int map, TilePos at) const;
  bool Blocked(int map, TilePos at) const;
  std::optional<Arrival> ExitAt(int map, TilePos at) const;

  const std::vector<Resident>& residents() const { return residents_; }
  Resident& guard() { return residents_.front(); }
  const Resident& guard() const { return residents_.front(); }
  const Resident* ResidentAt(int map, TilePos at) const;
  const Resident* ResidentByIndex(int32_t index) const;
  const Resident& ByRole(Role role) const;

  // Objects on the floor, shared by everyone on the map: one stack per tile.
  const Slot* FloorAt(int map, TilePos at) const;
  // Puts the stack on the tile (adding to a stack of the same object); false when another
  // object lies there.
  bool PutOnFloor(int map, TilePos at, Slot stack);
  std::optional<Slot> TakeFromFloor(int map, TilePos at);
  // The floor objects of the map inside the area window around `centre`, as messages.
  std::vector<ServerMsg::Any> FloorInWindow(int map, TilePos centre) const;

 private:
  std::map<int, testsupport::SampleWorld> maps_;
  std::vector<Resident> residents_;  // the guard first
  std::map<std::tuple<int, int, int>, Slot> floor_;
};

// The messages that create a resident, a player-like character and a creature.
ServerMsg::CharacterCreate CharacterOf(int32_t index, int32_t body, TilePos at, int32_t heading,
                                       const std::string& name, int32_t statusLevel = 1);
ServerMsg::CharacterCreate ResidentCreate(const Resident& r);
// The graphic an object shows on the floor.
int32_t FloorGraphic(int16_t object);

}  // namespace demoserver
