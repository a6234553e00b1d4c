// The client folder (the program's own folder or $BRANNOCH_CLIENT_DIR) and the program's name.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "platform/paths/Paths.h"

namespace {

// The running program's path as the kernel reports it; "" when it cannot be read.
std::string ExePath() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

namespace paths {

// Read on every call: tests and the demo point it elsewhere while the program runs.
std::string ClientFolder() {
  std::string folder;
  const char* env = getenv(kClientDirVariable);
  if (env != nullptr && *env != '\0') {
    folder = env;
  } else {
    folder = ExePath();
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) folder = "/";
  return folder;
}

}  // namespace paths

namespace App {

std::string Path() {
  return paths::ClientFolder();
}

std::string EXEName() {
  const std::string exe = ExePath();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

}  // namespace App
