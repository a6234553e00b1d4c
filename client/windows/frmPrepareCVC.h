// The clan-versus-clan lobby: both clans with their honour, members and selection counters.
// The server drives it through the sub-commands of its clan-versus-clan message; the player
// ticks members, sends the selection, confirms it and starts the match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "client/windows/clsFrmMovMan.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

// The lobby's module values: they live for the program and the next lobby overwrites them.
struct PrepareCvcState {
  uint8_t CvcMaxUsers = 0;       // most players per side, from the acceptance
  uint8_t CvcSelectedCount = 0;  // own entries ticked, recounted at every click on the list

  void Reset() { *this = PrepareCvcState{}; }
};
extern PrepareCvcState PrepareCvc;

// A members or selection text split at ",": no items for an empty text, and the empty items
// of a doubled or trailing comma left out; with StripMarks every "*" is removed from each name.
std::vector<std::string> CvcNames(const std::string& Text, bool StripMarks);

class frmPrepareCVC : public ui::Form {
 public:
  using Values = std::vector<ServerMsg::CvcValue>;

  frmPrepareCVC();

  // ---- Driven by the server (values as the message lists them, 0-based).
  // Both sides filled, then shown (or only focused when already on screen). A maximum of
  // players outside a byte raises 6 before anything changes.
  void CVC_HandleAceptarSolicitud(const Values& Args);
  // One side refilled: 0 own side, 1 members, 2 selection.
  void CVC_HandleCambiarSeleccion(const Values& Args);
  // A side confirmed: 0 own side, 1 state (1 or 2).
  void cvc_HandleConfirmarSeleccion(const Values& Args);
  void CVC_HandleEstoyListo(int32_t tipo, const std::string& NickName);
  void CVC_HandleIniciar(const Values& Args);
  // Fills one side (Cual 1 own, anything else the other): ticked names first, in selection
  // order, then the rest; the side's counter reads "n/max jugadores seleccionados".
  void CVC_UpdateSeleccion(const std::string& Jugadores, const std::string& Seleccionados,
                           int32_t Cual, int32_t maxUsers);

  ui::ListBox& lstParticipantes() const { return Ctl<ui::ListBox>("lstParticipantes"); }
  ui::ListBox& lstParticipantesE() const { return Ctl<ui::ListBox>("lstParticipantesE"); }
  ui::Label& lblInfo(int Index) const { return Ctl<ui::Label>("lblInfo", Index); }
  ui::CommandButton& Button(const std::string& Name) const { return Ctl<ui::CommandButton>(Name); }

  // The event handlers.
  void lstParticipantes_Click();
  void lstParticipantesE_Click();
  void cmdActualizarSel_Click();
  void cmdConfirmarSel_Click();
  void cmdStart_Click();
  void cmdCancelar_Click();

 private:
  void Confirmed(int Index, const ui::ListBox& List);
  clsFrmMovMan mover_;
};
