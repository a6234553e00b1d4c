// The kernel's message writer: each field is its tag and its little-endian value.
#include "platform/kernel/MessageWriter.h"

#include <bit>

#include "platform/kernel/Wire.h"
#include "platform/runtime/VbError.h"

namespace {

// A message never grows past the largest frame payload: the field raises 5 and is not written.
void CheckRoom(const std::string& out, size_t fieldSize) {
  // Comparing with the room left avoids a sum that could overflow. The subtraction cannot wrap,
  // because every append passes this check first and the content stays within the limit.
  if (fieldSize > wire::kMaxPayload - out.size()) vb::Raise(vb::kErrInvalidCall);
}

void AppendField(std::string& out, wire::Tag tag, uint64_t value, size_t bytes) {
  // Checked before the tag goes in, so a refused field leaves no stray tag behind.
  CheckRoom(out, 1 + bytes);
  out.push_back(static_cast<char>(tag));
  wire::AppendLE(out, value, bytes);
}

}  // namespace

void MessageWriter::WriteBool(bool Value) {
  AppendField(content_, wire::Tag::Bool, Value ? 1 : 0, 1);
}

void MessageWriter::WriteInt(int32_t Value) {
  WriteInt32(Value);
}

void MessageWriter::WriteInt8(uint8_t Value) {
  AppendField(content_, wire::Tag::Byte, Value, 1);
}

void MessageWriter::WriteInt32(int32_t Value) {
  // The unsigned cast keeps the 32-bit pattern: -1 is passed as FFFFFFFF, not sign-extended to 64
  // bits.
  AppendField(content_, wire::Tag::Long, static_cast<uint32_t>(Value), 4);
}

void MessageWriter::WriteString(const std::string& Value) {
  if (Value.size() > wire::kMaxString) vb::Raise(vb::kErrInvalidCall);
  // AppendField checks only the tag and length prefix, so the whole field is checked here;
  // otherwise a prefix could be written whose text does not fit.
  CheckRoom(content_, 1 + wire::kStringLengthSize + Value.size());
  AppendField(content_, wire::Tag::String, Value.size(), wire::kStringLengthSize);
  content_.append(Value);
}

void MessageWriter::WriteInt16(int16_t Value) {
  AppendField(content_, wire::Tag::Integer, static_cast<uint16_t>(Value), 2);
}

void MessageWriter::WriteSingle(float Value) {
  AppendField(content_, wire::Tag::Single, std::bit_cast<uint32_t>(Value), 4);
}

void MessageWriter::WriteDouble(double Value) {
  AppendField(content_, wire::Tag::Double, std::bit_cast<uint64_t>(Value), 8);
}
