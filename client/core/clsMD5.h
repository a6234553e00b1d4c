// MD5 message digests (RFC 1321) as 32 upper-case hex digits, of texts and of files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// One digest in progress. MD5Init starts (or restarts) it, MD5Update feeds bytes in any
// splits, MD5Final pads and closes it, GetValues gives the digits.
class clsMD5 {
 public:
  // MD5 of the text's bytes (Windows-1252: one byte per character).
  std::string DigestStrToHexStr(const std::string& text);
  // MD5 of every byte of the file, read in 64-byte blocks; "" when it cannot be opened or read
  // (missing, a folder, a FIFO, no read access). Never raises.
  std::string DigestFileToHexStr(const std::string& path);
  // The state words A, B, C, D, each as its bytes from least to most significant, two
  // upper-case hex digits per byte. Meaningful after MD5Final.
  std::string GetValues() const;
  void MD5Init();
  // Appends the padding and the 64-bit little-endian bit length and transforms the rest.
  void MD5Final();
  // Feeds the first `count` bytes of `bytes`. A negative count raises 5, a count past the end
  // of `bytes` raises 9.
  void MD5Update(int32_t count, std::span<const uint8_t> bytes);
  // Rotates `value` left by `bits` modulo 32 (taken as 0..31) and stores both the reduced
  // bits and the rotated value back into the arguments; returns the rotated value.
  static uint32_t LongLeftRotate(uint32_t& value, int32_t& bits);

 private:
  void Transform(const uint8_t* blocks, size_t blockCount);

  std::array<uint32_t, 4> state_{};
  uint64_t byteCount_ = 0;  // 64-bit, so inputs of any length are digested
  std::array<uint8_t, 64> buffer_{};
};

// MD5 of a file as 32 upper-case hex digits, fed in pieces of 65,536 bytes; "" on any failure
// (missing, a folder, a FIFO, no read access). Never raises.
std::string GetFileMD5(const std::string& path);
