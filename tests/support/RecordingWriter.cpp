// The recording message writer: the send sink that decodes and keeps every message, and the
// printers that keep passwords and PINs out of test output.
#include "tests/support/RecordingWriter.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "client/net/modNetwork.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"

namespace testsupport {

namespace {

using Protocol_Writes::WriteStep;

// Quotes and backslashes are escaped too, so a backslash in the output always starts an escape.
// The loop variable is unsigned so that a byte such as 0xF1 prints as \xF1 and is not widened as a
// negative number.
void PrintEscaped(const std::string& text, std::ostream* os) {
  *os << '"';
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      *os << c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      *os << hex;
    }
  }
  *os << '"';
}

// One fixed text for every hidden field, so not even the length of the value shows.
constexpr char kHidden[] = "<hidden>";

// The outgoing message of a test program without a kernel: the kernel's writer interface over
// the codec, one per process, never freed (its reference count does nothing).
class CodecWriterObject final : public IMessageWriter {
 public:
  // Offers no other interface, and nulls the caller's pointer so that it does not keep an old
  // value.
  int32_t QueryInterface(const AvGuid* /*iid*/, void** out) noexcept override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() noexcept override { return 1; }
  uint32_t Release() noexcept override { return 1; }
  int32_t Clear() noexcept override {
    writer_.Clear();
    return S_OK;
  }
  int32_t WriteBool(bool value) noexcept override {
    return Guarded([&] { writer_.WriteBool(value); });
  }
  int32_t WriteInt(int32_t value) noexcept override {
    return Guarded([&] { writer_.WriteInt(value); });
  }
  int32_t WriteInt8(uint8_t value) noexcept override {
    return Guarded([&] { writer_.WriteInt8(value); });
  }
  int32_t WriteInt32(int32_t value) noexcept override {
    return Guarded([&] { writer_.WriteInt32(value); });
  }
  // Takes exactly length bytes, so a zero byte inside the text is kept. The string is built inside
  // the guarded call, where a failed allocation also turns into an error code.
  int32_t WriteString(const char* text, uint32_t length) noexcept override {
    return Guarded([&] { writer_.WriteString(std::string(text, length)); });
  }
  int32_t GetPayload(const uint8_t** bytes, uint32_t* length) noexcept override {
    *bytes = reinterpret_cast<const uint8_t*>(writer_.Content().data());
    *length = static_cast<uint32_t>(writer_.Content().size());
    return S_OK;
  }

 private:
  // The codec refuses an oversized text or payload with VbError 5: E_INVALIDARG.
  template <class F>
  static int32_t Guarded(F&& write) noexcept {
    // The interface methods are noexcept, so an exception that got past this point would end the
    // program. Every kind is caught and reported as a result code.
    try {
      write();
      return S_OK;
    } catch (...) {
      return E_INVALIDARG;
    }
  }
  MessageWriter writer_;
};

IMessageWriter* CodecWriter() {
  // Built on the first call and at the same address ever after; RecordingWriter's destructor
  // compares against that address to recognise it.
  static CodecWriterObject writer;
  return &writer;
}

// The id of a field list whose first field is a Long id; -1 otherwise.
int32_t WrittenId(const std::vector<WrittenField>& fields) {
  if (fields.empty()) return -1;
  const WriteStep op = fields.front().op;
  // Both operations count because both reach the wire as a Long. The writer's record and the
  // decoded message therefore give the same id.
  if (op != WriteStep::WriteInt && op != WriteStep::WriteInt32) return -1;
  return fields.front().number;
}

}  // namespace

// The index counts the id itself as 0. With id 10, index 2 is the second value after the id.
// Written and decoded lists both start with the id, so one table serves both printers.
bool IsSecretField(int32_t id, size_t index) {
  switch (id) {
    case 8:
      return index == 2;
    case 10:
      return index == 2 || index == 12;
    case 106:
      return index == 1 || index == 2;
    case 267:
      return index == 2 || index == 3;
    default:
      return false;
  }
}

