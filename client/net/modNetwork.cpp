// The connection glue: the shared outgoing message and its hand-over to the connection.
#include "client/net/modNetwork.h"

#include <utility>

namespace modNetwork {

NetworkState State;

namespace {
std::function<void(const MessageWriter&)>& SendSink() {
  static std::function<void(const MessageWriter&)> sink;
  return sink;
}
}  // namespace

void SendOutgoingMessage(MessageWriter& Writer, [[maybe_unused]] bool Flush) {
  // No connection exists yet, so only a test sink can take the message.
  std::function<void(const MessageWriter&)>& sink = SendSink();
  if (!sink) return;
  sink(Writer);
  Writer.Clear();
}

void SetSendSinkForTests(std::function<void(const MessageWriter&)> Sink) {
  SendSink() = std::move(Sink);
}

}  // namespace modNetwork
