// The client's end-to-end harness: the program harness plus a class store with the kernel
// registered and a generated client folder pointed at a scripted server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tests/e2e/ProgramHarness.h"

namespace e2e {

class ClientHarness : public ProgramHarness {
 public:
  // Registers the kernel and writes the sample client folder whose game server port is
  // `serverPort`. Failures are reported through Error().
  explicit ClientHarness(uint16_t serverPort);

  // Starts the client program and waits for its channel to connect. After Stop, starts it
  // again on the same folders.
  bool Start();

 private:
  std::string store_;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
// A file of the client folder found without regard to letter case ("init" is "INIT").
std::optional<std::filesystem::path> FindNoCase(const std::string& root, const std::string& rel);
// Captures until `ready` holds for one, at most for the deadline; the last capture. A screen
// is drawn by the loop's turns, so the first frame after a window shows may still be blank.
ui::Rgb24Image CaptureWhen(ClientHarness& client,
                           const std::function<bool(const ui::Rgb24Image&)>& ready);

}  // namespace e2e
