// The key-binding editor: one box per binding showing its key's name; a key pressed in a box
// binds it unless another binding holds it; save writes the bindings file.
#pragma once

#include <array>
#include <cstdint>

#include "client/core/clsTeclas.h"
#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

class frmCambiarTeclas : public ui::Form {
 public:
  frmCambiarTeclas();

  // Bindings without a box of their own.
  static bool HasBox(int Index) { return Index >= 1 && Index <= clsTeclas::kCount &&
                                         Index != 19 && Index != 24; }
  ui::TextBox& Text1(int Index) const { return Ctl<ui::TextBox>("Text1", Index); }
  // Whether box i was emptied by a refused key and has taken no key since.
  bool Refused(int Index) const { return refused_.at(Index); }

  // A key event (down, and again up) in box Index.
  void KeyInBox(int Index, int KeyCode);
  void imgDefault_Click();
  void imgSave_Click();
  void imgClose_Click();

 private:
  void Form_Load();
  void Refill();

  clsFrmMovMan mover_;
  std::array<bool, clsTeclas::kCount + 1> refused_{};
};
