// Connection requests with a purpose, and the purpose carried out on the open connection.
#include "client/net/mod_Connect.h"

#include "client/net/modNetwork.h"

namespace mod_Connect {

// Passes a request through the gate, then sends its message or opens its screen, now or once
// connected.
ConnectState State;

void RequestConnection(int16_t Purpose) {
  if (!modNetwork::DLOH(false)) return;
  // Stored only after the gate accepts, so a refused request leaves the earlier purpose pending.
  modNetwork::State.ConnectPurpose = Purpose;
  if (modNetwork::State.Connected) {
    RunPendingPurpose();
  } else {
    modNetwork::OpenConnection(State.ServerAddress, State.ServerPort);
  }
}

void RunPendingPurpose() {
  switch (modNetwork::State.ConnectPurpose) {
    case 1:
      Protocol_Writes::WriteCharacterLogin();
      break;
    case 2:
      Protocol_Writes::WriteCharacterCreation(State.Creation);
      break;
    case 3:
      if (!modNetwork::Forms.CreationVisible()) modNetwork::Forms.OpenCreationScreen();
      // Outside the if: a repeated purpose 3 resets the attributes even with the screen already
      // visible.
      State.UserAttributes.fill(18);
      break;
    default:
      break;
  }
}

}  // namespace mod_Connect
