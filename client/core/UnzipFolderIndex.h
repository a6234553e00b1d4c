// The folders an install looks into, each listed once and kept by name ignoring letter case.
//
// The path resolver lists a folder for every name it cannot find spelt exactly, so an archive
// of N new files in one folder would cost N listings of a growing folder. The index lists each
// folder at most once per install and answers every later lookup from memory, by the resolver's
// own rule, and learns the entries the install adds.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace modUnzip {

class FolderIndex {
 public:
  enum class Kind { Any, Folder };

  // The on-disk name inside `folder` (an on-disk path) of `name` (one Windows-1252
  // component), by the resolver's rule: spelt exactly first, else ignoring letter case, the
  // first in byte order. Kind::Folder accepts only what stat sees as a folder.
  std::optional<std::string> Find(const std::string& folder, const std::string& name, Kind kind);
  // Whether any entry of `folder`, of any kind, spells `name` exactly or equals it ignoring case.
  bool Taken(const std::string& folder, const std::string& name);
  // An entry the install put into `folder` under its on-disk name. A folder it made is known to
  // be empty and is never listed.
  void Added(const std::string& folder, const std::string& diskName, bool madeFolder);

  // The key entries are kept under: the Windows-1252 name in upper case.
  static std::string Key(const std::string& name1252);

 private:
  struct Listing {
    std::unordered_set<std::string> names;                            // on-disk names
    std::unordered_map<std::string, std::vector<std::string>> byKey;  // sorted on-disk names
  };
  Listing& Load(const std::string& folder);
  static void Insert(Listing& listing, const std::string& diskName);

  std::unordered_map<std::string, Listing> folders_;
};

}  // namespace modUnzip
