// The archive checks, the staging and the install by rename.
#include "client/core/modUnzip.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "client/core/UnzipFolderIndex.h"
#include "client/core/UnzipJournal.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace modUnzip {
namespace {

constexpr int64_t kMaxEntries = 65'535;
constexpr size_t kMaxNameBytes = 1'024;
constexpr uint64_t kMaxEntrySize = 2'147'483'647;
constexpr uint64_t kMaxTotalSize = 4ull << 30;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> Components(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (IsSeparator(c)) {
      if (!part.empty() && part != ".") parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty() && part != ".") parts.push_back(part);
  return parts;
}

std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(c)));
  return out;
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool Inside(const std::string& real, const std::string& root) {
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          real[root.size()] == '/');
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);  // removes links themselves, never what they point to
}

bool IsDiskFull(int err) {
  return err == ENOSPC || err == EDQUOT;
}

// The failures that tell the player: the disk filled, or the target could not be written.
int32_t WriteFailure(int err) {
  const int32_t number = IsDiskFull(err) ? vb::kErrDiskFull : vb::ErrorForErrno(err);
  ui::MsgBox("Unzip: " + VbError::DescriptionFor(number), ui::vbExclamation);
  return IsDiskFull(err) ? kTooLarge : kWriteFailed;
}

mode_t Umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

struct Checked {
  int32_t result = kOk;
  std::vector<StagedArchive::Entry> entries;
  std::vector<uint64_t> sizes;
};

// The checks on the archive's own directory, before the target is looked at.
Checked CheckEntries(zip_t* za) {
  Checked out;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return {kNotAZip, {}, {}};
  if (count > kMaxEntries) return {kRefused, {}, {}};
  uint64_t total = 0;
  int32_t bounds = kOk;
  int32_t method = kOk;
  std::set<std::string> seen;
  std::set<std::string> files, folders;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!raw) return {kNotAZip, {}, {}};
    const std::string utf8 = raw;
    if (utf8.size() > kMaxNameBytes) return {kRefused, {}, {}};
    std::string name = cp1252::FromUtf8(utf8);
    if (cp1252::ToUtf8(name) != utf8) return {kRefused, {}, {}};
    StagedArchive::Entry e;
    e.index = i;
    e.folder = !name.empty() && IsSeparator(name.back());
    if (e.folder) name.pop_back();
    if (!paths::IsSafeDataName(name, true)) return {kRefused, {}, {}};
    const std::vector<std::string> parts = Components(name);
    if (parts.empty() || Upper(parts[0]) == Upper(kStagingFolder)) return {kRefused, {}, {}};

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) != 0)
      return {kNotAZip, {}, {}};
    if (opsys == ZIP_OPSYS_UNIX) {
      const mode_t mode = static_cast<mode_t>(attributes >> 16);
      const mode_t type = mode & S_IFMT;
      if (type == S_IFDIR) e.folder = true;
      else if (type != 0 && type != S_IFREG) return {kRefused, {}, {}};
      e.unixExec = (mode & S_IXUSR) != 0;
    }

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0) return {kNotAZip, {}, {}};
    if (!e.folder) {
      if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) method = kUnsupported;
      if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
        method = kUnsupported;
      const uint64_t size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
      if (size > kMaxEntrySize) bounds = kTooLarge;
      total += size;
      out.sizes.push_back(size);
    } else {
      out.sizes.push_back(0);
    }

    // Paths ignoring case: no duplicates, and nothing both a file and a folder on the way.
    std::string key;
    for (size_t p = 0; p < parts.size(); ++p) {
      key += (p ? "/" : "") + Upper(parts[p]);
      if (p + 1 < parts.size()) folders.insert(key);
    }
    if (!seen.insert(key).second) return {kRefused, {}, {}};
    (e.folder ? folders : files).insert(key);
    e.name = name;
    out.entries.push_back(std::move(e));
  }
  for (const std::string& f : files)
    if (folders.count(f)) return {kRefused, {}, {}};
  if (method != kOk) return {method, {}, {}};
  if (bounds != kOk || total > kMaxTotalSize) return {kTooLarge, {}, {}};
  return out;
}

// What the file system of the target enforces on names and paths, asked of it.
struct FileSystemLimits {
  size_t nameMax = NAME_MAX;
  size_t pathMax = PATH_MAX;  // with the final NUL
  uint64_t block = 4096;
  uint64_t freeInodes = UINT64_MAX;  // UINT64_MAX: the file system counts none
};

