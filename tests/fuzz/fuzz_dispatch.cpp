// libFuzzer target: server message dispatch of any well-formed frame payload. Handlers do
// nothing yet; every message read whole must write back to exactly the bytes it was read from,
// and a frame that ran to its end leaves nothing unread.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "tests/fuzz/FuzzClientFolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::UseEmptyClientFolder("fuzz_dispatch");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  if (!wire::IsWellFormedPayload(payload)) return 0;

  MessageWriter written;
  Protocol::SetApplyHookForTests(
      [&written](int32_t, const ServerMsg::Any& message) { ServerMsg::Encode(written, message); });
  MessageReader reader{std::string(payload)};
  const Protocol::DispatchResult result = Protocol::DispatchIncomingMessages(reader);
  Protocol::SetApplyHookForTests(nullptr);

  // The messages applied are the front of the frame, back to back.
  const std::string& front = written.Content();
  if (payload.substr(0, front.size()) != front) abort();
  if (result == Protocol::DispatchResult::Continue) {
    if (reader.Remaining() != 0 || front.size() != payload.size()) abort();
  }
  return 0;
}
