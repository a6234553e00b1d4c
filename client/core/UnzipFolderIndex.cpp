// The folder index: one listing per folder, lookups by the resolver's rule from memory.
#include "client/core/UnzipFolderIndex.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/runtime/Cp1252.h"

namespace modUnzip {
namespace {

// The root already ends in a slash, so "/" and "a" give "/a", not "//a". Added uses the result as
// a cache key, so later lookups must spell the folder the same way.
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? folder + name : folder + "/" + name;
}

bool IsKind(const std::string& path, FolderIndex::Kind kind) {
  if (kind == FolderIndex::Kind::Any) return true;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string FolderIndex::Key(const std::string& name1252) {
  std::string out = name1252;
  // The cast to unsigned keeps bytes above 127 from turning negative on their way into ToUpper.
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(c)));
  return out;
}

void FolderIndex::Insert(Listing& listing, const std::string& diskName) {
  if (!listing.names.insert(diskName).second) return;
  // Names the code page cannot spell only ever match exactly, as in the resolver.
  const std::string asCp = cp1252::FromUtf8(diskName);
  if (cp1252::ToUtf8(asCp) != diskName) return;
  std::vector<std::string>& same = listing.byKey[Key(asCp)];
  // Kept in byte order, so Find's choice among names differing only in case does not hang on
  // readdir's order: "A.ini" comes before "a.ini".
  same.insert(std::upper_bound(same.begin(), same.end(), diskName), diskName);
}

FolderIndex::Listing& FolderIndex::Load(const std::string& folder) {
  const auto found = folders_.find(folder);
  if (found != folders_.end()) return found->second;
  // Entered before opendir, so a folder that cannot be opened is remembered as empty and not tried
  // again.
  Listing& listing = folders_[folder];
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") Insert(listing, name);
    }
    ::closedir(dir);
  }
  return listing;
}

std::optional<std::string> FolderIndex::Find(const std::string& folder, const std::string& name,
                                             Kind kind) {
  Listing& listing = Load(folder);
  const std::string exact = cp1252::ToUtf8(name);
  if (listing.names.count(exact)) {
    // The exact name wins when it exists as wanted (a link to nothing does not exist).
    struct stat st;
    const std::string path = Join(folder, exact);
    if (::stat(path.c_str(), &st) == 0 && (kind == Kind::Any || S_ISDIR(st.st_mode))) return exact;
  }
  // Also reached when the exact name exists but is of the wrong kind: a file "maps" does not hide
  // a folder "Maps".
  const auto same = listing.byKey.find(Key(name));
  if (same == listing.byKey.end()) return std::nullopt;
  for (const std::string& candidate : same->second)
    if (IsKind(Join(folder, candidate), kind)) return candidate;
  return std::nullopt;
}

// Goes by names alone, whatever their kind: "Mapa.ini" on disk makes "MAPA.INI" taken.
bool FolderIndex::Taken(const std::string& folder, const std::string& name) {
  Listing& listing = Load(folder);
  return listing.names.count(cp1252::ToUtf8(name)) > 0 || listing.byKey.count(Key(name)) > 0;
}

void FolderIndex::Added(const std::string& folder, const std::string& diskName, bool madeFolder) {
  // If this call is the folder's first Load, the listing may already hold the name; Insert then
  // ignores it.
  Insert(Load(folder), diskName);
  // The empty listing spares a disk read, so the folder must still be empty here; emplace leaves
  // an existing listing as it is.
  if (madeFolder) folders_.emplace(Join(folder, diskName), Listing{});
}

}  // namespace modUnzip
