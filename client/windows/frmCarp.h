// The carpenter window: the objects the user can build (CarpenterItems), the quantity, build and
// close. Filled by its list message and shown by the server's request.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class frmCarp : public ui::Form {
 public:
  frmCarp();

  ui::ListBox& lstObjetos() const { return Ctl<ui::ListBox>("lstObjetos"); }
  ui::TextBox& txtCantItems() const { return Ctl<ui::TextBox>("txtCantItems"); }
  ui::Label& lblAlert() const { return Ctl<ui::Label>("lblAlert"); }
  bool CraftQuantityPending() const { return CraftQuantityPending_; }

  // The event handlers.
  void txtCantItems_Change();
  void imgConstruir_Click();
  void imgCerrar_Click();

 private:
  bool CraftQuantityPending_ = true;
  clsFrmMovMan mover_;
};
