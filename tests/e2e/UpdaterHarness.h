// The updater's end-to-end harness: the program harness with a generated client folder whose
// patch server is the given address, and the real updater program.
#pragma once

#include <map>
#include <string>

#include "tests/e2e/ProgramHarness.h"

namespace e2e {

class UpdaterHarness : public ProgramHarness {
 public:
  // Writes the sample client folder with [Updater] Address = address.
  explicit UpdaterHarness(const std::string& address);
  // Starts the updater (with `env` added to its environment) and waits for its channel to
  // connect.
  bool Start(const std::map<std::string, std::string>& env = {});
  // The same with the install-fault library preloaded: the n-th folder made or file renamed
  // into place by an install fails with errno `err`.
  bool StartWithInstallFault(int n, int err);
};

}  // namespace e2e
