// What the social windows (party, guilds, quests, duels, the clan lobby) share: the click sound
// of their buttons, the own character, and the look of their borderless frames and labels.
#pragma once

#include <string>

#include "client/core/CharacterTable.h"
#include "client/windows/SocialLayout.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Form.h"
#include "platform/ui/Picture.h"

namespace SocialWindows {

// "Click.wav" on the world's effects, with no emitter and no loop.
void PlayClick();

// The own character's slot; nothing when OwnCharIndex lies outside the character table.
const CharacterSlot* OwnCharacter();

// A borderless window of that size and caption, placed over its owner when it shows, out of
// the task bar, on a plain background.
void PlainFrame(ui::Form& Form, int Width, int Height, const std::string& Caption, ui::Color Back);
// The same frame at a layout's size, dark grey with white text until its skin is loaded (a
// missing skin leaves it so).
void FrameSkinnedWindow(ui::Form& Window, const SocialLayout::Rect& Size);

// A layout rectangle as a toolkit rectangle.
ui::Rect At(const SocialLayout::Rect& Place);

// A transparent label in white.
ui::LayoutProps WhiteText(std::string Caption);
// A bold, centred white label that acts as a button.
ui::LayoutProps LabelButton(std::string Caption);

// The face of an image button whose picture is part of its window's design rather than a file
// of the client folder: a framed plate of that size with its caption centred in bold white.
ui::Picture DesignButtonFace(int Width, int Height, const std::string& Caption);

}  // namespace SocialWindows
