// The recording message writer: stands in for the connection and keeps every client message
// sent, decoded into its typed fields (the message id first).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/kernel/Wire.h"

namespace testsupport {

// One decoded field: its wire kind and its value.
struct WireField {
  wire::Tag tag = wire::Tag::Long;
  std::variant<bool, uint8_t, int16_t, int32_t, float, double, std::string> value;

  static WireField Bool(bool v) { return {wire::Tag::Bool, v}; }
  static WireField Byte(uint8_t v) { return {wire::Tag::Byte, v}; }
  static WireField Integer(int16_t v) { return {wire::Tag::Integer, v}; }
  static WireField Long(int32_t v) { return {wire::Tag::Long, v}; }
  static WireField Single(float v) { return {wire::Tag::Single, v}; }
  static WireField Double(double v) { return {wire::Tag::Double, v}; }
  static WireField String(std::string v) { return {wire::Tag::String, std::move(v)}; }

  bool operator==(const WireField&) const = default;
};
// For readable test failures; strings are shown as escaped bytes.
void PrintTo(const WireField& field, std::ostream* os);

// One message as it left: the payload bytes and their fields.
struct SentMessage {
  std::string bytes;
  std::vector<WireField> fields;
  // The first field as a message id; -1 when it is not a Long.
  int32_t id() const;
};

// Decodes a payload into its fields with the kernel's reader. Raises the reader's VbError when
// the payload is not well formed.
std::vector<WireField> DecodeFields(const std::string& payload);

// Installs itself as the send sink while it lives, and starts with an empty outgoing message.
class RecordingWriter {
 public:
  RecordingWriter();
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  const std::vector<SentMessage>& messages() const { return messages_; }
  // The ids of every message, in sending order.
  std::vector<int32_t> ids() const;
  void Clear() { messages_.clear(); }

 private:
  std::vector<SentMessage> messages_;
};

}  // namespace testsupport
