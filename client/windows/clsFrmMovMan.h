// Lets the player drag a borderless window by its body, optionally only above a given y.
#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Form.h"

class clsFrmMovMan {
 public:
  clsFrmMovMan() = default;
  clsFrmMovMan(const clsFrmMovMan&) = delete;
  clsFrmMovMan& operator=(const clsFrmMovMan&) = delete;

  // A left press on the form's body at a y not below VerticalLimit (0 or less: anywhere) moves
  // it. The window-filling form is moved by the window manager through its drag band instead.
  void Initialize(ui::Form& tForm, int VerticalLimit);
  int VerticalLimit() const { return verticalLimit_; }

 private:
  void OnMouseDown(int button, float y);

  ui::Form* form_ = nullptr;
  int verticalLimit_ = 0;
  ui::Connection link_;
};
