// The diplomacy text window: a peace or alliance offer to another guild, or the reason for
// turning an applicant down. Its opener sets the context first; the skin and the title follow
// the kind of text each time the window is shown.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Event.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"

// Set by the opener; kept here so that setting it never loads the window.
struct CommetState {
  int16_t T = 0;                        // 1 alliance offer, 2 peace offer, 3 rejection
  int32_t ClanSeleccionado = 0;         // offers: the other guild's number
  std::string ClanSeleccionado_Nombre;  // offers: the other guild's name
  std::string nombre;                   // rejection: the applicant

  void Reset() { *this = CommetState{}; }
};
extern CommetState Commet;

class frmCommet : public ui::Form {
 public:
  static constexpr int kMaxText = 520;

  frmCommet();

  ui::TextBox& Text1() const { return Ctl<ui::TextBox>("Text1"); }

  // Shows the window over Owner for the context just set, modally for an offer. The skin and
  // title follow that context even when the window is already on screen.
  void Open(ui::Form& Owner, bool Modal);

  // The event handlers.
  void Text1_Change();
  void imgEnviar_Click();
  void imgCerrar_Click();

 private:
  // The skin and title of Commet.T; any other kind keeps the design.
  void ApplyKind();
  void SendRejection(const std::string& Text);

  ui::Connection shown_;
};
