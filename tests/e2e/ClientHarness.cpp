// The client's harness: the kernel registered in a private class store and a sample client
// folder, then the client program started on them.
#include "tests/e2e/ClientHarness.h"

#include <exception>

#include "tools/samplegen/SampleClient.h"

namespace e2e {

ClientHarness::ClientHarness(uint16_t serverPort) {
  if (!error_.empty()) return;
  store_ = root_ + "/classes.store";
  const auto env = Environment({{"BRANNOCH_CLASS_STORE", store_}, {"HOME", home_}});
  if (RunAndWait({REGSVR_HELPER_PATH, "register", AVELOTH_MODULE_PATH}, env) != 0) {
    Fail("regsvr-helper register failed");
    return;
  }
  try {
    samplegen::Options options;
    options.serverPort = serverPort;
    samplegen::WriteSampleClient(clientDir_, options);
  } catch (const std::exception& e) {
    Fail(std::string("sample client folder: ") + e.what());
  }
}

bool ClientHarness::Start() {
  return StartProgram(BRANNOCH_PROGRAM_PATH, {{"BRANNOCH_CLASS_STORE", store_}});
}

}  // namespace e2e
