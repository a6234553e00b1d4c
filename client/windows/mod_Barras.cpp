// Outline copies of the status labels.
#include "client/windows/mod_Barras.h"

#include <array>

#include "platform/ui/App.h"
#include "platform/ui/Form.h"

namespace mod_Barras {

// Outlines the status labels by laying eight copies, each shifted by one pixel, beneath the real
// text. CreateLabelOutlines loads the copies, takes font and caption from element 0 and leaves the
// position to PlaceOutlineLabel. Captions are copied once, at that moment, so a later change of a
// label's text has to be made in its copies as well.
void PlaceOutlineLabel(int n, ui::Label& label, int left, int top) {
  struct Offset {
    int x, y;
  };
  static constexpr std::array<Offset, 8> kOffsets = {
      {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
  if (n < 1 || n > 8) return;
  // n counts from 1 and the table from 0: n = 5 takes entry 4, (-1, -1), so for a label at (100,
  // 50) the copy goes to (99, 49).
  const Offset o = kOffsets[static_cast<size_t>(n - 1)];
  label.Move(left + o.x, top + o.y, label.Width(), label.Height());
}

void CreateLabelOutlines(const StatusLabels& labels) {
  const std::array<ui::ControlArray<ui::Label>*, 8> arrays = {
      &labels.lblEnergia, &labels.lblVida, &labels.lblMana, &labels.lblSed,
      &labels.lblHambre,  &labels.lblLvl,  &labels.lblName, &labels.lblPorcLvl};
  for (int i = 1; i <= 8; ++i) {
    for (ui::ControlArray<ui::Label>* array : arrays) {
      const ui::Label& real = (*array)(0);
      // Load puts the copy just under element 0 in z-order.
      ui::Label& copy = array->Load(i);
      // Starting from the copy's own font keeps the properties not set below as they were loaded.
      ui::Font font = copy.Font();
      font.Name = real.Font().Name;
      font.Size = real.Font().Size;
      font.Bold = real.Font().Bold;
      copy.SetFont(font);
      copy.SetVisible(array != &labels.lblPorcLvl);
      copy.SetCaption(real.Caption());
      copy.SetForeColor(array == &labels.lblName ? ui::Rgb(125, 125, 125) : ui::Rgb(0, 0, 0));
      PlaceOutlineLabel(i, copy, real.Left(), real.Top());
    }
    ui::DoEvents();
  }
  for (ui::Control* bar :
       {&labels.STAShp, &labels.MANShp, &labels.Hpshp, &labels.AGUAsp, &labels.COMIDAsp})
    bar->ZOrder(1);
  labels.COMIDAsp.SetHeight(labels.COMIDAsp.Height() - 2);
}

}  // namespace mod_Barras
