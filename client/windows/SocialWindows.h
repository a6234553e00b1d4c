// What the social windows share: the click sound, the own character and the plain frame of a
// skinned window.
#pragma once

#include "client/core/CharacterTable.h"
#include "client/windows/SocialLayout.h"
#include "platform/ui/Form.h"

namespace SocialWindows {

// "Click.wav" as an effect, with no emitter and no loop.
void PlayClick();

// The own character's slot; nothing when OwnCharIndex lies outside the character table.
const CharacterSlot* OwnCharacter();

// A borderless window of the given size, out of the task bar, placed over its owner when
// shown, dark grey until its skin is loaded (a missing skin leaves it so).
void FrameSkinnedWindow(ui::Form& Window, const SocialLayout::Rect& Size);

// A layout rectangle as a toolkit rectangle.
ui::Rect At(const SocialLayout::Rect& Place);

}  // namespace SocialWindows
