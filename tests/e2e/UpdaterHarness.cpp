// The updater's harness.
#include "tests/e2e/UpdaterHarness.h"

#include <exception>

#include "tools/samplegen/SampleClient.h"

namespace e2e {

UpdaterHarness::UpdaterHarness(const std::string& address) {
  if (!error_.empty()) return;
  try {
    samplegen::Options options;
    options.updaterAddress = address;
    samplegen::WriteSampleClient(clientDir_, options);
  } catch (const std::exception& e) {
    Fail(std::string("sample client folder: ") + e.what());
  }
}

bool UpdaterHarness::Start() { return StartProgram(UPDATER_PROGRAM_PATH); }

}  // namespace e2e
