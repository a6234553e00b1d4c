// The party's shares window: one box per member, each share kept within a byte.
#include "client/windows/frmPartyPorc.h"

#include <cmath>
#include <string>
#include <vector>

#include "client/net/Protocol_Writes.h"
#include "client/windows/SocialWindows.h"
#include "client/windows/frmParty.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

PartySharesState PartyShares;

namespace {

namespace L = SocialLayout;
using SocialWindows::At;
using ui::ControlKind;

constexpr int kRows = 5;

// A place moved down by `down` pixels.
ui::Rect Below(const L::Rect& Place, int down) {
  return At({Place.x, Place.y + down, Place.w, Place.h});
}

// A share as typed: rounded half to even; 256 or more becomes 100; 0 or less becomes 1.
uint8_t ShareOf(const std::string& text) {
  const double v = std::nearbyint(vb::Val(text));
  if (v >= 256) return 100;
  if (v < 1) return 1;
  return static_cast<uint8_t>(v);
}

// A share as the party window shows it, converted as a byte is (rounded half to even);
// anything but a number in 0..255 loads as 0.
uint8_t LoadedShare(const std::string& text) {
  try {
    return vb::CByte(text);
  } catch (const VbError&) {
    return 0;
  }
}

}  // namespace

frmPartyPorc::frmPartyPorc() : Form("frmPartyPorc") {
  Move(L::kPartyPorcWindow.x, L::kPartyPorcWindow.y, L::kPartyPorcWindow.w, L::kPartyPorcWindow.h);
  SetBorderStyle(ui::vbBSNone);
  SetCaption("Acomodar Porcentajes");
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(24, 24, 24));
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  std::vector<ui::LayoutEntry> table;
  for (int i = 0; i < kRows; ++i) {
    table.push_back({"Porc", ControlKind::TextBox, i,
                     Below(L::kPartyPorcShare, i * L::kPartyPorcRowStep),
                     ui::LayoutProps().Caption("0").MaxLength(3).Visible(false)});
  }
  for (int i = 0; i < kRows; ++i) {
    table.push_back({"Pj", ControlKind::Label, i,
                     Below(L::kPartyPorcName, i * L::kPartyPorcRowStep),
                     ui::LayoutProps().Transparent().ForeColor(white).Visible(false)});
  }
  table.push_back({"Label1", ControlKind::Label, -1, At(L::kPartyPorcNameHeader),
                   ui::LayoutProps().Caption("Personaje").Transparent().ForeColor(white)});
  table.push_back({"Label2", ControlKind::Label, -1, At(L::kPartyPorcShareHeader),
                   ui::LayoutProps().Caption("%").Transparent().ForeColor(white)});
  table.push_back({"Boton", ControlKind::Image, 0, At(L::kPartyPorcCancelar), {}});
  table.push_back({"Boton", ControlKind::Image, 1, At(L::kPartyPorcAceptar), {}});
  Build(table);
  BindArray(Pj, "Pj");
  BindArray(Porc, "Porc");
  BindArray(Boton, "Boton");
  // The two buttons' faces belong to the window's design, not to the client folder.
  Boton(0).SetPicture(SocialWindows::DesignButtonFace(L::kPartyPorcCancelar.w,
                                                      L::kPartyPorcCancelar.h, "Cancelar"));
  Boton(1).SetPicture(SocialWindows::DesignButtonFace(L::kPartyPorcAceptar.w,
                                                      L::kPartyPorcAceptar.h, "Aceptar"));
  Porc.Change.On([this](int Index) { Porc_Change(Index); });
  Boton.Click.On([this](int Index) { Boton_Click(Index); });
  Load.On([this] { Form_Load(); });
}

void frmPartyPorc::Form_Load() {
  mover_.Initialize(*this, 0);
  frmParty* party = ui::Forms::Find<frmParty>();
  for (int i = 0; i < kRows; ++i) {
    const std::string name = party ? party->Label5(i).Caption() : std::string();
    Pj(i).SetCaption(name);
    // A row without a member sends 0, whatever a window closed some other way (the party
    // left, the party window closed) kept from an earlier party.
    PartyShares.PartyShares[static_cast<size_t>(i)] = 0;
    if (name.empty()) continue;
    PartyShares.PartyShares[static_cast<size_t>(i)] = LoadedShare(party->Label8(i).Caption());
    // The box's Change keeps the share within its bounds; it runs even when the text is the
    // design's "0", so a share of 0 loads as 1.
    Porc(i).SetText(vb::CStr(static_cast<int32_t>(PartyShares.PartyShares[static_cast<size_t>(i)])));
    Porc_Change(i);
    Pj(i).SetVisible(true);
    Porc(i).SetVisible(true);
  }
}

void frmPartyPorc::Porc_Change(int Index) {
  const uint8_t v = ShareOf(Porc(Index).Text());
  PartyShares.PartyShares[static_cast<size_t>(Index)] = v;
  Porc(Index).SetText(vb::CStr(static_cast<int32_t>(v)));
}

void frmPartyPorc::Boton_Click(int Index) {
  SocialWindows::PlayClick();
  if (Index == 1) {
    std::array<int32_t, 5> shares{};
    for (size_t i = 0; i < shares.size(); ++i) shares[i] = PartyShares.PartyShares[i];
    Protocol_Writes::WritePartyExpShares(shares);
  }
  PartyShares.Reset();
  Unload();
}
