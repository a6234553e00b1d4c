// The demo's guilds: the two that exist from the start and the ones players found, kept while
// the process runs.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace demoserver {

struct Guild {
  std::string name, founder, leader, date, web, alignment, description, news;
  std::array<std::string, 8> codex;
  std::vector<std::string> members;   // names as typed
  std::vector<std::string> requests;  // who asked to join
  bool dissolved = false;             // kept, so the game's indices stay valid
};

std::vector<Guild> InitialGuilds();

}  // namespace demoserver
