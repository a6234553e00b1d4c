// Map 1 of the sample client folder as the servers see it (blocked tiles, the walk limits, the
// start and NPC places) and the login sequence that puts a character there; taken from the
// sample generator, so the servers and the generated map cannot disagree.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleMap.h"

namespace testsupport {

using samplegen::TilePos;

class SampleWorld {
 public:
  // The own character's and the NPC's indices, bodies and heads in the login sequence.
  static constexpr int32_t kOwnIndex = 1;
  static constexpr int32_t kNpcIndex = 2;
  static constexpr int32_t kOwnBody = 1;
  static constexpr int32_t kNpcBody = 2;
  static constexpr int32_t kHead = 1;
  static constexpr TilePos kStart = samplegen::kStartTile;
  static constexpr TilePos kNpc = samplegen::kNpcTile;
  static constexpr TilePos kMarkerStone = samplegen::kMarkerStoneTile;
  // Where a character may stand: the client's own walk limits.
  static constexpr int kMinX = 9;
  static constexpr int kMaxX = 92;
  static constexpr int kMinY = 7;
  static constexpr int kMaxY = 94;
  static constexpr int32_t kItemUseInterval = 500;
  static constexpr const char* kNpcName = "Guardia";

  // The generated map 1.
  SampleWorld();
  // The blocked flags of a map file's bytes; nullopt when the bytes are not a whole map file.
  static std::optional<SampleWorld> FromMapFile(std::string_view bytes);

  // Outside the map counts as blocked.
  bool Blocked(int x, int y) const;
  // Inside the walk limits and not blocked.
  bool Walkable(int x, int y) const;
  // The headings (1 north, 2 east, 3 south, 4 west) of a shortest walk over walkable tiles
  // from `from` to a tile at most `reach` tiles from `to` both ways, never onto a tile of
  // `avoid`; nullopt when there is none. Tests walk to the sample map's people with it, so a
  // redrawn map does not break them.
  std::optional<std::vector<int>> Route(TilePos from, TilePos to, int reach,
                                        const std::vector<TilePos>& avoid = {}) const;

 private:
  std::vector<bool> blocked_;
};

// The tile one step from `from` in heading 1 north, 2 east, 3 south, 4 west (unchanged for any
// other heading).
TilePos StepFrom(TilePos from, int heading);

// The accepted login, in order: 18 map 1, 3 area at the start, 29 own character (with
// `statusLevel`: 1 a player, 2 and up staff), 29 NPC (at npcAt), 111 own index, 57 with the
// item-use interval. `name` must be a name the client shows as it is (no digit 1 and no marker
// characters).
std::vector<ServerMsg::Any> LoginSequence(const std::string& name,
                                          TilePos npcAt = SampleWorld::kNpc,
                                          int32_t itemUseInterval = SampleWorld::kItemUseInterval,
                                          int32_t statusLevel = 1);

// The slot messages for a sample object (samplegen::kObj...) with its name, graphic, type and
// figures from the sample tables; object 0 empties the slot. The price is the object's "Valor".
ServerMsg::ChangeInventorySlot InventorySlot(int32_t slot, int16_t object, int32_t amount,
                                             bool equipped = false);
ServerMsg::ChangeBankSlot BankSlot(int32_t slot, int16_t object, int32_t amount);
ServerMsg::ChangeNPCInventorySlot NpcSlot(int32_t slot, int16_t object, int32_t amount);
// The 29 that creates the NPC at `at`.
ServerMsg::CharacterCreate NpcCreate(TilePos at, int32_t heading = 3);

}  // namespace testsupport
