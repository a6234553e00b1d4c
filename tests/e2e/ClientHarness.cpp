// The client's harness: the kernel registered in a private class store and a sample client
// folder, then the client program started on them.
#include "tests/e2e/ClientHarness.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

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

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::optional<std::filesystem::path> FindNoCase(const std::string& root, const std::string& rel) {
  std::filesystem::path at = root;
  std::istringstream parts(rel);
  for (std::string part; std::getline(parts, part, '/');) {
    std::optional<std::filesystem::path> next;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
      std::string name = entry.path().filename().string();
      if (std::equal(name.begin(), name.end(), part.begin(), part.end(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        next = entry.path();
    }
    if (!next) return std::nullopt;
    at = *next;
  }
  return at;
}

ui::Rgb24Image CaptureWhen(ClientHarness& client,
                           const std::function<bool(const ui::Rgb24Image&)>& ready) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  ui::Rgb24Image shot;
  do {
    shot = client.Capture();
    if (!shot.Empty() && ready(shot)) break;
    std::this_thread::sleep_for(Millis{50});
  } while (std::chrono::steady_clock::now() < end);
  return shot;
}

}  // namespace e2e
