// The clan-versus-clan lobby: the server's sub-commands fill and lock it, the buttons send the
// own side's selection, confirmation, start and cancellation.
#include "client/windows/frmPrepareCVC.h"

#include <algorithm>
#include <variant>

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmParty.h"
#include "platform/runtime/Vb.h"

// Runs the lobby in which two clans pick and confirm their players. Server sub-commands arrive as
// lists of variant values, which Number, Text and Flag convert before the handlers fill the lists
// and switch the buttons. Clicks send numbered sub-commands through WriteCVC, and the confirmed
// state changes only when a server message comes back. PrepareCvc keeps the player limit from the
// accepted challenge, which later selection updates and tick counts read, so
// CVC_HandleAceptarSolicitud has to come first.
PrepareCvcState PrepareCvc;

namespace {

namespace L = SocialLayout;
using SocialWindows::At;
using ui::ControlKind;

// Colours of the two counters: yellow as designed, green for the own side after the other side's
// list is refilled, red once confirmed.
const ui::Color kYellow = ui::Rgb(255, 255, 0);
const ui::Color kGreen = ui::Rgb(0, 255, 0);
const ui::Color kRed = ui::Rgb(255, 0, 0);

// A value of the server's list read as the lobby uses it.
double Number(const ServerMsg::CvcValue& Value) {
  return std::visit(
      [](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return vb::CDbl(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? -1 : 0;
        } else {
          return static_cast<double>(v);
        }
      },
      Value);
}
// Strings pass unchanged and flags become "True" or "False". Other values go through int64_t,
// which drops any fraction: 3.7 would read "3".
std::string Text(const ServerMsg::CvcValue& Value) {
  if (const auto* text = std::get_if<std::string>(&Value)) return *text;
  if (const auto* flag = std::get_if<bool>(&Value)) return *flag ? "True" : "False";
  return vb::CStr(static_cast<int64_t>(Number(Value)));
}
// Any nonzero number counts as true, so both -1 and 1 do.
bool Flag(const ServerMsg::CvcValue& Value) {
  return Number(Value) != 0;
}

std::string SelectedText(int64_t Count, int64_t Max) {
  return vb::CStr(Count) + "/" + vb::CStr(Max) + " jugadores seleccionados";
}

}  // namespace

// Drops empty items, also those left empty once the marks are gone: "Ana*,,*,Beto" with StripMarks
// gives "Ana" and "Beto". Without StripMarks the asterisks stay part of the names.
std::vector<std::string> CvcNames(const std::string& Text, bool StripMarks) {
  std::vector<std::string> names;
  for (std::string item : SplitCommaList(Text)) {
    if (StripMarks) item.erase(std::remove(item.begin(), item.end(), '*'), item.end());
    if (!item.empty()) names.push_back(std::move(item));
  }
  return names;
}

frmPrepareCVC::frmPrepareCVC() : Form("frmPrepareCVC") {
  using SocialWindows::WhiteText;
  SocialWindows::PlainFrame(*this, L::kPrepareCVCWindow.w, L::kPrepareCVCWindow.h, "Clan vs Clan",
                            ui::Rgb(64, 64, 64));
  const ui::ColorRef yellow = ui::ToColorLong(kYellow);
  // Shared by both lblInfo labels, so they start out identical.
  auto counter = ui::LayoutProps()
                     .Caption("0/0 jugadores seleccionados")
                     .Transparent()
                     .ForeColor(yellow)
                     .Alignment(ui::vbCenter);
  Build({
      {"lstParticipantes", ControlKind::ListBox, -1, At(L::kPrepareCVCParticipantes),
       ui::LayoutProps().Style(ui::vbListBoxCheckbox)},
      {"lstParticipantesE", ControlKind::ListBox, -1, At(L::kPrepareCVCParticipantesE),
       ui::LayoutProps().Style(ui::vbListBoxCheckbox).Enabled(false)},
      {"cmdActualizarSel", ControlKind::CommandButton, -1, At(L::kPrepareCVCActualizarSel),
       ui::LayoutProps().Caption("Actualizar seleccion")},
      {"cmdConfirmarSel", ControlKind::CommandButton, -1, At(L::kPrepareCVCConfirmarSel),
       ui::LayoutProps().Caption("CONFIRMAR SELECCION")},
      {"cmdStart", ControlKind::CommandButton, -1, At(L::kPrepareCVCStart),
       ui::LayoutProps().Caption("Jugar!").Enabled(false)},
      {"cmdCancelar", ControlKind::CommandButton, -1, At(L::kPrepareCVCCancelar),
       ui::LayoutProps().Caption("Cancelar reto")},
      {"lblClan", ControlKind::Label, -1, At(L::kPrepareCVCClan), WhiteText("")},
      {"lblHonor", ControlKind::Label, -1, At(L::kPrepareCVCHonor), WhiteText("")},
      {"Label3", ControlKind::Label, -1, At(L::kPrepareCVCVs),
       WhiteText("VS").Alignment(ui::vbCenter)},
      {"lblClanEnemigo", ControlKind::Label, -1, At(L::kPrepareCVCClanEnemigo), WhiteText("")},
      {"lblHonorEnemigo", ControlKind::Label, -1, At(L::kPrepareCVCHonorEnemigo), WhiteText("")},
      {"lblInfo", ControlKind::Label, 0, At(L::kPrepareCVCInfo), counter},
      {"lblInfo", ControlKind::Label, 1, At(L::kPrepareCVCInfoE), counter},
  });
  lstParticipantes().Click.On([this] { lstParticipantes_Click(); });
  lstParticipantesE().Click.On([this] { lstParticipantesE_Click(); });
  Button("cmdActualizarSel").Click.On([this] { cmdActualizarSel_Click(); });
  Button("cmdConfirmarSel").Click.On([this] { cmdConfirmarSel_Click(); });
  Button("cmdStart").Click.On([this] { cmdStart_Click(); });
  Button("cmdCancelar").Click.On([this] { cmdCancelar_Click(); });
  Load.On([this] { mover_.Initialize(*this, 0); });
}

