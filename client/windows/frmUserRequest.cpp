// The request viewer: layout, the text shown, and close.
#include "client/windows/frmUserRequest.h"

#include "client/core/Mod_General.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmMain.h"
#include "client/windows/mod_Gui.h"

// Frames a skinned window around a locked, multi-line text box and an image that serves as the
// close button. The skin picture is fetched on Load, not in the constructor. A caller hands its
// text to recievePeticion, which fills the box before showing the window.
frmUserRequest::frmUserRequest() : Form("frmUserRequest") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kUserRequestWindow);
  Build({
      {"Text1", ui::ControlKind::TextBox, -1, SocialWindows::At(SocialLayout::kUserRequestText),
       ui::LayoutProps().MultiLine().ScrollBars(2).Locked()},
      {"imgCerrar",
       ui::ControlKind::Image,
       -1,
       SocialWindows::At(SocialLayout::kUserRequestCerrar),
       {}},
  });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] { mod_Gui::LoadGuiPicture(*this, "996.bmp", false); });
}

void frmUserRequest::recievePeticion(const std::string& p) {
  // The mark is the single byte 0xBA, "º" in Latin-1, not its two-byte UTF-8 form.
  Text1().SetText(Mod_General::DecodeLineBreaks(p, "\xBA"));
  Show(ui::Forms::Find<frmMain>());
}

void frmUserRequest::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
