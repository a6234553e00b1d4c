// Korrim's window unit: registering a library through the registration helper, the folder
// test before a download, and the settings of "Korrim.ini".
#pragma once

#include <string>

namespace RegLib {

// How long one registration may take, loading included.
inline constexpr int kRegistrationBoundMs = 10000;

// Runs the library's DllRegisterServer (Register) or DllUnregisterServer in the registration
// helper, the path made absolute against the working folder. True only when the entry point
// exists and returned 0; a missing file, a failed load, a missing entry point, a non-zero
// result, a crash, the time limit and a failed start all give false. No events are delivered
// meanwhile.
bool CallRegServer(const std::string& path, bool Register);

// Whether a new file can be made in the folder: "temp.chk" is created exclusively (never
// through a link), then removed. A "temp.chk" already there makes the folder count as not
// writable.
bool IsFolderWritable(const std::string& folder);

// [Korrim] of "Korrim.ini" in the program folder.
struct KorrimSettings {
  // The library server's base address, ending in "/"; "" when unset or unusable (http or
  // https only), and then every download fails without a request.
  std::string LibraryServer;
  // The page the credits line opens; "" does nothing.
  std::string CreditsUrl;
};
KorrimSettings ReadSettings();

}  // namespace RegLib
