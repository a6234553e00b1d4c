// The quest list: the quests the player has taken, the details of the one picked, and the
// abandon and back labels. The quest messages fill it.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TextBox.h"

class frmQuests : public ui::Form {
 public:
  frmQuests();

  ui::ListBox& lstQuests() const { return Ctl<ui::ListBox>("lstQuests"); }
  ui::TextBox& txtInfo() const { return Ctl<ui::TextBox>("txtInfo"); }

  // The event handlers.
  void lstQuests_Click();
  void cAbandonar_Click();
  void cVolver_Click();

 private:
  clsFrmMovMan mover_;
};
