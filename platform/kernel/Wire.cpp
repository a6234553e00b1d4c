// Field tags, caps and frame encoding and decoding of the kernel's wire format.
#include "platform/kernel/Wire.h"

#include "platform/runtime/VbError.h"

namespace wire {

// Builds and checks length-prefixed frames whose payload is a run of tagged fields. DecodeFrame
// reads the header, then IsWellFormedPayload walks the fields, stepping by the size
// WellFormedFieldSize reports for each. EncodeFrame checks only the payload's length, not its
// fields. Nothing is kept between calls: the caller owns the receive buffer and drops the consumed
// bytes itself.
size_t FixedValueSize(uint8_t tag) {
  switch (static_cast<Tag>(tag)) {
    case Tag::Bool:
    case Tag::Byte:
      return 1;
    case Tag::Integer:
      return 2;
    case Tag::Long:
    case Tag::Single:
      return 4;
    case Tag::Double:
      return 8;
    case Tag::String:
      break;
  }
  return 0;
}

void AppendLE(std::string& out, uint64_t value, size_t bytes) {
  // Lowest byte first: 300 in 4 bytes becomes 2C 01 00 00.
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint64_t LoadLE(std::string_view in, size_t pos, size_t bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < bytes; ++i) {
    // Going through uint8_t keeps a negative char from sign-extending over the higher bytes. The
    // caller must have checked that pos + bytes lies inside the input.
    value |= static_cast<uint64_t>(static_cast<uint8_t>(in[pos + i])) << (8 * i);
  }
  return value;
}

size_t WellFormedFieldSize(std::string_view payload, size_t pos) {
  if (pos >= payload.size()) return 0;
  const uint8_t tag = static_cast<uint8_t>(payload[pos]);
  const size_t left = payload.size() - pos - 1;
  if (static_cast<Tag>(tag) == Tag::String) {
    if (left < kStringLengthSize) return 0;
    const uint64_t length = LoadLE(payload, pos + 1, kStringLengthSize);
    // The check above guarantees left is at least 4, so the subtraction cannot wrap.
    if (length > kMaxString || length > left - kStringLengthSize) return 0;
    return 1 + kStringLengthSize + static_cast<size_t>(length);
  }
  const size_t size = FixedValueSize(tag);
  if (size == 0 || size > left) return 0;
  if (static_cast<Tag>(tag) == Tag::Bool && static_cast<uint8_t>(payload[pos + 1]) > 1) return 0;
  return 1 + size;
}

bool IsWellFormedPayload(std::string_view payload) {
  if (payload.size() < kMinPayload || payload.size() > kMaxPayload) return false;
  size_t pos = 0;
  while (pos < payload.size()) {
    const size_t size = WellFormedFieldSize(payload, pos);
    // A size of 0 must stop the walk, since pos would never advance.
    if (size == 0) return false;
    pos += size;
  }
  return true;
}

std::string EncodeFrame(std::string_view payload) {
  if (payload.size() < kMinPayload || payload.size() > kMaxPayload) vb::Raise(vb::kErrInvalidCall);
  std::string frame;
  frame.reserve(kFrameHeaderSize + payload.size());
  AppendLE(frame, payload.size(), kFrameHeaderSize);
  frame.append(payload);
  return frame;
}

DecodedFrame DecodeFrame(std::string_view buffer) {
  DecodedFrame out;
  if (buffer.size() < kFrameHeaderSize) return out;
  const uint64_t length = LoadLE(buffer, 0, kFrameHeaderSize);
  if (length < kMinPayload || length > kMaxPayload) {
    out.status = FrameStatus::Malformed;
    return out;
  }
  // Status is still NeedMore here: a header saying 10 with 9 bytes behind it waits for more.
  if (buffer.size() - kFrameHeaderSize < length) return out;
  const std::string_view payload = buffer.substr(kFrameHeaderSize, static_cast<size_t>(length));
  if (!IsWellFormedPayload(payload)) {
    out.status = FrameStatus::Malformed;
    return out;
  }
  out.status = FrameStatus::Complete;
  out.payload = payload;
  // A 2-byte payload consumes 6 bytes.
  out.consumed = kFrameHeaderSize + payload.size();
  return out;
}

}  // namespace wire
