// Writes zip archives in code, with knobs for the hostile cases an unzip must refuse, and takes
// snapshots of folder trees to prove that nothing outside what was expected changed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ZipWriter {
 public:
  struct Entry {
    std::string name;  // raw bytes as stored; a folder ends in "/"
    std::string data;
    bool deflate = true;
    bool unixMade = true;  // "made by" Unix (3) or Windows (0)
    uint32_t externalAttributes = 0100644u << 16;
    // A wrong CRC, and an uncompressed size other than the data's.
    std::optional<uint32_t> crc = std::nullopt;
    std::optional<uint32_t> declaredSize = std::nullopt;
    bool encrypted = false;                // the encryption flag (data left as it is)
    bool utf8 = false;                     // the UTF-8 name flag
  };

  // A regular file, Unix-made with the given mode.
  ZipWriter& File(std::string name, std::string data, uint32_t mode = 0644);
  // A regular file made on Windows (no Unix attributes).
  ZipWriter& WindowsFile(std::string name, std::string data);
  ZipWriter& Folder(std::string name);  // "/" is added when missing
  ZipWriter& Symlink(std::string name, std::string target);
  ZipWriter& Add(Entry entry);

  std::string Bytes() const;
  // Bytes() cut to the given length.
  std::string Cut(size_t length) const { return Bytes().substr(0, length); }
  // Writes Bytes() to an on-disk path; throws std::runtime_error on failure.
  void WriteTo(const std::string& path) const;
  static void WriteBytes(const std::string& path, std::string_view bytes);

 private:
  std::vector<Entry> entries_;
};

// Every path under a root (relative, "" for the root itself) with its type, size, mode and a
// hash of its bytes (a link's target for a link). Links are never followed.
struct TreeEntry {
  char type = '?';  // 'f' file, 'd' folder, 'l' link, 'o' other
  uint64_t size = 0;
  uint32_t mode = 0;
  std::string hash;
  bool operator==(const TreeEntry&) const = default;
};
using TreeSnapshot = std::map<std::string, TreeEntry>;
TreeSnapshot SnapshotTree(const std::string& root);
// The paths that differ between two snapshots (added, removed or changed), sorted.
std::vector<std::string> TreeDifferences(const TreeSnapshot& before, const TreeSnapshot& after);

}  // namespace testsupport
