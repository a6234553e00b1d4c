// The ELF writer: header, program headers, then the note segments one after another.
#include "tests/support/ElfWriter.h"

#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Assembles small ELF images in memory, in either class and byte order, whose segments are all
// notes. ElfBytes reserves the ELF header and the whole program header table first, then appends
// each segment's notes and goes back to fill in its table entry. The numeric fields go through
// PutNumber, which works at absolute offsets and so can also alter a finished image. VersionedElf
// only describes a layout; ElfBytes turns it into bytes and WriteBytes stores them.
uint64_t AlignUp(uint64_t value, uint64_t align) {
  return (value + align - 1) / align * align;
}

std::string NoteBytes(const ElfNoteSegment& segment, bool bigEndian) {
  std::string out;
  for (const ElfNote& note : segment.notes) {
    // Each note ends padded, so this start is a multiple of the alignment and padding inside the
    // segment stays correct for later notes.
    const uint64_t at = out.size();
    out.resize(at + 12);
    PutNumber(&out, at, note.name.size() + 1, 4, bigEndian);
    PutNumber(&out, at + 4, note.desc.size(), 4, bigEndian);
    PutNumber(&out, at + 8, note.type, 4, bigEndian);
    out += note.name;
    out += '\0';
    // The padding covers the 12-byte head and the name together. With "Brannoch", 12 + 8 + 1 = 21
    // rounds up to 24, where the descriptor starts.
    out.resize(at + AlignUp(12 + note.name.size() + 1, segment.align), '\0');
    out += note.desc;
    out.resize(AlignUp(out.size(), segment.align), '\0');
  }
  return out;
}

}  // namespace

void PutNumber(std::string* bytes, uint64_t offset, uint64_t value, int width, bool bigEndian) {
  // Growing on demand lets VersionDesc start from an empty string. Writes inside the string leave
  // its length alone.
  if (offset + width > bytes->size()) bytes->resize(offset + width, '\0');
  for (int i = 0; i < width; ++i) {
    // For width 4, big-endian shifts run 24, 16, 8, 0 and little-endian ones the reverse. Width
    // must not exceed 8, the size of the value.
    const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
    (*bytes)[offset + i] = static_cast<char>((value >> shift) & 0xFF);
  }
}

uint64_t ElfProgramHeaderOffset(const ElfLayout& layout, size_t segment) {
  // Segment 1 is at 64 + 56 = 120 in a 64-bit file and at 52 + 32 = 84 in a 32-bit one.
  return layout.elfClass == 2 ? 64 + 56 * segment : 52 + 32 * segment;
}

std::string ElfBytes(const ElfLayout& layout) {
  const bool is64 = layout.elfClass == 2;
  const bool be = layout.bigEndian;
  const uint64_t headerSize = is64 ? 64 : 52;
  const uint64_t phentsize = is64 ? 56 : 32;
  std::string out(headerSize + phentsize * layout.segments.size(), '\0');
  out[0] = 0x7f;
  out[1] = 'E';
  out[2] = 'L';
  out[3] = 'F';
  out[4] = static_cast<char>(layout.elfClass);
  out[5] = be ? 2 : 1;
  out[6] = 1;
  PutNumber(&out, 16, 3, 2, be);               // e_type: shared object
  PutNumber(&out, 18, is64 ? 62 : 3, 2, be);   // e_machine
  PutNumber(&out, 20, 1, 4, be);               // e_version
  if (is64) {
    PutNumber(&out, 32, headerSize, 8, be);    // e_phoff
    PutNumber(&out, 52, headerSize, 2, be);    // e_ehsize
    PutNumber(&out, 54, phentsize, 2, be);
    PutNumber(&out, 56, layout.segments.size(), 2, be);
  } else {
    PutNumber(&out, 28, headerSize, 4, be);
    PutNumber(&out, 40, headerSize, 2, be);
    PutNumber(&out, 42, phentsize, 2, be);
    PutNumber(&out, 44, layout.segments.size(), 2, be);
  }
  for (size_t i = 0; i < layout.segments.size(); ++i) {
    const ElfNoteSegment& segment = layout.segments[i];
    // This check must precede AlignUp, which divides by the alignment.
    if (segment.align != 4 && segment.align != 8) throw std::invalid_argument("note alignment");
    out.resize(AlignUp(out.size(), segment.align), '\0');
    // Taken after the padding, so the offset is a multiple of p_align. The same number serves as
    // file offset, virtual address and physical address, which keeps them congruent as ELF
    // requires.
    const uint64_t offset = out.size();
    const std::string notes = NoteBytes(segment, be);
    out += notes;
    const uint64_t ph = ElfProgramHeaderOffset(layout, i);
    PutNumber(&out, ph, 4, 4, be);  // PT_NOTE
    if (is64) {
      PutNumber(&out, ph + 4, 4, 4, be);  // PF_R
      PutNumber(&out, ph + 8, offset, 8, be);
      PutNumber(&out, ph + 16, offset, 8, be);
      PutNumber(&out, ph + 24, offset, 8, be);
      PutNumber(&out, ph + 32, notes.size(), 8, be);
      PutNumber(&out, ph + 40, notes.size(), 8, be);
      PutNumber(&out, ph + 48, segment.align, 8, be);
    } else {
      PutNumber(&out, ph + 4, offset, 4, be);
      PutNumber(&out, ph + 8, offset, 4, be);
      PutNumber(&out, ph + 12, offset, 4, be);
      PutNumber(&out, ph + 16, notes.size(), 4, be);
      PutNumber(&out, ph + 20, notes.size(), 4, be);
      // The 32-bit entry holds its flags here, after the sizes, whereas the 64-bit one has them
      // straight after the type.
      PutNumber(&out, ph + 24, 4, 4, be);
      PutNumber(&out, ph + 28, segment.align, 4, be);
    }
  }
  return out;
}

std::string VersionDesc(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                        bool bigEndian) {
  std::string out;
  PutNumber(&out, 0, major, 2, bigEndian);
  PutNumber(&out, 2, minor, 2, bigEndian);
  PutNumber(&out, 4, release, 2, bigEndian);
  PutNumber(&out, 6, build, 2, bigEndian);
  return out;
}

ElfLayout VersionedElf(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
  ElfLayout layout;
  // The descriptor uses the default little-endian order, matching the layout's default; changing
  // one alone would make the file inconsistent.
  layout.segments.push_back({4, {{"Brannoch", 1, VersionDesc(major, minor, release, build)}}});
  return layout;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state, so this single test covers it too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testsupport
