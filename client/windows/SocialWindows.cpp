// What the social windows share.
#include "client/windows/SocialWindows.h"

#include "client/engine/WorldState.h"

namespace SocialWindows {

void PlayClick() {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

const CharacterSlot* OwnCharacter() {
  if (World.OwnCharIndex < 1 || World.OwnCharIndex > kMaxCharacters) return nullptr;
  return &World.CharacterTable(World.OwnCharIndex);
}

void FrameSkinnedWindow(ui::Form& Window, const SocialLayout::Rect& Size) {
  Window.Move(Size.x, Size.y, Size.w, Size.h);
  Window.SetBorderStyle(ui::vbBSNone);
  Window.SetStartUpPosition(ui::vbStartUpOwner);
  Window.SetShowInTaskbar(false);
  Window.SetBackColor(ui::Rgb(64, 64, 64));
  Window.SetForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
}

ui::Rect At(const SocialLayout::Rect& Place) {
  return {Place.x, Place.y, Place.w, Place.h};
}

}  // namespace SocialWindows
