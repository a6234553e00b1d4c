// The black outline copies of the main window's status labels.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"

namespace mod_Barras {

// The main window's status label arrays (element 0 is the real label) and its five bar
// pictures, as CreateLabelOutlines needs them.
struct StatusLabels {
  ui::ControlArray<ui::Label>& lblEnergia;
  ui::ControlArray<ui::Label>& lblVida;
  ui::ControlArray<ui::Label>& lblMana;
  ui::ControlArray<ui::Label>& lblSed;
  ui::ControlArray<ui::Label>& lblHambre;
  ui::ControlArray<ui::Label>& lblLvl;
  ui::ControlArray<ui::Label>& lblName;
  ui::ControlArray<ui::Label>& lblPorcLvl;
  ui::Control& STAShp;
  ui::Control& MANShp;
  ui::Control& Hpshp;
  ui::Control& AGUAsp;
  ui::Control& COMIDAsp;
};

// Creates elements 1..8 of every status label as one-pixel-off copies under the real label
// (black; grey for the name; the level percentage's copies hidden), delivering window messages
// after each copy index. Then the bars go to the back and COMIDAsp loses 2 pixels of height.
void CreateLabelOutlines(const StatusLabels& labels);

// Puts outline copy n (1..8) one pixel off (left, top); any other n leaves the label alone.
void PlaceOutlineLabel(int n, ui::Label& label, int left, int top);

}  // namespace mod_Barras
