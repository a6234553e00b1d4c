// The social windows' shared click sound.
#include "client/windows/SocialWindows.h"

#include "client/engine/WorldState.h"

namespace SocialWindows {

void PlayClick() {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

}  // namespace SocialWindows
