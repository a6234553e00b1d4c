// The case-insensitive resolver: client paths spelt in Windows-1252 to the names on disk.
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/VbError.h"

namespace paths {
namespace {

// kNoFile is about the last component only. kNoFolder means a folder before it is missing, or the
// root itself when a path without components is read.
enum class Outcome { kFound, kBadName, kNoFile, kNoFolder };

// The path is filled in only for kFound.
struct Resolution {
  Outcome outcome;
  std::string path;
};

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string Join(const std::string& folder, const std::string& name) {
  // The root already ends in a separator, so "/" and "etc" give "/etc" rather than "//etc".
  return folder == "/" ? folder + name : folder + "/" + name;
}

bool Exists(const std::string& p) {
  struct stat st;
  // stat follows symbolic links, so a link whose target is gone counts as missing, as does
  // anything that stat fails on.
  return stat(p.c_str(), &st) == 0;
}

bool IsFolder(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

enum class Kind { kAny, kFolder, kRegularFile };

// kAny needs no stat, because the names tested here were just read from the folder.
bool IsKind(const std::string& p, Kind kind) {
  switch (kind) {
    case Kind::kFolder:
      return IsFolder(p);
    case Kind::kRegularFile:
      return IsRegularFile(p);
    case Kind::kAny:
      break;
  }
  return true;
}

std::string Upper1252(const std::string& text) {
  std::string out = text;
  // One byte is one character in this code page. The cast keeps bytes above 0x7F from turning
  // negative where char is signed.
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(c)));
  return out;
}

// The entry of `folder` that equals `wanted` (Windows-1252) ignoring letter case; the first in
// byte order when several do. Names the code page cannot spell only ever match exactly, which
// the caller has already tried.
std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& wanted,
                                            Kind kind) {
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened looks the same to the caller as one without a match.
  if (dir == nullptr) return std::nullopt;
  const std::string key = Upper1252(wanted);
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string asCp = cp1252::FromUtf8(name);
    // A name that does not survive the round trip has lost characters in the conversion and could
    // match a wanted name it does not really equal.
    if (cp1252::ToUtf8(asCp) != name) continue;
    if (Upper1252(asCp) != key) continue;
    // readdir gives no fixed order, so the smallest name is kept: of "vo.dat" and "VO.DAT" the
    // latter wins every time. Testing this before the kind also saves a stat.
    if (best && name.compare(*best) >= 0) continue;
    if (!IsKind(Join(folder, name), kind)) continue;
    best = name;
  }
  closedir(dir);
  return best;
}

// Splits the path into components below a root, tries the whole path as spelt, then walks it
// folder by folder. The walk never goes back: once a folder is chosen, a match under a sibling in
// another case is not looked for.
Resolution ResolveDetailed(const std::string& path, Mode mode, bool createFolders) {
  // The system calls stop at a NUL and would act on a shorter name than the one given.
  if (path.find('\0') != std::string::npos) return {Outcome::kBadName, ""};

  // Under the client folder the components are Windows-1252 and matched ignoring case;
  // other absolute paths were made by the program from file-system names and stay as spelt.
  const std::string client = ClientFolder();
  std::string root = client;
  std::string rest = path;
  bool matchCase1252 = true;
  // The character after the prefix must be a separator: with the client folder "/opt/game", the
  // path "/opt/game2/x" lies outside it. A client folder of "/" already ends in one.
  if (path.compare(0, client.size(), client) == 0 &&
      (path.size() == client.size() || IsSeparator(path[client.size()]) || client == "/")) {
    rest = path.substr(client.size());
  } else if (!path.empty() && path[0] == '/') {
    root = "/";
    matchCase1252 = false;
  }

  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the end to close the last part. "\init\vo.dat" is cut at 0, 5 and 12,
  // giving an empty part that is skipped, then "init" and "vo.dat".
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsSeparator(rest[i])) continue;
    std::string part = rest.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    // Refused rather than resolved, so no path can climb above its root.
    if (part == "..") return {Outcome::kBadName, ""};
    parts.push_back(std::move(part));
  }

  // A path spelt exactly as it stands on disk (the usual case) costs one stat instead of a
  // walk: every folder on the way then exists exactly too, and the walk prefers exact names.
  if (!parts.empty()) {
    std::string exactPath = root;
    for (const std::string& part : parts) {
      exactPath = Join(exactPath, matchCase1252 ? cp1252::ToUtf8(part) : part);
    }
    if (Exists(exactPath)) return {Outcome::kFound, exactPath};
  }

  std::string current = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string spelt = matchCase1252 ? cp1252::ToUtf8(parts[i]) : parts[i];
    const std::string exact = Join(current, spelt);
    if (!last) {
      if (IsFolder(exact)) {
        current = exact;
        continue;
      }
      if (matchCase1252) {
        if (auto found = FindIgnoringCase(current, parts[i], Kind::kFolder)) {
          current = Join(current, *found);
          continue;
        }
      }
      // Creates one level at a time, in the spelling given. EEXIST is accepted if a folder is
      // there by now, for instance because another process made it in between.
      if (createFolders &&
          (mkdir(exact.c_str(), 0755) == 0 || (errno == EEXIST && IsFolder(exact)))) {
        current = exact;
        continue;
      }
      return {Outcome::kNoFolder, ""};
    }
    if (Exists(exact)) {
      current = exact;
    } else if (auto found =
                   matchCase1252 ? FindIgnoringCase(current, parts[i], Kind::kAny) : std::nullopt) {
      current = Join(current, *found);
    } else if (mode == Mode::Write) {
      current = exact;
    } else {
      return {Outcome::kNoFile, ""};
    }
  }
  // With no components the root is the result, and only a read demands that it exists.
  if (parts.empty() && mode == Mode::Read && !Exists(current)) return {Outcome::kNoFolder, ""};
  return {Outcome::kFound, current};
}

}  // namespace

std::optional<std::string> Resolve(const std::string& path, Mode mode, bool createFolders) {
  Resolution r = ResolveDetailed(path, mode, createFolders);
  if (r.outcome != Outcome::kFound) return std::nullopt;
  // A member is not moved implicitly on return, so without the move the string would be copied.
  return std::move(r.path);
}

std::string ResolveOrRaise(const std::string& path, Mode mode, bool createFolders) {
  Resolution r = ResolveDetailed(path, mode, createFolders);
  // The raising cases have no break and rely on Raise not returning.
  switch (r.outcome) {
    case Outcome::kFound:
      return std::move(r.path);
    case Outcome::kBadName:
      vb::Raise(vb::kErrBadFileName);
    case Outcome::kNoFile:
      vb::Raise(vb::kErrFileNotFound);
    case Outcome::kNoFolder:
      vb::Raise(vb::kErrPathNotFound);
  }
  vb::Raise(vb::kErrInternal);
}

std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  // The explicit length of 3 brings the NUL into the set; a plain literal would end before it.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
  if (!plain) return std::nullopt;
  // The exact name goes first because it must win over a sibling that differs only in case and
  // sorts earlier.
  const std::string exact = Join(folder, cp1252::ToUtf8(name));
  if (IsRegularFile(exact)) return exact;
  if (auto found = FindIgnoringCase(folder, name, Kind::kRegularFile)) return Join(folder, *found);
  return std::nullopt;
}

}  // namespace paths
