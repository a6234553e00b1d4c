// The game's object, spell and NPC definitions, their loader, and the search-text helpers.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/clsIniManager.h"
#include "platform/runtime/VbArray.h"

namespace m_GameInfo {

// One object of "obj.dat", section "OBJ" followed by its number.
struct ObjectDef {
  std::string Name;
  int16_t GrhIndex = 0;
  int16_t ObjType = 0;
  uint8_t MagiaSkill = 0;
  uint8_t RMSkill = 0;
  uint8_t WeaponSkill = 0;
  uint8_t EscudoSkill = 0;
  uint8_t ArmaduraSkill = 0;
  uint8_t ArcoSkill = 0;
  uint8_t DagaSkill = 0;
  int16_t MinHit = 0;
  int16_t MaxHit = 0;
  int16_t MinDef = 0;
  int16_t MaxDef = 0;
  int16_t DefensaMagicaMin = 0;
  int16_t DefensaMagicaMax = 0;
  int16_t NumRopaje = 0;
  uint8_t HechizoIndex = 0;
  uint8_t Anim = 0;
  uint8_t AnimRazaEnana = 0;
  uint8_t RazaEnana = 0;
  uint8_t Hombre = 0;
  uint8_t Mujer = 0;
  uint8_t Caos = 0;
  uint8_t Real = 0;
  int16_t LingH = 0;
  int16_t LingP = 0;
  int16_t LingO = 0;
  int16_t Madera = 0;
  int16_t MaderaElfica = 0;
  float Valor = 0;  // the object's value in gold
  // By class number: 1 when "CP1".."CP15" names that class.
  VbArray<int32_t> ClaseProhibida{1, 15};
};

// One spell of "hechizos.dat", section "HECHIZO" followed by its number.
struct SpellDef {
  std::string Nombre;
  std::string Desc;
  std::string PalabrasMagicas;
  int16_t ManaRequerido = 0;
  uint8_t MinSkill = 0;
  int16_t StaRequerido = 0;
  std::string HechizeroMsg;
  std::string PropioMsg;
  std::string TargetMsg;
  int16_t WAV = 0;
  int16_t Fxgrh = 0;
  uint8_t Loops = 0;
};

// One NPC kind of "npcs.dat", section "NPC" followed by its number.
struct NpcDef {
  std::string Name;
  std::string Desc;
  uint8_t NROEXP = 0;
  VbArray<std::string> EXP;  // 1..NROEXP; never sized when NROEXP is 0
  int16_t Body = 0;
  int32_t NpcType = 0;
  int16_t Head = 0;
  int32_t Heading = 0;
  int16_t Weapon = 0;
  int16_t Shield = 0;
  int16_t Helmet = 0;
  int32_t GiveEXP = 0;
  uint8_t Movement = 0;
};

struct GameInfoTables {
  VbArray<ObjectDef> ObjTable;  // 1..ObjCount once loaded
  int16_t ObjCount = 0;
  VbArray<SpellDef> SpellTable;  // 1..SpellCount once loaded
  int16_t SpellCount = 0;
  VbArray<NpcDef> NpcTable;  // 1..NpcCount once loaded
  int16_t NpcCount = 0;

  // Back to the state before loading: no objects, spells or NPCs.
  void Reset();
};

extern GameInfoTables Tables;

// Loads "obj.dat", "hechizos.dat" and "npcs.dat" from the INITs archive, in that order. Traps
// nothing: the first failure (a missing file raises 53, a bad count 13 or 6, a value that does
// not fit its field 6) stops the load and the tables read before it stay. It is raised as a
// FileError naming the file, its archive and, for a bad value, the section.
void LoadGameInfo();

// The readers behind LoadGameInfo, over a file already parsed; same failures.
void ReadObjects(const clsIniManager& Ini);
void ReadSpells(const clsIniManager& Ini);
void ReadNpcs(const clsIniManager& Ini);

// The spell's name, or "(Vacio)" when Index is not a loaded spell number.
std::string SpellName(int16_t Index);

// Upper case with the accents of the five vowels dropped ("ñandú" -> "ÑANDU").
std::string NormalizeSearchText(const std::string& Text);

// Replaces Find by Replacement, searching again from the start after every replacement until
// none is left. An empty Find gives Text unchanged; when Replacement holds Find (which would
// never end) every match of the original text is replaced once, left to right.
std::string ReplaceEveryMatch(const std::string& Text, const std::string& Find,
                              const std::string& Replacement);

}  // namespace m_GameInfo
