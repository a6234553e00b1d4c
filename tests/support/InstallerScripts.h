// Fixture installer programs: small "#!/bin/sh" scripts with absolute paths written in. Each
// appends "<its file name> <arguments>" as one line to a log, then may sleep, copy a file and
// exit with a chosen code.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct FixtureInstaller {
  int sleepMs = 0;
  std::string copyFrom;  // when set, copied to copyTo (its folder made) after the sleep
  std::string copyTo;
  int exitCode = 0;
};

// Writes the script at path (mode 0755), logging to logPath.
void WriteInstallerScript(const std::string& path, const std::string& logPath,
                          const FixtureInstaller& behaviour = {});

// The log's lines; empty when no installer ran.
std::vector<std::string> InstallerLog(const std::string& logPath);

}  // namespace testsupport
