// libFuzzer target: frame decoding of a receive stream and reading every field of each frame;
// the same bytes also go to a reader unchecked, read with kinds the input picks.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "platform/runtime/VbError.h"

namespace {

// Reads one field of the kind `tag` and writes it back to `out`.
void CopyField(uint8_t tag, MessageReader& in, MessageWriter& out) {
  switch (static_cast<wire::Tag>(tag)) {
    case wire::Tag::Bool:
      out.WriteBool(in.ReadBool());
      break;
    case wire::Tag::Byte:
      out.WriteInt8(in.ReadInt8());
      break;
    case wire::Tag::Integer:
      out.WriteInt16(in.ReadInt16());
      break;
    case wire::Tag::Long:
      out.WriteInt32(in.ReadInt32());
      break;
    case wire::Tag::Single: {
      float value = 0;
      in.ReadSingle(value);
      out.WriteSingle(value);
      break;
    }
    case wire::Tag::Double:
      out.WriteDouble(in.ReadDouble());
      break;
    case wire::Tag::String:
      out.WriteString(in.ReadString());
      break;
    default:
      abort();
  }
}

// A decoded frame holds only well-formed fields: each reads without error, and writing them
// back gives the same payload.
void CheckFrame(std::string_view payload) {
  MessageReader reader{std::string(payload)};
  MessageWriter copy;
  while (reader.Remaining() > 0) {
    const uint8_t tag = static_cast<uint8_t>(payload[payload.size() - reader.Remaining()]);
    try {
      CopyField(tag, reader, copy);
    } catch (const VbError&) {
      abort();
    }
  }
  if (copy.Content() != payload) abort();
  if (wire::EncodeFrame(payload).substr(wire::kFrameHeaderSize) != payload) abort();
}

// Unchecked bytes read with arbitrary kinds: only 13 or 62, and a failed read never moves.
void ReadUnchecked(std::string_view bytes) {
  MessageReader reader{std::string(bytes)};
  MessageWriter sink;
  for (size_t step = 0; step < 64 && reader.Remaining() > 0; ++step) {
    const uint8_t kind =
        static_cast<uint8_t>(1 + static_cast<uint8_t>(bytes[step % bytes.size()]) % 7);
    const int32_t before = reader.Remaining();
    try {
      CopyField(kind, reader, sink);
    } catch (const VbError& e) {
      if (e.number() != 13 && e.number() != 62) abort();
      if (reader.Remaining() != before) abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  std::string_view rest = stream;
  while (true) {
    const wire::DecodedFrame frame = wire::DecodeFrame(rest);
    if (frame.status != wire::FrameStatus::Complete) break;
    if (frame.consumed != wire::kFrameHeaderSize + frame.payload.size()) abort();
    CheckFrame(frame.payload);
    rest.remove_prefix(frame.consumed);
  }
  if (size > 0) ReadUnchecked(stream);
  return 0;
}
