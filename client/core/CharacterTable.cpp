// The character table: the one instance and its reset.
#include "client/core/CharacterTable.h"

CharacterTableState World;

CharacterTableState::CharacterTableState() {
  CharacterTable.ReDim(1, kMaxCharacters);
}

void CharacterTableState::Reset() {
  for (CharacterSlot& slot : CharacterTable.storage()) slot = CharacterSlot{};
  OwnCharIndex = 0;
  HighestCharSlot = 0;
  ActiveCharCount = 0;
}
