// The registered guilds: the server's list of every guild, and the request for one guild's
// sheet.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class frmGuildAdm : public ui::Form {
 public:
  frmGuildAdm();

  ui::ListBox& GuildsList() const { return Ctl<ui::ListBox>("GuildsList"); }

  // The event handlers.
  void imgDetalles_Click();
  void imgCerrar_Click();

 private:
  clsFrmMovMan mover_;
};
