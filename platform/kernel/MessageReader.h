// The kernel's message reader: the typed fields of one received frame, taken in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/kernel/Wire.h"

// Each Read takes the next field. A field of another kind raises VbError 13, reading past the
// end raises 62; a failed read leaves the reader where it was. A frame that passed
// wire::DecodeFrame holds only well-formed fields; for other bytes a value that is not valid
// for its kind (a Boolean other than 0 or 1, a string length above the cap) also raises 13.
class MessageReader {
 public:
  MessageReader() = default;
  explicit MessageReader(std::string Payload) : payload_(std::move(Payload)) {}

  // Unread payload bytes; above 0 while fields remain.
  int32_t Remaining() const { return static_cast<int32_t>(payload_.size() - pos_); }

  bool ReadBool();
  int32_t ReadInt();
  uint8_t ReadInt8();
  int16_t ReadInt16();
  int32_t ReadInt32();
  void ReadSingle(float& Value);
  double ReadDouble();
  std::string ReadString();

 private:
  // Checks the next field is of `tag` with a whole value of `valueSize` bytes; gives the
  // position of its value.
  size_t Expect(wire::Tag tag, size_t valueSize) const;

  std::string payload_;
  size_t pos_ = 0;
};
