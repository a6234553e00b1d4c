// The handlers of the guild messages that fill the guild windows: the guild list, the leader's
// panel, a guild's sheet, the news, the guild chat and the founding dialog.
#pragma once

#include <string>
#include <vector>

#include "client/net/ServerMessages.h"

// The last lists the server sent, 0-based.
struct GuildListsState {
  std::vector<std::string> GuildNames;
  std::vector<std::string> GuildMembers;

  void Reset() { *this = GuildListsState{}; }
};
extern GuildListsState GuildLists;

namespace Protocol {

void HandleGuildChat(const ServerMsg::GuildChat& message);                            // 50
void HandleGuildDetails(const ServerMsg::GuildDetails& message);                      // 51
void HandleGuildLeaderInfo(const ServerMsg::GuildLeaderInfo& message);                // 52
void HandleGuildList(const ServerMsg::GuildList& message);                            // 53
void HandleGuildNews(const ServerMsg::GuildNews& message);                            // 54
void HandleShowGuildFundationForm(const ServerMsg::ShowGuildFundationForm& message);  // 87

}  // namespace Protocol
