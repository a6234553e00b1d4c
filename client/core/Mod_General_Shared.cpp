// Key-by-key INI access over the private-profile calls, and the path test.
#include "client/core/Mod_General_Shared.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/http/Http.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"

namespace Mod_General {
namespace {

// Buffer sizes of the two readers; a value keeps one character less.
constexpr size_t kReadBuffer = 500;
constexpr size_t kReadWithDefaultBuffer = 255;
// A number file is a few characters; anything longer is not one.
constexpr uint64_t kNumberFileLimit = 1024;

bool HoldsLineBreakOrNul(const std::string& text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

std::string ReadIniKey(const std::string& File, const std::string& Section,
                       const std::string& Key) {
  return sys::GetPrivateProfileString(Section, Key, "", kReadBuffer, File);
}

std::string ReadIniKeyWithDefault(const std::string& Section, const std::string& Key,
                                  const std::string& Default, const std::string& File) {
  return sys::GetPrivateProfileString(Section, Key, Default, kReadWithDefaultBuffer, File);
}

bool WriteIniKey(const std::string& File, const std::string& Section, const std::string& Key,
                 const std::string& Value) {
  // A server text with a line break would otherwise add lines of its own to the file.
  if (HoldsLineBreakOrNul(File) || HoldsLineBreakOrNul(Section) || HoldsLineBreakOrNul(Key) ||
      HoldsLineBreakOrNul(Value)) {
    return false;
  }
  return sys::WritePrivateProfileString(Section, Key, Value, File);
}

bool PathExists(const std::string& Path, int32_t Attributes) {
  const std::optional<std::string> resolved = paths::Resolve(Path, paths::Mode::Read);
  if (!resolved) return false;
  struct stat st;
  if (stat(resolved->c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  return S_ISDIR(st.st_mode) && (Attributes & vbDirectory) != 0;
}

int16_t ParseNumberText(const std::string& text) {
  std::string rest = text;
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
  return vb::CInt(rest);
}

int16_t ReadNumberFile(const std::string& path) {
  const auto resolved = paths::Resolve(path, paths::Mode::Read);
  if (!resolved) return 0;
  std::string bytes;
  if (!sys::ReadRegularFile(*resolved, kNumberFileLimit, &bytes)) {
    struct stat st;
    const bool tooLarge = ::stat(resolved->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                          static_cast<uint64_t>(st.st_size) > kNumberFileLimit;
    vb::Raise(tooLarge ? vb::kErrTypeMismatch : vb::kErrFileNotFound);
  }
  return ParseNumberText(bytes);
}

std::string PatchServerAddress() {
  return http::NormalizeBaseAddress(ReadIniKey(App::Path() + "/INIT/Configs.ini", "Updater", "Address"));
}

}  // namespace Mod_General
