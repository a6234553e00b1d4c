// The social windows' shared click sound and frame look.
#include "client/windows/SocialWindows.h"

#include <utility>

#include "client/engine/WorldState.h"
#include "platform/ui/Controls.h"

namespace SocialWindows {

void PlayClick() {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

void PlainFrame(ui::Form& Form, int Width, int Height, const std::string& Caption, ui::Color Back) {
  Form.Move(0, 0, Width, Height);
  Form.SetBorderStyle(ui::vbBSNone);
  Form.SetCaption(Caption);
  Form.SetStartUpPosition(ui::vbStartUpOwner);
  Form.SetShowInTaskbar(false);
  Form.SetBackColor(Back);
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
