// The proposals list: layout, the kind's skin, and the three actions on the selected proposal.
#include "client/windows/frmPeaceProp.h"

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/mod_Gui.h"

// Lists proposals and turns a click on detail, accept or reject into a message carrying the row's
// position rather than a name. PeaceProp is shared state: it picks the skin when the window loads
// and the alliance or peace message at each click, so it must be set before loading and stay
// unchanged while the window is open.
PeacePropState PeaceProp;

namespace {

using SocialWindows::At;

// Only this value selects alliances; any other, the initial 0 included, is handled as peace.
constexpr int16_t kAlliances = 1;

}  // namespace

frmPeaceProp::frmPeaceProp() : Form("frmPeaceProp") {
  SocialWindows::FrameSkinnedWindow(*this, SocialLayout::kPeacePropWindow);
  SetCaption("Ofertas de paz");
  Build({
      {"lista", ui::ControlKind::ListBox, -1, At(SocialLayout::kPeacePropLista), {}},
      {"imgDetalle", ui::ControlKind::Image, -1, At(SocialLayout::kPeacePropDetalle), {}},
      {"imgAceptar", ui::ControlKind::Image, -1, At(SocialLayout::kPeacePropAceptar), {}},
      {"imgRechazar", ui::ControlKind::Image, -1, At(SocialLayout::kPeacePropRechazar), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, At(SocialLayout::kPeacePropCerrar), {}},
  });
  Ctl("imgDetalle").Click.On([this] { imgDetalle_Click(); });
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Ctl("imgRechazar").Click.On([this] { imgRechazar_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
  Load.On([this] { ApplySkin(); });
}

void frmPeaceProp::ApplySkin() {
  mod_Gui::LoadGuiPicture(*this, PeaceProp.ProposalType == kAlliances ? "982.bmp" : "995.bmp",
                          false);
}

// Each action names the selected proposal by its position + 1 and does nothing without one.
void frmPeaceProp::imgDetalle_Click() {
  SocialWindows::PlayClick();
  const int selected = lista().ListIndex();
  if (selected < 0) return;
  if (PeaceProp.ProposalType == kAlliances) {
    Protocol_Writes::WriteClanAllianceTextAsk(selected + 1);
  } else {
    Protocol_Writes::WriteClanPeaceTextAsk(selected + 1);
  }
}

// Without a selection the window stays open; otherwise it closes right after sending, without
// waiting for an answer.
void frmPeaceProp::imgAceptar_Click() {
  SocialWindows::PlayClick();
  const int selected = lista().ListIndex();
  if (selected < 0) return;
  if (PeaceProp.ProposalType == kAlliances) {
    Protocol_Writes::WriteClanAllianceAccept(selected + 1);
  } else {
    Protocol_Writes::WriteClanPeaceAccept(selected + 1);
  }
  Hide();
  Unload();
}

// Follows the same path as accepting, with the reject messages.
void frmPeaceProp::imgRechazar_Click() {
  SocialWindows::PlayClick();
  const int selected = lista().ListIndex();
  if (selected < 0) return;
  if (PeaceProp.ProposalType == kAlliances) {
    Protocol_Writes::WriteClanAllianceReject(selected + 1);
  } else {
    Protocol_Writes::WriteClanPeaceReject(selected + 1);
  }
  Hide();
  Unload();
}

void frmPeaceProp::imgCerrar_Click() {
  SocialWindows::PlayClick();
  Unload();
}
