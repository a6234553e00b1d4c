// The change-password dialog: the old password and the new one twice.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmNewPassword : public ui::Form {
 public:
  frmNewPassword();

  ui::TextBox& Text1() const { return Ctl<ui::TextBox>("Text1"); }  // old
  ui::TextBox& Text2() const { return Ctl<ui::TextBox>("Text2"); }  // new
  ui::TextBox& Text3() const { return Ctl<ui::TextBox>("Text3"); }  // new again

  // Shown over the main window, or brought forward when it already shows.
  static void ShowOverMain();
  // Lets the chat line's password commands open it.
  static void InstallOpener();

  void imgAceptar_Click();
  void ImgCancelar_Click();

 private:
  clsFrmMovMan mover_;
};
