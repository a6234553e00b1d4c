// The blacksmith window: the weapons and armours the user can forge (BlacksmithWeapons and
// BlacksmithArmors), the quantity, build and close. Filled by its two list messages and shown by
// the server's request.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class frmHerrero : public ui::Form {
 public:
  frmHerrero();

  ui::ListBox& lstArmas() const { return Ctl<ui::ListBox>("lstArmas"); }
  ui::ListBox& lstArmaduras() const { return Ctl<ui::ListBox>("lstArmaduras"); }
  ui::TextBox& txtCantItems() const { return Ctl<ui::TextBox>("txtCantItems"); }
  ui::Label& lblAlert() const { return Ctl<ui::Label>("lblAlert"); }
  bool CraftShowingWeapons() const { return CraftShowingWeapons_; }
  bool CraftQuantityPending() const { return CraftQuantityPending_; }

  // The event handlers.
  void picPestania_Click(int Index);
  // The tab of the page shown lit, the other dimmed.
  void ShowTabFaces(bool Weapons);
  void txtCantItems_Change();
  void imgConstruir_Click();
  void imgCerrar_Click();

 private:
  bool CraftShowingWeapons_ = true;
  bool CraftQuantityPending_ = true;
  clsFrmMovMan mover_;
};
