// The client message writers.
#include "client/net/Protocol_Writes.h"

#include <cstdint>

#include "client/net/modNetwork.h"

namespace Protocol_Writes {

namespace {
constexpr int32_t kCmdInvisible = 152;
}  // namespace

void WriteCmdInvisible() {
  MessageWriter& writer = modNetwork::State.OutgoingMessage;
  writer.WriteInt(kCmdInvisible);
  modNetwork::SendOutgoingMessage(writer, false);
}

}  // namespace Protocol_Writes
