// The bank vault window: the 40 vault slots (BankInventories[0]) above, a copy of the player's
// inventory (BankInventories[1]) below, the amount box, deposit, withdraw and close; items move
// by button or by a right-button drag. Opened and closed by the bank messages.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class frmBancoObj : public ui::Form {
 public:
  frmBancoObj();

  // Written by the buttons and the bank-OK message; read by nobody else.
  bool LasActionBuy = false;
  int32_t LastIndex1 = 0;
  int32_t LastIndex2 = 0;
  bool NoPuedeMover = false;

  ui::PictureBox& picBoveda() const { return Ctl<ui::PictureBox>("picBoveda"); }
  ui::PictureBox& picUser() const { return Ctl<ui::PictureBox>("picUser"); }
  ui::TextBox& cantidad() const { return Ctl<ui::TextBox>("cantidad"); }
  ui::Image& Image1(int Index) const { return Ctl<ui::Image>("Image1", Index); }
  ui::Image& Command2() const { return Ctl<ui::Image>("Command2"); }
  ui::Label& Bovedalbl(int Index) const { return Ctl<ui::Label>("Bovedalbl", Index); }
  ui::Label& Inventariolbl(int Index) const { return Ctl<ui::Label>("Inventariolbl", Index); }
  // 0 none, 1 dragging from the player's grid, 2 from the vault.
  int32_t DragState() const { return BankDragState_; }

  // The event handlers (the grids' own handlers run first on their boxes).
  void Form_Unload();
  void Form_MouseMove(int Button);
  void picBoveda_Click();
  void picBoveda_MouseDown(int Button);
  void picBoveda_MouseMove(int Button);
  void picBoveda_MouseUp(int Button, float X, float Y);
  void picUser_Click();
  void picUser_MouseDown(int Button);
  void picUser_MouseMove(int Button);
  void Image1_Click(int Index);
  void Command2_Click();
  void Command2_MouseMove();
  void cantidad_Change();

 private:
  void ShowDetails(bool Vault, int32_t Slot);
  void StartDrag(bool Vault, int32_t Slot);
  void EndDrag();

  int32_t BankDragState_ = 0;
  int32_t DragSource_ = 0;
};
