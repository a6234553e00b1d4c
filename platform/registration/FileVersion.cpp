// The version-note reader: the ELF header, the program header table and the PT_NOTE segments,
// every offset and size checked before it is used.
#include "platform/registration/FileVersion.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace reg {
namespace {

constexpr uint32_t kPtNote = 4;
constexpr uint32_t kVersionNoteType = 1;
constexpr char kOwner[] = "Brannoch";  // with its NUL: namesz 9

// Numbers in the file's byte order.
struct Decoder {
  bool bigEndian = false;
  // Builds the value byte by byte, so neither the host's byte order nor the alignment of p
  // matters. Bytes 01 02 give 0x0201 in little-endian and 0x0102 in big-endian. The caller must
  // have checked that p has that many bytes, at most 8.
  uint64_t Get(const uint8_t* p, int bytes) const {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
      v |= static_cast<uint64_t>(p[i]) << shift;
    }
    return v;
  }
};

// a + b within limit, without overflow.
bool FitsIn(uint64_t offset, uint64_t size, uint64_t limit) {
  // The subtraction runs only once offset <= limit holds, so it cannot wrap. An empty range right
  // at the limit fits.
  return offset <= limit && size <= limit - offset;
}

// align must be a power of two for the mask to work: with 4, 21 becomes 24 and 24 stays.
uint64_t AlignUp(uint64_t value, uint64_t align) {
  return (value + align - 1) & ~(align - 1);
}

std::optional<FileVersionNumbers> FindInNotes(const std::vector<uint8_t>& notes, uint64_t align,
                                              const Decoder& d) {
  const uint64_t size = notes.size();
  uint64_t at = 0;
  // Fewer than 12 bytes left cannot hold a note's three header words, which ends the walk; an
  // empty segment stops here too.
  while (FitsIn(at, 12, size)) {
    const uint64_t namesz = d.Get(&notes[at], 4);
    const uint64_t descsz = d.Get(&notes[at + 4], 4);
    const uint64_t type = d.Get(&notes[at + 8], 4);
    const uint64_t nameAt = at + 12;
    // Sizes are 32-bit values, so these sums cannot overflow 64 bits.
    const uint64_t descAt = at + AlignUp(12 + namesz, align);
    // Padding is counted from the start of the note, header included. With namesz 9, descsz 8 and
    // align 4, the descriptor is at 12 + 9 = 21, rounded up to 24, and the next note at 32.
    const uint64_t next = descAt + AlignUp(descsz, align);
    // Only the name and descriptor must fit, not the padding after them, so a last note without
    // padding still counts.
    if (!FitsIn(nameAt, namesz, size) || !FitsIn(descAt, descsz, size)) return std::nullopt;
    if (namesz == sizeof kOwner && std::memcmp(&notes[nameAt], kOwner, sizeof kOwner) == 0 &&
        type == kVersionNoteType && descsz == 8) {
      FileVersionNumbers numbers{};
      for (int i = 0; i < 4; ++i) {
        numbers[i] = static_cast<uint16_t>(d.Get(&notes[descAt + 2 * i], 2));
      }
      return numbers;
    }
    // Guarantees that the walk moves forward and so ends.
    if (next <= at) return std::nullopt;
    at = next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FileVersionNumbers> ParseFileVersion(uint64_t fileSize, const ReadAt& read) {
  uint8_t header[64];
  if (fileSize < 52 || !read(0, 52, header)) return std::nullopt;
  // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
  // escape.
  if (std::memcmp(header, "\x7f" "ELF", 4) != 0) return std::nullopt;
  const uint8_t elfClass = header[4];
  const uint8_t encoding = header[5];
  if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2) || header[6] != 1) {
    return std::nullopt;
  }
  const bool is64 = elfClass == 2;
  // The 32-bit header is 52 bytes and the 64-bit one 64, so the remaining 12 are fetched only once
  // the class is known.
  if (is64 && (fileSize < 64 || !read(52, 12, header + 52))) return std::nullopt;
  const Decoder d{encoding == 2};
  const uint64_t phoff = is64 ? d.Get(header + 32, 8) : d.Get(header + 28, 4);
  const uint64_t phentsize = is64 ? d.Get(header + 54, 2) : d.Get(header + 42, 2);
  const uint64_t phnum = is64 ? d.Get(header + 56, 2) : d.Get(header + 44, 2);
  const uint64_t minEntry = is64 ? 56 : 32;
  // 0xFFFF is ELF's marker for a count kept elsewhere, which is not followed. Entries may be
  // larger than the minimum, so phentsize is the stride below.
  if (phnum == 0 || phnum >= 0xFFFF || phentsize < minEntry) return std::nullopt;
  // Both factors are 16-bit values, so the product cannot overflow.
  const uint64_t tableBytes = phentsize * phnum;
  if (tableBytes > kMaxProgramHeaderTableBytes || !FitsIn(phoff, tableBytes, fileSize)) {
    return std::nullopt;
  }
  std::vector<uint8_t> table(tableBytes);
  if (!read(phoff, tableBytes, table.data())) return std::nullopt;

  for (uint64_t i = 0; i < phnum; ++i) {
    const uint8_t* ph = &table[i * phentsize];
    if (d.Get(ph, 4) != kPtNote) continue;
    const uint64_t offset = is64 ? d.Get(ph + 8, 8) : d.Get(ph + 4, 4);
    const uint64_t size = is64 ? d.Get(ph + 32, 8) : d.Get(ph + 16, 4);
    // Any alignment but 8, including 0 and 1, counts as 4, which keeps AlignUp's mask valid.
    const uint64_t align = (is64 ? d.Get(ph + 48, 8) : d.Get(ph + 28, 4)) == 8 ? 8 : 4;
    // An oversized or out-of-range segment is skipped, not fatal: a later one may still hold the
    // note.
    if (size > kMaxNoteSegmentBytes || !FitsIn(offset, size, fileSize)) continue;
    std::vector<uint8_t> notes(size);
    if (size > 0 && !read(offset, size, notes.data())) continue;
    if (std::optional<FileVersionNumbers> found = FindInNotes(notes, align, d)) return found;
  }
  return std::nullopt;
}

std::optional<FileVersionNumbers> ParseFileVersion(std::string_view bytes) {
  return ParseFileVersion(bytes.size(), [&](uint64_t offset, size_t n, void* out) {
    if (!FitsIn(offset, n, bytes.size())) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  });
}

std::optional<FileVersionNumbers> ReadFileVersion(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  std::optional<FileVersionNumbers> result;
  // Checks the opened descriptor, not the path, so the file tested is the one read.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    result = ParseFileVersion(static_cast<uint64_t>(st.st_size),
                              [fd](uint64_t offset, size_t n, void* out) {
                                size_t done = 0;
                                while (done < n) {
                                  const ssize_t got =
                                      pread(fd, static_cast<char*>(out) + done, n - done,
                                            static_cast<off_t>(offset + done));
                                  if (got < 0 && errno == EINTR) continue;
                                  // End of file before n bytes, as when the file shrinks after
                                  // fstat, fails the read.
                                  if (got <= 0) return false;
                                  done += static_cast<size_t>(got);
                                }
                                return true;
                              });
  }
  close(fd);
  return result;
}

std::string FormatFileVersion(const FileVersionNumbers& n) {
  return std::to_string(n[0]) + "." + std::to_string(n[1]) + "." + std::to_string(n[2]) + "." +
         std::to_string(n[3]);
}

}  // namespace reg