// Reads the limit from item 0, the own side from items 3 to 6 and the other side from 7 to 10.
// Each side gives honor, clan, members and selected names, in that order. At least 11 items are
// needed: at() throws on a shorter list, and whatever was filled before that point stays changed.
void frmPrepareCVC::CVC_HandleAceptarSolicitud(const Values& Args) {
  // Stored before either list is filled because both counters show it as their maximum.
  PrepareCvc.CvcMaxUsers = vb::CByte(Number(Args.at(0)));
  const int32_t maxUsers = PrepareCvc.CvcMaxUsers;
  Ctl<ui::Label>("lblHonor").SetCaption(vb::Format(Number(Args.at(3)), "###,###,###"));
  Ctl<ui::Label>("lblClan").SetCaption(Text(Args.at(4)));
  CVC_UpdateSeleccion(Text(Args.at(5)), Text(Args.at(6)), 1, maxUsers);
  Ctl<ui::Label>("lblHonorEnemigo").SetCaption(vb::Format(Number(Args.at(7)), "###,###,###"));
  Ctl<ui::Label>("lblClanEnemigo").SetCaption(Text(Args.at(8)));
  CVC_UpdateSeleccion(Text(Args.at(9)), Text(Args.at(10)), 2, maxUsers);
  // A lobby already on screen is refilled and brought to the front instead of being shown again.
  if (IsVisible()) {
    SetFocus();
  } else {
    Show(ui::Forms::Find<frmMain>());
  }
}

// Cual 1 is the own side, anything else the other. Given members "Ana,Beto,Ciro", selected
// "Ciro,Zoe" and a limit of 3, Ciro is added ticked, Zoe is ignored as no member, the counter
// reads 1/3, and Ana and Beto follow unticked.
void frmPrepareCVC::CVC_UpdateSeleccion(const std::string& Jugadores,
                                        const std::string& Seleccionados, int32_t Cual,
                                        int32_t maxUsers) {
  ui::ListBox& list = Cual == 1 ? lstParticipantes() : lstParticipantesE();
  ui::Label& count = lblInfo(Cual == 1 ? 0 : 1);
  // A change on the other side reopens the own selection, undoing the lock that a confirmation put
  // on cmdActualizarSel.
  if (Cual != 1) {
    Button("cmdActualizarSel").SetEnabled(true);
    lblInfo(0).SetForeColor(kGreen);
  }
  list.Clear();
  const std::vector<std::string> members = CvcNames(Jugadores, true);
  const std::vector<std::string> selected = CvcNames(Seleccionados, false);
  int64_t ticked = 0;
  for (const std::string& name : selected) {
    if (std::find(members.begin(), members.end(), name) == members.end()) continue;
    // Uses the index AddItem returns, so the tick lands on the row just added wherever the list
    // placed it.
    list.SetSelected(list.AddItem(name), true);
    ++ticked;
  }
  count.SetCaption(SelectedText(ticked, maxUsers));
  for (const std::string& name : members) {
    if (std::find(selected.begin(), selected.end(), name) == selected.end()) list.AddItem(name);
  }
  // Any new selection cancels the agreement reached so far: it must be confirmed again before
  // cmdStart can be used.
  Button("cmdConfirmarSel").SetEnabled(true);
  Button("cmdStart").SetEnabled(false);
}