FileSystemLimits LimitsOf(const std::string& folder) {
  FileSystemLimits l;
  if (const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX); n > 0)
    l.nameMax = static_cast<size_t>(n);
  if (const long n = ::pathconf(folder.c_str(), _PC_PATH_MAX); n > 0)
    l.pathMax = static_cast<size_t>(n);
  struct statvfs vfs;
  if (::statvfs(folder.c_str(), &vfs) == 0) {
    if (vfs.f_frsize > 0) l.block = vfs.f_frsize;
    if (vfs.f_files > 0) l.freeInodes = vfs.f_favail;
  }
  return l;
}

// Where one entry lands in the target: the deepest folder on its way that exists, the names
// still to be made below it, and the file already in its place.
struct Landing {
  int32_t result = kOk;
  std::string folder;                // on-disk path of the deepest existing folder on the way
  std::vector<std::string> missing;  // on-disk names to make below it (the last one included)
  std::string existing;              // on-disk path of the file the entry replaces, or ""
  bool folderEntry = false;
  // How many of the missing names are folders to make: all of them for a folder entry.
  size_t FoldersToMake() const {
    return folderEntry || missing.empty() ? missing.size() : missing.size() - 1;
  }
  std::string Path() const {
    std::string p = existing.empty() ? folder : existing;
    if (existing.empty())
      for (const std::string& m : missing) p += "/" + m;
    return p;
  }
};

// Looks entries up in the target through one folder index, so each folder is listed once.
class TargetWalk {
 public:
  TargetWalk(std::string disk, std::string real, dev_t device)
      : disk_(std::move(disk)), real_(std::move(real)), device_(device) {}

  // The entry against what the target holds: every existing folder on the way a real folder
  // inside the target on the target's file system, nothing of another kind or of the same name
  // in another letter case in the way of a folder to make, no folder where a file goes.
  Landing Locate(const StagedArchive::Entry& e) {
    Landing out;
    out.folder = disk_;
    out.folderEntry = e.folder;
    const std::vector<std::string> parts = Components(e.name);
    for (size_t p = 0; p < parts.size(); ++p) {
      const bool folder = p + 1 < parts.size() || e.folder;
      if (!out.missing.empty()) {
        out.missing.push_back(cp1252::ToUtf8(parts[p]));
        continue;
      }
      if (folder) {
        if (const auto found = index_.Find(out.folder, parts[p], FolderIndex::Kind::Folder)) {
          out.folder += "/" + *found;
          if (!Sound(out.folder)) {
            out.result = kRefused;
            return out;
          }
          continue;
        }
        if (index_.Taken(out.folder, parts[p])) {
          out.result = kRefused;
          return out;
        }
        out.missing.push_back(cp1252::ToUtf8(parts[p]));
        continue;
      }
      const auto found = index_.Find(out.folder, parts[p], FolderIndex::Kind::Any);
      if (!found) {
        out.missing.push_back(cp1252::ToUtf8(parts[p]));
        continue;
      }
      // A file goes over a regular file, or over a link (the link itself is replaced).
      const std::string path = out.folder + "/" + *found;
      struct stat st, lst;
      if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
          (!S_ISREG(st.st_mode) && (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)))) {
        out.result = kRefused;
        return out;
      }
      out.existing = path;
    }
    return out;
  }

  FolderIndex& Index() { return index_; }

 private:
  // An existing folder the install may write into; each is asked once.
  bool Sound(const std::string& folder) {
    const auto known = sound_.find(folder);
    if (known != sound_.end()) return known->second;
    struct stat st;
    const bool ok = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
                    st.st_dev == device_ && Inside(RealPath(folder), real_);
    sound_.emplace(folder, ok);
    return ok;
  }

  std::string disk_, real_;
  dev_t device_;
  FolderIndex index_;
  std::unordered_map<std::string, bool> sound_;
};

// The names and the whole path the entry needs must fit the file system, else nothing of the
// archive could be relied on to land.
bool FitsFileSystem(const Landing& landing, const FileSystemLimits& limits) {
  for (const std::string& name : landing.missing)
    if (name.size() > limits.nameMax) return false;
  return landing.Path().size() < limits.pathMax;
}

