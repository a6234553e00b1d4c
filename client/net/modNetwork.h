// The connection glue: the one shared outgoing message and its hand-over to the connection.
#pragma once

#include <functional>

#include "platform/kernel/MessageWriter.h"

namespace modNetwork {

struct NetworkState {
  // The writer every client message is written into; it exists from the start, so a message
  // written before any connection stays here and is never sent.
  MessageWriter OutgoingMessage;

  void Reset() { *this = NetworkState{}; }
};

extern NetworkState State;

// Hands the writer's content to the connection as one message and clears the writer; Flush
// asks the connection to send at once. With no connection the writer keeps its content.
void SendOutgoingMessage(MessageWriter& Writer, bool Flush);

// Tests stand in for the connection: every message sent goes to the sink (an empty function
// removes it).
void SetSendSinkForTests(std::function<void(const MessageWriter&)> Sink);

}  // namespace modNetwork
