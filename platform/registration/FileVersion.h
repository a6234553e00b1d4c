// A file's version from its ELF version note (include/VersionNote.h). The reader trusts no
// offset or count in the file: everything is bounded and checked against the file's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace reg {

// major, minor, release, build.
using FileVersionNumbers = std::array<uint16_t, 4>;

// Reads exactly n bytes at offset into out; false when that is not possible.
using ReadAt = std::function<bool(uint64_t offset, size_t n, void* out)>;

// Limits on what is read from a file.
inline constexpr uint64_t kMaxProgramHeaderTableBytes = 1024 * 1024;
inline constexpr uint64_t kMaxNoteSegmentBytes = 64 * 1024;

// The first note named "Brannoch" of type 1 with an 8-byte descriptor in a PT_NOTE segment of
// an ELF file of fileSize bytes read through `read`; nullopt when there is none or the file is
// not a well-formed ELF file of class 1 or 2 and data encoding 1 or 2.
std::optional<FileVersionNumbers> ParseFileVersion(uint64_t fileSize, const ReadAt& read);
// The same over bytes in memory (fuzzer, tests).
std::optional<FileVersionNumbers> ParseFileVersion(std::string_view bytes);

// The version of the file at path. Only a regular file is read, and it is opened without
// blocking, so a FIFO or a device in its place gives nullopt at once.
std::optional<FileVersionNumbers> ReadFileVersion(const std::string& path);

// "a.b.c.d" in decimal.
std::string FormatFileVersion(const FileVersionNumbers& numbers);

}  // namespace reg
