// What the social windows (party, quests, duels, the clan lobby) share: the click sound of
// their buttons, and the look of their plain borderless frames and labels.
#pragma once

#include <string>

#include "platform/ui/Colors.h"
#include "platform/ui/Form.h"

namespace SocialWindows {

// "Click.wav" on the world's effects, with no emitter and no loop.
void PlayClick();

// A borderless window of that size and caption, placed over its owner when it shows, out of
// the task bar, on a plain background.
void PlainFrame(ui::Form& Form, int Width, int Height, const std::string& Caption, ui::Color Back);
// A transparent label in white.
ui::LayoutProps WhiteText(std::string Caption);
// A bold, centred white label that acts as a button.
ui::LayoutProps LabelButton(std::string Caption);

}  // namespace SocialWindows
