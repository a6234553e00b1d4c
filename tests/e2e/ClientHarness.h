// The end-to-end harness: a private home, a class store with the kernel registered, a generated
// client folder pointed at a scripted server, and the real client program driven through its
// automation channel, every wait bounded and the child killed when the harness goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Capture.h"

namespace e2e {

using Millis = std::chrono::milliseconds;
// No single wait of a whole-program test is longer.
inline constexpr Millis kDeadline{10000};

// The colour of a capture pixel as 0xRRGGBB.
uint32_t ColourAt(const ui::Rgb24Image& image, int x, int y);

class ClientHarness {
 public:
  // Makes the private folders, registers the kernel and writes the sample client folder whose
  // game server port is `serverPort`. Failures are reported through Error().
  explicit ClientHarness(uint16_t serverPort);
  // Kills the program when it still runs and removes every folder.
  ~ClientHarness();
  ClientHarness(const ClientHarness&) = delete;
  ClientHarness& operator=(const ClientHarness&) = delete;

  // Empty when the set-up and the start worked.
  const std::string& Error() const { return error_; }
  const std::string& ClientDir() const { return clientDir_; }
  const std::string& DataHome() const { return dataHome_; }

  // Starts the program and waits for its channel to connect. After Stop, starts it again on
  // the same folders.
  bool Start();
  // Kills the program when it still runs and forgets its events.
  void Stop();

  // One command line.
  void Send(const std::string& command);
  // The first event line from the read position on that `match` accepts; the read position
  // moves past it. nullopt on the deadline or when the channel closed.
  std::optional<std::string> WaitFor(const std::function<bool(const std::string&)>& match,
                                     Millis timeout = kDeadline);
  std::optional<std::string> WaitForLine(const std::string& line, Millis timeout = kDeadline);
  // Every event line so far, in order.
  std::vector<std::string> Lines() const;
  size_t ReadPosition() const;
  // Moves the read position back, for events whose order does not matter.
  void Rewind(size_t position);

  // `query`, parsed: "forms", "connected", "pos", ... -> value. Empty on the deadline.
  std::map<std::string, std::string> Query();
  // `capture`, read back from the PNG. Empty on failure.
  ui::Rgb24Image Capture();

  // The program's exit code (or 128 + signal) once it ended within `timeout`.
  std::optional<int> WaitExit(Millis timeout = kDeadline);
  bool Running();
  // The program's standard error so far (for failure reports).
  std::string ErrorOutput() const;

 private:
  void ReadEvents();
  bool Fail(const std::string& what);

  std::string error_;
  std::string root_;
  std::string home_, configHome_, dataHome_, clientDir_, store_, socketPath_, stderrPath_;
  int listener_ = -1;
  int channel_ = -1;
  pid_t child_ = -1;
  int exitCode_ = -1;
  bool exited_ = false;
  int captures_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool closed_ = false;
  bool stopping_ = false;
  size_t cursor_ = 0;
  std::thread reader_;
};

}  // namespace e2e
