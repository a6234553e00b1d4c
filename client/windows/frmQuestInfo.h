// The quest offer: a quest giver's quest, accepted or declined.
#pragma once

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmQuestInfo : public ui::Form {
 public:
  frmQuestInfo();

  ui::TextBox& txtInfo() const { return Ctl<ui::TextBox>("txtInfo"); }

  // The event handlers.
  void cAceptar_Click();
  void cRechazar_Click();

 private:
  clsFrmMovMan mover_;
};
