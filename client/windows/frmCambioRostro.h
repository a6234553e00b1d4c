// The face-change dialog: the arrows walk the heads of the player's gender and race, and the
// confirmation asks for the offered head.
#pragma once

#include <cstdint>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"

class frmCambioRostro : public ui::Form {
 public:
  frmCambioRostro();

  // The next (forward) or previous head inside the range of (gender, race), wrapping at both
  // ends; a head outside the range jumps into it; 0 for a (gender, race) outside the table.
  static int16_t NextHead(uint8_t Gender, uint8_t Race, int16_t Head, bool Forward);
  int16_t NextHead(int16_t Head, bool Forward) const;

  // Shown over the main window with the own character's head offered.
  static void ShowOverMain();

  int16_t OfferedHead = 0;

  void DirPJ_Click(int Index);
  void ImgCambiarHead_Click();
  void imgCerrar_Click();

 private:
  void Form_Load();

  clsFrmMovMan mover_;
};
