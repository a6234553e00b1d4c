// The message writer and reader objects the kernel hands out, over the wire codec.
#pragma once

#include <deque>
#include <string>

#include "platform/kernel/ComObject.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

class MessageWriterObject final : public IMessageWriter, public RefCounted<MessageWriterObject> {
 public:
  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IMessageWriter>(this, IID_IMessageWriter, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t Clear() noexcept override;
  int32_t WriteBool(bool value) noexcept override;
  int32_t WriteInt(int32_t value) noexcept override;
  int32_t WriteInt8(uint8_t value) noexcept override;
  int32_t WriteInt32(int32_t value) noexcept override;
  int32_t WriteString(const char* text, uint32_t length) noexcept override;
  int32_t GetPayload(const uint8_t** bytes, uint32_t* length) noexcept override;

 private:
  // Whether a field of `fieldSize` bytes still fits in one frame's payload.
  bool Fits(size_t fieldSize) const;

  MessageWriter writer_;
};

// One received frame. Texts read stay in the object, so every pointer handed out lives as long
// as the reader.
class MessageReaderObject final : public IMessageReader, public RefCounted<MessageReaderObject> {
 public:
  explicit MessageReaderObject(std::string payload) : reader_(std::move(payload)) {}

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IMessageReader>(this, IID_IMessageReader, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  int32_t GetRemaining(int32_t* bytes) noexcept override;
  int32_t ReadBool(bool* value) noexcept override;
  int32_t ReadInt(int32_t* value) noexcept override;
  int32_t ReadInt8(uint8_t* value) noexcept override;
  int32_t ReadInt16(int16_t* value) noexcept override;
  int32_t ReadInt32(int32_t* value) noexcept override;
  int32_t ReadSingle(float* value) noexcept override;
  int32_t ReadDouble(double* value) noexcept override;
  int32_t ReadString(const char** text, uint32_t* length) noexcept override;

 private:
  MessageReader reader_;
  std::deque<std::string> texts_;  // a deque keeps every element where it is
};

}  // namespace aveloth
