// Writing the fixture installer scripts and reading their log back.
#include "tests/support/InstallerScripts.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

// Single quotes keep every other character literal for the shell.
std::string Quote(const std::string& s) {
  std::string out = "'";
  // A quote inside the text closes the string, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

void WriteInstallerScript(const std::string& path, const std::string& logPath,
                          const FixtureInstaller& behaviour) {
  std::ostringstream script;
  // The log line is written before the sleep and copy, so a test can see that the installer
  // started while it is still running. Arguments are joined by spaces, so one containing a space
  // looks like two.
  script << "#!/bin/sh\n"
         << "log=" << Quote(logPath) << "\n"
         << "line=$(basename \"$0\")\n"
         << "for a in \"$@\"; do line=\"$line $a\"; done\n"
         << "printf '%s\\n' \"$line\" >> \"$log\"\n";
  // The three digits are written one by one to keep leading zeros: 1050 ms gives "1.050", not
  // "1.50".
  if (behaviour.sleepMs > 0) {
    script << "sleep " << behaviour.sleepMs / 1000 << "." << (behaviour.sleepMs % 1000) / 100
           << (behaviour.sleepMs % 100) / 10 << behaviour.sleepMs % 10 << "\n";
  }
  if (!behaviour.copyFrom.empty()) {
    // copyTo must contain a slash; "/a/b.bin" gives the folder "/a".
    const std::string folder = behaviour.copyTo.substr(0, behaviour.copyTo.rfind('/'));
    script << "mkdir -p " << Quote(folder) << "\n"
           << "cp " << Quote(behaviour.copyFrom) << " " << Quote(behaviour.copyTo) << "\n";
  }
  // Exits with the chosen code even when the copy failed.
  script << "exit " << behaviour.exitCode << "\n";
  {
    std::ofstream out(path, std::ios::trunc);
    out << script.str();
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  if (chmod(path.c_str(), 0755) != 0) throw std::runtime_error("cannot chmod " + path);
}

std::vector<std::string> InstallerLog(const std::string& logPath) {
  std::vector<std::string> lines;
  // A missing log leaves the stream failed, so the loop never runs.
  std::ifstream in(logPath);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
