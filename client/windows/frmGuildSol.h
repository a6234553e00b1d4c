// The membership request: a text for a guild's leader, sent with the guild's number.
#pragma once

#include <cstdint>

#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

// The guild the request is for; kept here so that handing it over never loads the window.
struct GuildSolState {
  int32_t Guild = 0;

  void Reset() { *this = GuildSolState{}; }
};
extern GuildSolState GuildSol;

class frmGuildSol : public ui::Form {
 public:
  static constexpr int kMaxText = 400;

  frmGuildSol();

  // Remembers the guild number the next request is for.
  static void RecieveSolicitud(int32_t Guild);

  ui::TextBox& Text1() const { return Ctl<ui::TextBox>("Text1"); }

  // The event handlers.
  void imgEnviar_Click();
  void imgCerrar_Click();

 private:
  clsFrmMovMan mover_;
};
