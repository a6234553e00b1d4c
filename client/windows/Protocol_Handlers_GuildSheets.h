// The handlers of the messages that fill the member sheet, the request viewer and the
// proposals list.
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandleAlianceProposalsList(const ServerMsg::AlianceProposalsList& message);  // 2
void HandleCharacterInfo(const ServerMsg::CharacterInfo& message);                // 30
void HandleOfferDetails(const ServerMsg::OfferDetails& message);                  // 66
void HandlePeaceProposalsList(const ServerMsg::PeaceProposalsList& message);      // 71
void HandleShowUserRequest(const ServerMsg::ShowUserRequest& message);            // 91

}  // namespace Protocol
