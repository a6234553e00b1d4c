// Sample server messages (one per id, and one per branch of the conditional ones) and the
// encoder of a list of server messages into one frame's payload, for tests and the scripted
// server.
#pragma once

#include <string>
#include <vector>

#include "client/net/ServerMessages.h"

namespace testsupport {

struct ServerMessageSample {
  // The id first, then the branch when the id has several ("21 amount 0", "62 sub 12 without
  // damage").
  std::string label;
  ServerMsg::Any message;
};

// Every id 0..136 at least once, in id order; values differ from field to field and from the
// defaults, so that a field read into the wrong member shows.
const std::vector<ServerMessageSample>& ServerMessageSamples();

// The payload of one frame holding the messages in order (the id of each, then its fields).
std::string EncodeServerMessages(const std::vector<ServerMsg::Any>& messages);

// A list as the server sends it: the items joined by NUL characters.
std::string NulList(const std::vector<std::string>& items);

// The details of the guild "Beta" (founder Ana, leader Luis, 12 members, elections open, one
// enemy and two allied clans, a description whose line break is sent as the separator "\xBA")
// with the given codex.
ServerMsg::GuildDetails SampleGuildDetails(std::string codex);

}  // namespace testsupport
