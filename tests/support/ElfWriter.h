// Small ELF files that are never loaded: a header, one PT_NOTE program header per note segment
// and the notes, in either class and byte order. Probing fixtures and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ElfNote {
  std::string name;  // written with its NUL; namesz counts it
  uint32_t type = 1;
  std::string desc;
};

struct ElfNoteSegment {
  uint64_t align = 4;  // 4 or 8: the padding of names and descriptors, and p_align
  std::vector<ElfNote> notes;
};

struct ElfLayout {
  int elfClass = 2;  // 1: 32-bit, 2: 64-bit
  bool bigEndian = false;
  std::vector<ElfNoteSegment> segments;
};

// The file's bytes. The program header table follows the ELF header; segment i's header is at
// ElfProgramHeaderOffset(layout, i).
std::string ElfBytes(const ElfLayout& layout);
uint64_t ElfProgramHeaderOffset(const ElfLayout& layout, size_t segment);

// The version note's descriptor: four 16-bit numbers in the given byte order.
std::string VersionDesc(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                        bool bigEndian = false);
// A 64-bit little-endian file with one segment holding the version note.
ElfLayout VersionedElf(uint16_t major, uint16_t minor, uint16_t release, uint16_t build);

// Stores value in `bytes` at offset, `width` bytes in the given order (for damaging files).
void PutNumber(std::string* bytes, uint64_t offset, uint64_t value, int width, bool bigEndian);

// Writes bytes to path, replacing the file.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace testsupport
