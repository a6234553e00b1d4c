// The diplomacy text window: layout, the kind's skin and title, the length cut and the send.
#include "client/windows/frmCommet.h"

#include "client/core/Mod_General.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/mod_Connect_Front.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MsgBox.h"

CommetState Commet;

namespace {

using SocialWindows::At;

// An offer leaves with its line breaks as "º".
constexpr const char* kOfferBreak = "\xBA";

// The first entry equal to Name in any letter case leaves the leader panel's request list,
// only while the panel is open.
void RemoveRequest(const std::string& Name) {
  ui::Form* leader = mod_Connect_Front::FindFormByName("frmGuildLeader");
  if (leader == nullptr) return;
  auto* requests = dynamic_cast<ui::ListBox*>(leader->FindControl("solicitudes"));
  if (requests == nullptr) return;
  const std::string wanted = vb::UCase(Name);
  for (int i = 0; i < requests->ListCount(); ++i) {
    if (vb::UCase(requests->List(i)) == wanted) {
      requests->RemoveItem(i);
      return;
    }
  }
}

}  // namespace

frmCommet::frmCommet() : Form("frmCommet") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kCommetWindow);
  SetCaption("Oferta de paz");
  Build({
      {"Text1", ui::ControlKind::TextBox, -1, At(SocialLayout::kCommetText),
       ui::LayoutProps().MultiLine().ScrollBars(2)},
      {"imgEnviar", ui::ControlKind::Image, -1, At(SocialLayout::kCommetEnviar), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, At(SocialLayout::kCommetCerrar), {}},
  });
  Text1().Change.On([this] { Text1_Change(); });
  Ctl("imgEnviar").Click.On([this] { imgEnviar_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  shown_ = ui::App::Get().Notice.Connect([this](const ui::Form& form, ui::FormNotice notice) {
    if (&form == this && notice == ui::FormNotice::Shown) ApplyKind();
  });
}

void frmCommet::ApplyKind() {
  const char* skin = nullptr;
  const char* title = nullptr;
  switch (Commet.T) {
    case 1:
      skin = "997.bmp", title = "Oferta de alianza";
      break;
    case 2:
      skin = "998.bmp", title = "Oferta de paz";
      break;
    case 3:
      skin = "964.bmp", title = "Rechazar peticion";
      break;
    default:
      return;
  }
  mod_Gui::LoadGuiPicture(*this, skin, false);
  SetCaption(title);
}

void frmCommet::Open(ui::Form& Owner, bool Modal) {
  // A first show takes the kind through the Shown notice; a window already on screen (a
  // rejection left open when an offer is made) raises none and takes it here.
  if (IsVisible()) ApplyKind();
  if (Modal) {
    ShowModal(&Owner);
  } else {
    Show(&Owner);
  }
}

void frmCommet::Text1_Change() {
  // Setting the cut text raises Change once more, and then it is short enough.
  if (vb::Len(Text1().Text()) > kMaxText) Text1().SetText(vb::Left(Text1().Text(), kMaxText));
}

void frmCommet::imgEnviar_Click() {
  SocialWindows::PlayClick();
  const std::string text = Text1().Text();
  if (text.empty()) {
    if (Commet.T == 1 || Commet.T == 2) {
      ui::MsgBox(
          "Debes redactar un mensaje solicitando la paz o alianza al l\xED"
          "der de " +
          Commet.ClanSeleccionado_Nombre);
    } else {
      ui::MsgBox(
          "Debes indicar el motivo por el cual rechazas la membres\xED"
          "a de " +
          Commet.nombre);
    }
    return;
  }
  SocialWindows::PlayClick();
  switch (Commet.T) {
    case 2:
      Protocol_Writes::WriteClanPeaceProposal(Commet.ClanSeleccionado,
                                              Mod_General::EncodeLineBreaks(text, kOfferBreak));
      break;
    case 1:
      Protocol_Writes::WriteClanAllianceProposal(Commet.ClanSeleccionado,
                                                 Mod_General::EncodeLineBreaks(text, kOfferBreak));
      break;
    case 3:
      SendRejection(text);
      break;
    default:
      break;
  }
  // The rejection may have unloaded this window with the sheet that owns it; then this does
  // nothing.
  Unload();
}

void frmCommet::SendRejection(const std::string& Text) {
  RemoveRequest(Commet.nombre);
  const std::string reason = Mod_General::EncodeLineBreaks(vb::Replace(Text, ",", " "), " ");
  Protocol_Writes::WriteClanApplicantReject(Commet.nombre, reason);
  Hide();
  if (frmCharInfo* sheet = ui::Forms::Find<frmCharInfo>()) sheet->Unload();
}

void frmCommet::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
