// The guild's news, with the guilds at war with it and its allies; read-only.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmGuildNews : public ui::Form {
 public:
  frmGuildNews();

  ui::TextBox& news() const { return Ctl<ui::TextBox>("news"); }
  ui::TextBox& txtClanesGuerra() const { return Ctl<ui::TextBox>("txtClanesGuerra"); }
  ui::TextBox& txtClanesAliados() const { return Ctl<ui::TextBox>("txtClanesAliados"); }

  // The event handler.
  void imgAceptar_Click();

 private:
  clsFrmMovMan mover_;
};
