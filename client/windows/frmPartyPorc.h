// The party's shares window ("Acomodar Porcentajes"): the leader sets each member's share of
// the experience and sends the five shares.
#pragma once

#include <array>
#include <cstdint>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

// One share per party row, kept while the program runs; rows without a member hold 0.
struct PartySharesState {
  std::array<uint8_t, 5> PartyShares{};

  void Reset() { *this = PartySharesState{}; }
};
extern PartySharesState PartyShares;

class frmPartyPorc : public ui::Form {
 public:
  frmPartyPorc();

  ui::ControlArray<ui::Label> Pj;
  ui::ControlArray<ui::TextBox> Porc;
  ui::ControlArray<ui::Image> Boton;

  // The event handlers.
  void Porc_Change(int Index);
  void Boton_Click(int Index);

 private:
  void Form_Load();
  clsFrmMovMan mover_;
};
