// The common form every client message writer follows: clear, id, fields in order, send.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/client/AvelothClient.h"

namespace Protocol_Writes::detail {

// One message being written into the shared outgoing message. The constructor clears it, so
// nothing a failed or unsent writer left behind is ever glued in front of this message.
class Message {
 public:
  explicit Message(int32_t Id);

  Message& Int(int32_t Value);
  Message& Int32(int32_t Value);
  Message& Int8(int32_t Value);  // the low byte of the value
  Message& Bool(bool Value);
  Message& String(const std::string& Value);

  // Hands the message to the connection (or leaves it in the writer when there is none).
  void Send(bool Flush = false);

 private:
  const Aveloth::MessageWriter& writer_;
};

}  // namespace Protocol_Writes::detail
