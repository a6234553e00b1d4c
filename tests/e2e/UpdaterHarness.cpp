// The updater's harness.
#include "tests/e2e/UpdaterHarness.h"

#include <exception>

#include "tools/samplegen/SampleClient.h"

namespace e2e {

UpdaterHarness::UpdaterHarness(const std::string& address) {
  // An error already recorded before this body runs is kept: nothing is written into the folder
  // and the first cause stays the one reported.
  if (!error_.empty()) return;
  try {
    samplegen::Options options;
    options.updaterAddress = address;
    samplegen::WriteSampleClient(clientDir_, options);
  } catch (const std::exception& e) {
    // The exception ends here and becomes the harness's error, headed by the step that failed.
    Fail(std::string("sample client folder: ") + e.what());
  }
}

bool UpdaterHarness::Start(const std::map<std::string, std::string>& env) {
  return StartProgram(UPDATER_PROGRAM_PATH, env);
}

bool UpdaterHarness::StartWithInstallFault(int n, int err) {
  // Both numbers travel as decimal text in the environment, beside the preload entry.
  return Start({{"LD_PRELOAD", INSTALL_FAULT_LIBRARY},
                {"BRANNOCH_FAIL_INSTALL_STEP", std::to_string(n)},
                {"BRANNOCH_FAIL_INSTALL_ERRNO", std::to_string(err)}});
}

}  // namespace e2e
