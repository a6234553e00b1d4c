// The rule modules of the demo game, one file each: what each registers in the game's message
// table, and the few calls the others make on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tools/demoserver/Game.h"

namespace demoserver {

// Steps, turns, map and area changes, exits, and the clicks on the map (Movement.cpp).
namespace movement {
void Register(Handlers& handlers);
// Everything a client needs to show the player's map around it: the map, the area, the
// player, the people and creature in view, the floor objects, its own index.
std::vector<ServerMsg::Any> MapArrival(Game& game, const Player& player);
// Puts the player on another tile (of another map), as the staff's teleport and the exits do.
void Relocate(Game& game, Player& player, int map, TilePos to);
// The first free tile next to `near` (the one in `heading` first), if any.
bool FreeTileNear(const Game& game, const Player& player, TilePos near, int32_t heading,
                  TilePos* out);
// Whether the tile is walkable and nobody of the world or the player's creature stands there.
bool TileFree(const Game& game, const Player& player, int map, TilePos at);
}  // namespace movement

// Figures: health, mana, stamina, hunger, thirst, gold, experience and level, the statistics
// answers, meditation, rest, combat mode, the safety locks, the help and status texts
// (Status.cpp).
namespace status {
void Register(Handlers& handlers);
std::vector<ServerMsg::Any> LoginFigures(const Player& player);
ServerMsg::Any Stats(const Player& player);  // 110
void SendGold(Game& game, Player& player);
void SendHp(Game& game, Player& player);
void SendMana(Game& game, Player& player);
void SendStamina(Game& game, Player& player);
void SendHungerAndThirst(Game& game, Player& player);
void ChangeHp(Game& game, Player& player, int32_t delta);
void GainExperience(Game& game, Player& player, int32_t amount);
// A step or an action ends meditation and rest.
void StopResting(Game& game, Player& player);
void Tick(Game& game, Player& player, int64_t now);
void Welcome(Game& game, Player& player);
// The skills chosen on the creation screen, from the new-character message's text ("3-5|7-5":
// skill, "-", points, joined by "|"; empty for none). False for a malformed text, a skill
// outside 1..21 or named twice, or more points than the screen hands out.
bool CreationSkills(const std::string& text, std::array<int32_t, kSkillCount>* skills);
}  // namespace status

// The inventory: use, equip, drop, pick up, swap; objects given and taken (Items.cpp).
namespace items {
void Register(Handlers& handlers);
// The object's name as UTF-8 ("objeto" for an unknown one).
std::string Name(int16_t object);
ServerMsg::Any SlotMessage(const Player& player, int slot);
std::vector<ServerMsg::Any> InventoryMessages(const Player& player);
std::vector<ServerMsg::Any> SpellMessages(const Player& player);
int32_t Count(const Player& player, int16_t object);
// Whether `amount` of the object fits in the inventory.
bool Fits(const Player& player, int16_t object, int32_t amount);
// Adds to stacks of the object, then empty slots; the changed slots go to the client. False,
// changing nothing, when it does not fit.
bool Give(Game& game, Player& player, int16_t object, int32_t amount);
// Takes from the object's stacks; false, changing nothing, when there are fewer.
bool Take(Game& game, Player& player, int16_t object, int32_t amount);
void TakeFromSlot(Game& game, Player& player, int slot, int32_t amount);
}  // namespace items

// The merchant, the banker, the blacksmith and carpenter, the trainer (Commerce.cpp).
namespace commerce {
void Register(Handlers& handlers);
void OpenMerchant(Game& game, Player& player);
void OpenBank(Game& game, Player& player);
void OpenCrafting(Game& game, Player& player);
void OpenTrainer(Game& game, Player& player);
// The work macro's target click while a repeated blacksmith craft runs: the blacksmith's form
// again, which makes the client ask for the next piece.
void SmithingTarget(Game& game, Player& player);
}  // namespace commerce

// Melee, spells, the training creature, mining and the blacksmith's work loop (Combat.cpp).
namespace combat {
void Register(Handlers& handlers);
void Summon(Game& game, Player& player, int32_t kind);
// The tool was used: ask for the rock to mine.
void StartMining(Game& game, Player& player);
}  // namespace combat

// The second player and the trade between players (PlayerTrade.cpp).
namespace trade {
void Register(Handlers& handlers);
void Open(Game& game, Player& player);
void Tick(Game& game, Player& player, int64_t now);
// The second player is on the player's map.
bool SecondPlayerNear(const Game& game, const Player& player);
}  // namespace trade

// The party with the second player (Party.cpp).
namespace party {
void Register(Handlers& handlers);
// The party's members, for the list the world view shows (and party chat, which needs one).
ServerMsg::Any Members(const Player& player);
void Tick(Game& game, Player& player, int64_t now);
}  // namespace party

// The guilds: list, sheet, founding, leader panel, members, diplomacy (Guilds.cpp).
namespace guild {
void Register(Handlers& handlers);
// The clan part of the player's name text (" <Name>"), empty without a guild.
std::string ClanTag(Game& game, const Player& player);
// The player's guild, or nullptr.
Guild* Of(Game& game, const Player& player);
// A guild by name, letter case aside, or nullptr.
Guild* Named(Game& game, const std::string& name);
}  // namespace guild

// The guard's quest (Quests.cpp).
namespace quest {
void Register(Handlers& handlers);
// The guard's offer: the quest sheet, or where the player stands with it; with five ores and
// within reach of the guard, the quest is done.
void Offer(Game& game, Player& player);
// The player got `amount` ores: with five, the quest says where to take them.
void OreGained(Game& game, Player& player, int32_t amount);
}  // namespace quest

// Duels, tournaments and the clan-versus-clan lobby (Events.cpp).
namespace events {
void Register(Handlers& handlers);
void Tick(Game& game, Player& player, int64_t now);
}  // namespace events

// The staff account's panel, lists and commands (Staff.cpp).
namespace staff {
void Register(Handlers& handlers);
}  // namespace staff

// The account dialogs the server opens, reached by dot lines, the password change, and the
// creation screen's dice roll (Account.cpp).
namespace account {
void Register(Handlers& handlers);
// A connection that has said nothing this long is the creation screen's: it gets one roll of
// the five attributes, each the sum of three six-sided dice.
inline constexpr int64_t kDiceQuietMs = 1500;
inline constexpr int32_t kLowestRoll = 3;
inline constexpr int32_t kHighestRoll = 18;
// For connections not logged in: the roll, once it is due.
void Tick(Game& game, Player& player, int64_t now);
}  // namespace account

}  // namespace demoserver
