// The amount dialog: how many of the main window's selected slot (or of the gold, slot 31) to
// drop, at the feet (normal mode, modeless) or onto the map (drop mode, modal; the result goes
// to Confirm.DropAmount).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class frmCantidad : public ui::Form {
 public:
  frmCantidad();

  bool IsDrop = false;

  ui::TextBox& Text1() const { return Ctl<ui::TextBox>("Text1"); }
  ui::CommandButton& Command1() const { return Ctl<ui::CommandButton>("Command1"); }
  ui::CommandButton& Command2() const { return Ctl<ui::CommandButton>("Command2"); }

  // The event handlers.
  void Text1_Change();
  void Text1_KeyPress(int& KeyAscii);
  void Command1_Click();
  void Command2_Click();
};
