// Dragging a form by its body.
#include "client/windows/clsFrmMovMan.h"

void clsFrmMovMan::Initialize(ui::Form& tForm, int VerticalLimit) {
  form_ = &tForm;
  verticalLimit_ = VerticalLimit;
  link_ =
      tForm.MouseDown.Connect([this](int button, int, float, float y) { OnMouseDown(button, y); });
  // The window-filling form moves the OS window; the press there never reaches the form.
  if (tForm.FillsWindow()) tForm.SetOsDragBand(VerticalLimit);
}

void clsFrmMovMan::OnMouseDown(int button, float y) {
  if (button != ui::vbLeftButton) return;
  if (verticalLimit_ > 0 && y > static_cast<float>(verticalLimit_)) return;
  form_->BeginSystemMove();
}
