// The demo's fixed data: who stands where, what a new character starts with, what the merchant
// sells, the crafts, the training creatures, the guilds, the quest and the account of the staff.
// Texts are UTF-8 here; the game turns them into the client's Windows-1252 when it sends them.
#pragma once

#include <array>
#include <cstdint>

#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleMap.h"

namespace demoserver {

using samplegen::TilePos;

// The names the client's map table gives the two sample maps (the village, map 1, and the forest,
// kSecondMap), for the demo's own texts.
inline constexpr const char* kVillageName = "Ormeda";
inline constexpr const char* kForestName = "Bosque de Lumbría";

// The people of the sample map. Indices are the client's character slots; the player is 1.
enum class Role { Guard, Merchant, Banker, Smith, Trainer, SecondPlayer };
struct ResidentData {
  int32_t index;
  const char* name;
  int32_t body;
  TilePos pos;
  int32_t heading;
  Role role;
};
inline constexpr int32_t kOwnIndex = 1;
inline constexpr int32_t kGuardIndex = 2;
inline constexpr std::array<ResidentData, 5> kResidents{{
    {3, "Comerciante", 2, samplegen::kMerchantTile, 3, Role::Merchant},
    {4, "Banquero", 2, samplegen::kBankerTile, 3, Role::Banker},
    {5, "Herrero", 2, samplegen::kSmithTile, 3, Role::Smith},
    {6, "Entrenador", 2, samplegen::kTrainerTile, 3, Role::Trainer},
    {7, "Aldana", 1, samplegen::kSecondPlayerTile, 2, Role::SecondPlayer},
}};
inline constexpr const char* kSecondPlayerName = "Aldana";
// The training creature a player summons takes this slot.
inline constexpr int32_t kCreatureIndex = 20;
inline constexpr int32_t kCreatureBody = 2;
inline constexpr int32_t kCreatureHp = 40;
inline constexpr int32_t kCreatureExperience = 250;
inline constexpr std::array<const char*, 3> kCreatures = {"Lobo de práctica", "Araña de práctica",
                                                          "Golem de práctica"};

// The account whose character is staff: any password the first time it logs in.
inline constexpr const char* kStaffName = "Admin";
inline constexpr int32_t kStaffStatusLevel = 2;

// Reach: how near a player must stand to talk to someone or work a tile (tiles, both ways).
inline constexpr int kReach = 3;
inline constexpr int kWorkReach = 4;

// A new character.
struct StartSlot {
  int16_t object;
  int32_t amount;
};
inline constexpr std::array<StartSlot, 8> kStartInventory{{
    {samplegen::kObjRedPotion, 5},
    {samplegen::kObjSword, 1},
    {samplegen::kObjArmour, 1},
    {samplegen::kObjApple, 10},
    {samplegen::kObjTool, 1},
    {samplegen::kObjOre, 2},
    {samplegen::kObjScroll, 1},
    {samplegen::kObjSealedChest, 1},
}};
inline constexpr std::array<StartSlot, 2> kStartVault{{
    {samplegen::kObjShield, 1},
    {samplegen::kObjHelmet, 1},
}};
// Spell rows 1 and 2; the scroll teaches spell 1.
inline constexpr std::array<int16_t, 2> kStartSpells = {2, 3};
inline constexpr int32_t kStartLevel = 25;
inline constexpr int32_t kStartGold = 1000;
inline constexpr int32_t kStartBankGold = 2500;
inline constexpr int32_t kStartMaxHp = 120;
inline constexpr int32_t kStartHp = 70;  // wounded, so a potion shows
inline constexpr int32_t kStartMaxMana = 150;
inline constexpr int32_t kStartMana = 100;
inline constexpr int32_t kStartMaxStamina = 60;
inline constexpr int32_t kStartHunger = 90;
inline constexpr int32_t kStartThirst = 80;
inline constexpr int32_t kMaxHungerThirst = 100;
inline constexpr int32_t kStartFreeSkillPoints = 5;
// The points the creation screen spreads over the skills.
inline constexpr int32_t kCreationSkillPoints = 10;
// The attributes (strength, agility, intelligence, charisma, constitution) of a character
// that was not made on the creation screen; one made there has the roll the screen showed, or
// the screen's own "18"s when no roll had come yet.
inline constexpr std::array<int32_t, 5> kDefaultAttributes = {18, 18, 15, 14, 16};
inline constexpr std::array<int32_t, 5> kUnrolledAttributes = {18, 18, 18, 18, 18};
inline constexpr int32_t kDefaultClass = 3;  // Guerrero
inline constexpr int32_t kCarpenterClass = 14;
// The action intervals of message 55 (milliseconds): attack, arrows, spells, attack after a
// spell, cast button, work (the work macro's tick), use key, double click.
inline constexpr std::array<int32_t, 8> kIntervals = {900, 900, 900, 900, 900, 1000, 200, 200};

// Experience needed from one level to the next.
constexpr int32_t ExperienceToLevel(int32_t level) {
  return level * 40;
}
inline constexpr int32_t kLevelHpGain = 10;
inline constexpr int32_t kLevelSkillPoints = 5;

// Object effects.
inline constexpr int32_t kPotionHeal = 30;
inline constexpr int32_t kAppleHunger = 20;
inline constexpr int32_t kAppleThirst = 10;

// The merchant's goods, slots 1..n; the stock never runs out.
inline constexpr std::array<int16_t, 9> kMerchantGoods = {
    samplegen::kObjRedPotion, samplegen::kObjApple,  samplegen::kObjSword,
    samplegen::kObjBow,       samplegen::kObjArmour, samplegen::kObjShield,
    samplegen::kObjHelmet,    samplegen::kObjScroll, samplegen::kObjTool};
inline constexpr int32_t kMerchantStock = 100;

// Crafts: the blacksmith's from iron ore, the carpenter's for gold (the wood is his).
struct Craft {
  int16_t object;
  int32_t ore;
  int32_t gold;
};
inline constexpr std::array<Craft, 1> kSmithWeapons{{{samplegen::kObjSword, 2, 0}}};
inline constexpr std::array<Craft, 1> kSmithArmours{{{samplegen::kObjHelmet, 3, 0}}};
inline constexpr std::array<Craft, 2> kCarpentry{
    {{samplegen::kObjBow, 0, 15}, {samplegen::kObjShield, 0, 10}}};
// The skill numbers of the work: mining, blacksmithing, smelting.
inline constexpr int32_t kSkillMagic = 1;
inline constexpr int32_t kSkillMining = 13;
inline constexpr int32_t kSkillSmithing = 15;
inline constexpr int32_t kSkillSmelting = 88;

// Spells: mana, and the damage (negative heals) of spells 1..3 of the sample folder.
struct SpellRule {
  int32_t mana;
  int32_t minEffect;
  int32_t maxEffect;
  bool heals;
};
inline constexpr std::array<SpellRule, 3> kSpellRules{{
    {10, 6, 12, false},
    {15, 15, 25, true},
    {60, 20, 30, false},
}};

// The quest the guard offers.
inline constexpr const char* kQuestName = "Mineral para el herrero";
inline constexpr const char* kQuestDetails =
    "El herrero necesita hierro. Extrae mineral de las rocas con el pico (F8 lo hace por ti) y "
    "vuelve cuando tengas cinco.";
inline constexpr int32_t kQuestOre = 5;
inline constexpr int32_t kQuestGold = 500;
inline constexpr int32_t kQuestExperience = 300;

// The guilds that exist before anyone founds one.
inline constexpr const char* kStaffGuild = "Guardianes";
inline constexpr const char* kSecondPlayerGuild = "Hermandad del Norte";

// The highest stake of a duel, as the challenge window allows it.
inline constexpr int32_t kMaxDuelStake = 2000000;

// Timers (milliseconds).
inline constexpr int64_t kRegenMs = 3000;
inline constexpr int64_t kHungerMs = 60000;
inline constexpr int64_t kSecondPlayerThinkMs = 1500;

// Console font rows of the client's table, as the game's own messages use them on its black
// console: 0 the ordinary text, 1 fights, 3 help and refusals (the usage colour), 6 whispers,
// 7 good news, 10 what other players say (the row the client gives the clan line).
inline constexpr int32_t kFontInfo = 0;
inline constexpr int32_t kFontFight = 1;
inline constexpr int32_t kFontHelp = 3;
inline constexpr int32_t kFontWhisper = 6;
inline constexpr int32_t kFontGood = 7;
inline constexpr int32_t kFontTalk = 10;
// The party line's colour, the one the client writes its own party chat notice in (red 0,
// green 200, blue 200), in the console's coloured-text form.
inline constexpr const char* kPartyLineColour = "~0~200~200~0~0";

}  // namespace demoserver
