// The carpenter window: quantity, build and close.
#include "client/windows/frmCarp.h"

#include "client/core/ScreenLayout.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/CraftingRules.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/mod_Gui.h"

namespace {

// Runs the carpenter window, where the user picks an object, types a quantity and builds. Loading
// sets the picture, the window dragging, the alert label and the pending flag; the quantity rules
// and the decision to build lie in CraftingRules, which the other craft windows' code need not
// know about here. A successful build or the close button unloads the window.
ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

frmCarp::frmCarp() : Form("frmCarp") {
  const ScreenLayout::Rect& place = ScreenLayout::kCarpenterWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetShowInTaskbar(false);
  Build({
      {"lstObjetos", ui::ControlKind::ListBox, -1, At(ScreenLayout::kCarpenterList), {}},
      {"txtCantItems", ui::ControlKind::TextBox, -1, At(ScreenLayout::kCarpenterQuantity), {}},
      {"lblAlert", ui::ControlKind::Label, -1, At(ScreenLayout::kCarpenterAlert),
       ui::LayoutProps()
           .Caption("No eres profesional de la carpinter\xED"
                    "a, tu conocimiento est\xE1 limitado "
                    "para construir objetos.")
           .Transparent()},
      {"imgConstruir", ui::ControlKind::Image, -1, At(ScreenLayout::kCarpenterBuild), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, At(ScreenLayout::kCarpenterClose), {}},
  });
  lblAlert().SetWordWrap(true);
  txtCantItems().SetText("1");  // before its change handler: opening sends nothing
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "999.bmp", false);
    mover_.Initialize(*this, 0);
    CraftingRules::ShowAlert(lblAlert(), 14);
    // Set again on each load, so that the first build after opening starts with the quantity
    // marked as pending, whatever the previous opening left in the flag.
    CraftQuantityPending_ = true;
  });
  txtCantItems().Change.On([this] { txtCantItems_Change(); });
  txtCantItems().KeyPress.On([](int& k) { ItemWindows::DigitsAndBackspaceOnly(k); });
  Ctl("imgConstruir").Click.On([this] { imgConstruir_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
}

void frmCarp::txtCantItems_Change() {
  CraftingRules::QuantityChange(txtCantItems());
}

void frmCarp::imgConstruir_Click() {
  ItemWindows::PlayClick();
  // Build gets the list, the item table behind it, the quantity box and the pending flag, and
  // sends through the callback, which ties the shared rules to the carpenter's own message. When
  // it returns false the window stays open with the selection and quantity still in place.
  if (!CraftingRules::Build(lstObjetos(), Items.CarpenterItems, txtCantItems(),
                            CraftQuantityPending_,
                            [](int32_t item) { Protocol_Writes::WriteCarpCraft(item); })) {
    return;
  }
  Unload();
}

void frmCarp::imgCerrar_Click() {
  // The carpenter's close is silent.
  Unload();
}
