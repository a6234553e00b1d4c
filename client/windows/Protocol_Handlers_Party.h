// The handlers of the party messages (the members' list, leaving the party, the party
// window's data), the quest messages (the quest list and a quest's sheet), and the
// clan-versus-clan messages (a clan's challenge and the lobby's sub-commands).
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandlePartyDetails(const ServerMsg::PartyDetails& message);    // 68
void HandlePartyExit(const ServerMsg::PartyExit& message);          // 69
void HandleSendPartyData(const ServerMsg::SendPartyData& message);  // 80
void HandleQuestSheet(const ServerMsg::QuestSheet& message);        // 130
void HandleQuestNames(const ServerMsg::QuestNames& message);        // 131
void HandleCVC(const ServerMsg::CVC& message);                      // 132
void HandleCVCInvitation(const ServerMsg::CVCInvitation& message);  // 134

}  // namespace Protocol
