// The confirmation dialog: a yes-or-no question whose meaning is the shared YesNoPurpose
// (Session.YesNoPurpose): 1 reset the character, 2 drop at the feet, 3 drop onto the map,
// 4 answer a clan challenge.
#pragma once

#include <cstdint>
#include <string>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

// What the callers leave for the question's answer.
struct ConfirmState {
  std::string CvcChallengerClan;  // purpose 4: the challenging clan
  int32_t DropTileX = 0;          // purpose 3: the map tile and amount of the drop
  int32_t DropTileY = 0;
  int32_t DropAmount = 0;

  void Reset() { *this = ConfirmState{}; }
};
extern ConfirmState Confirm;

// A clan's challenge to a clan-versus-clan match: the question names the clan and the most
// players allowed, the answer goes back to that clan (purpose 4), and the dialog shows
// modeless over the main window. A second challenge overwrites the first.
void CvcChallengeText(const std::string& Clan, int32_t MaxPlayers);

class frmYesOrNo : public ui::Form {
 public:
  static constexpr const char* kDefaultQuestion = "Est\xE1s seguro de realizar \xE9sta accion?";

  frmYesOrNo();

  ui::Label& msg() const { return Ctl<ui::Label>("msg"); }

  // The event handlers.
  void Form_KeyUp(int& KeyCode);
  void imgYes_Click();
  void imgNo_Click();

 private:
  void DropAtFeet();
  clsFrmMovMan mover_;
};
