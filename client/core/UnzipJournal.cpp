// The install's journal: renames that keep what they replace, and their undoing.
#include "client/core/UnzipJournal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace modUnzip {
namespace {

// Whether renameat2 failed only because this file system (or kernel) lacks the flag asked for.
bool FlagUnsupported(int err) {
  return err == EINVAL || err == ENOSYS || err == ENOTSUP;
}

}  // namespace

int UnzipJournal::MakeFolder(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0) return errno;
  changes_.push_back({Kind::MadeFolder, path, ""});
  return 0;
}

int UnzipJournal::Place(const std::string& staged, const std::string& dest) {
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) != 0) {
    const int err = errno;
    if (!FlagUnsupported(err)) return err;
    // Without the flag: the check found no file there, and nothing else writes the target.
    struct stat st;
    if (::lstat(dest.c_str(), &st) == 0) return EEXIST;
    if (::rename(staged.c_str(), dest.c_str()) != 0) return errno;
  }
  changes_.push_back({Kind::Placed, dest, ""});
  return 0;
}

int UnzipJournal::Replace(const std::string& staged, const std::string& dest,
                          const std::string& keep) {
  // Swapped in one step, the old file is never missing from its place.
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, dest.c_str(), RENAME_EXCHANGE) == 0) {
    changes_.push_back({Kind::Replaced, dest, staged});
    return 0;
  }
  const int err = errno;
  if (!FlagUnsupported(err)) return err;
  if (::rename(dest.c_str(), keep.c_str()) != 0) return errno;
  if (::rename(staged.c_str(), dest.c_str()) != 0) {
    const int placing = errno;
    ::rename(keep.c_str(), dest.c_str());
    return placing;
  }
  changes_.push_back({Kind::Replaced, dest, keep});
  return 0;
}

void UnzipJournal::Undo() {
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    switch (it->kind) {
      case Kind::MadeFolder:
        ::rmdir(it->dest.c_str());
        break;
      case Kind::Placed:
        ::unlink(it->dest.c_str());
        break;
      case Kind::Replaced:
        ::rename(it->kept.c_str(), it->dest.c_str());
        break;
    }
  }
  changes_.clear();
}

}  // namespace modUnzip
