// clsByteBuffer: bounds-checked little-endian reads and writes.
#include "client/engine/Mod_Maps_ByteBuffer.h"

#include <unistd.h>

#include <bit>
#include <cstring>

#include "platform/runtime/VbError.h"

// Keeps a byte array with two independent positions: readPos_ is the next index to read, lastPos_
// the last index written. The get methods obtain their index from Take and the put methods from
// Place, which check the whole size before moving a position, so a value is never half read or
// half written. Multi-byte values are built byte by byte, lowest first, whatever the host's byte
// order. An initialize method or clearData sets the array's size, and saveBuffer sends the written
// part to the kept descriptor.
void clsByteBuffer::initializeReader(std::string_view Bytes) {
  data_.assign(Bytes.begin(), Bytes.end());
  readPos_ = 0;
  // The copied input counts as written, so getBytes with a negative length returns all of it.
  // Empty input gives -1, the same as nothing written.
  lastPos_ = static_cast<int32_t>(data_.size()) - 1;
}

void clsByteBuffer::initializeWriter(int32_t FileHandle) {
  data_.assign(kWriterSize, 0);
  fileHandle_ = FileHandle;
  readPos_ = 0;
  lastPos_ = -1;
}

void clsByteBuffer::clearData() {
  data_.assign(kClearedSize, 0);
  readPos_ = 0;
  lastPos_ = -1;
  fileHandle_ = -1;
}

size_t clsByteBuffer::Take(int32_t size, bool advance) {
  // The sum is made in 64 bits so a huge size cannot wrap past the check. With 65,536 bytes and
  // readPos_ at 65,534, a size of 4 gives 65,538 and raises before the position moves.
  if (size < 0 || readPos_ < 0 ||
      static_cast<int64_t>(readPos_) + size > static_cast<int64_t>(data_.size())) {
    vb::Raise(vb::kErrSubscript);
  }
  const size_t at = static_cast<size_t>(readPos_);
  if (advance) readPos_ += size;
  return at;
}

size_t clsByteBuffer::Place(int32_t size) {
  if (size < 0 || static_cast<int64_t>(lastPos_) + 1 + size > static_cast<int64_t>(data_.size())) {
    vb::Raise(vb::kErrSubscript);
  }
  // lastPos_ names a byte already used, so data goes one after it: from -1, a size of 2 returns 0
  // and leaves lastPos_ at 1.
  const size_t at = static_cast<size_t>(lastPos_ + 1);
  lastPos_ += size;
  return at;
}

void clsByteBuffer::getBytes(std::vector<uint8_t>& Destination, int32_t Length) {
  if (Length < 0) {
    Destination.assign(data_.begin(), data_.begin() + (lastPos_ + 1));
    return;
  }
  const size_t at = Take(Length, false);
  Destination.assign(data_.begin() + static_cast<ptrdiff_t>(at),
                     data_.begin() + static_cast<ptrdiff_t>(at) + Length);
}

uint8_t clsByteBuffer::getByte() {
  return data_[Take(1)];
}

bool clsByteBuffer::getBoolean() {
  // Any non-zero value counts as true, not only the -1 that putBoolean writes.
  return getInteger() != 0;
}

int16_t clsByteBuffer::getInteger() {
  const size_t at = Take(2);
  // Bytes 34 12 (hex) give 0x1234; going through uint16_t lets FF FF come out as -1.
  return static_cast<int16_t>(static_cast<uint16_t>(data_[at] | data_[at + 1] << 8));
}

int32_t clsByteBuffer::getLong() {
  const size_t at = Take(4);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | data_[at + static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}

float clsByteBuffer::getSingle() {
  return std::bit_cast<float>(getLong());
}

double clsByteBuffer::getDouble() {
  const size_t at = Take(8);
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | data_[at + static_cast<size_t>(i)];
  return std::bit_cast<double>(v);
}

std::string clsByteBuffer::getString(int32_t Length) {
  if (Length < 0) {
    // The length prefix is consumed before the text is checked, so the old position is put back on
    // failure and the caller finds the buffer as it was.
    const int32_t saved = readPos_;
    const int16_t n = getInteger();
    if (n < 0) {
      readPos_ = saved;
      vb::Raise(vb::kErrSubscript);
    }
    if (static_cast<int64_t>(readPos_) + n > static_cast<int64_t>(data_.size())) {
      readPos_ = saved;
      vb::Raise(vb::kErrSubscript);
    }
    Length = n;
  }
  if (Length == 0) return {};
  const size_t at = Take(Length);
  return std::string(reinterpret_cast<const char*>(data_.data()) + at, static_cast<size_t>(Length));
}

void clsByteBuffer::putByte(uint8_t Value) {
  data_[Place(1)] = Value;
}

void clsByteBuffer::putBoolean(bool Value) {
  putInteger(Value ? -1 : 0);
}

void clsByteBuffer::putInteger(int16_t Value) {
  const size_t at = Place(2);
  const auto v = static_cast<uint16_t>(Value);
  data_[at] = static_cast<uint8_t>(v);
  data_[at + 1] = static_cast<uint8_t>(v >> 8);
}

void clsByteBuffer::putLong(int32_t Value) {
  const size_t at = Place(4);
  const auto v = static_cast<uint32_t>(Value);
  for (size_t i = 0; i < 4; ++i) data_[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void clsByteBuffer::putSingle(float Value) {
  putLong(std::bit_cast<int32_t>(Value));
}

void clsByteBuffer::putDouble(double Value) {
  const size_t at = Place(8);
  const auto v = std::bit_cast<uint64_t>(Value);
  for (size_t i = 0; i < 8; ++i) data_[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void clsByteBuffer::putString(const std::string& Text, bool WithLength) {
  // The limit is the largest length a signed 16-bit prefix can hold, and it applies even when no
  // prefix is written.
  if (Text.size() > 32767) vb::Raise(vb::kErrOverflow);
  const int32_t n = static_cast<int32_t>(Text.size());
  // Both parts are checked before either is written.
  if (static_cast<int64_t>(lastPos_) + 1 + n + (WithLength ? 2 : 0) >
      static_cast<int64_t>(data_.size())) {
    vb::Raise(vb::kErrSubscript);
  }
  if (WithLength) putInteger(static_cast<int16_t>(n));
  if (n == 0) return;
  const size_t at = Place(n);
  std::memcpy(data_.data() + at, Text.data(), Text.size());
}

void clsByteBuffer::getVoid(int32_t Length) {
  Take(Length);
}

void clsByteBuffer::putVoid(int32_t Length) {
  // Skipped bytes keep the zeros the array was filled with, since lastPos_ only moves forward
  // between initializations.
  Place(Length);
}

bool clsByteBuffer::saveBuffer() {
  // Having no file or nothing written counts as success.
  if (fileHandle_ <= 0 || lastPos_ < 0) return true;
  size_t done = 0;
  const size_t total = static_cast<size_t>(lastPos_ + 1);
  // write may accept fewer bytes than asked, so the loop continues from where it stopped. After a
  // failure, the bytes already accepted stay in the file.
  while (done < total) {
    const ssize_t n = ::write(fileHandle_, data_.data() + done, total - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
