// The on-disk layout of the packed resource archives, shared by the reader and every writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modCompression {

// The first stored byte of every packed stream is the true zlib header byte XOR this value.
// 0x78 ^ 0xA5 = 0xDD is no valid zlib header, so a reader that forgets to unmask fails at once.
inline constexpr uint8_t kPackedFirstByteMask = 0xA5;

// Header: Reserved (i32, written 0, never read), EntryCount (i16). All integers little-endian.
inline constexpr size_t kPackedHeaderSize = 6;
inline constexpr size_t kPackedEntryCountOffset = 4;

// Directory entry n (from 1) starts at kPackedHeaderSize + (n - 1) * kPackedEntrySize.
inline constexpr size_t kPackedEntrySize = 28;
inline constexpr size_t kPackedEntryDataOffset = 0;     // i32, 1-based file position of the data
inline constexpr size_t kPackedEntryStoredSize = 4;     // i32, packed bytes; 0 = missing
inline constexpr size_t kPackedEntryName = 8;           // 16 bytes, padded with spaces
inline constexpr size_t kPackedEntryInflatedSize = 24;  // i32, bytes after inflation
inline constexpr size_t kPackedNameLength = 16;
inline constexpr char kPackedNamePad = ' ';

// No entry is inflated beyond this, whatever its directory claims.
inline constexpr int32_t kMaxInflatedSize = 128 * 1024 * 1024;

}  // namespace modCompression
