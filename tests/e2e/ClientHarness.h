// The client's whole-program harness: a class store with the kernel registered and a generated
// client folder pointed at a scripted server, on the private folders of the program harness.
#pragma once

#include <cstdint>
#include <string>

#include "tests/e2e/ProgramHarness.h"

namespace e2e {

class ClientHarness : public ProgramHarness {
 public:
  // Registers the kernel and writes the sample client folder whose game server port is
  // `serverPort`. Failures are reported through Error().
  explicit ClientHarness(uint16_t serverPort);

  const std::string& ClientDir() const { return clientDir_; }

  // Starts the client and waits for its channel to connect. After Stop, starts it again on
  // the same folders.
  bool Start();

 private:
  std::string clientDir_, store_;
};

}  // namespace e2e
