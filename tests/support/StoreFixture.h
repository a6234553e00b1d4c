// What the registration tests share: a class store in a fresh temporary folder, pointed to by
// BRANNOCH_CLASS_STORE while it lives, an independent reader of the store file (Python's
// tomllib), a bounded call on a store that is a FIFO, and a store file or folder that refuses
// changes.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "platform/registration/ClassStore.h"
#include "tests/support/Seams.h"

namespace regtest {

// Sets an environment variable (or unsets it for nullopt) while it lives.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// A store file "store/classes.toml" inside a fresh temporary folder (the folder not made yet).
class TempStore {
 public:
  TempStore() : path_(folder_.Abs("store/classes.toml")), env_(reg::kClassStoreVariable, path_) {}
  const std::string& path() const { return path_; }
  testsupport::TempClientFolder& folder() { return folder_; }
  std::string Read() const { return folder_.ReadFile("store/classes.toml"); }
  bool Exists() const { return folder_.Exists("store/classes.toml"); }

 private:
  testsupport::TempClientFolder folder_;
  std::string path_;
  ScopedEnv env_;
};

// Runs a few lines of Python with the store file as sys.argv[1] and `arg` as sys.argv[2];
// its standard output. The store is read with tomllib, not with the code under test.
inline std::string Python(const std::string& script, const std::string& storePath,
                          const std::string& arg = "") {
  // Single quotes keep every other character literal for the shell.
  auto quote = [](const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  };
  return testsupport::RunCommand("python3 -c " + quote(script) + " " + quote(storePath) + " " +
                                 quote(arg));
}

// The value of the exact key under [keys], as Python reads the file; "<absent>" when missing.
inline std::string PythonValue(const std::string& storePath, const std::string& key) {
  return Python(
      "import sys, tomllib\n"
      "keys = tomllib.load(open(sys.argv[1], 'rb')).get('keys', {})\n"
      "print(keys.get(sys.argv[2], '<absent>'), end='')\n",
      storePath, key);
}

// The number of keys under [keys], as Python reads the file.
inline int PythonKeyCount(const std::string& storePath) {
  const std::string out = Python(
      "import sys, tomllib\n"
      "print(len(tomllib.load(open(sys.argv[1], 'rb')).get('keys', {})), end='')\n",
      storePath);
  return out.empty() ? -1 : std::stoi(out);
}

// Runs `call` on a thread of its own and waits at most `bound` for it. A call still running
// then is taken as blocked opening the FIFO `fifo` for reading: the FIFO's write end is opened
// and closed until the call returns (it then reads an empty file), so the test ends either way.
// True when the call returned within the bound by itself.
inline bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call,
                                  std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  const bool inTime = done.wait_for(bound) == std::future_status::ready;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
  }
  runner.join();
  return inTime;
}

// A file or folder that refuses changes while this lives: immutable (chattr +i) where this
// process may set that, else, for a folder and a user other than root (whom permissions do not
// stop), without write permission. Holds() says whether a change is refused now; tests skip
// when neither way is open to them.
class Frozen {
 public:
  explicit Frozen(std::string path) : path_(std::move(path)) {
    int status = -1;
    testsupport::RunCommand("chattr +i '" + path_ + "' 2>/dev/null", &status);
    if (status == 0) {
      immutable_ = true;
    } else if (std::filesystem::is_directory(path_) && geteuid() != 0) {
      readOnly_ = chmod(path_.c_str(), 0500) == 0;
    }
  }
  ~Frozen() {
    if (immutable_) testsupport::RunCommand("chattr -i '" + path_ + "'");
    if (readOnly_) chmod(path_.c_str(), 0700);
  }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;

  // A new file in the folder, or the file opened for writing, is refused.
  bool Holds() const {
    if (std::filesystem::is_directory(path_)) {
      const std::string probe = path_ + "/.frozen-probe";
      const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) return true;
      close(fd);
      unlink(probe.c_str());
      return false;
    }
    const int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return true;
    close(fd);
    return false;
  }

 private:
  std::string path_;
  bool immutable_ = false;
  bool readOnly_ = false;
};

// The canonical path of a file (symlinks and ".." resolved).
inline std::string Canonical(const std::string& path) {
  return std::filesystem::canonical(path).string();
}

}  // namespace regtest
