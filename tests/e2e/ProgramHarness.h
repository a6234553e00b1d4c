// The whole-program harness: private folders (home, configuration, data), one real program run
// as a child with a chosen environment and working folder, driven through its automation
// channel, every wait bounded and the child killed when the harness goes.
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

// The environment of this process with `overrides` (NAME=value) replacing or adding entries.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides);
// Runs a program (stdout discarded) with the environment `env` and waits at most the deadline;
// its exit code, or -1.
int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env);

class ProgramHarness {
 public:
  // Makes the private folders and the automation socket under a fresh temporary root.
  ProgramHarness();
  // Kills the program when it still runs and removes every folder.
  virtual ~ProgramHarness();
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  // Empty when the set-up and the start worked.
  const std::string& Error() const { return error_; }
  const std::string& Root() const { return root_; }
  const std::string& Home() const { return home_; }
  const std::string& ConfigHome() const { return configHome_; }
  const std::string& DataHome() const { return dataHome_; }

  // Starts `program` with HOME, XDG_CONFIG_HOME and XDG_DATA_HOME pointing at the private
  // folders, BRANNOCH_AUTOMATION at the socket, SDL's dummy video and audio drivers, and then
  // `env` on top; in `workdir` when given. Waits for the channel to connect. After Stop, a
  // program can be started again on the same folders.
  bool StartProgram(const std::string& program, const std::map<std::string, std::string>& env,
                    const std::string& workdir = "");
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
  // The program's standard output and error so far (for failure reports and checks).
  std::string ErrorOutput() const;

 protected:
  bool Fail(const std::string& what);

 private:
  void ReadEvents();

  std::string error_;
  std::string root_;
  std::string home_, configHome_, dataHome_, socketPath_, stderrPath_;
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
