// The handlers of the messages that change the characters in the world: creation, looks, names,
// steps, speech and effects; the program binds them to their ids.
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

// Weapon, shield and helmet numbers are looked up before the slot is touched, so an unknown one
// raises with the old look intact. An unknown body or head is blanked instead, and its number
// stored as 0.
void HandleCharacterChange(const ServerMsg::CharacterChange& message);                // 22
void HandleCharacterChangeBody(const ServerMsg::CharacterChangeBody& message);        // 23
void HandleCharacterChangeHelmet(const ServerMsg::CharacterChangeHelmet& message);    // 24
void HandleCharacterChangeNick(const ServerMsg::CharacterChangeNick& message);        // 25
void HandleCharacterChangeShield(const ServerMsg::CharacterChangeShield& message);    // 26
void HandleCharacterChangeSpecial(const ServerMsg::CharacterChangeSpecial& message);  // 27
void HandleCharacterChangeWeapon(const ServerMsg::CharacterChangeWeapon& message);    // 28
// The look tables and the colour row are checked before the slot is written. A look number without
// a table row also removes the active character at that index before raising.
void HandleCharacterCreate(const ServerMsg::CharacterCreate& message);                // 29
void HandleCharacterRelocate(const ServerMsg::CharacterRelocate& message);            // 31
void HandleCharacterGone(const ServerMsg::CharacterGone& message);                    // 32
void HandleChatOverHead(const ServerMsg::ChatOverHead& message);                      // 33
void HandleCreateDamage(const ServerMsg::CreateDamage& message);                      // 40
void HandleCreateFX(const ServerMsg::CreateFX& message);                              // 41
void HandleCreateProjectile(const ServerMsg::CreateProjectile& message);              // 42
// Heading 0 has no swing of its own, so heading 3 is used for it.
void HandleMovimientSW(const ServerMsg::MovimientSW& message);                        // 61
void HandleRemoveCharDialog(const ServerMsg::RemoveCharDialog& message);              // 77
void HandleRemoveDialogs(const ServerMsg::RemoveDialogs& message);                    // 78
// Index 0 is ignored. A character that is already invisible keeps its non-zero step; otherwise a
// random one from 1 to 5 is drawn.
void HandleSetInvisible(const ServerMsg::SetInvisible& message);                      // 83
void HandleUpdateTagAndStatus(const ServerMsg::UpdateTagAndStatus& message);          // 109
// A heading outside 1 to 4 moves nobody, yet the characters are still relinked to their tiles.
void HandleCharacterStep(const ServerMsg::CharacterStep& message);                    // 118-121
void HandleCharacterTurn(const ServerMsg::CharacterTurn& message);                    // 122
void HandleNameIconToggle(const ServerMsg::NameIconToggle& message);                  // 126
// Both numbers must fit 16 bits even when the character turns out to be inactive, since they are
// converted first.
void HandleCharacterFlags(const ServerMsg::CharacterFlags& message);                  // 127
void HandleIndexedChatOverHead(const ServerMsg::IndexedChatOverHead& message);        // 133

}  // namespace Protocol
