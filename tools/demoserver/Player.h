// What the demo keeps of one character: where it stands, its figures, inventory, vault and
// spells, its guild, party and quest, and, while it is logged in, the state of whatever it is
// doing (a window open, a trade, a craft, a training creature). The game keeps the character
// when it leaves and gives it back at its next login; nothing of it outlives the process.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/demoserver/DemoData.h"

namespace demoserver {

inline constexpr int kInventorySlots = 30;
inline constexpr int kVaultSlots = 40;
inline constexpr int kGoldSlot = 31;
inline constexpr int kOfferSlots = 20;
inline constexpr int kOfferGoldSlot = 21;
inline constexpr int kMaxSpellRows = 35;
inline constexpr int kSkillCount = 21;

struct Slot {
  int16_t object = 0;
  int32_t amount = 0;
  bool equipped = false;
  bool empty() const { return object == 0 || amount <= 0; }
};

struct Figures {
  int32_t hp = kStartHp, maxHp = kStartMaxHp;
  int32_t mana = kStartMana, maxMana = kStartMaxMana;
  int32_t stamina = kStartMaxStamina, maxStamina = kStartMaxStamina;
  int32_t hunger = kStartHunger, thirst = kStartThirst;
  int32_t gold = kStartGold, bankGold = kStartBankGold;
  int32_t level = kStartLevel, experience = 0;
  int32_t freeSkillPoints = kStartFreeSkillPoints;
  std::array<int32_t, kSkillCount> skills{};
  std::array<int32_t, 5> attributes = kDefaultAttributes;
};

// The window the server opened for the player and waits to see closed.
enum class Window { None, NpcTrade, Bank, PlayerTrade };

// One side's offer in a trade between players: offer slots 1..20 name an inventory slot.
struct OfferLine {
  int invSlot = 0;
  int16_t object = 0;
  int32_t amount = 0;
};
struct Offer {
  std::array<OfferLine, kOfferSlots> lines{};
  int32_t gold = 0;
  bool confirmed = false;
};

struct Creature {
  int32_t kind = 0;  // 1-based into kCreatures
  TilePos pos{};
  int32_t hp = kCreatureHp;
};

struct Party {
  bool exists = false;
  bool secondPlayerAsked = false;  // the second player asked to join
  bool secondPlayerMember = false;
  std::array<uint8_t, 2> shares = {100, 0};
};

enum class QuestState { None, Offered, Active, Done };

struct Player {
  int conn = 0;
  bool logged = false;
  // Before a login: the client program at the other end (PeerFinder), when the connection
  // opened, whether it has said anything, and the dice roll it got (the creation screen's
  // connection says nothing).
  std::string client;
  int64_t connectedAt = 0;
  bool heard = false;
  std::optional<std::array<int32_t, 5>> roll;
  std::string name;  // as typed
  std::string key;   // upper case
  bool staff = false;
  int32_t classNumber = kDefaultClass;
  int32_t race = 1, gender = 1;

  int map = 1;
  TilePos pos{};
  int32_t heading = 3;
  int steps = 0;

  Figures fig;
  bool combat = false, meditating = false, resting = false;
  bool attackLock = true, dragLock = false;
  std::array<Slot, kInventorySlots> inventory{};
  std::array<Slot, kVaultSlots> vault{};
  std::vector<int16_t> spells;  // row r (1-based) is spells[r - 1]

  int lastPotionSlot = 0;
  int pendingSpellRow = 0;   // a cast waiting for its target
  int32_t pendingSkill = 0;  // a work waiting for its target
  int32_t target = 0;        // the character last clicked

  // What the second player carries, for trades with this player.
  std::vector<Slot> secondPlayerGoods;
  int32_t secondPlayerGold = 0;

  Window window = Window::None;
  Offer own, other;  // a trade between players: this player's offer and the other's

  int32_t craftQuantity = 1;
  int32_t craftLeft = 0;  // items of a repeated craft still to make
  int16_t craftObject = 0;
  bool craftCarpentry = false;

  std::optional<Creature> creature;
  int32_t kills = 0;
  Party party;
  int guild = -1;  // index into the game's guilds
  int32_t pendingAlignment = -1;
  QuestState quest = QuestState::None;
  bool tournament = false;
  int64_t duelEndsAt = 0;
  int32_t duelStake = 0;  // the gold each side put on the duel that runs
  bool cvcLobby = false;
  bool raining = false;

  int64_t nextRegen = 0;
  int64_t nextHunger = 0;
  int64_t secondPlayerActsAt = 0;  // the second player's next move in a trade or a party
};

}  // namespace demoserver
