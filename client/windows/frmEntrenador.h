// The trainer window: the creatures the trainer can summon (filled by the server's list), summon
// and leave.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

class frmEntrenador : public ui::Form {
 public:
  frmEntrenador();

  ui::ListBox& lstCriaturas() const { return Ctl<ui::ListBox>("lstCriaturas"); }

  // Boton(1) summons the selected creature, Boton(0) leaves.
  void Boton_Click(int Index);
};
