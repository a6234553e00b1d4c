// The social windows' shared click sound, own character and frame look.
#include "client/windows/SocialWindows.h"

#include <utility>

#include "client/engine/WorldState.h"
#include "platform/ui/Controls.h"

namespace SocialWindows {

void PlayClick() {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

const CharacterSlot* OwnCharacter() {
  if (World.OwnCharIndex < 1 || World.OwnCharIndex > kMaxCharacters) return nullptr;
  return &World.CharacterTable(World.OwnCharIndex);
}

void PlainFrame(ui::Form& Form, int Width, int Height, const std::string& Caption, ui::Color Back) {
  Form.Move(0, 0, Width, Height);
  Form.SetBorderStyle(ui::vbBSNone);
  Form.SetCaption(Caption);
  Form.SetStartUpPosition(ui::vbStartUpOwner);
  Form.SetShowInTaskbar(false);
  Form.SetBackColor(Back);
}

void FrameSkinnedWindow(ui::Form& Window, const SocialLayout::Rect& Size) {
  PlainFrame(Window, Size.w, Size.h, Window.Caption(), ui::Rgb(64, 64, 64));
  Window.Move(Size.x, Size.y, Size.w, Size.h);
  Window.SetForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
}

ui::Rect At(const SocialLayout::Rect& Place) {
  return {Place.x, Place.y, Place.w, Place.h};
}

ui::LayoutProps WhiteText(std::string Caption) {
  return ui::LayoutProps()
      .Caption(std::move(Caption))
      .Transparent()
      .ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)));
}

ui::LayoutProps LabelButton(std::string Caption) {
  ui::Font bold;
  bold.Bold = true;
  return WhiteText(std::move(Caption)).SetFont(bold).Alignment(ui::vbCenter);
}

}  // namespace SocialWindows