// Copies one entry's data into `path`, never past its declared size, and reads to the end so
// libzip compares the CRC and the size.
int32_t StageEntry(zip_t* za, const StagedArchive::Entry& e, uint64_t declared, const std::string& path) {
  zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(e.index), 0);
  if (!zf) return kBadData;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int err = errno;
    zip_fclose(zf);
    return WriteFailure(err);
  }
  std::unique_ptr<char[]> buf(new char[1 << 16]);
  uint64_t total = 0;
  int32_t result = kOk;
  while (true) {
    const zip_int64_t n = zip_fread(zf, buf.get(), 1 << 16);
    if (n < 0) {
      result = kBadData;
      break;
    }
    if (n == 0) break;
    if (total + static_cast<uint64_t>(n) > declared) {
      result = kBadData;
      break;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = ::write(fd, buf.get() + done, static_cast<size_t>(n) - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        result = WriteFailure(errno);
        break;
      }
      done += static_cast<size_t>(w);
    }
    if (result != kOk) break;
    total += static_cast<uint64_t>(n);
  }
  if (zip_fclose(zf) != 0 && result == kOk) result = kBadData;
  if (result == kOk && total != declared) result = kBadData;
  if (::close(fd) != 0 && result == kOk) result = WriteFailure(errno);
  return result;
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

}  // namespace

bool InstallsExecutable(const std::string& name, bool unixExec, bool replacedExec) {
  if (unixExec || replacedExec) return true;
  const std::vector<std::string> parts = Components(name);
  if (parts.empty()) return false;
  const std::string& last = parts.back();
  for (const char* program : {"Brannoch", "BrannochFacil", "updater", "Morvane", "Korrim", "Quennet",
                              "regsvr-helper"})
    if (last == program) return true;
  return last.size() > 3 && last.compare(last.size() - 3, 3, ".so") == 0;
}

StagedArchive::~StagedArchive() { Discard(); }

StagedArchive::StagedArchive(StagedArchive&& other) noexcept { *this = std::move(other); }

StagedArchive& StagedArchive::operator=(StagedArchive&& other) noexcept {
  if (this != &other) {
    Discard();
    result_ = other.result_;
    target_ = std::move(other.target_);
    targetReal_ = std::move(other.targetReal_);
    staging_ = std::move(other.staging_);
    entries_ = std::move(other.entries_);
    done_ = other.done_;
    other.staging_.clear();
    other.done_ = true;
  }
  return *this;
}

std::string StagedArchive::StagedFile(const std::string& name) const {
  if (result_ != kOk) return "";
  for (const Entry& e : entries_) {
    if (!e.folder && Components(e.name).size() == 1 && Upper(Components(e.name)[0]) == Upper(name))
      return e.staged;
  }
  return "";
}

void StagedArchive::Discard() {
  if (!staging_.empty()) RemoveTree(staging_);
  staging_.clear();
  done_ = true;
}

int32_t StagedArchive::Commit() {
  if (result_ != kOk || done_) {
    Discard();
    return result_ != kOk ? result_ : kWriteFailed;
  }
  const mode_t mask = Umask();
  // The staged data reaches the disk before any rename makes it visible.
  SyncFolder(targetReal_);
  TargetWalk walk(targetDisk_, targetReal_, device_);
  UnzipJournal journal;
  int err = 0;
  for (const Entry& e : entries_) {
    // The target is looked at again: it may have changed since the check.
    const Landing landing = walk.Locate(e);
    if (landing.result != kOk) {
      result_ = landing.result;
      break;
    }
    std::string folder = landing.folder;
    for (size_t i = 0; i < landing.FoldersToMake() && err == 0; ++i) {
      err = journal.MakeFolder(folder + "/" + landing.missing[i], 0755);
      if (err == 0) walk.Index().Added(folder, landing.missing[i], true);
      folder += "/" + landing.missing[i];
    }
    if (err != 0) break;
    if (e.folder) continue;
    struct stat old;
    const bool replacedExec = !landing.existing.empty() &&
                              ::lstat(landing.existing.c_str(), &old) == 0 &&
                              S_ISREG(old.st_mode) && (old.st_mode & S_IXUSR);
    const mode_t mode = (InstallsExecutable(e.name, e.unixExec, replacedExec) ? 0755 : 0644) & ~mask;
    if (::chmod(e.staged.c_str(), mode) != 0) {
      err = errno;
      break;
    }
    if (landing.existing.empty()) {
      err = journal.Place(e.staged, folder + "/" + landing.missing.back());
      if (err == 0) walk.Index().Added(folder, landing.missing.back(), false);
    } else {
      err = journal.Replace(e.staged, landing.existing,
                            staging_ + "/kept-" + std::to_string(e.index));
    }
    if (err != 0) break;
  }
  if (err != 0 || result_ != kOk) {
    // Nothing of a failed install stays: the target goes back to what it held.
    journal.Undo();
    SyncFolder(targetReal_);
    Discard();
    return result_ = err != 0 ? WriteFailure(err) : result_;
  }
  // Durable first; only then do the replaced files, kept in the staging folder, go.
  SyncFolder(targetReal_);
  Discard();
  return result_;
}

