// Turning a front-end request into a connection with a purpose, and carrying the purpose out
// once the connection is up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/net/Protocol_Writes.h"

namespace mod_Connect {

struct ConnectState {
  // The game server, set by the loading screen.
  std::string ServerAddress;
  int32_t ServerPort = 7666;
  // The character's attributes 1..5 shown on the creation screen; purpose 3 sets them to 18.
  std::array<uint8_t, 5> UserAttributes{};
  // The new character's choices, filled by the creation screen before purpose 2.
  Protocol_Writes::CreationChoices Creation;

  void Reset() { *this = ConnectState{}; }
};

extern ConnectState State;

// Purpose 1 log in, 2 create a character, 3 open the creation screen. Refused by the gate:
// nothing happens. Else the purpose is stored and runs at once when logged in; otherwise a new
// connection is opened and the connected callback runs it.
void RequestConnection(int16_t Purpose);

// Carries out modNetwork::State.ConnectPurpose: 1 the login message, 2 the new-character
// message with State.Creation, 3 the creation screen; any other value nothing.
void RunPendingPurpose();

}  // namespace mod_Connect
