// The client folder and the one case-insensitive path resolver every file access goes through.
#pragma once

#include <optional>
#include <string>

namespace paths {

// Environment variable that points the client folder elsewhere (tests, the demo).
inline constexpr const char* kClientDirVariable = "BRANNOCH_CLIENT_DIR";

// The folder of the running program, or $BRANNOCH_CLIENT_DIR; no trailing separator.
std::string ClientFolder();

enum class Mode { Read, Write };

// Resolves a path as the client builds it ("\init\vo.dat", "INIT/Configs.ini",
// ClientFolder() + "\Graficos\x.ind") to the on-disk UTF-8 path. Components are
// Windows-1252 and match folder entries exactly first, else ignoring letter case.
// Read: the existing entry, or nullopt. Write: every folder must exist unless
// createFolders is set; an existing last component in any case is reused,
// otherwise the name is used as spelt. ".." or NUL anywhere gives nullopt.
std::optional<std::string> Resolve(const std::string& path, Mode mode, bool createFolders = false);

// As Resolve, raising 52 (bad name), 53 (missing file) or 76 (missing folder) instead.
std::string ResolveOrRaise(const std::string& path, Mode mode, bool createFolders = false);

// The regular file called `name` (one Windows-1252 name, no separator) inside `folder`, by the
// resolver's rule: spelt exactly first, else ignoring letter case. folder + "/" + the name as
// it is on disk, or nullopt. Folders, FIFOs and other non-regular entries never count.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name);

// A name that comes from data (archive entries, server texts, zip entries) and is safe to
// join under a folder: not empty, no leading separator, no drive letter, no "..", no NUL or
// control character, and no separator at all unless allowFolders.
bool IsSafeDataName(const std::string& name, bool allowFolders);

}  // namespace paths

namespace App {
// The client folder without a trailing separator.
std::string Path();
// The running program's file name ("Brannoch").
std::string EXEName();
}  // namespace App
