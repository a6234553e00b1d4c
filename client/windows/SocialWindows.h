// What the social windows (party, quests, duels, events, the clan lobby) share: the click
// sound of their buttons.
#pragma once

namespace SocialWindows {

// "Click.wav" on the world's effects, with no emitter and no loop.
void PlayClick();

}  // namespace SocialWindows
