// The character table: the one instance and its reset.
#include "client/core/CharacterTable.h"

CharacterTableState World;

CharacterTableState::CharacterTableState() {
  Reset();
}

void CharacterTableState::Reset() {
  CharacterTable.ReDim(1, kMaxCharacters);
  for (int16_t i = 1; i <= kMaxCharacters; ++i) CharacterTable(i).CharIndex = i;
  OwnCharIndex = 0;
}
