// The recording message writer: stands in for the connection and keeps every client message
// sent, decoded into its typed fields (the message id first), together with the writer's own
// record of what it wrote and whether it asked for a flush.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "client/net/Protocol_Writes.h"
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

// One field as a client message writer wrote it: the operation keeps Int and Int32 apart,
// which the wire does not.
struct WrittenField {
  Protocol_Writes::WriteStep op = Protocol_Writes::WriteStep::WriteInt;
  int32_t number = 0;  // Int, Int32, Int8 (the byte), Bool (0 or 1)
  std::string text;    // String

  static WrittenField I(int32_t v) { return {Protocol_Writes::WriteStep::WriteInt, v, {}}; }
  static WrittenField L(int32_t v) { return {Protocol_Writes::WriteStep::WriteInt32, v, {}}; }
  static WrittenField B(uint8_t v) { return {Protocol_Writes::WriteStep::WriteInt8, v, {}}; }
  static WrittenField T(bool v) { return {Protocol_Writes::WriteStep::WriteBool, v ? 1 : 0, {}}; }
  static WrittenField S(std::string v) {
    return {Protocol_Writes::WriteStep::WriteString, 0, std::move(v)};
  }

  bool operator==(const WrittenField&) const = default;
};
// Shows the value in the clear: print whole messages, which hide passwords and PINs.
void PrintTo(const WrittenField& field, std::ostream* os);

// A client message as its writer wrote it: the id first, then the fields; and the flush flag.
struct WrittenMessage {
  std::vector<WrittenField> fields;
  bool flushed = false;

  bool operator==(const WrittenMessage&) const = default;
};

// Whether field `index` (1 = the first field after the id) of message `id` is a password or
// a PIN: 8 field 2; 10 fields 2 and 12; 106 fields 1 and 2; 267 fields 2 and 3.
bool IsSecretField(int32_t id, size_t index);

// Prints the fields, with every password and PIN field shown as <hidden>, so they never reach
// test output, a failing comparison's included.
void PrintTo(const WrittenMessage& message, std::ostream* os);

// One message as it left: the payload bytes, their fields, and the writer's record of it
// (empty when the message did not come from a client message writer).
struct SentMessage {
  std::string bytes;
  std::vector<WireField> fields;
  WrittenMessage written;
  // The first field as a message id; -1 when it is not a Long.
  int32_t id() const;
};
// As the written message's printer: the fields, with passwords and PINs hidden; no bytes.
void PrintTo(const SentMessage& message, std::ostream* os);

// True when the writer's record and the bytes agree field by field: Int and Int32 as Long,
// Int8 as Byte, Bool as Boolean, String as String, with the same values.
bool WrittenMatchesWire(const SentMessage& message);

// Decodes a payload into its fields with the kernel's reader. Raises the reader's VbError when
// the payload is not well formed.
std::vector<WireField> DecodeFields(const std::string& payload);

// Installs itself as the send sink and as the writers' observer while it lives, and starts
// with an empty outgoing message (a codec-backed one when the program has no kernel).
class RecordingWriter {
 public:
  RecordingWriter();
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  const std::vector<SentMessage>& messages() const { return messages_; }
  // The ids of every message, in sending order.
  std::vector<int32_t> ids() const;
  // Every message as its writer wrote it (the id first, then the fields), in sending order.
  std::vector<std::vector<WrittenField>> written() const;
  void Clear() { messages_.clear(); }

 private:
  std::vector<SentMessage> messages_;
  // What the writer under way has written since it cleared the outgoing message.
  WrittenMessage pending_;
  bool pendingSent_ = false;
};

}  // namespace testsupport
