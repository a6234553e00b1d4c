// What the installer tests share: a machine of their own (a program folder with "dlls/", a
// working folder the process moves into, a data home holding the system folder, a class
// store), and readelf's view of a file's version note.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/Seams.h"
#include "tests/support/StoreFixture.h"

namespace installertest {

// Moves the process into a folder while it lives.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedWorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// The folders of one test machine. The program folder is the client folder
// (BRANNOCH_CLIENT_DIR); the process works in "cwd"; XDG_DATA_HOME is "data", so the system
// folder is "data/brannoch/system".
class Machine {
 public:
  Machine()
      : dataHome_(program_.Abs("data")),
        dataEnv_("XDG_DATA_HOME", dataHome_),
        cwdMade_((program_.MakeDir("cwd"), program_.MakeDir("dlls"), true)),
        cwd_(program_.Abs("cwd")) {}

  regtest::TempStore& store() { return store_; }
  testsupport::TempClientFolder& program() { return program_; }
  std::string Cwd(const std::string& rel = "") const {
    return rel.empty() ? program_.Abs("cwd") : program_.Abs("cwd/" + rel);
  }
  std::string System(const std::string& rel = "") const {
    const std::string folder = dataHome_ + "/brannoch/system";
    return rel.empty() ? folder : folder + "/" + rel;
  }
  void MakeSystemFolder() const { program_.MakeDir("data/brannoch/system"); }
  std::string Dlls(const std::string& rel) const { return program_.Abs("dlls/" + rel); }
  std::string Log() const { return program_.Abs("installers.log"); }

 private:
  regtest::TempStore store_;  // first: its own folder must not stay the client folder
  testsupport::TempClientFolder program_;
  std::string dataHome_;
  regtest::ScopedEnv dataEnv_;
  bool cwdMade_;
  ScopedWorkingFolder cwd_;
};

// A copy of a file, replacing the target.
inline void CopyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// The version note as `readelf -n` decodes it: "a.b.c.d" from the owner "Brannoch" with
// NT_VERSION and its description bytes (little-endian pairs); nullopt when readelf shows none.
inline std::optional<std::string> ReadelfVersion(const std::string& path) {
  const std::string out = testsupport::RunCommand("readelf -n '" + path + "' 2>/dev/null");
  std::istringstream lines(out);
  bool ours = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Brannoch") != std::string::npos &&
        line.find("NT_VERSION") != std::string::npos) {
      ours = true;
      continue;
    }
    const size_t data = line.find("description data:");
    if (!ours || data == std::string::npos) continue;
    std::istringstream bytes(line.substr(data + 17));
    unsigned b[8];
    for (unsigned& v : b) bytes >> std::hex >> v;
    if (!bytes) return std::nullopt;
    std::string text;
    for (int i = 0; i < 4; ++i) {
      text += (i ? "." : "") + std::to_string(b[2 * i] | (b[2 * i + 1] << 8));
    }
    return text;
  }
  return std::nullopt;
}

}  // namespace installertest
