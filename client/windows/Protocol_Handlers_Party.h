// The handlers of the party messages: the members' list, leaving the party, and the party
// window's data; a clan's challenge.
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandlePartyDetails(const ServerMsg::PartyDetails& message);   // 68
void HandlePartyExit(const ServerMsg::PartyExit& message);         // 69
void HandleSendPartyData(const ServerMsg::SendPartyData& message);  // 80
void HandleCVCInvitation(const ServerMsg::CVCInvitation& message);  // 134

}  // namespace Protocol