// The letters are the names of WrittenField's factories, so a failure reads like the expected
// value in the test: L(5) is WrittenField::L(5).
void PrintTo(const WrittenField& field, std::ostream* os) {
  switch (field.op) {
    case WriteStep::WriteInt:
      *os << "I(" << field.number << ')';
      break;
    case WriteStep::WriteInt32:
      *os << "L(" << field.number << ')';
      break;
    case WriteStep::WriteInt8:
      *os << "B(" << field.number << ')';
      break;
    case WriteStep::WriteBool:
      *os << "T(" << (field.number != 0 ? "true" : "false") << ')';
      break;
    case WriteStep::WriteString:
      *os << "S(";
      PrintEscaped(field.text, os);
      *os << ')';
      break;
    default:
      *os << "step(" << static_cast<int>(field.op) << ')';
  }
}

// The fields are printed from here and not by a generic container printer, because a field alone
// does not know its message id or its position, and both decide whether it is hidden.
void PrintTo(const WrittenMessage& message, std::ostream* os) {
  const int32_t id = WrittenId(message.fields);
  *os << '{';
  for (size_t i = 0; i < message.fields.size(); ++i) {
    if (i > 0) *os << ", ";
    if (IsSecretField(id, i)) {
      *os << kHidden;
    } else {
      PrintTo(message.fields[i], os);
    }
  }
  *os << '}' << (message.flushed ? " flushed" : "");
}

// The decoded fields are masked by the id found on the wire, the written record by its own id in
// the call at the end. A message without a record ends in "written {}".
void PrintTo(const SentMessage& message, std::ostream* os) {
  const int32_t id = message.id();
  *os << "sent {";
  for (size_t i = 0; i < message.fields.size(); ++i) {
    if (i > 0) *os << ", ";
    if (IsSecretField(id, i)) {
      *os << kHidden;
    } else {
      PrintTo(message.fields[i], os);
    }
  }
  *os << "} written ";
  PrintTo(message.written, os);
}

