// Korrim's window unit.
#include "installers/korrim/RegLib.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/http/Http.h"
#include "platform/paths/Paths.h"
#include "platform/registration/Registration.h"
#include "platform/sys/Sys.h"

namespace RegLib {
namespace {

constexpr size_t kSettingBytes = 1024;

std::string WorkingFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

}  // namespace

bool CallRegServer(const std::string& path, bool Register) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') absolute = WorkingFolder() + "/" + path;
  const reg::HelperRun run = reg::RunRegistrationHelper(
      reg::HelperPath(), {Register ? "register" : "unregister", absolute}, kRegistrationBoundMs);
  return run.started && !run.timedOut && run.signal == 0 && run.exitCode == reg::kHelperOk;
}

bool IsFolderWritable(const std::string& folder) {
  std::string probe = folder;
  if (probe.empty() || probe.back() != '/') probe += '/';
  probe += "temp.chk";
  const int fd = open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  unlink(probe.c_str());
  close(fd);
  return true;
}

KorrimSettings ReadSettings() {
  const std::string file = App::Path() + "/Korrim.ini";
  KorrimSettings settings;
  settings.LibraryServer = http::NormalizeBaseAddress(
      sys::GetPrivateProfileString("Korrim", "LibraryServer", "", kSettingBytes, file));
  settings.CreditsUrl =
      sys::GetPrivateProfileString("Korrim", "CreditsUrl", "", kSettingBytes, file);
  return settings;
}

}  // namespace RegLib
