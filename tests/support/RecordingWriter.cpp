// The recording message writer: the send sink that decodes and keeps every message.
#include "tests/support/RecordingWriter.h"

#include <cstdio>
#include <utility>

#include "client/net/modNetwork.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"

namespace testsupport {

void PrintTo(const WireField& field, std::ostream* os) {
  switch (field.tag) {
    case wire::Tag::Bool:
      *os << "Bool(" << (std::get<bool>(field.value) ? "true" : "false");
      break;
    case wire::Tag::Byte:
      *os << "Byte(" << int{std::get<uint8_t>(field.value)};
      break;
    case wire::Tag::Integer:
      *os << "Integer(" << std::get<int16_t>(field.value);
      break;
    case wire::Tag::Long:
      *os << "Long(" << std::get<int32_t>(field.value);
      break;
    case wire::Tag::Single:
      *os << "Single(" << std::get<float>(field.value);
      break;
    case wire::Tag::Double:
      *os << "Double(" << std::get<double>(field.value);
      break;
    case wire::Tag::String: {
      *os << "String(\"";
      for (unsigned char c : std::get<std::string>(field.value)) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
          *os << c;
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          *os << hex;
        }
      }
      *os << '"';
      break;
    }
  }
  *os << ')';
}

int32_t SentMessage::id() const {
  if (fields.empty() || fields.front().tag != wire::Tag::Long) return -1;
  return std::get<int32_t>(fields.front().value);
}

std::vector<WireField> DecodeFields(const std::string& payload) {
  MessageReader reader(payload);
  std::vector<WireField> fields;
  while (reader.Remaining() > 0) {
    // The next tag picks the read; the reader itself checks the kind and the value.
    const auto tag = static_cast<wire::Tag>(payload[payload.size() - reader.Remaining()]);
    switch (tag) {
      case wire::Tag::Bool:
        fields.push_back(WireField::Bool(reader.ReadBool()));
        break;
      case wire::Tag::Byte:
        fields.push_back(WireField::Byte(reader.ReadInt8()));
        break;
      case wire::Tag::Integer:
        fields.push_back(WireField::Integer(reader.ReadInt16()));
        break;
      case wire::Tag::Long:
        fields.push_back(WireField::Long(reader.ReadInt32()));
        break;
      case wire::Tag::Single: {
        float value = 0;
        reader.ReadSingle(value);
        fields.push_back(WireField::Single(value));
        break;
      }
      case wire::Tag::Double:
        fields.push_back(WireField::Double(reader.ReadDouble()));
        break;
      case wire::Tag::String:
        fields.push_back(WireField::String(reader.ReadString()));
        break;
      default:
        reader.ReadBool();  // an unknown tag: raises the reader's type mismatch
    }
  }
  return fields;
}

RecordingWriter::RecordingWriter() {
  modNetwork::State.OutgoingMessage.Clear();
  modNetwork::SetSendSinkForTests([this](const MessageWriter& writer) {
    messages_.push_back(SentMessage{writer.Content(), DecodeFields(writer.Content())});
  });
}

RecordingWriter::~RecordingWriter() {
  modNetwork::SetSendSinkForTests(nullptr);
  modNetwork::State.OutgoingMessage.Clear();
}

std::vector<int32_t> RecordingWriter::ids() const {
  std::vector<int32_t> out;
  for (const SentMessage& m : messages_) out.push_back(m.id());
  return out;
}

}  // namespace testsupport
