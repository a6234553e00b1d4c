// What the operating system tells about itself: the machine's word size against ours, and the
// distribution's name from os-release.
#include <sys/utsname.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"

namespace sys {
namespace {

// Answers two questions about the host: whether a 32-bit build runs on a 64-bit kernel, and what
// the distribution calls itself. Both consult a shared, mutex-guarded state for test overrides
// first and do the system calls and file reading after the lock is released. This limit bounds how
// much of an os-release file is accepted.
constexpr uint64_t kMaxOsReleaseBytes = 64 * 1024;

struct OsInfoState {
  std::mutex mutex;
  // Unset means the real system is asked; a set value is returned as it is.
  std::optional<bool> runs32On64;
  std::vector<std::string> osReleasePaths;
};
OsInfoState& State() {
  static OsInfoState state;
  return state;
}

bool MachineIs64Bit() {
  utsname name{};
  // A failed uname counts as not 64-bit.
  if (uname(&name) != 0) return false;
  const std::string_view machine = name.machine;
  for (std::string_view m : {"x86_64", "aarch64", "ppc64", "ppc64le", "s390x", "riscv64",
                             "mips64", "loongarch64", "sparc64", "alpha", "ia64"}) {
    if (machine == m) return true;
  }
  return false;
}

// One os-release value: quotes around it removed, backslash escapes resolved.
std::string Unquote(std::string_view value) {
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
    value.remove_suffix(1);
  }
  char quote = 0;
  // Quotes go only as a matching pair, and the size check stops a lone quote from serving as both
  // ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    quote = value.front();
    value = value.substr(1, value.size() - 2);
  }
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash yields the character after it, so \" becomes ". Inside single quotes, or as the
    // last character, it stays.
    if (value[i] == '\\' && quote != '\'' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

std::optional<std::string> PrettyNameIn(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    constexpr std::string_view kKey = "PRETTY_NAME=";
    // The key must start the line, so indented or commented lines do not match, and the first
    // match wins.
    if (line.substr(0, kKey.size()) == kKey) return Unquote(line.substr(kKey.size()));
  }
  return std::nullopt;
}

}  // namespace

bool RunsAs32BitOn64BitSystem() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().runs32On64) return *State().runs32On64;
  }
  // A 64-bit build answers false without calling uname.
  return sizeof(void*) == 4 && MachineIs64Bit();
}

void SetRunsAs32BitOn64BitSystemForTests(std::optional<bool> answer) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().runs32On64 = answer;
}

std::string OsPrettyName() {
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    paths = State().osReleasePaths;
  }
  if (paths.empty()) paths = {"/etc/os-release", "/usr/lib/os-release"};
  // The second file is read only when the first is missing, as os-release(5) orders.
  for (const std::string& path : paths) {
    std::string text;
    // A file that is too large or not a regular one is passed over like a missing one.
    if (!ReadRegularFile(path, kMaxOsReleaseBytes, &text)) continue;
    const std::optional<std::string> name = PrettyNameIn(text);
    // The first readable file decides: without a PRETTY_NAME the answer is empty and the next path
    // is not tried.
    return name ? cp1252::FromUtf8(*name) : "";
  }
  return "";
}

void SetOsReleasePathsForTests(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().osReleasePaths = std::move(paths);
}

}  // namespace sys