bool WrittenMatchesWire(const SentMessage& message) {
  const std::vector<WrittenField>& written = message.written.fields;
  // Equal sizes let one index serve both lists below. A message that has fields but no writer's
  // record fails here.
  if (written.size() != message.fields.size()) return false;
  for (size_t i = 0; i < written.size(); ++i) {
    const WrittenField& w = written[i];
    const WireField& f = message.fields[i];
    switch (w.op) {
      case WriteStep::WriteInt:
      case WriteStep::WriteInt32:
        // The comparison covers the tag as well as the value, so an Integer 5 on the wire does not
        // pass for a Long 5.
        if (f != WireField::Long(w.number)) return false;
        break;
      case WriteStep::WriteInt8:
        // Checked before the cast, which would otherwise wrap: 256 would become 0 and match a
        // Byte(0).
        if (w.number < 0 || w.number > 255) return false;
        if (f != WireField::Byte(static_cast<uint8_t>(w.number))) return false;
        break;
      case WriteStep::WriteBool:
        if (f != WireField::Bool(w.number != 0)) return false;
        break;
      case WriteStep::WriteString:
        if (f != WireField::String(w.text)) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

// Each case opens the bracket and the last line closes it. std::get throws when tag and value
// disagree, so fields should be made by WireField's factories, which set the two together.
void PrintTo(const WireField& field, std::ostream* os) {
  switch (field.tag) {
    case wire::Tag::Bool:
      *os << "Bool(" << (std::get<bool>(field.value) ? "true" : "false");
      break;
    // Widened to int, since a stream prints a uint8_t as a character.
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
    case wire::Tag::String:
      *os << "String(";
      PrintEscaped(std::get<std::string>(field.value), os);
      break;
  }
  *os << ')';
}

int32_t SentMessage::id() const {
  // The tag is tested before the value is taken, since std::get throws on another kind. A first
  // field of Integer 8 gives -1, not 8.
  if (fields.empty() || fields.front().tag != wire::Tag::Long) return -1;
  return std::get<int32_t>(fields.front().value);
}

std::vector<WireField> DecodeFields(const std::string& payload) {
  MessageReader reader(payload);
  std::vector<WireField> fields;
  // What remains tells where the next field starts: with 10 bytes in the payload and 5 still
  // unread, its tag is at offset 5. The tag is only peeked at; the typed read then consumes it
  // with the value.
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
  // A message that is already there, such as a kernel's, is kept and used; the codec-backed one
  // only fills a gap.
  if (modNetwork::State.OutgoingMessage.IsNothing()) {
    modNetwork::State.OutgoingMessage = Aveloth::MessageWriter(CodecWriter());
  }
  // Drops whatever an earlier user left behind, so that the first recorded payload holds nothing
  // but its own fields.
  modNetwork::State.OutgoingMessage.Clear();
  // Both callbacks hold this object's address, which is why it cannot be copied and why the
  // destructor takes them out. Clear starts a new record, a send step marks it complete, and any
  // other step adds a field.
  Protocol_Writes::SetWriteObserverForTests(
      [this](WriteStep step, int32_t number, std::string_view text) {
        switch (step) {
          case WriteStep::Clear:
            pending_ = WrittenMessage{};
            pendingSent_ = false;
            break;
          case WriteStep::Send:
          case WriteStep::SendFlush:
            // The record is only marked here. The sink picks it up when the payload arrives, so
            // the send step has to be observed before the sink is called.
            pending_.flushed = step == WriteStep::SendFlush;
            pendingSent_ = true;
            break;
          default:
            // The text arrives as a view and is copied, because the record outlives the callback.
            pending_.fields.push_back(WrittenField{step, number, std::string(text)});
        }
      });
  // The payload is decoded before anything is stored, so a malformed one raises out of the sink
  // and leaves messages_ unchanged.
  modNetwork::SetSendSinkForTests([this](const std::string& payload, bool /*flush*/) {
    SentMessage sent{payload, DecodeFields(payload), {}};
    // Only a message a writer has just handed over carries the writer's record.
    if (pendingSent_) sent.written = std::move(pending_);
    // Reset in both cases: a moved-from record has no dependable content, and one that was never
    // marked as sent must not attach to a later message.
    pending_ = WrittenMessage{};
    pendingSent_ = false;
    messages_.push_back(std::move(sent));
  });
}

RecordingWriter::~RecordingWriter() {
  // Unhooked before anything else, so that neither callback can reach a recorder that is going
  // away.
  modNetwork::SetSendSinkForTests(nullptr);
  Protocol_Writes::SetWriteObserverForTests(nullptr);
  if (modNetwork::State.OutgoingMessage.Raw() == CodecWriter()) {
    // The stand-in writer is a static of this file: leave nothing pointing at it at exit.
    modNetwork::State.OutgoingMessage = Aveloth::MessageWriter{};
  } else if (!modNetwork::State.OutgoingMessage.IsNothing()) {
    // A message this class did not supply stays installed and is only emptied.
    modNetwork::State.OutgoingMessage.Clear();
  }
}

// A message without a Long id keeps its place as -1, so position i here is messages()[i].
std::vector<int32_t> RecordingWriter::ids() const {
  std::vector<int32_t> out;
  for (const SentMessage& m : messages_) out.push_back(m.id());
  return out;
}

// A message sent without a writer's record gives an empty list and is not skipped, which keeps the
// positions in step with messages().
std::vector<std::vector<WrittenField>> RecordingWriter::written() const {
  std::vector<std::vector<WrittenField>> out;
  for (const SentMessage& m : messages_) out.push_back(m.written.fields);
  return out;
}

}  // namespace testsupport
