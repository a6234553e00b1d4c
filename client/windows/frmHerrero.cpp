// The blacksmith window and, sharing its rules, nothing else: tabs, quantity, build and close.
#include "client/windows/frmHerrero.h"

#include <exception>

#include "client/core/ScreenLayout.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/CraftingRules.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"

namespace {

// Runs the blacksmith window, where two lists share one place and a tab decides which of them is
// visible. CraftShowingWeapons_ records that choice, and the build button reads it to pick the
// list and its item table. The quantity is sent again at each tab click, and its edits go through
// CraftingRules. A build that CraftingRules accepts closes the window; a refused one leaves it
// open.
ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

}  // namespace

frmHerrero::frmHerrero() : Form("frmHerrero") {
  const ScreenLayout::Rect& place = ScreenLayout::kBlacksmithWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetShowInTaskbar(false);
  Build({
      {"picPestania", ui::ControlKind::PictureBox, 0, At(ScreenLayout::kCraftTabWeapons), {}},
      {"picPestania", ui::ControlKind::PictureBox, 1, At(ScreenLayout::kCraftTabArmours), {}},
      {"lstArmas", ui::ControlKind::ListBox, -1, At(ScreenLayout::kCraftList), {}},
      {"lstArmaduras", ui::ControlKind::ListBox, -1, At(ScreenLayout::kCraftList),
       ui::LayoutProps().Visible(false)},
      {"txtCantItems", ui::ControlKind::TextBox, -1, At(ScreenLayout::kCraftQuantity), {}},
      {"lblAlert", ui::ControlKind::Label, -1, At(ScreenLayout::kCraftAlert),
       ui::LayoutProps()
           .Caption("No eres profesional de la herrer\xED"
                    "a, tu conocimiento est\xE1 limitado "
                    "para construir objetos.")
           .Transparent()},
      {"imgConstruir", ui::ControlKind::Image, -1, At(ScreenLayout::kCraftBuild), {}},
      {"imgCerrar", ui::ControlKind::Image, -1, At(ScreenLayout::kCraftClose), {}},
  });
  lblAlert().SetWordWrap(true);
  ShowTabFaces(true);
  txtCantItems().SetText("1");  // before its change handler: opening sends nothing
  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "970.bmp", false);
    mover_.Initialize(*this, 0);
    CraftingRules::ShowAlert(lblAlert(), 11);
    // Matches the layout, where lstArmaduras starts hidden. Build goes by this flag and not by
    // which list is visible, so the two must agree.
    CraftShowingWeapons_ = true;
    ShowTabFaces(true);
    CraftQuantityPending_ = true;
  });
  // The index is captured by value, because the loop variable is gone by the time a click arrives.
  for (int i = 0; i < 2; ++i) {
    Ctl("picPestania", i).Click.On([this, i] { picPestania_Click(i); });
  }
  txtCantItems().Change.On([this] { txtCantItems_Change(); });
  txtCantItems().KeyPress.On([](int& k) { ItemWindows::DigitsAndBackspaceOnly(k); });
  Ctl("imgConstruir").Click.On([this] { imgConstruir_Click(); });
  Ctl("imgCerrar").Click.On([this] { imgCerrar_Click(); });
}

void frmHerrero::picPestania_Click(int Index) {
  ItemWindows::PlayClick();
  // Index 0 is the weapons tab; any other value shows the armours.
  const bool weapons = Index == 0;
  ui::ListBox& shown = weapons ? lstArmas() : lstArmaduras();
  ui::ListBox& hidden = weapons ? lstArmaduras() : lstArmas();
  shown.SetVisible(true);
  // An empty list has no row 0 to select.
  if (shown.ListCount() > 0) shown.SetListIndex(0);
  hidden.SetVisible(false);
  shown.SetFocus();
  CraftShowingWeapons_ = weapons;
  ShowTabFaces(weapons);
  // Val reads the leading number, so "12" sends 12 and an empty box sends 0.
  Protocol_Writes::WriteCraftQuantity(vb::CLng(vb::Val(txtCantItems().Text())));
}

void frmHerrero::ShowTabFaces(bool Weapons) {
  // The second tab gets the negated flag, so exactly one of the two is lit.
  ItemWindows::BoxFace(Ctl<ui::PictureBox>("picPestania", 0), "Armas", Weapons);
  ItemWindows::BoxFace(Ctl<ui::PictureBox>("picPestania", 1), "Armaduras", !Weapons);
}

void frmHerrero::txtCantItems_Change() {
  CraftingRules::QuantityChange(txtCantItems());
}

void frmHerrero::imgConstruir_Click() {
  ItemWindows::PlayClick();
  // List and table hang on the same flag, so a weapons list is never paired with the armours
  // table.
  const ui::ListBox& list = CraftShowingWeapons_ ? lstArmas() : lstArmaduras();
  const auto& table = CraftShowingWeapons_ ? Items.BlacksmithWeapons : Items.BlacksmithArmors;
  if (!CraftingRules::Build(list, table, txtCantItems(), CraftQuantityPending_,
                            [](int32_t item) { Protocol_Writes::WriteHerreroCraft(item); })) {
    return;
  }
  Unload();
}

void frmHerrero::imgCerrar_Click() {
  ItemWindows::PlayClick();
  Unload();
}
