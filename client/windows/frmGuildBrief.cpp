// The guild sheet: layout, the button choice on load, and its buttons.
#include "client/windows/frmGuildBrief.h"

#include <vector>

#include "client/net/Protocol_Writes.h"
#include "client/windows/GuildWindows.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmCommet.h"
#include "client/windows/frmGuildSol.h"
#include "client/windows/mod_Gui.h"

// Shows one guild's sheet and passes on what the player decides about it. The windows that list
// guilds fill this shared record before they ask the server for the details. Form_Load reads it to
// choose the buttons, and the click handlers read it again, so they act on the guild stored at the
// time of the click. A request to join and the offers of alliance or peace continue in another
// window, while a declaration of war goes straight to the server.
GuildBriefState GuildBrief;

namespace {

using SocialWindows::At;

// The labels the guild details fill, top to bottom.
constexpr const char* kLabels[] = {"nombre",  "fundador", "creacion", "lider",
                                   "web",     "Miembros", "eleccion", "lblAlineacion",
                                   "Enemigos", "Aliados", "Antifaccion"};

// Rows count from 0: with a top of 100 and a step of 20, row 3 starts at 160. The captions and the
// codex lines share the left edge, width and height and differ only in top and step.
ui::Rect LabelRow(int top, int row, int step) {
  return {SocialLayout::kGuildBriefLabelX, top + row * step, SocialLayout::kGuildBriefLabelWidth,
          SocialLayout::kGuildBriefLabelHeight};
}

}  // namespace

frmGuildBrief::frmGuildBrief() : Form("frmGuildBrief") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kGuildBriefWindow);
  SetCaption("Detalles del Clan");
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  auto text = [&] { return ui::LayoutProps().Transparent().ForeColor(white); };
  std::vector<ui::LayoutEntry> table;
  int row = 0;
  for (const char* name : kLabels) {
    // row advances once per name, so a name inserted in kLabels moves the labels after it down one
    // step.
    table.push_back({name, ui::ControlKind::Label, -1,
                     LabelRow(SocialLayout::kGuildBriefLabelTop, row++,
                              SocialLayout::kGuildBriefLabelStep),
                     text()});
  }
  for (int i = 0; i < kCodexLines; ++i) {
    // The eight lines share one name and are told apart by the index, 0 to 7; BindArray later
    // gathers them under that name.
    table.push_back({"Codex", ui::ControlKind::Label, i,
                     LabelRow(SocialLayout::kGuildBriefCodexTop, i,
                              SocialLayout::kGuildBriefCodexStep),
                     text()});
  }
  table.push_back({"Desc", ui::ControlKind::TextBox, -1, At(SocialLayout::kGuildBriefDesc),
                   ui::LayoutProps().MultiLine().ScrollBars(2).Locked()});
  // The buttons' faces are part of the skin.
  table.push_back({"imgSolicitarIngreso", ui::ControlKind::Image, -1,
                   At(SocialLayout::kGuildBriefSolicitarIngreso), {}});
  table.push_back({"imgDeclararGuerra", ui::ControlKind::Image, -1,
                   At(SocialLayout::kGuildBriefDeclararGuerra), {}});
  table.push_back({"imgOfrecerAlianza", ui::ControlKind::Image, -1,
                   At(SocialLayout::kGuildBriefOfrecerAlianza), ui::LayoutProps().Visible(false)});
  table.push_back({"imgOfrecerPaz", ui::ControlKind::Image, -1,
                   At(SocialLayout::kGuildBriefOfrecerPaz), {}});
  table.push_back(
      {"imgCerrar", ui::ControlKind::Image, -1, At(SocialLayout::kGuildBriefCerrar), {}});
  Build(table);
  // Binding and the Image lookups below go by control name, so they have to follow Build.
  BindArray(Codex, "Codex");
  Image("imgSolicitarIngreso").Click.On([this] { imgSolicitarIngreso_Click(); });
  Image("imgDeclararGuerra").Click.On([this] { imgDeclararGuerra_Click(); });
  Image("imgOfrecerAlianza").Click.On([this] { imgOfrecerAlianza_Click(); });
  Image("imgOfrecerPaz").Click.On([this] { imgOfrecerPaz_Click(); });
  Image("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] { Form_Load(); });
}

void frmGuildBrief::Form_Load() {
  mod_Gui::LoadGuiPicture(*this, "989.bmp", false);
  mover_.Initialize(*this, 0);
  // Chosen once per load: a sheet left open keeps its buttons for the next guild.
  const CharacterSlot* own = SocialWindows::OwnCharacter();
  // Without an own character the clan text is empty. That counts as having no guild: a non-leader
  // sees the join button, and for a leader the comparison below cannot match, since its right side
  // always starts with "<".
  const std::string clan = own != nullptr ? own->Clan : std::string();
  bool diplomacy = GuildBrief.EsLeader;
  // A leader never sees the join button, and sees the diplomacy buttons unless the sheet is about
  // the guild in the clan text: "<Beta" matches the listed name "Beta" and turns diplomacy off.
  if (GuildBrief.EsLeader) {
    Image("imgSolicitarIngreso").SetVisible(false);
    // Exact comparison: a clan text "<Beta>" keeps the buttons and the server refuses.
    if (clan == "<" + GuildBrief.ClanSeleccionado_Nombre) diplomacy = false;
  } else {
    // Only players without a guild can ask to join one.
    Image("imgSolicitarIngreso").SetVisible(clan.empty());
  }
  // All three are set either way, whatever the layout gave them: the alliance button, built
  // hidden, appears for a leader, and the other two disappear for everyone else.
  for (const char* name : {"imgDeclararGuerra", "imgOfrecerPaz", "imgOfrecerAlianza"}) {
    Image(name).SetVisible(diplomacy);
  }
}

void frmGuildBrief::imgSolicitarIngreso_Click() {
  // The guild's number is handed over before the modal window opens. The sheet itself stays loaded
  // behind it.
  frmGuildSol::RecieveSolicitud(GuildBrief.ClanSeleccionado);
  ui::Forms::Get<frmGuildSol>().ShowModal(this);
}

void frmGuildBrief::imgDeclararGuerra_Click() {
  SocialWindows::PlayClick();
  // 0 is the record's starting value and cannot come from a listed row, because rows are stored
  // plus one.
  if (GuildBrief.ClanSeleccionado == 0) {
    ProtocolCmdParse::PrintToConsole("Debes seleccionar un clan para declararle la guerra", 65,
                                     190, 156, false, false);
    return;
  }
  Protocol_Writes::WriteClanWarDeclaration(GuildBrief.ClanSeleccionado);
  // The sheet closes at once, without waiting for the server's answer.
  Unload();
}

void frmGuildBrief::imgOfrecerAlianza_Click() {
  OfferDiplomacy(1);
}

void frmGuildBrief::imgOfrecerPaz_Click() {
  OfferDiplomacy(2);
}

// Shared by the alliance button (T = 1) and the peace button (T = 2). Commet is filled completely
// before frmCommet opens, so that window starts with the kind of offer and the guild already in
// place. Unlike the declaration of war, this path leaves the sheet open and sends nothing itself.
void frmGuildBrief::OfferDiplomacy(int16_t T) {
  SocialWindows::PlayClick();
  Commet.T = T;
  Commet.ClanSeleccionado = GuildBrief.ClanSeleccionado;
  Commet.ClanSeleccionado_Nombre = GuildBrief.ClanSeleccionado_Nombre;
  ui::Forms::Get<frmCommet>().Open(*this, true);
}

void frmGuildBrief::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
