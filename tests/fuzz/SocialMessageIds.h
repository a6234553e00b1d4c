// The server messages of the social game (guilds, parties, quests, the clan lobby): the ids
// fuzz_social_apply runs, shared with the program that writes its seeds.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace social_fuzz {

inline constexpr std::array<int32_t, 18> kSocialMessageIds{2,  30, 50, 51, 52, 53,  54,  66,  68,
                                                           69, 71, 80, 87, 91, 130, 131, 132, 134};

inline bool IsSocialMessage(int32_t id) {
  return std::find(kSocialMessageIds.begin(), kSocialMessageIds.end(), id) !=
         kSocialMessageIds.end();
}

}  // namespace social_fuzz
