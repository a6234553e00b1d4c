// Writes packed resource archives in the client's exact format, with switches for the faults
// the reader must survive, so tests can make their archive fixtures in code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ArchiveWriter {
 public:
  // Ways one entry can be spoilt.
  enum class Fault {
    kNone,
    kStoredSizeZero,     // StoredSize 0 in the directory (the entry counts as missing)
    kOffsetPastEnd,      // DataOffset beyond the end of the file
    kStoredSizePastEnd,  // StoredSize reaching beyond the end of the file
    kWrongInflatedSize,  // InflatedSize one more than the real size
    kUnmaskedFirstByte,  // the zlib stream stored without the mask
    kTruncatedData,      // only the first half of the stream stored, StoredSize to match
  };

  // Adds an entry. The name (Windows-1252, stored as given: the writer does not lower-case) is
  // padded to 16 with spaces; a longer name throws std::invalid_argument.
  ArchiveWriter& Add(std::string name, std::string_view data, Fault fault = Fault::kNone);
  // Keeps the entries in the order added instead of sorting them by name.
  ArchiveWriter& Unsorted();
  // Writes this count into the header instead of the number of entries.
  ArchiveWriter& CountOverride(int16_t count);

  // The archive's bytes: header, directory, then the packed data of each entry in turn.
  std::string Bytes() const;
  // Writes Bytes() to a file (exact on-disk path); throws std::runtime_error on failure.
  void WriteTo(const std::string& path) const;

  // The zlib stream (compress2 at the default level) of data, unmasked.
  static std::string Deflate(std::string_view data);

 private:
  struct Entry {
    std::string name;  // padded to 16
    std::string data;
    Fault fault;
  };
  std::vector<Entry> entries_;
  bool sorted_ = true;
  std::optional<int16_t> count_;
};

}  // namespace testsupport
