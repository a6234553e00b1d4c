// The message writer and reader objects: the codec's writer and reader behind status returns.
#include "platform/kernel/MessageObjects.h"

#include <string>

#include "platform/kernel/Wire.h"

namespace aveloth {

// Puts the message codec behind interfaces that return statuses. The writer's methods check
// arguments and room first, then append to writer_, and GetPayload exposes the result. The
// reader's methods let the codec raise its errors and rely on Guarded to translate them, so a
// wrong field kind gives AV_E_TYPE and a read past the end gives AV_E_EOF. Strings that are read
// are kept in texts_ so the pointers returned stay valid.
bool MessageWriterObject::Fits(size_t fieldSize) const {
  // The size includes the tag byte. With a limit of 1,048,576 and 1,048,572 bytes written, a
  // five-byte field would reach 1,048,577 and is refused.
  return writer_.Content().size() + fieldSize <= wire::kMaxPayload;
}

int32_t MessageWriterObject::Clear() noexcept {
  writer_.Clear();
  return S_OK;
}

int32_t MessageWriterObject::WriteBool(bool value) noexcept {
  // One tag byte and one value byte.
  if (!Fits(2)) return E_INVALIDARG;
  return Guarded([&] {
    writer_.WriteBool(value);
    return S_OK;
  });
}

int32_t MessageWriterObject::WriteInt(int32_t value) noexcept {
  // One tag byte and four value bytes.
  if (!Fits(5)) return E_INVALIDARG;
  return Guarded([&] {
    writer_.WriteInt(value);
    return S_OK;
  });
}

int32_t MessageWriterObject::WriteInt8(uint8_t value) noexcept {
  if (!Fits(2)) return E_INVALIDARG;
  return Guarded([&] {
    writer_.WriteInt8(value);
    return S_OK;
  });
}

int32_t MessageWriterObject::WriteInt32(int32_t value) noexcept {
  if (!Fits(5)) return E_INVALIDARG;
  return Guarded([&] {
    writer_.WriteInt32(value);
    return S_OK;
  });
}

int32_t MessageWriterObject::WriteString(const char* text, uint32_t length) noexcept {
  // A null text is accepted only together with a zero length, meaning an empty string.
  if (text == nullptr && length != 0) return E_POINTER;
  // The length cap is tested first, which keeps the sum passed to Fits small.
  if (length > wire::kMaxString || !Fits(1 + wire::kStringLengthSize + length)) {
    return E_INVALIDARG;
  }
  return Guarded([&] {
    // For a zero length the text pointer is not touched, as it may be null.
    writer_.WriteString(length == 0 ? std::string() : std::string(text, length));
    return S_OK;
  });
}

int32_t MessageWriterObject::GetPayload(const uint8_t** bytes, uint32_t* length) noexcept {
  if (bytes == nullptr || length == nullptr) return E_POINTER;
  // The pointer leads into the writer's own buffer, so a later write or Clear can make it invalid.
  // The caller must use or copy the bytes before then.
  const std::string& content = writer_.Content();
  *bytes = reinterpret_cast<const uint8_t*>(content.data());
  *length = static_cast<uint32_t>(content.size());
  return S_OK;
}

int32_t MessageReaderObject::GetRemaining(int32_t* bytes) noexcept {
  if (bytes == nullptr) return E_POINTER;
  *bytes = reader_.Remaining();
  return S_OK;
}

int32_t MessageReaderObject::ReadBool(bool* value) noexcept {
  if (value == nullptr) return E_POINTER;
  // When the read raises, the assignment does not happen: *value keeps its old content and the
  // reader its position. The other numeric reads work the same way.
  return Guarded([&] {
    *value = reader_.ReadBool();
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadInt(int32_t* value) noexcept {
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    *value = reader_.ReadInt();
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadInt8(uint8_t* value) noexcept {
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    *value = reader_.ReadInt8();
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadInt16(int16_t* value) noexcept {
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    *value = reader_.ReadInt16();
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadInt32(int32_t* value) noexcept {
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    *value = reader_.ReadInt32();
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadSingle(float* value) noexcept {
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    // The codec fills a reference here, so a local takes the value and *value is written only
    // after success.
    float read = 0;
    reader_.ReadSingle(read);
    *value = read;
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadDouble(double* value) noexcept {
  if (value == nullptr) return E_POINTER;
  return Guarded([&] {
    *value = reader_.ReadDouble();
    return S_OK;
  });
}

int32_t MessageReaderObject::ReadString(const char** text, uint32_t* length) noexcept {
  if (text == nullptr || length == nullptr) return E_POINTER;
  return Guarded([&] {
    std::string read = reader_.ReadString();
    // Each string read adds an entry that stays until the reader is destroyed. The text may
    // contain NUL bytes, so callers must go by the length.
    const std::string& kept = texts_.emplace_back(std::move(read));
    *text = kept.data();
    *length = static_cast<uint32_t>(kept.size());
    return S_OK;
  });
}

}  // namespace aveloth
