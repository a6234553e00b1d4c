// Per-user application settings, kept as an INI file in the user's configuration folder.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"

namespace sys {
namespace {

// Works out where an application's settings file lies and stores or reads one value in it.
// SaveSetting and GetSetting both take the folder from SettingsFolder, so they agree on the place.
// The writer first creates that folder with owner-only access, while the reader creates nothing
// and returns the default when no folder can be derived.
bool IsFolder(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ${XDG_CONFIG_HOME:-$HOME/.config}/<app>; nullopt without a usable home.
std::optional<std::string> SettingsFolder(const std::string& app) {
  std::string base;
  const char* xdg = getenv("XDG_CONFIG_HOME");
  // An empty or relative value counts as unset and falls through to HOME, since a relative path
  // would change with the working folder.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + cp1252::ToUtf8(app);
}

}  // namespace

bool MakeFolders(const std::string& folder, unsigned mode) {
  // The search starts at 1 to skip the root slash: "/a/b" gives "/a", then the whole path once
  // find returns npos.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!part.empty() && !IsFolder(part) && mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 &&
        errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST was tolerated above, which also covers a plain file of that name, so the result rests
  // on this last check.
  if (IsFolder(folder)) return true;
  errno = ENOTDIR;
  return false;
}

void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value) {
  const auto folder = SettingsFolder(app);
  if (!folder || !MakeFolders(*folder, 0700)) return;
  WritePrivateProfileString(section, key, value, *folder + "/settings.ini");
}

std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def) {
  const auto folder = SettingsFolder(app);
  if (!folder) return def;
  return GetPrivateProfileString(section, key, def, static_cast<size_t>(-1),
                                 *folder + "/settings.ini");
}

}  // namespace sys
