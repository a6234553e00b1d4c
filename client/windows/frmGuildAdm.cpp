// The registered guilds: layout, the sheet request and closing.
#include "client/windows/frmGuildAdm.h"

#include "client/net/Protocol_Writes.h"
#include "client/windows/GuildWindows.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/mod_Gui.h"
#include "platform/ui/MsgBox.h"

using SocialWindows::At;

// Lets the player pick a guild from the list and asks the server for its sheet. The two buttons
// are found by the names in the Build table, so their handlers are connected after Build. The
// choice travels to the sheet through the shared GuildBrief record, which imgDetalles_Click fills
// before it sends the request.
frmGuildAdm::frmGuildAdm() : Form("frmGuildAdm") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildAdmWindow);
  SetCaption("Lista de Clanes Registrados");
  Build({
      {"GuildsList", ui::ControlKind::ListBox, -1, At(SocialLayout::kGuildAdmList), {}},
      {"imgDetalles", ui::ControlKind::Image, -1, At(SocialLayout::kGuildAdmDetalles), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildAdmCerrar), {}},
  });
  Ctl("imgDetalles").Click.On([this] { imgDetalles_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "975.bmp", false);
    mover_.Initialize(*this, 0);
  });
}

void frmGuildAdm::imgDetalles_Click() {
  SocialWindows::PlayClick();
  const int selected = GuildsList().ListIndex();
  if (selected < 0) {
    ui::MsgBox("Selecciona un clan primero");
    return;
  }
  // The sheet the server sends back is a stranger's: no diplomacy buttons.
  GuildBrief.EsLeader = false;
  // The guild's number is its row plus one: row 0 asks for guild 1, row 4 for guild 5. The rows
  // must therefore keep the server's order, or the wrong guild would be requested.
  GuildBrief.ClanSeleccionado = selected + 1;
  GuildBrief.ClanSeleccionado_Nombre = GuildsList().List(selected);
  Protocol_Writes::WriteClanDetailsAsk(selected + 1);
}

void frmGuildAdm::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
  GuildWindows::FocusMainWindow();
}
