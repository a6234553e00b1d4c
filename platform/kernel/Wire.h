// The kernel's wire format: field tags and sizes, the caps, and frame encoding and decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

// A field is a 1-byte tag followed by its value, little-endian.
enum class Tag : uint8_t {
  Bool = 0x01,     // 1 byte, 0 or 1
  Byte = 0x02,     // 1 byte
  Integer = 0x03,  // 2 bytes, signed
  Long = 0x04,     // 4 bytes, signed
  Single = 0x05,   // 4 bytes, IEEE 754
  Double = 0x06,   // 8 bytes, IEEE 754
  String = 0x07,   // 4-byte length, then that many Windows-1252 bytes
};

// A frame is a 4-byte little-endian payload length and the payload.
inline constexpr size_t kFrameHeaderSize = 4;
inline constexpr uint32_t kMinPayload = 1;
inline constexpr uint32_t kMaxPayload = 1'048'576;
// The longest string value; the length field is 4 bytes wide but never above this.
inline constexpr uint32_t kMaxString = 65'535;
inline constexpr size_t kStringLengthSize = 4;

// Bytes of a value of a fixed-size kind (everything but String), 0 for an unknown tag.
size_t FixedValueSize(uint8_t tag);

// Little-endian helpers shared by the writer and the reader.
void AppendLE(std::string& out, uint64_t value, size_t bytes);
uint64_t LoadLE(std::string_view in, size_t pos, size_t bytes);

// Size of the whole field starting at `pos` (tag included) when it is well formed and lies
// inside `payload`: a known tag, a Boolean of 0 or 1, a string length within kMaxString, no
// truncated value. 0 otherwise.
size_t WellFormedFieldSize(std::string_view payload, size_t pos);

// True when the payload is 1..kMaxPayload bytes of well-formed fields, back to back.
bool IsWellFormedPayload(std::string_view payload);

// The frame of a payload: its length, then the payload. Raises VbError 5 when the payload
// is empty or longer than kMaxPayload.
std::string EncodeFrame(std::string_view payload);

// What the front of a receive buffer holds.
enum class FrameStatus {
  NeedMore,   // not yet a whole frame
  Complete,   // one whole, well-formed frame
  Malformed,  // a length of 0 or above kMaxPayload, or a payload that is not well formed
};
struct DecodedFrame {
  FrameStatus status = FrameStatus::NeedMore;
  std::string_view payload;  // Complete only: a view into the buffer
  size_t consumed = 0;       // Complete only: header and payload bytes to drop
};

// Decodes the first frame of `buffer`. A bad length is refused as soon as the header is in,
// without waiting for a payload that will never be accepted.
DecodedFrame DecodeFrame(std::string_view buffer);

}  // namespace wire
