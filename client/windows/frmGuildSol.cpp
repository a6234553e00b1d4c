// The membership request: layout and its two buttons.
#include "client/windows/frmGuildSol.h"

#include "client/core/Mod_General.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"

// Keeps the guild number of a membership request and runs the window that sends it.
// RecieveSolicitud stores the number in the shared GuildSol, and imgEnviar_Click reads it later
// and sends it with the text, so the number must be set before the player presses send. Both
// buttons close the window.
GuildSolState GuildSol;

using SocialWindows::At;

frmGuildSol::frmGuildSol() : Form("frmGuildSol") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildSolWindow);
  SetCaption("Ingreso");
  Build({
      {"Text1", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildSolText),
       ui::LayoutProps().MultiLine().ScrollBars(2).MaxLength(kMaxText)},
      {"Label1", ui::ControlKind::Label, -1, At(SocialLayout::kGuildSolLabel),
       ui::LayoutProps()
           .Caption("Tu solicitud ser\xE1 enviada al l\xED" "der del clan.")
           .Transparent()
           .ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)))},
      {"imgEnviar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildSolEnviar), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildSolCerrar), {}},
  });
  Ctl<ui::Label>("Label1").SetWordWrap(true);
  Ctl("imgEnviar").Click.On([this] { imgEnviar_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "966.bmp", false);
    mover_.Initialize(*this, 0);
  });
}

void frmGuildSol::RecieveSolicitud(int32_t Guild) {
  // A second call before sending replaces the first number.
  GuildSol.Guild = Guild;
}

void frmGuildSol::imgEnviar_Click() {
  SocialWindows::PlayClick();
  // The server splits its lists at commas and takes no line breaks.
  const std::string text =
      Mod_General::EncodeLineBreaks(vb::Replace(Text1().Text(), ",", ";"), "\xBA");
  // A text typed as "a,b" goes out as "a;b". An empty text is sent too, and the guild is 0 if none
  // was stored.
  Protocol_Writes::WriteClanApplication(GuildSol.Guild, text);
  Unload();
}

void frmGuildSol::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
