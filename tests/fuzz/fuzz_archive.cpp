// libFuzzer target: the packed archive reader (header, directory lookup, inflation, extraction
// to the temporary folder, bitmaps) over arbitrary bytes written as the graphics archive.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "client/core/modCompression.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace {

// A client folder of our own, with room to spare and silent message boxes.
class FuzzClient {
 public:
  FuzzClient() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brannoch-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) abort();
    folder_ = tmpl;
    setenv(paths::kClientDirVariable, folder_.c_str(), 1);
    std::filesystem::create_directories(folder_ + "/GRAFICOS");
    sys::SetFreeDiskSpaceForTests([](const std::string&) { return uint64_t{1} << 40; });
    ui::SetMsgBoxSink([](const std::string&, int, const std::string&) { return int{ui::vbOK}; });
  }
  ~FuzzClient() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  static FuzzClient& Instance() {
    static FuzzClient client;
    return client;
  }
  std::string graphics() const { return folder_ + "/GRAFICOS"; }
  std::string archive() const { return folder_ + "/GRAFICOS/Graphics.WZKR"; }

 private:
  std::string folder_;
};

void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0 && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzClient& client = FuzzClient::Instance();
  WriteWhole(client.archive(), data, size);

  // The names the directory itself holds (its first entries), and a few that are not there.
  std::set<std::string> names = {"", "a.txt", "1.bmp", "\xff\xff\xff\xff"};
  for (size_t n = 0; n < 4; ++n) {
    const size_t at = modCompression::kPackedHeaderSize + n * modCompression::kPackedEntrySize +
                      modCompression::kPackedEntryName;
    if (at + modCompression::kPackedNameLength > size) break;
    names.insert(vb::RTrim(
        std::string(reinterpret_cast<const char*>(data + at), modCompression::kPackedNameLength)));
  }

  for (const std::string& name : names) {
    const modCompression::PackedFileEntry entry =
        modCompression::FindFileEntry(client.archive(), name);
    if (!entry.EntryName.empty() && entry.EntryName.size() != modCompression::kPackedNameLength) {
      abort();
    }

    std::vector<uint8_t> bytes(1, 0);
    if (modCompression::ReadArchiveEntry(modCompression::kGraphics, client.graphics(), name,
                                         bytes)) {
      // Exactly what the directory promised, never more than the format allows.
      if (entry.EntryName.empty() || bytes.size() != static_cast<size_t>(entry.InflatedSize)) {
        abort();
      }
      if (modCompression::LastReadFailure().Problem != modCompression::ReadProblem::kNone) abort();
    } else {
      if (!bytes.empty()) abort();
      // A failed read always says why.
      if (modCompression::LastReadFailure().Problem == modCompression::ReadProblem::kNone) abort();
    }

    modCompression::BITMAPINFO info;
    std::vector<uint8_t> pixels;
    if (modCompression::ReadArchiveBitmap(client.graphics(), name, info, pixels)) {
      const int64_t rows = info.bmiHeader.biHeight < 0 ? -int64_t{info.bmiHeader.biHeight}
                                                       : int64_t{info.bmiHeader.biHeight};
      const int64_t stride =
          modCompression::BitmapStride(info.bmiHeader.biWidth, info.bmiHeader.biBitCount);
      if (static_cast<int64_t>(pixels.size()) != stride * rows) abort();
    } else if (!pixels.empty()) {
      abort();
    }
  }

  // One round through the temporary folder: extraction and the wiping delete.
  const std::string temp = modCompression::ExtractToTemp(modCompression::kGraphics, "a.txt");
  if (!temp.empty()) modCompression::DeleteTempFile(temp);
  return 0;
}
