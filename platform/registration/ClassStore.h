// The per-user class store: registry-style key paths with one default value each, in one TOML
// file written atomically under a lock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// Key paths look like "CLSID\{…}\InprocServer32". They compare ignoring ASCII letter case, with
// one trailing "\" removed. Keys and values are UTF-8 without NUL; a key is not empty.
//
// Beside the store file F a writer uses F.lock (flock), F.<pid>.tmp (the new content) and
// F.bad (where an unparsable store is moved on the next write). Readers take no lock: the
// store is only ever replaced by rename.
class ClassStore {
 public:
  // The store at DefaultClassStorePath() as the environment says at construction.
  ClassStore();
  // The store at an explicit file; lockWaitMs bounds the wait for the writers' lock.
  explicit ClassStore(std::string path, int lockWaitMs = kDefaultLockWaitMs);

  const std::string& path() const { return path_; }

  // The default value of key; nullopt when the key is absent, the store is missing or does not
  // parse, or the key breaks the limits.
  std::optional<std::string> GetDefault(std::string_view key) const;
  // Sets (adds or replaces) the default value of key. False, store unchanged, when key or value
  // breaks the limits, the result would exceed kMaxStoreBytes, the lock is not had in time or
  // the file cannot be written.
  bool SetDefault(std::string_view key, std::string_view value);
  // Removes key and every key below it ("key\…"). True also when nothing matched.
  bool DeleteTree(std::string_view key);

 private:
  std::string path_;
  int lockWaitMs_ = kDefaultLockWaitMs;
};

}  // namespace reg
