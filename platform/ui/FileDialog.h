// The open-file dialog: a modal toolkit form "ui.filedialog" that lists a folder's subfolders
// and the files its type filter matches, and returns a chosen path with the bytes found on disk.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {

// One "description|patterns" pair of a filter text; patterns are separated by ";".
struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;  // trimmed, none empty
};
// The pairs of a filter text, without the pairs that hold no pattern.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// "*" and "?" as wildcards, letter case ignored; "*.*" matches every name, dotless ones too.
bool MatchesFilePattern(const std::string& pattern, const std::string& name);
// A name as found on disk (UTF-8 by convention) in Windows-1252 for display: characters
// Windows-1252 lacks, and bytes that are not valid UTF-8, show as "?".
std::string DisplayFileName(const std::string& raw);

class FileDialog {
 public:
  // Opens in `folder` (falling back to the process's current folder, then "/", when it cannot
  // be read) with the first filter chosen. The chosen path, byte for byte as on disk; nullopt
  // for Cancel, Esc or the close box. With `mustExist` a missing typed name is refused with a
  // message and the dialog stays open. A DialogScript answers it without a loop.
  static std::optional<std::string> Open(const std::string& folder, const std::string& filter,
                                         bool mustExist, const std::string& title = "Abrir");
};

}  // namespace ui
