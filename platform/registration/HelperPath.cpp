// Where the registration helper program is: beside the running program, else in the build.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/registration/Registration.h"

namespace reg {
namespace {

std::string& TestPath() {
  static std::string path;
  return path;
}

}  // namespace

std::string HelperPath() {
  if (!TestPath().empty()) return TestPath();
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = self.parent_path() / "regsvr-helper";
    if (access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return REGSVR_HELPER_PATH;
}

void SetHelperPathForTests(std::string path) {
  TestPath() = std::move(path);
}

}  // namespace reg
