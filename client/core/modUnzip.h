// Unpacking a zip archive into a folder of the client, all or nothing and never outside it.
//
// Every entry is checked before anything is written (the file system's own limits included),
// then staged into ".unzip-staging" inside the target and read to the end of its data (CRC and
// size), and only then renamed into place and made durable. One unsafe entry refuses the whole
// archive, and an install that fails half way puts the target back as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace modUnzip {

// Result codes. Callers act only on 0 or not 0; the value names the cause.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kBadData = 2;       // CRC, size other than declared, truncated data
inline constexpr int32_t kRefused = 3;       // an unsafe entry, a clash, a folder outside the target
inline constexpr int32_t kNotAZip = 9;       // missing, unreadable or not a zip
inline constexpr int32_t kTooLarge = 50;     // size bounds, free space, disk full
inline constexpr int32_t kWriteFailed = 75;  // staging folder, write or rename refused
inline constexpr int32_t kUnsupported = 81;  // encrypted, or a method libzip cannot read

// The staging folder's name inside the target.
inline constexpr const char* kStagingFolder = ".unzip-staging";

// An archive checked and staged, not yet installed. Destroying it uncommitted discards it.
class StagedArchive {
 public:
  StagedArchive() = default;
  ~StagedArchive();
  StagedArchive(StagedArchive&& other) noexcept;
  StagedArchive& operator=(StagedArchive&& other) noexcept;
  StagedArchive(const StagedArchive&) = delete;
  StagedArchive& operator=(const StagedArchive&) = delete;

  int32_t Result() const { return result_; }
  // The on-disk path of the staged copy of a root entry (Windows-1252 name, any letter case);
  // "" when the archive holds none or was refused.
  std::string StagedFile(const std::string& name) const;
  // Renames every staged entry into place and makes it durable; the staging folder is gone
  // afterwards. All or nothing: on a failure every folder made and file placed goes again and
  // every replaced file returns. The result of a refused archive is returned unchanged.
  int32_t Commit();
  // Removes the staging folder; nothing is installed.
  void Discard();

  struct Entry {
    int64_t index = 0;
    std::string name;  // Windows-1252, separators as stored, trailing "/" removed
    bool folder = false;
    bool unixExec = false;
    std::string staged;  // on-disk path inside the staging folder (files)
  };

 private:
  friend StagedArchive Stage(const std::string& zipFile, const std::string& targetFolder);
  int32_t result_ = kNotAZip;
  std::string target_;       // the target as the caller spelt it (client path)
  std::string targetDisk_;   // its on-disk path, as resolved
  std::string targetReal_;   // its real path on disk
  dev_t device_ = 0;         // its file system
  std::string staging_;      // on-disk path of the staging folder, "" when none
  std::vector<Entry> entries_;
  bool done_ = false;
};

// Checks and stages zipFile (a client path) for targetFolder (a client path).
StagedArchive Stage(const std::string& zipFile, const std::string& targetFolder);

// Stage then Commit: 0 when every entry was installed.
int32_t Unzip(const std::string& zipFile, const std::string& targetFolder);

// Whether a file installed under this entry name gets the execute bits: the system's program
// names, shared libraries, an entry that carries the owner's execute bit, or a file it replaces
// that had it.
bool InstallsExecutable(const std::string& name, bool unixExec, bool replacedExec);

}  // namespace modUnzip
