// The delete-character dialog: name, e-mail, password and PIN, checked, confirmed and sent.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmBorrarPersonaje : public ui::Form {
 public:
  frmBorrarPersonaje();

  ui::TextBox& txtNick() const { return Ctl<ui::TextBox>("txtNick"); }
  ui::TextBox& txtEmail() const { return Ctl<ui::TextBox>("txtEmail"); }
  ui::TextBox& txtPass() const { return Ctl<ui::TextBox>("txtPass"); }
  ui::TextBox& txtPin() const { return Ctl<ui::TextBox>("txtPin"); }

  // Shown over the main window, or brought forward when it already shows.
  static void ShowOverMain();

  void imgAceptar_Click();
  void imgCerrar_Click();

 private:
  clsFrmMovMan mover_;
};
