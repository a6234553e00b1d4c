// The character table and the user's own slot. The world-state code owns their behaviour
// (creating, moving and removing characters); this holds the data they share.
#pragma once

#include <cstdint>

#include "platform/runtime/VbArray.h"

// One character slot, indexed by the character number the server uses.
struct CharacterSlot {
  int16_t CharIndex = 0;    // the slot's own number; kept when the slot is reset
  int32_t StatusLevel = 0;  // row of the name colour table; above 1 marks a staff character
};

inline constexpr int16_t kMaxCharacters = 10000;

struct CharacterTableState {
  CharacterTableState();

  VbArray<CharacterSlot> CharacterTable;  // 1..kMaxCharacters
  int16_t OwnCharIndex = 0;               // the user's slot, 0 before the server names it

  // Every slot empty again (each keeps its own number), no own character.
  void Reset();
};

extern CharacterTableState World;
