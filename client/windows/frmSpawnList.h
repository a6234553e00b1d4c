// The spawn list: the creatures the server listed for the staff to summon, one at a time.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class frmSpawnList : public ui::Form {
 public:
  frmSpawnList();

  ui::ListBox& lstCriaturas() const { return Ctl<ui::ListBox>("lstCriaturas"); }

  // Summons the selected creature and stays open.
  void Command1_Click();
  // Leaves.
  void Command2_Click();
};
