// The kernel's message reader: checked, non-advancing-on-failure reads of typed fields.
#include "platform/kernel/MessageReader.h"

#include <bit>

#include "platform/runtime/VbError.h"

// Decodes tagged little-endian fields from payload_, with pos_ marking the next tag. Every typed
// read first calls Expect, which checks the tag and the size without moving pos_. The read then
// advances pos_ past the value, only after its own checks have passed, so a refused field can be
// tried again as another kind.
size_t MessageReader::Expect(wire::Tag tag, size_t valueSize) const {
  if (pos_ >= payload_.size()) vb::Raise(vb::kErrPastEnd);
  if (static_cast<uint8_t>(payload_[pos_]) != static_cast<uint8_t>(tag)) {
    vb::Raise(vb::kErrTypeMismatch);
  }
  // pos_ is below the size here, so the subtraction cannot wrap. A Long tag with three bytes after
  // it gives 3 < 4 and raises.
  if (payload_.size() - pos_ - 1 < valueSize) vb::Raise(vb::kErrPastEnd);
  return pos_ + 1;
}

bool MessageReader::ReadBool() {
  const size_t at = Expect(wire::Tag::Bool, 1);
  const uint8_t value = static_cast<uint8_t>(payload_[at]);
  // Checked before pos_ moves, so a bad value is not consumed.
  if (value > 1) vb::Raise(vb::kErrTypeMismatch);
  pos_ = at + 1;
  return value == 1;
}

int32_t MessageReader::ReadInt() {
  return ReadInt32();
}

uint8_t MessageReader::ReadInt8() {
  const size_t at = Expect(wire::Tag::Byte, 1);
  pos_ = at + 1;
  return static_cast<uint8_t>(payload_[at]);
}

int16_t MessageReader::ReadInt16() {
  const size_t at = Expect(wire::Tag::Integer, 2);
  pos_ = at + 2;
  // Narrowed to 16 unsigned bits first, so FF FF becomes -1.
  return static_cast<int16_t>(static_cast<uint16_t>(wire::LoadLE(payload_, at, 2)));
}

int32_t MessageReader::ReadInt32() {
  const size_t at = Expect(wire::Tag::Long, 4);
  pos_ = at + 4;
  return static_cast<int32_t>(static_cast<uint32_t>(wire::LoadLE(payload_, at, 4)));
}

void MessageReader::ReadSingle(float& Value) {
  const size_t at = Expect(wire::Tag::Single, 4);
  pos_ = at + 4;
  Value = std::bit_cast<float>(static_cast<uint32_t>(wire::LoadLE(payload_, at, 4)));
}

double MessageReader::ReadDouble() {
  const size_t at = Expect(wire::Tag::Double, 8);
  pos_ = at + 8;
  return std::bit_cast<double>(wire::LoadLE(payload_, at, 8));
}

std::string MessageReader::ReadString() {
  const size_t at = Expect(wire::Tag::String, wire::kStringLengthSize);
  const uint64_t length = wire::LoadLE(payload_, at, wire::kStringLengthSize);
  if (length > wire::kMaxString) vb::Raise(vb::kErrTypeMismatch);
  const size_t text = at + wire::kStringLengthSize;
  // Expect covered only the length prefix; the text itself is checked here.
  if (payload_.size() - text < length) vb::Raise(vb::kErrPastEnd);
  pos_ = text + static_cast<size_t>(length);
  return payload_.substr(text, static_cast<size_t>(length));
}
