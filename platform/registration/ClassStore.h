// The per-user class store: registry-style key paths with one default value each, in one TOML
// file written atomically under a lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

// Environment variable that points the store at another file (tests, tools, installers).
inline constexpr const char* kClassStoreVariable = "BRANNOCH_CLASS_STORE";

// Limits: a store file above kMaxStoreBytes reads as unparsable and is never written.
inline constexpr size_t kMaxStoreBytes = 1024 * 1024;
inline constexpr size_t kMaxKeyBytes = 1024;
inline constexpr size_t kMaxValueBytes = 4096;
// How long a writer waits for the lock, retrying every 10 ms.
inline constexpr int kDefaultLockWaitMs = 5000;

// $BRANNOCH_CLASS_STORE when set and not empty, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/brannoch/classes.toml ("" when there is no home).
std::string DefaultClassStorePath();

// What can be wrong with the store file, or done to it beyond the change asked for. Each has
// one line (StoreNoticeLine) that names the file: writers put it on standard error, readers
// give it as the store's Problem(), and programs that run a writer in another process pick it
// out of that process's standard error (StoreNoticesIn).
enum class StoreNoticeKind {
  NotRegularFile,  // a FIFO, a folder, a device...: neither read nor replaced
  Unreadable,      // the store cannot be opened or read (permissions, I/O)
  NotToml,         // a reader found no TOML of the store's layout (or a file above the limit)
  MovedAside,      // a writer moved such a store to F.bad and wrote a new one
  LockRefused,     // F.lock is a link or not a regular file: nothing written
  Unwritable,      // the file or its folder refuses changes (immutable, read-only): unchanged
};
struct StoreNotice {
  StoreNoticeKind kind;
  std::string path;  // the store file
  bool operator==(const StoreNotice&) const = default;
};
inline constexpr std::string_view kStoreNoticePrefix = "class store: ";
// "class store: <path> …", without a line end.
std::string StoreNoticeLine(const StoreNotice& notice);
// The notices about the store `path` among the lines of `output`, in order, each once.
std::vector<StoreNotice> StoreNoticesIn(std::string_view output, const std::string& path);

// Key paths look like "CLSID\{…}\InprocServer32". They compare ignoring ASCII letter case, with
// one trailing "\" removed. Keys and values are UTF-8 without NUL; a key is not empty.
//
// Beside the store file F a writer uses F.lock (flock), F.<pid>.<random>.tmp (the new content,
// created exclusively) and F.bad (where an unparsable store is moved on the next write); it
// follows no link at F.lock or at the temporary file. Readers take no lock (the store is only
// ever replaced by rename) and open the store without blocking: only a regular file is read.
class ClassStore {
 public:
  // The store at DefaultClassStorePath() as the environment says at construction.
  ClassStore();
  // The store at an explicit file; lockWaitMs bounds the wait for the writers' lock.
  explicit ClassStore(std::string path, int lockWaitMs = kDefaultLockWaitMs);

  const std::string& path() const { return path_; }

  // The default value of key; nullopt when the key is absent, the store is missing, cannot be
  // read or does not parse, or the key breaks the limits.
  std::optional<std::string> GetDefault(std::string_view key) const;
  // Why the store cannot serve lookups, as its notice line (NotRegularFile, Unreadable or
  // NotToml); "" when it can (a missing store reads as empty).
  std::string Problem() const;
  // Sets (adds or replaces) the default value of key. False, store unchanged, when key or value
  // breaks the limits, the result would exceed kMaxStoreBytes, the lock is not had in time or
  // the file cannot be written. Writing says on standard error, in its notice line, when the
  // store or its lock is not a regular file, cannot be read, was moved aside, or when the file
  // or its folder refused the change (EPERM, EACCES, EROFS: immutable or read-only).
  bool SetDefault(std::string_view key, std::string_view value);
  // Removes key and every key below it ("key\…"). True also when nothing matched.
  bool DeleteTree(std::string_view key);

 private:
  std::string path_;
  int lockWaitMs_ = kDefaultLockWaitMs;
};

}  // namespace reg
