// The private temporary folder: made on first use, removed with its contents at the end.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "platform/sys/Sys.h"

namespace sys {
namespace {

std::mutex g_mutex;
std::string g_folder;  // with the trailing "/"; "" until made
pid_t g_owner = 0;     // a forked child must neither reuse nor remove its parent's folder
bool g_atExitSet = false;

void RemoveAtExit() {
  RemovePrivateTempFolder();
}

}  // namespace

std::string PrivateTempFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_folder.empty() && g_owner == getpid()) return g_folder;
  g_folder.clear();
  const char* env = getenv("TMPDIR");
  std::string base = (env != nullptr && *env != '\0') ? env : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string pattern = (base == "/" ? "" : base) + "/brannoch-XXXXXX";
  // mkdtemp makes the folder with mode 0700.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  g_folder = pattern + "/";
  g_owner = getpid();
  if (!g_atExitSet) {
    g_atExitSet = true;
    atexit(RemoveAtExit);
  }
  return g_folder;
}

void RemovePrivateTempFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_folder.empty() || g_owner != getpid()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
  g_folder.clear();
}

}  // namespace sys
