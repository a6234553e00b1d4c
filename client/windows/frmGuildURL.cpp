// The guild's web address: layout and its one button.
#include "client/windows/frmGuildURL.h"

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/mod_Gui.h"

using SocialWindows::At;

// Asks for the guild's web address in a single text box and sends it on accept. An empty box sends
// nothing, and the window closes either way.
frmGuildURL::frmGuildURL() : Form("frmGuildURL") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildURLWindow);
  SetCaption("Oficial Web Site");
  Build({
      {"txtUrl", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildURLText), {}},
      {"imgAceptar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildURLAceptar), {}},
  });
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "971.bmp", false);
    mover_.Initialize(*this, 0);
  });
}

void frmGuildURL::imgAceptar_Click() {
  SocialWindows::PlayClick();
  // Only emptiness is tested: the text goes out as typed, so a single space is sent too.
  if (!txtUrl().Text().empty()) Protocol_Writes::WriteClanWebAddress(txtUrl().Text());
  Unload();
}
