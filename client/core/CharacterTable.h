// The character table: the 10,000 slots the server's character numbers index, the user's own
// slot and the counts the world-state routines keep. The routines themselves (creating,
// moving, removing characters) live with the world state of the engine.
#pragma once

#include <cstdint>
#include <string>

#include "client/core/GameIni_Index.h"
#include "client/core/GrhTable.h"
#include "platform/runtime/VbArray.h"

// One character slot, indexed by the character number the server uses.
struct CharacterSlot {
  int16_t CharIndex = 0;      // the slot's own number once created; kept when it is reset
  bool RaisedDialog = false;  // the speech dialog sits 34 px above the tile pixel
  int32_t NameColor = 0;      // ARGB of name and clan
  int16_t InvisibleStep = 0;  // flicker step 0..7 of an invisible character
  bool AttackSwing = false;   // weapon and shield keep animating while idle
  uint8_t Active = 0;         // 1 = slot in use
  int32_t Heading = 0;        // 1 north, 2 east, 3 south, 4 west; 0 is drawn as 3
  int32_t X = 0;              // tile, 1..100 while active
  int32_t Y = 0;
  int16_t HelmetNum = 0;   // 2 when the server sends 0
  int16_t HeadNum = 0;     // 500 and 501 are ghost heads
  int16_t BodyNum = 0;     // 84..86 are drawn opaque even when hidden
  GameIni::BodyAnim Body;  // copies of the table entries, checked when assigned
  GameIni::AnimSet4 Head;
  GameIni::AnimSet4 Helmet;
  GameIni::AnimSet4 Weapon;
  GameIni::AnimSet4 Shield;
  Mod_TileEngine::GrhAnim FxGrh;  // kept, not drawn: the drawn effect is the shared one
  int16_t FxNumber = 0;           // effect drawn on the character; 0 = none
  uint8_t ColorFlagA = 0;
  bool ColorFlagB = false;
  std::string DisplayName;  // Windows-1252; empty for nameless creatures
  std::string Clan;
  bool CreateFlag = false;
  int16_t StepDirX = 0;  // -1, 0 or 1 while a step offset is being walked off
  int16_t StepDirY = 0;
  uint8_t Stepping = 0;   // a step was started and not yet walked to its end
  float StepOffsetX = 0;  // pixels still to walk (starts at -32 x step)
  float StepOffsetY = 0;
  int16_t FootToggle = 0;  // alternates the two footstep sounds
  bool Ghost = false;
  bool Invisible = false;
  bool Hidden = false;
  bool MarkP = false;
  bool MarkI = false;
  bool MarkE = false;
  int16_t AfkMinutes = 0;
  int16_t StaffValueT = 0;
  int16_t IconMask = 0;
  int32_t StatusLevel = 0;  // row of the name colour table; above 1 marks a staff character
  int32_t NameTag = 0;      // 0, 1 ("*") or 2 ("/")
  int32_t Emitter = 0;      // the engine audio emitter this slot owns; 0 = none
};

inline constexpr int16_t kMaxCharacters = 10000;

struct CharacterTableState {
  // Sizes the table once; it is never reallocated afterwards.
  CharacterTableState();

  VbArray<CharacterSlot> CharacterTable;  // 1..kMaxCharacters
  int16_t OwnCharIndex = 0;               // the user's slot, 0 before the server names it
  int16_t HighestCharSlot = 0;            // highest slot in use
  int16_t ActiveCharCount = 0;            // equals the number of active slots

  // Every slot never created again, no own character. The slots are reassigned in place;
  // emitters are not released here (the engine's ResetCharacters does that first).
  void Reset();
};

extern CharacterTableState World;
