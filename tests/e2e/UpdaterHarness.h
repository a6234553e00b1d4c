// The updater's end-to-end harness: the program harness with a generated client folder whose
// patch server is the given address, and the real updater program.
#pragma once

#include <string>

#include "tests/e2e/ProgramHarness.h"

namespace e2e {

class UpdaterHarness : public ProgramHarness {
 public:
  // Writes the sample client folder with [Updater] Address = address.
  explicit UpdaterHarness(const std::string& address);
  // Starts the updater and waits for its channel to connect.
  bool Start();
};

}  // namespace e2e
