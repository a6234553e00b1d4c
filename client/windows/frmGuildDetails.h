// The founding dialog's second page, also the leader's editor: the guild's description and its
// codex of eight lines. It opens empty.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmGuildDetails : public ui::Form {
 public:
  static constexpr int kCodexLines = 8;
  static constexpr int kMinCodexLines = 4;
  // The boxes' limits while typing, and the cuts a change makes.
  static constexpr int kDescTyped = 250, kDescCut = 520;
  static constexpr int kCodexTyped = 50, kCodexCut = 100;

  frmGuildDetails();

  ui::TextBox& txtDesc() const { return Ctl<ui::TextBox>("txtDesc"); }
  ui::ControlArray<ui::TextBox> txtCodex1;

  // The event handlers.
  void txtDesc_Change();
  void txtCodex1_Change(int Index);
  void imgConfirmar_Click();
  void imgSalir_Click();
};
