// The range checks the login, world and character handlers put every server number through.
#include "client/engine/Protocol_Handlers_Common.h"

#include "client/core/CharacterTable.h"
#include "client/engine/WorldState.h"
#include "platform/runtime/VbError.h"

namespace Protocol {

void RequireCharIndex(int32_t Index) {
  if (Index < 1 || Index > kMaxCharacters) vb::Raise(vb::kErrSubscript);
}

void RequireTile(int32_t X, int32_t Y) {
  if (X < 1 || X > kMapSize || Y < 1 || Y > kMapSize) vb::Raise(vb::kErrSubscript);
}

uint8_t AsByte(int32_t Value) {
  if (Value < 0 || Value > 255) vb::Raise(vb::kErrOverflow);
  return static_cast<uint8_t>(Value);
}

int16_t AsInteger(int32_t Value) {
  if (Value < INT16_MIN || Value > INT16_MAX) vb::Raise(vb::kErrOverflow);
  return static_cast<int16_t>(Value);
}

}  // namespace Protocol
