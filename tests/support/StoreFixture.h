// What the registration tests share: a class store in a fresh temporary folder, pointed to by
// BRANNOCH_CLASS_STORE while it lives, and an independent reader of the store file (Python's
// tomllib).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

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

// The canonical path of a file (symlinks and ".." resolved).
inline std::string Canonical(const std::string& path) {
  return std::filesystem::canonical(path).string();
}

}  // namespace regtest
