// The per-user class store: lookup without a lock, changes under flock with an atomic rename,
// and the one-line notices about the store file.
#include "platform/registration/ClassStore.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <toml++/toml.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace reg {
namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

// Lower-cased ASCII, one trailing "\" removed: the form keys are compared in.
std::string Normalize(std::string_view key) {
  if (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  std::string out(key);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// A key or value the store can hold: within its limit, UTF-8 (TOML text), no NUL.
bool Storable(std::string_view s, size_t limit) {
  return s.size() <= limit && s.find('\0') == std::string_view::npos && IsUtf8(s);
}

bool ValidKey(std::string_view key) {
  return !Normalize(key).empty() && Storable(key, kMaxKeyBytes);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A change the file system refused outright: an immutable file or folder (EPERM), one without
// write permission (EACCES), a read-only mount (EROFS).
bool Refused(int error) {
  return error == EPERM || error == EACCES || error == EROFS;
}

// Creates the missing folders of `folder` with mode 0700; existing ones are left as they are.
// On failure errno says why.
bool MakeFolders(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

enum class StoreState { Missing, Parsed, Unparsable, NotRegular, Unreadable };

struct LoadedStore {
  StoreState state = StoreState::Missing;
  toml::table doc;
};

void Say(StoreNoticeKind kind, const std::string& path) {
  fprintf(stderr, "%s\n", StoreNoticeLine(StoreNotice{kind, path}).c_str());
}

// Only a regular file is read. The open never blocks (a FIFO without a writer would wait for
// one), so anything else is seen and refused before a byte is read.
LoadedStore Load(const std::string& path) {
  LoadedStore out;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    if (error == ENOENT) {
      out.state = StoreState::Missing;
    } else if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      out.state = StoreState::NotRegular;  // a socket, say
    } else {
      out.state = StoreState::Unreadable;
    }
    return out;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    out.state = StoreState::Unreadable;
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    out.state = StoreState::NotRegular;
    return out;
  }
  // One byte past the limit is enough to tell an oversized file.
  std::string text;
  char buffer[65536];
  bool failed = false;
  while (text.size() <= kMaxStoreBytes) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (failed) {
    out.state = StoreState::Unreadable;
    return out;
  }
  out.state = StoreState::Unparsable;
  if (text.size() > kMaxStoreBytes) return out;
  try {
    out.doc = toml::parse(text, path);
  } catch (const toml::parse_error&) {
    out.doc = toml::table{};
    return out;
  }
  if (const toml::node* keys = out.doc.get("keys"); keys != nullptr && !keys->is_table()) {
    out.doc = toml::table{};
    return out;
  }
  out.state = StoreState::Parsed;
  return out;
}

const toml::table* KeysOf(const toml::table& doc) {
  return doc["keys"].as_table();
}

std::string Serialize(const toml::table& doc) {
  std::ostringstream text;
  // Basic (double-quoted) strings throughout, so every key reads alike.
  text << toml::toml_formatter{
      doc, toml::toml_formatter::default_flags & ~toml::format_flags::allow_literal_strings};
  text << '\n';
  return text.str();
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: some file systems refuse it on folders
  close(fd);
}

// Holds the writers' lock file locked; unlocked and closed on destruction. A link there is not
// followed and anything but a regular file is refused: a link planted beside the store would
// otherwise make a writer create or open a file of the planter's choosing.
class WriterLock {
 public:
  WriterLock(const std::string& lockPath, int waitMs) {
    fd_ = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      refused_ = errno == ELOOP || errno == ENXIO;
      unwritable_ = Refused(errno);
      return;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      refused_ = true;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        locked_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= deadline) return;
      const timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the flock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool locked() const { return locked_; }
  // The lock file was a link or not a regular file.
  bool refused() const { return refused_; }
  // The lock file could not be made or opened for writing: the folder or the file refuse it.
  bool unwritable() const { return unwritable_; }

 private:
  int fd_ = -1;
  bool locked_ = false;
  bool refused_ = false;
  bool unwritable_ = false;
};

// Creates the temporary file for the store's new content under a name nobody can foresee
// (the process id and 64 random bits), exclusively and without following a link. The
// descriptor, or -1.
int CreateTemporary(const std::string& path, std::string* tmp) {
  static std::atomic<uint64_t> counter{0};
  for (int attempt = 0; attempt < 16; ++attempt) {
    uint64_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
      // No entropy yet: unique all the same, and O_EXCL refuses what is already there.
      random = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (counter.fetch_add(1) << 48);
    }
    char suffix[48];
    snprintf(suffix, sizeof suffix, ".%d.%016llx.tmp", static_cast<int>(getpid()),
             static_cast<unsigned long long>(random));
    *tmp = path + suffix;
    const int fd = open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Runs change on the store's [keys] table under the lock and replaces the store when change
// reports a difference. An unparsable store is taken as empty and moved to F.bad; a store that
// is not a regular file or cannot be read is left alone, and so is one whose file or folder
// refuses the change. Each of these is said on stderr.
bool Modify(const std::string& path, int lockWaitMs,
            const std::function<bool(toml::table& keys)>& change) {
  if (path.empty()) return false;
  const std::string folder = FolderOf(path);
  if (!MakeFolders(folder)) {
    if (Refused(errno)) Say(StoreNoticeKind::Unwritable, path);
    return false;
  }
  WriterLock lock(path + ".lock", lockWaitMs);
  if (!lock.locked()) {
    if (lock.refused()) Say(StoreNoticeKind::LockRefused, path);
    if (lock.unwritable()) Say(StoreNoticeKind::Unwritable, path);
    return false;
  }

  LoadedStore store = Load(path);
  if (store.state == StoreState::NotRegular) {
    Say(StoreNoticeKind::NotRegularFile, path);
    return false;
  }
  if (store.state == StoreState::Unreadable) {
    Say(StoreNoticeKind::Unreadable, path);
    return false;
  }
  if (store.doc.get("keys") == nullptr) store.doc.insert("keys", toml::table{});
  toml::table& keys = *store.doc["keys"].as_table();
  if (!change(keys)) return true;

  const std::string text = Serialize(store.doc);
  if (text.size() > kMaxStoreBytes) return false;
  std::string tmp;
  const int fd = CreateTemporary(path, &tmp);
  if (fd < 0) {
    if (Refused(errno)) Say(StoreNoticeKind::Unwritable, path);
    return false;
  }
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  bool movedAside = false;
  // An immutable store (or F.bad) refuses the renames below; that is the store's problem.
  bool refused = false;
  if (ok && store.state == StoreState::Unparsable) {
    ok = movedAside = rename(path.c_str(), (path + ".bad").c_str()) == 0;
    refused = !ok && Refused(errno);
  }
  if (ok) {
    ok = rename(tmp.c_str(), path.c_str()) == 0;
    refused = !ok && Refused(errno);
  }
  if (!ok) unlink(tmp.c_str());
  if (ok || movedAside) SyncFolder(folder);
  if (movedAside) Say(StoreNoticeKind::MovedAside, path);
  if (refused) Say(StoreNoticeKind::Unwritable, path);
  return ok;
}

}  // namespace

std::string StoreNoticeLine(const StoreNotice& notice) {
  std::string line(kStoreNoticePrefix);
  line += notice.path;
  switch (notice.kind) {
    case StoreNoticeKind::NotRegularFile:
      return line + " is not a regular file; left alone";
    case StoreNoticeKind::Unreadable:
      return line + " cannot be read; left alone";
    case StoreNoticeKind::NotToml:
      return line + " is not TOML";
    case StoreNoticeKind::MovedAside:
      return line + " was not TOML; moved aside to " + notice.path + ".bad";
    case StoreNoticeKind::LockRefused:
      return line + ".lock is not a regular file; nothing written";
    case StoreNoticeKind::Unwritable:
      return line + " cannot be written; left alone";
  }
  return line;
}

std::vector<StoreNotice> StoreNoticesIn(std::string_view output, const std::string& path) {
  static constexpr StoreNoticeKind kKinds[] = {
      StoreNoticeKind::NotRegularFile, StoreNoticeKind::Unreadable,  StoreNoticeKind::NotToml,
      StoreNoticeKind::MovedAside,     StoreNoticeKind::LockRefused, StoreNoticeKind::Unwritable};
  std::vector<StoreNotice> found;
  while (!output.empty()) {
    const size_t end = output.find('\n');
    const std::string_view line = output.substr(0, end);
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    if (!line.starts_with(kStoreNoticePrefix)) continue;
    for (const StoreNoticeKind kind : kKinds) {
      const StoreNotice notice{kind, path};
      if (line != StoreNoticeLine(notice)) continue;
      if (std::find(found.begin(), found.end(), notice) == found.end()) found.push_back(notice);
    }
  }
  return found;
}

std::string DefaultClassStorePath() {
  const std::string over = EnvOrEmpty(kClassStoreVariable);
  if (!over.empty()) return over;
  std::string data = EnvOrEmpty("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and are ignored.
  if (data.empty() || data[0] != '/') {
    std::string home = EnvOrEmpty("HOME");
    if (home.empty()) {
      if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
      }
    }
    if (home.empty()) return "";
    data = home + "/.local/share";
  }
  return data + "/brannoch/classes.toml";
}

ClassStore::ClassStore() : ClassStore(DefaultClassStorePath()) {}

ClassStore::ClassStore(std::string path, int lockWaitMs)
    : path_(std::move(path)), lockWaitMs_(lockWaitMs) {}

std::string ClassStore::Problem() const {
  if (path_.empty()) return "";
  switch (Load(path_).state) {
    case StoreState::NotRegular:
      return StoreNoticeLine(StoreNotice{StoreNoticeKind::NotRegularFile, path_});
    case StoreState::Unreadable:
      return StoreNoticeLine(StoreNotice{StoreNoticeKind::Unreadable, path_});
    case StoreState::Unparsable:
      return StoreNoticeLine(StoreNotice{StoreNoticeKind::NotToml, path_});
    case StoreState::Missing:
    case StoreState::Parsed:
      break;
  }
  return "";
}

std::optional<std::string> ClassStore::GetDefault(std::string_view key) const {
  if (path_.empty() || !ValidKey(key)) return std::nullopt;
  const LoadedStore store = Load(path_);
  if (store.state != StoreState::Parsed) return std::nullopt;
  const toml::table* keys = KeysOf(store.doc);
  if (keys == nullptr) return std::nullopt;
  const std::string wanted = Normalize(key);
  for (const auto& [k, node] : *keys) {
    const std::string* value = node.as_string() ? &node.as_string()->get() : nullptr;
    if (value == nullptr || Normalize(k.str()) != wanted) continue;
    if (!Storable(*value, kMaxValueBytes)) return std::nullopt;
    return *value;
  }
  return std::nullopt;
}

bool ClassStore::SetDefault(std::string_view key, std::string_view value) {
  if (!ValidKey(key) || !Storable(value, kMaxValueBytes)) return false;
  const std::string wanted = Normalize(key);
  return Modify(path_, lockWaitMs_, [&](toml::table& keys) {
    // An existing key keeps its spelling; a new one is stored without the trailing "\".
    std::string spelling;
    std::vector<std::string> matches;
    for (const auto& [k, node] : keys) {
      if (Normalize(k.str()) == wanted) matches.emplace_back(k.str());
    }
    if (!matches.empty()) {
      spelling = matches.front();
    } else {
      spelling = std::string(key);
      if (spelling.back() == '\\') spelling.pop_back();
    }
    const toml::node* current = keys.get(spelling);
    if (matches.size() == 1 && current != nullptr && current->as_string() != nullptr &&
        current->as_string()->get() == value) {
      return false;
    }
    for (const std::string& m : matches) keys.erase(m);
    keys.insert_or_assign(spelling, std::string(value));
    return true;
  });
}

bool ClassStore::DeleteTree(std::string_view key) {
  if (!ValidKey(key)) return false;
  const std::string root = Normalize(key);
  const std::string below = root + "\\";
  return Modify(path_, lockWaitMs_, [&](toml::table& keys) {
    std::vector<std::string> doomed;
    for (const auto& [k, node] : keys) {
      const std::string n = Normalize(k.str());
      if (n == root || n.starts_with(below)) doomed.emplace_back(k.str());
    }
    for (const std::string& d : doomed) keys.erase(d);
    return !doomed.empty();
  });
}

}  // namespace reg
