// The guild's web address, as its leader sets it.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmGuildURL : public ui::Form {
 public:
  frmGuildURL();

  ui::TextBox& txtUrl() const { return Ctl<ui::TextBox>("txtUrl"); }

  // The event handler.
  void imgAceptar_Click();

 private:
  clsFrmMovMan mover_;
};