// Item 0 tells whose selection changed, true meaning the own side; items 1 and 2 are the member
// and selected names.
void frmPrepareCVC::CVC_HandleCambiarSeleccion(const Values& Args) {
  const int32_t side = Flag(Args.at(0)) ? 1 : 2;
  CVC_UpdateSeleccion(Text(Args.at(1)), Text(Args.at(2)), side, PrepareCvc.CvcMaxUsers);
  Button("cmdConfirmarSel").SetEnabled(true);
  Button("cmdStart").SetEnabled(false);
}

void frmPrepareCVC::Confirmed(int Index, const ui::ListBox& List) {
  lblInfo(Index).SetForeColor(kRed);
  lblInfo(Index).SetCaption(vb::CStr(static_cast<int64_t>(List.ListCount())) +
                            " jugadores confirmados.");
}

// State 1 marks one side as confirmed, the own or the other according to item 0. State 2 with the
// own flag marks both, opens cmdStart and locks the selection buttons. Any other combination
// changes nothing.
void frmPrepareCVC::cvc_HandleConfirmarSeleccion(const Values& Args) {
  const bool own = Flag(Args.at(0));
  const double state = Number(Args.at(1));
  if (own && state == 1) {
    Button("cmdActualizarSel").SetEnabled(false);
    Confirmed(0, lstParticipantes());
    Button("cmdStart").SetEnabled(false);
  } else if (own && state == 2) {
    Confirmed(1, lstParticipantesE());
    Confirmed(0, lstParticipantes());
    Button("cmdStart").SetEnabled(true);
    Button("cmdActualizarSel").SetEnabled(false);
    Button("cmdConfirmarSel").SetEnabled(false);
  } else if (!own && state == 1) {
    Confirmed(1, lstParticipantesE());
  }
}

void frmPrepareCVC::CVC_HandleEstoyListo(int32_t tipo, const std::string& /*NickName*/) {
  if (tipo == 0) lblInfo(1).SetCaption("");
}

// A true first item locks the confirm button; false leaves it as it was.
void frmPrepareCVC::CVC_HandleIniciar(const Values& Args) {
  if (Flag(Args.at(0))) Button("cmdConfirmarSel").SetEnabled(false);
}

// Recounts every row on each click instead of adjusting a running total, so the figure cannot
// drift from the ticks. Nothing is sent until cmdActualizarSel is pressed.
void frmPrepareCVC::lstParticipantes_Click() {
  SocialWindows::PlayClick();
  const ui::ListBox& list = lstParticipantes();
  int64_t ticked = 0;
  for (int i = 0; i < list.ListCount(); ++i) ticked += list.Selected(i) ? 1 : 0;
  // A clan larger than a byte's worth of ticks counts up to 255.
  PrepareCvc.CvcSelectedCount = static_cast<uint8_t>(std::min<int64_t>(ticked, 255));
  lblInfo(0).SetCaption(SelectedText(PrepareCvc.CvcSelectedCount, PrepareCvc.CvcMaxUsers));
}

void frmPrepareCVC::lstParticipantesE_Click() {
  SocialWindows::PlayClick();
}

// Joins the ticked names with commas and no trailing one: Ana and Ciro ticked give "Ana,Ciro".
// With nothing ticked an empty selection is still sent.
void frmPrepareCVC::cmdActualizarSel_Click() {
  SocialWindows::PlayClick();
  const ui::ListBox& list = lstParticipantes();
  std::string selection;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i) || list.List(i).empty()) continue;
    if (!selection.empty()) selection += ",";
    selection += list.List(i);
  }
  Protocol_Writes::WriteCVC(4, selection);
}

// Only sends the request; the buttons and counters change in cvc_HandleConfirmarSeleccion when the
// server answers.
void frmPrepareCVC::cmdConfirmarSel_Click() {
  Protocol_Writes::WriteCVC(5);
}

void frmPrepareCVC::cmdStart_Click() {
  Protocol_Writes::WriteCVC(7);
}

// Closes the lobby at once, without waiting for the server to acknowledge the cancellation.
void frmPrepareCVC::cmdCancelar_Click() {
  SocialWindows::PlayClick();
  Protocol_Writes::WriteCVC(6);
  Unload();
}
