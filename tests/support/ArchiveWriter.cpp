// The archive fixture writer: header, sorted directory, masked zlib streams, optional faults.
#include "tests/support/ArchiveWriter.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "client/core/PackedArchiveFormat.h"

namespace testsupport {
namespace {

// Builds archive images for tests, with deliberate damage on request. Add collects entries,
// Unsorted and CountOverride change settings, and Bytes turns that state into a header, a
// directory of fixed-size records and the compressed streams in the same order. Faults are stored
// with the entries and take effect only in Bytes, so settings must be made before Bytes or WriteTo
// is called. Numbers are written low byte first into a buffer that already has its full directory
// size.
void PutI32(std::string& out, size_t at, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutI16(std::string& out, size_t at, int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

ArchiveWriter& ArchiveWriter::Add(std::string name, std::string_view data, Fault fault) {
  // A name of exactly the field length is accepted and gets no padding.
  if (name.size() > modCompression::kPackedNameLength) {
    throw std::invalid_argument("archive entry name longer than 16 characters");
  }
  name.resize(modCompression::kPackedNameLength, modCompression::kPackedNamePad);
  // Copies the data, so the caller's buffer may go away after the call.
  entries_.push_back(Entry{std::move(name), std::string(data), fault});
  return *this;
}

ArchiveWriter& ArchiveWriter::Unsorted() {
  sorted_ = false;
  return *this;
}

ArchiveWriter& ArchiveWriter::CountOverride(int16_t count) {
  // Changes just the number in the header; the directory still holds a record for each entry.
  count_ = count;
  return *this;
}

std::string ArchiveWriter::Deflate(std::string_view data) {
  // On input, length is the room available, and compressBound gives the worst case. compress2
  // replaces it with the real size, which the resize below needs.
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  std::string out(length, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                           reinterpret_cast<const Bytef*>(data.data()),
                           static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) throw std::runtime_error("compress2 failed");
  out.resize(length);
  return out;
}

std::string ArchiveWriter::Bytes() const {
  using namespace modCompression;
  // Sorting works on a copy, so entries_ keeps its order of addition and repeated calls give the
  // same bytes.
  std::vector<Entry> entries = entries_;
  if (sorted_) {
    // Binary order of the padded names: std::string compares its bytes as unsigned.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name < b.name; });
  }

  std::vector<std::string> blobs;
  for (const Entry& e : entries) {
    std::string z = Deflate(e.data);
    // The mask goes on after compression, and a zlib stream is never empty, so z[0] exists.
    if (e.fault != Fault::kUnmaskedFirstByte) z[0] = static_cast<char>(z[0] ^ kPackedFirstByteMask);
    // Cutting happens before sizes are recorded, so the directory agrees with the shortened stream
    // and the damage shows only on inflating.
    if (e.fault == Fault::kTruncatedData) z.resize(z.size() / 2);
    blobs.push_back(std::move(z));
  }

  const size_t directoryEnd = kPackedHeaderSize + kPackedEntrySize * entries.size();
  // The final size must be known before the directory is filled, because two of the faults are
  // computed from it.
  size_t total = directoryEnd;
  for (const std::string& b : blobs) total += b.size();

  std::string out(directoryEnd, '\0');
  PutI32(out, 0, 0);
  PutI16(out, kPackedEntryCountOffset, count_ ? *count_ : static_cast<int16_t>(entries.size()));
  size_t offset = directoryEnd;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const size_t at = kPackedHeaderSize + kPackedEntrySize * i;
    // Stored offsets count from 1: a stream at index 100 is recorded as 101.
    int32_t dataOffset = static_cast<int32_t>(offset + 1);
    int32_t storedSize = static_cast<int32_t>(blobs[i].size());
    int32_t inflatedSize = static_cast<int32_t>(e.data.size());
    switch (e.fault) {
      case Fault::kStoredSizeZero:
        storedSize = 0;
        break;
      case Fault::kOffsetPastEnd:
        dataOffset = static_cast<int32_t>(total + 10);
        break;
      case Fault::kStoredSizePastEnd:
        // From offset to the end there are total - offset bytes, so this claims one too many: with
        // offset 100 and total 150 it records 51.
        storedSize = static_cast<int32_t>(total - offset + 1);
        break;
      case Fault::kWrongInflatedSize:
        inflatedSize += 1;
        break;
      default:
        break;
    }
    PutI32(out, at + kPackedEntryDataOffset, dataOffset);
    PutI32(out, at + kPackedEntryStoredSize, storedSize);
    // The name was padded to the field length, so the replacement keeps the size of out and the
    // later positions hold.
    out.replace(at + kPackedEntryName, kPackedNameLength, e.name);
    PutI32(out, at + kPackedEntryInflatedSize, inflatedSize);
    // Advances by the real stream size, so a falsified storedSize does not shift the entries after
    // it.
    offset += blobs[i].size();
  }
  for (const std::string& b : blobs) out += b;
  return out;
}

void ArchiveWriter::WriteTo(const std::string& path) const {
  const std::string bytes = Bytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so the check below also sees a write that fails late,
  // besides a failed open.
  file.close();
  if (!file) throw std::runtime_error("cannot write archive " + path);
}

}  // namespace testsupport
