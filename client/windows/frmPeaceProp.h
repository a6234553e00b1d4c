// The proposals list: the guilds offering peace or alliance, in the server's order, with read,
// accept and reject for the selected one.
#pragma once

#include <cstdint>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

// Which proposals the list holds; set before the window is touched, so that setting it never
// loads the window with the other kind's skin.
struct PeacePropState {
  int16_t ProposalType = 0;  // 1 alliance proposals, 2 peace proposals

  void Reset() { *this = PeacePropState{}; }
};
extern PeacePropState PeaceProp;

class frmPeaceProp : public ui::Form {
 public:
  frmPeaceProp();

  ui::ListBox& lista() const { return Ctl<ui::ListBox>("lista"); }

  // The skin of PeaceProp.ProposalType: "982.bmp" for alliances, "995.bmp" otherwise.
  void ApplySkin();

  // The event handlers.
  void imgDetalle_Click();
  void imgAceptar_Click();
  void imgRechazar_Click();
  void imgCerrar_Click();
};
