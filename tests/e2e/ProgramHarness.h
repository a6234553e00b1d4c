// The generic whole-program harness: private folders, one program started as a child with a
// clean environment, its automation channel's events, its exit code and standard error, every
// wait bounded and the child killed when the harness goes.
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
#include "tests/support/Pictures.h"

namespace e2e {

using Millis = std::chrono::milliseconds;
// No single wait of a whole-program test is longer.
inline constexpr Millis kDeadline{10000};

// The colour of a capture pixel as 0xRRGGBB.
uint32_t ColourAt(const ui::Rgb24Image& image, int x, int y);

// The environment of this process without any proxy variable, with `overrides` (NAME=value)
// replacing or adding entries.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides);
// Runs a program (stdout discarded) with the environment `env` and waits at most the deadline;
// its exit code, or -1.
int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env);

class ProgramHarness {
 public:
  // Makes the private folders (home, config, data, the client folder) and the automation
  // socket. Failures are reported through Error().
  ProgramHarness();
  // Kills the program when it still runs and removes every folder.
  virtual ~ProgramHarness();
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  // Empty when the set-up and the start worked.
  const std::string& Error() const { return error_; }
  const std::string& ClientDir() const { return clientDir_; }
  const std::string& Home() const { return home_; }
  const std::string& ConfigHome() const { return configHome_; }
  const std::string& DataHome() const { return dataHome_; }
  const std::string& Root() const { return root_; }

  // Starts `program` headless with the client folder, the automation socket, the private home
  // and `env` added, in `workdir` when given, and waits for its channel to connect. A running
  // program is stopped first.
  bool StartProgram(const std::string& program, const std::map<std::string, std::string>& env = {},
                    const std::string& workdir = "");
  // Kills the program when it still runs and forgets its events.
  void Stop();
  // Sends a signal to the running program.
  void Signal(int signal);
  // The running program's process id (-1 when none runs).
  pid_t Pid() const { return child_; }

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
  // Whether a capture draws the focused box's caret, which blinks on the program's clock.
  enum class Caret { Drawn, Left };
  // `capture` (or `capture-nocaret`), read back from the PNG. Empty on failure.
  ui::Rgb24Image Capture(Caret caret = Caret::Drawn);

  // The program's exit code (or 128 + signal) once it ended within `timeout`.
  std::optional<int> WaitExit(Millis timeout = kDeadline);
  bool Running();
  // The program's standard output and error so far (for failure reports and checks).
  std::string ErrorOutput() const;
  // Every event line and the program's output, for a failed test's report.
  std::string FailureReport() const;

 protected:
  bool Fail(const std::string& what);

  std::string error_;
  std::string root_;
  std::string home_, configHome_, dataHome_, tmp_, clientDir_;

 private:
  void ReadEvents();

  std::string socketPath_, stderrPath_;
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

// A PNG file read as RGB pixels (a capture, a reference); empty when it cannot be read.
using testsupport::LoadPicture;

}  // namespace e2e
