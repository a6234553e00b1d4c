// The member sheet: layout, the captions the values are appended to, and the leader's actions.
#include "client/windows/frmCharInfo.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/mod_Connect_Front.h"
#include "client/windows/frmCommet.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"

// Shows one person's figures as a column of labels and lets a clan leader act on that person.
// SetValue writes each figure behind its label's fixed prefix, and PersonName later reads the name
// back from the Nombre label, so the actions work on the name on display. CharInfo.frmType has to
// be set before the window loads, because Form_Load picks the visible buttons from it. Accepting
// or expelling sends its message and then renews the clan windows, while rejecting goes on in
// frmCommet.
CharInfoState CharInfo;

namespace {

using SocialWindows::At;

// The labels top to bottom with their design captions.
constexpr std::array<std::pair<const char*, const char*>, 16> kLabels{{
    {"Nombre", "Nombre:"},
    {"Nivel", "Nivel:"},
    {"Clase", "Clase:"},
    {"Raza", "Raza:"},
    {"Genero", "Genero:"},
    {"Oro", "Oro:"},
    {"Banco", "Banco:"},
    {"status", "Status:"},
    {"faccion", "Faccion:"},
    {"integro", "Clanes que integro:"},
    {"lider", "Veces fue lider de clan:"},
    {"fundo", "Fundo el clan:"},
    {"Solicitudes", "Solicitudes para ingresar a clanes:"},
    {"reputacion", "Reputacion:"},
    {"criminales", "Criminales asesinados:"},
    {"Ciudadanos", "Ciudadanos asesinados:"},
}};

}  // namespace

frmCharInfo::frmCharInfo() : Form("frmCharInfo") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kCharInfoWindow);
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  std::vector<ui::LayoutEntry> table;
  int row = 0;
  // Ties the layout's status row to the place of "status" in kLabels: moving that entry without
  // changing the layout constant stops the build.
  static_assert(kLabels[SocialLayout::kCharInfoStatusRow].first == std::string_view("status"));
  for (const auto& [name, caption] : kLabels) {
    // The position in kLabels is also the row on screen: row 0 sits at kCharInfoLabelTop and each
    // later one a kCharInfoLabelStep lower, so reordering the table reorders the sheet.
    table.push_back({name,
                     ui::ControlKind::Label,
                     -1,
                     {SocialLayout::kCharInfoLabelX,
                      SocialLayout::kCharInfoLabelTop + row * SocialLayout::kCharInfoLabelStep,
                      SocialLayout::kCharInfoLabelWidth, SocialLayout::kCharInfoLabelHeight},
                     ui::LayoutProps().Caption(caption).Transparent().ForeColor(white)});
    ++row;
  }
  table.push_back({"imgEchar", ui::ControlKind::Image, -1, At(SocialLayout::kCharInfoEchar), {}});
  table.push_back(
      {"imgPeticion", ui::ControlKind::Image, -1, At(SocialLayout::kCharInfoPeticion), {}});
  table.push_back(
      {"imgAceptar", ui::ControlKind::Image, -1, At(SocialLayout::kCharInfoAceptar), {}});
  table.push_back(
      {"imgRechazar", ui::ControlKind::Image, -1, At(SocialLayout::kCharInfoRechazar), {}});
  table.push_back({"imgCerrar", ui::ControlKind::Image, -1, At(SocialLayout::kCharInfoCerrar), {}});
  Build(table);
  Button("imgPeticion").Click.On([this] { imgPeticion_Click(); });
  Button("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Button("imgRechazar").Click.On([this] { imgRechazar_Click(); });
  Button("imgEchar").Click.On([this] { imgEchar_Click(); });
  Button("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] { Form_Load(); });
}

void frmCharInfo::Form_Load() {
  mod_Gui::LoadGuiPicture(*this, "986.bmp", false);
  mover_.Initialize(*this, 0);
  ShowActions();
}

// The match is case-sensitive and the names are mixed: "status" is found, "Status" gives an empty
// prefix.
std::string frmCharInfo::DesignCaption(const std::string& Label) {
  for (const auto& [name, caption] : kLabels) {
    if (Label == name) return caption;
  }
  return "";
}

void frmCharInfo::SetValue(const std::string& Label, const std::string& Value) {
  // From the design caption each time: a second sheet must not append to the first one.
  this->Label(Label).SetCaption(DesignCaption(Label) + " " + Value);
}

void frmCharInfo::ShowActions() {
  const bool applicant = CharInfo.frmType != 0;
  Button("imgRechazar").SetVisible(applicant);
  Button("imgAceptar").SetVisible(applicant);
  Button("imgPeticion").SetVisible(applicant);
  Button("imgEchar").SetVisible(!applicant);
}

// Relies on SetValue having run for Nombre: "Nombre: Abc" gives "Abc", but the bare design caption
// "Nombre:" has no blank after the colon, so nothing matches and it comes back whole.
std::string frmCharInfo::PersonName() const {
  return vb::Replace(Label("Nombre").Caption(), "Nombre: ", "");
}

// Callers send their own message first, while the sheet and its name label still exist. The old
// leader panel is unloaded if it is found, and only then is a new one asked for.
void frmCharInfo::CloseAndReopenClanWindow() {
  if (ui::Form* leader = mod_Connect_Front::FindFormByName("frmGuildLeader")) leader->Unload();
  Protocol_Writes::WriteOpenClanWindow();
  Unload();
}

void frmCharInfo::imgPeticion_Click() {
  SocialWindows::PlayClick();
  Protocol_Writes::WriteClanApplicantTextAsk(PersonName());
}

void frmCharInfo::imgAceptar_Click() {
  Protocol_Writes::WriteClanApplicantAccept(PersonName());
  CloseAndReopenClanWindow();
}

void frmCharInfo::imgRechazar_Click() {
  SocialWindows::PlayClick();
  // Nothing is sent to the server here: Commet receives the person before frmCommet opens, and the
  // sheet stays open behind it.
  Commet.T = 3;
  Commet.nombre = PersonName();
  ui::Forms::Get<frmCommet>().Open(*this, false);
}

void frmCharInfo::imgEchar_Click() {
  SocialWindows::PlayClick();
  const std::string name = PersonName();
  const CharacterSlot* own = SocialWindows::OwnCharacter();
  // A leader expelling himself dissolves the clan, as "/DISOLVERCLAN" does.
  if (own != nullptr && vb::UCase(name) == vb::UCase(own->DisplayName) && !own->RaisedDialog) {
    Protocol_Writes::WriteCmdDisolverClan();
    return;
  }
  Protocol_Writes::WriteClanMemberExpel(name);
  CloseAndReopenClanWindow();
}

void frmCharInfo::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
