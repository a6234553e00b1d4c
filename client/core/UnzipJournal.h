// The changes one install makes to its target, kept until the last one succeeded, so a failure
// on the way (a full disk, a name the file system refuses) puts the target back as it was.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace modUnzip {

class UnzipJournal {
 public:
  // Each returns 0, or the errno of a change that was not made (nothing of it is left).

  // Makes the folder `path` (mode before the umask).
  int MakeFolder(const std::string& path, mode_t mode);
  // Renames `staged` to `dest`, which must not exist.
  int Place(const std::string& staged, const std::string& dest);
  // Renames `staged` over the existing `dest`. The file it replaces is kept, at `staged` when the
  // file system can swap the two in one step, else at `keep` (a free name beside `staged`).
  int Replace(const std::string& staged, const std::string& dest, const std::string& keep);

  // Puts every change back, the newest first: replaced files return, placed files and made
  // folders go. Best effort: a step that cannot be undone does not stop the others.
  void Undo();

 private:
  enum class Kind { MadeFolder, Placed, Replaced };
  struct Change {
    Kind kind;
    std::string dest;
    std::string kept;  // Replaced: where the replaced file waits
  };
  std::vector<Change> changes_;
};

}  // namespace modUnzip
