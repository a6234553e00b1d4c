// The zip writer: local headers, data, central directory and end record, written byte by byte.
#include "tests/support/ZipWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Zip numbers are stored low byte first: 0x0314 becomes the bytes 14 03. Bits above the lowest 16
// are dropped.
void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the "PK" that opens a local
// header.
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// Negative window bits make zlib write a bare deflate stream without its own header and checksum,
// which is the form zip method 8 holds.
std::string RawDeflate(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The buffer is sized from deflateBound so that one deflate call with Z_FINISH can take the
  // whole input; it is cut to the bytes really written afterwards.
  std::string out(deflateBound(&zs, data.size()) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// std::hash need only agree with itself within one run of the program, so these strings serve to
// compare snapshots taken in the same run, not to be stored.
std::string HashOf(const std::string& bytes) {
  std::ostringstream s;
  s << std::hex << std::hash<std::string>{}(bytes) << ":" << bytes.size();
  return s.str();
}

}  // namespace

// The upper 16 bits of the attributes hold the Unix type and mode: mode 0644 with the regular file
// type is 0100644, or 0x81a4, shifted up to 0x81a40000.
ZipWriter& ZipWriter::File(std::string name, std::string data, uint32_t mode) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.externalAttributes = (0100000u | mode) << 16;
  return Add(std::move(e));
}

ZipWriter& ZipWriter::WindowsFile(std::string name, std::string data) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  // With this off, Bytes() writes host 0 as the maker, and the upper half of the attributes stays
  // zero, so the entry carries no Unix mode.
  e.unixMade = false;
  e.externalAttributes = 0x20;  // the archive attribute
  return Add(std::move(e));
}

ZipWriter& ZipWriter::Folder(std::string name) {
  Entry e;
  e.name = std::move(name);
  // A trailing slash is what marks a zip entry as a folder, so one is added when the name lacks
  // it.
  if (e.name.empty() || e.name.back() != '/') e.name += '/';
  e.deflate = false;
  e.externalAttributes = (0040755u << 16) | 0x10;
  return Add(std::move(e));
}

// A link is kept as an entry whose data is the target path, with the link type 0120000 in its
// mode.
ZipWriter& ZipWriter::Symlink(std::string name, std::string target) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(target);
  e.deflate = false;
  e.externalAttributes = 0120777u << 16;
  return Add(std::move(e));
}

// The entry is taken as given, without a check for repeated names, and entries are written in the
// order they were added.
ZipWriter& ZipWriter::Add(Entry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

// One pass fills two strings: headers and data go to out, the matching central records to
// directory, which is appended once all entries are placed.
std::string ZipWriter::Bytes() const {
  std::string out, directory;
  for (const Entry& e : entries_) {
    // Taken before the local header is appended, since the central record must point at that
    // header's first byte.
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const std::string stored = e.deflate ? RawDeflate(e.data) : e.data;
    // The checksum covers the data before compression. An entry may declare another checksum or
    // size of its own; the compressed size below is always the real length.
    const uint32_t crc = e.crc.value_or(
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
    const uint32_t size = e.declaredSize.value_or(static_cast<uint32_t>(e.data.size()));
    // Bit 0 only marks the entry as encrypted, its data being written unchanged; bit 11 (0x800)
    // says the name is UTF-8.
    const uint32_t flags = (e.encrypted ? 1u : 0u) | (e.utf8 ? 0x800u : 0u);
    const uint32_t method = e.deflate ? 8 : 0;
    // Both headers hold these fields in this order, so writing them through one function keeps the
    // two copies equal.
    auto common = [&](std::string& h) {
      Put16(h, 20);  // version needed
      Put16(h, flags);
      Put16(h, method);
      Put16(h, 0);       // time
      Put16(h, 0x21);    // date: 1980-01-01
      Put32(h, crc);
      Put32(h, static_cast<uint32_t>(stored.size()));
      Put32(h, size);
      Put16(h, static_cast<uint32_t>(e.name.size()));
      Put16(h, 0);  // extra
    };
    Put32(out, 0x04034b50);
    common(out);
    out += e.name;
    out += stored;

    Put32(directory, 0x02014b50);
    // The high byte names the host that made the entry, 3 for Unix, and the low byte the version:
    // 0x0314, or 0x0014 for a non-Unix entry.
    Put16(directory, (e.unixMade ? 3u << 8 : 0u) | 20u);
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, e.externalAttributes);
    Put32(directory, offset);
    directory += e.name;
  }
  // Must be read before the directory is appended, because the end record gives the place where
  // the directory starts.
  const uint32_t dirOffset = static_cast<uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put16(out, static_cast<uint32_t>(entries_.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, dirOffset);
  Put16(out, 0);
  return out;
}

void ZipWriter::WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  if (!f) throw std::runtime_error("ZipWriter: cannot write " + path);
}

void ZipWriter::WriteTo(const std::string& path) const { WriteBytes(path, Bytes()); }

// The root itself is stored under the empty path and everything below it under its path relative
// to the root. A root that does not exist gives an empty snapshot.
TreeSnapshot SnapshotTree(const std::string& root) {
  namespace fs = std::filesystem;
  TreeSnapshot out;
  auto add = [&](const fs::path& p, const std::string& rel) {
    struct stat st;
    // lstat looks at a link itself, so a link is recorded as 'l' even when its target is missing.
    if (::lstat(p.c_str(), &st) != 0) return;
    TreeEntry e;
    e.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
      e.type = 'f';
      e.size = static_cast<uint64_t>(st.st_size);
      std::ifstream f(p, std::ios::binary);
      std::ostringstream s;
      s << f.rdbuf();
      e.hash = HashOf(s.str());
    } else if (S_ISDIR(st.st_mode)) {
      e.type = 'd';
    } else if (S_ISLNK(st.st_mode)) {
      e.type = 'l';
      // The target stands in for the hash, so a link pointed elsewhere shows up as a difference.
      e.hash = fs::read_symlink(p).string();
    } else {
      e.type = 'o';
    }
    out[rel] = e;
  };
  add(root, "");
  std::error_code ec;
  // Without the option to follow links, the walk does not enter linked folders, and so cannot
  // leave the tree or go round in a loop through them.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    add(it->path(), fs::relative(it->path(), root).string());
  }
  return out;
}

// The first loop finds changed and removed paths, the second added ones. No path can come from
// both, so the sorted list has no duplicates.
std::vector<std::string> TreeDifferences(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::vector<std::string> out;
  for (const auto& [path, entry] : before) {
    const auto it = after.find(path);
    if (it == after.end() || !(it->second == entry)) out.push_back(path);
  }
  for (const auto& [path, entry] : after)
    if (!before.count(path)) out.push_back(path);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace testsupport
