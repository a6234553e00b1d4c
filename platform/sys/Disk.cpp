// Free disk space at a path, replaceable in tests so a small disk can be simulated.
#include <sys/statvfs.h>

#include <functional>
#include <mutex>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"

namespace sys {
namespace {

std::mutex g_mutex;
std::function<uint64_t(const std::string&)>& Probe() {
  static std::function<uint64_t(const std::string&)> probe;
  return probe;
}

}  // namespace

void SetFreeDiskSpaceForTests(std::function<uint64_t(const std::string&)> probe) {
  std::lock_guard<std::mutex> lock(g_mutex);
  Probe() = std::move(probe);
}

uint64_t FreeDiskSpace(const std::string& path) {
  std::function<uint64_t(const std::string&)> probe;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    probe = Probe();
  }
  if (probe) return probe(path);
  struct statvfs fs;
  // An absolute path spelt as on disk (the client folder itself) needs no resolving.
  if (path.empty() || path[0] != '/' || statvfs(path.c_str(), &fs) != 0) {
    const auto resolved = paths::Resolve(path, paths::Mode::Read);
    if (!resolved || statvfs(resolved->c_str(), &fs) != 0) return 0;
  }
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

}  // namespace sys
