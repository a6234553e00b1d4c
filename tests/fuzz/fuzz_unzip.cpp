// libFuzzer target: the input bytes are an archive, unzipped into a fresh folder inside a fresh
// parent. Whatever the bytes, nothing appears beside the folder, and a refused archive leaves
// the folder empty.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/core/modUnzip.h"
#include "platform/ui/MsgBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const bool quiet = [] {
    ui::SetMsgBoxSink([](const std::string&, int, const std::string&) { return 1; });
    return true;
  }();
  (void)quiet;
  char parentName[] = "/tmp/fuzz-unzip-XXXXXX";
  if (!::mkdtemp(parentName)) abort();
  const std::string parent = parentName;
  const std::string target = parent + "/target";
  const std::string zip = parent + "/a.zip";
  ::mkdir(target.c_str(), 0755);
  {
    std::ofstream f(zip, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const int32_t result = modUnzip::Unzip(zip, target);
  size_t beside = 0;
  for (const auto& e : fs::directory_iterator(parent)) {
    const std::string name = e.path().filename().string();
    if (name != "a.zip" && name != "target") ++beside;
  }
  const bool leftover = fs::exists(target + "/.unzip-staging");
  const bool refusedButWritten = result != 0 && !fs::is_empty(target);
  fs::remove_all(parent);
  if (beside != 0 || leftover || refusedButWritten) abort();
  return 0;
}
