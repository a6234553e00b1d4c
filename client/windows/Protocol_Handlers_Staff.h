// The handlers of the staff messages: the staff panel, its list of online names, and the spawn
// list.
#pragma once

#include "client/net/ServerMessages.h"

namespace Protocol {

void HandleShowGMPanelForm(const ServerMsg::ShowGMPanelForm& message);  // 86
void HandleSpawnList(const ServerMsg::SpawnList& message);              // 92
void HandleUserNameList(const ServerMsg::UserNameList& message);        // 115

}  // namespace Protocol