StagedArchive Stage(const std::string& zipFile, const std::string& targetFolder) {
  StagedArchive out;
  out.target_ = targetFolder;
  while (!out.target_.empty() && IsSeparator(out.target_.back()) && out.target_.size() > 1) out.target_.pop_back();
  const auto target = paths::Resolve(out.target_, paths::Mode::Read);
  struct stat targetStat;
  if (!target || ::stat(target->c_str(), &targetStat) != 0 || !S_ISDIR(targetStat.st_mode)) {
    out.result_ = WriteFailure(ENOENT);
    return out;
  }
  out.targetDisk_ = *target;
  out.targetReal_ = RealPath(*target);
  out.device_ = targetStat.st_dev;
  const std::string staging = out.targetReal_ + "/" + kStagingFolder;
  RemoveTree(staging);

  const auto zipPath = paths::Resolve(zipFile, paths::Mode::Read);
  struct stat zst;
  if (!zipPath || ::stat(zipPath->c_str(), &zst) != 0 || !S_ISREG(zst.st_mode) || zst.st_size == 0) {
    out.result_ = kNotAZip;
    return out;
  }
  int err = 0;
  zip_t* za = zip_open(zipPath->c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!za) {
    out.result_ = kNotAZip;
    return out;
  }
  struct Closer {
    zip_t* za;
    ~Closer() { zip_discard(za); }
  } closer{za};

  Checked checked = CheckEntries(za);
  if (checked.result != kOk) {
    out.result_ = checked.result;
    return out;
  }
  // Every entry against the target and the limits of its file system: a name or a path it
  // would refuse, or the space and the entries the install needs beyond what it has.
  const FileSystemLimits limits = LimitsOf(out.targetDisk_);
  TargetWalk walk(out.targetDisk_, out.targetReal_, out.device_);
  std::unordered_set<std::string> newFolders;
  uint64_t total = 0, needed = 0, files = 0;
  for (size_t i = 0; i < checked.entries.size(); ++i) {
    const StagedArchive::Entry& e = checked.entries[i];
    const Landing landing = walk.Locate(e);
    if (landing.result != kOk) {
      out.result_ = landing.result;
      return out;
    }
    if (!FitsFileSystem(landing, limits)) {
      out.result_ = kRefused;
      return out;
    }
    std::string folder = landing.folder;
    for (size_t m = 0; m < landing.FoldersToMake(); ++m) {
      folder += "/" + FolderIndex::Key(cp1252::FromUtf8(landing.missing[m]));
      newFolders.insert(folder);
    }
    if (!e.folder) {
      ++files;
      total += checked.sizes[i];
      needed += (checked.sizes[i] + limits.block - 1) / limits.block * limits.block;
    }
  }
  // The staging folder and each new folder take an entry and a block.
  const uint64_t entries = files + newFolders.size() + 1;
  needed += (newFolders.size() + 1) * limits.block;
  if ((total > 0 && needed >= sys::FreeDiskSpace(out.targetReal_)) || entries > limits.freeInodes) {
    out.result_ = kTooLarge;
    return out;
  }

  if (::mkdir(staging.c_str(), 0700) != 0) {
    out.result_ = WriteFailure(errno);
    return out;
  }
  out.staging_ = staging;
  out.done_ = false;
  for (size_t i = 0; i < checked.entries.size(); ++i) {
    StagedArchive::Entry& e = checked.entries[i];
    if (e.folder) continue;
    e.staged = staging + "/" + std::to_string(e.index);
    const int32_t r = StageEntry(za, e, checked.sizes[i], e.staged);
    if (r != kOk) {
      out.result_ = r;
      out.Discard();
      return out;
    }
  }
  out.entries_ = std::move(checked.entries);
  out.result_ = kOk;
  return out;
}

int32_t Unzip(const std::string& zipFile, const std::string& targetFolder) {
  return Stage(zipFile, targetFolder).Commit();
}

}  // namespace modUnzip
