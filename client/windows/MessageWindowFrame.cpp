// The frame the message window and the confirmation dialog share.
#include "client/windows/MessageWindowFrame.h"

#include "client/windows/mod_Transparencias.h"

namespace {

constexpr ui::Color kKey = ui::Rgb(255, 0, 0);  // pure red: see-through, gives the shape

}  // namespace

void FrameMessageWindow(ui::Form& Box, clsFrmMovMan& Mover) {
  Box.Move(0, 0, 297, 147);
  Box.SetCaption("Mensaje");
  Box.SetStartUpPosition(ui::vbStartUpOwner);
  Box.SetShowInTaskbar(false);
  Box.SetKeyPreview(true);
  Box.SetBackColor(ui::Rgb(40, 32, 24));
  Box.Load.On([&Box, &Mover] {
    mod_Transparencias::MakeTransparentForm(Box, ui::ToColorLong(kKey));
    Mover.Initialize(Box, 0);
  });
}
