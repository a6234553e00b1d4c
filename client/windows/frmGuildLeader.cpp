// The leader's panel: layout and its buttons.
#include "client/windows/frmGuildLeader.h"

#include "client/core/Mod_General.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/GuildWindows.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildDetails.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/frmGuildURL.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

using SocialWindows::At;

// Gathers the leader's tools in one window. The three lists serve as selectors: a details button
// reads the selected row, stores what the coming sheet must know in a shared record (GuildBrief or
// CharInfo), and only then asks the server. The other buttons send the news, open an editor or
// send a request of their own. Handlers are connected after Build, since controls are looked up by
// the names in its table.
frmGuildLeader::frmGuildLeader() : Form("frmGuildLeader") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildLeaderWindow);
  SetCaption("Administraci\xF3n del Clan");
  // The buttons differ only in name and place. The -1 stands where a control array's element would
  // have its index.
  auto image = [](const char* name, const SocialLayout::Rect& r) {
    return ui::LayoutEntry{name, ui::ControlKind::Image, -1, At(r), {}};
  };
  Build({
      {"guildslist", ui::ControlKind::ListBox, -1, At(SocialLayout::kGuildLeaderGuilds), {}},
      {"members", ui::ControlKind::ListBox, -1, At(SocialLayout::kGuildLeaderMembers), {}},
      {"solicitudes", ui::ControlKind::ListBox, -1, At(SocialLayout::kGuildLeaderRequests), {}},
      {"txtguildnews", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildLeaderNews),
       ui::LayoutProps().MultiLine().ScrollBars(2)},
      {"Miembros", ui::ControlKind::Label, -1, At(SocialLayout::kGuildLeaderMiembros),
       ui::LayoutProps().Transparent().ForeColor(ui::ToColorLong(ui::Rgb(255, 255, 255)))},
      image("imgDetallesClan", SocialLayout::kGuildLeaderDetallesClan),
      image("imgDetallesMiembros", SocialLayout::kGuildLeaderDetallesMiembros),
      image("imgDetallesSolicitudes", SocialLayout::kGuildLeaderDetallesSolicitudes),
      image("imgActualizar", SocialLayout::kGuildLeaderActualizar),
      image("imgEditarCodex", SocialLayout::kGuildLeaderEditarCodex),
      image("imgEditarURL", SocialLayout::kGuildLeaderEditarURL),
      image("imgPropuestasPaz", SocialLayout::kGuildLeaderPropuestasPaz),
      image("imgAbrirElecciones", SocialLayout::kGuildLeaderAbrirElecciones),
      image("imgCerrar", SocialLayout::kGuildLeaderCerrar),
  });
  txtguildnews().Change.On([this] { txtguildnews_Change(); });
  Ctl("imgActualizar").Click.On([this] { imgActualizar_Click(); });
  Ctl("imgDetallesClan").Click.On([this] { imgDetallesClan_Click(); });
  Ctl("imgDetallesMiembros").Click.On([this] { imgDetallesMiembros_Click(); });
  Ctl("imgDetallesSolicitudes").Click.On([this] { imgDetallesSolicitudes_Click(); });
  Ctl("imgEditarCodex").Click.On([this] { imgEditarCodex_Click(); });
  Ctl("imgEditarURL").Click.On([this] { imgEditarURL_Click(); });
  Ctl("imgPropuestasPaz").Click.On([this] { imgPropuestasPaz_Click(); });
  Ctl("imgAbrirElecciones").Click.On([this] { imgAbrirElecciones_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "974.bmp", false);
    mover_.Initialize(*this, 0);
  });
}

void frmGuildLeader::txtguildnews_Change() {
  // Keeps the first 512 characters: a text of 600 loses its last 88, and one of exactly 512 is not
  // touched, so a Change raised by the cut itself would end here.
  if (static_cast<int>(txtguildnews().Text().size()) > kMaxNews) {
    txtguildnews().SetText(vb::Left(txtguildnews().Text(), kMaxNews));
  }
}

void frmGuildLeader::imgActualizar_Click() {
  SocialWindows::PlayClick();
  // The limit of 512 was applied to the text in the box, before its line breaks are encoded. The
  // panel stays open after sending.
  Protocol_Writes::WriteClanNewsText(Mod_General::EncodeLineBreaks(txtguildnews().Text(), "|"));
}

void frmGuildLeader::imgDetallesClan_Click() {
  SocialWindows::PlayClick();
  const int selected = guildslist().ListIndex();
  // With nothing selected the click is passed over silently, and GuildBrief keeps its earlier
  // guild.
  if (selected < 0) return;
  // The sheet the server sends back is seen by a leader: the diplomacy buttons.
  GuildBrief.EsLeader = true;
  // Row 4 asks for guild 5, so the list must keep the server's order. EsLeader is set on every
  // request because frmGuildAdm writes false into the same record.
  GuildBrief.ClanSeleccionado = selected + 1;
  GuildBrief.ClanSeleccionado_Nombre = guildslist().List(selected);
  Protocol_Writes::WriteClanDetailsAsk(selected + 1);
}

void frmGuildLeader::imgDetallesMiembros_Click() {
  PersonDetails(members(), 0);
}

void frmGuildLeader::imgDetallesSolicitudes_Click() {
  PersonDetails(solicitudes(), 1);
}

// Shared by the members list (FrmType 0) and the requests to join (FrmType 1). A person is asked
// for by the text of the row, not by its position as a guild is, so each row must hold exactly the
// name the server is to look up.
void frmGuildLeader::PersonDetails(const ui::ListBox& List, int16_t FrmType) {
  SocialWindows::PlayClick();
  const int selected = List.ListIndex();
  if (selected < 0) return;
  CharInfo.frmType = FrmType;  // the buttons of the sheet the server sends next
  Protocol_Writes::WriteClanPersonDetailsAsk(List.List(selected));
}

void frmGuildLeader::imgEditarCodex_Click() {
  SocialWindows::PlayClick();
  // A founding abandoned earlier must not turn this edit into a new guild.
  GuildFoundation.FoundingGuild = false;
  // Modal, so the panel cannot be used until the edit is confirmed or left. The flag is cleared
  // first because the page reads it when the edit is confirmed.
  ui::Forms::Get<frmGuildDetails>().ShowModal(this);
}

void frmGuildLeader::imgEditarURL_Click() {
  SocialWindows::PlayClick();
  ui::Forms::Get<frmGuildURL>().Show(this);
}

void frmGuildLeader::imgPropuestasPaz_Click() {
  SocialWindows::PlayClick();
  // Only the request goes out here; this handler opens no window and leaves the panel as it is.
  Protocol_Writes::WriteClanPeaceListAsk();
}

void frmGuildLeader::imgAbrirElecciones_Click() {
  SocialWindows::PlayClick();
  // Any answer other than vbYes returns before anything is sent and leaves the panel open. After a
  // yes the request goes out first, then the panel closes without waiting for a reply.
  if (ui::MsgBox(kElectionsQuestion, ui::vbYesNo, "Morvane") != ui::vbYes) return;
  Protocol_Writes::WriteClanElectionsOpen();
  Unload();
}

void frmGuildLeader::imgCerrar_Click() {
  SocialWindows::PlayClick();
  // The panel is unloaded before the main window is given the focus, the same order as in
  // frmGuildAdm.
  Unload();
  GuildWindows::FocusMainWindow();
}
