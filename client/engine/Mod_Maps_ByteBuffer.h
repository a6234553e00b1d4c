// clsByteBuffer: a little-endian reader and writer over a fixed byte array (maps, records).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads and writes past the array raise VbError 9 and change nothing; the array never grows.
// Texts stay Windows-1252 bytes.
class clsByteBuffer {
 public:
  static constexpr int32_t kWriterSize = 1310701;
  static constexpr int32_t kClearedSize = 65536;

  // A copy of Bytes; reading starts at 0.
  void initializeReader(std::string_view Bytes);
  // A 1,310,701-byte array for writing; FileHandle (a descriptor, -1 none) is kept for
  // saveBuffer.
  void initializeWriter(int32_t FileHandle);
  // Copies Length bytes from the read position into Destination without advancing; a
  // negative Length copies everything written (index 0 to the last written index).
  void getBytes(std::vector<uint8_t>& Destination, int32_t Length);
  uint8_t getByte();
  bool getBoolean();  // 2 bytes, 0 / -1
  int16_t getInteger();
  int32_t getLong();
  float getSingle();
  double getDouble();
  // Length bytes; a negative Length reads a 16-bit length first; 0 gives "".
  std::string getString(int32_t Length);
  void putByte(uint8_t Value);
  void putBoolean(bool Value);
  void putInteger(int16_t Value);
  void putLong(int32_t Value);
  void putSingle(float Value);
  void putDouble(double Value);
  // WithLength puts the text's length as a 16-bit value first (raises 6 above 32,767).
  void putString(const std::string& Text, bool WithLength);
  void getVoid(int32_t Length);
  void putVoid(int32_t Length);
  // A 65,536-byte array, positions back to the start, no file.
  void clearData();
  int32_t getLastPos() const { return lastPos_; }
  int32_t getCurrentPos() const { return readPos_; }
  // True when the read position is at or past the array's end.
  // (EOF, named so it does not meet the C library macro.)
  bool Eof() const { return readPos_ >= static_cast<int32_t>(data_.size()); }
  // Writes bytes 0..last written index to the kept file at its current position (only when a
  // handle above 0 is kept). False when the write fails.
  bool saveBuffer();

 private:
  // The position of `size` readable bytes, advancing when asked; raises 9 past the end.
  size_t Take(int32_t size, bool advance = true);
  // The position where `size` bytes go; raises 9 past the end.
  size_t Place(int32_t size);

  std::vector<uint8_t> data_;
  int32_t readPos_ = 0;
  int32_t lastPos_ = -1;
  int32_t fileHandle_ = -1;
};
