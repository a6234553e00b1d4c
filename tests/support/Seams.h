// Seams every test uses: environment variables, a temporary client folder, the fake clocks, the
// throwing terminator, the message-box recorder, the recording spawner and a stand-in link handler.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"

namespace testsupport {

// A fresh folder under the temp folder, set as the client folder (BRANNOCH_CLIENT_DIR) while
// the object lives; removed with its contents afterwards.
class TempClientFolder {
 public:
  TempClientFolder();
  ~TempClientFolder();
  TempClientFolder(const TempClientFolder&) = delete;
  TempClientFolder& operator=(const TempClientFolder&) = delete;

  const std::string& path() const { return path_; }  // no trailing "/"
  // Helpers on paths relative to the folder, exactly as spelt (no resolver).
  std::string Abs(const std::string& rel) const { return path_ + "/" + rel; }
  void MakeDir(const std::string& rel) const;  // with parents
  void WriteFile(const std::string& rel, const std::string& bytes) const;
  std::string ReadFile(const std::string& rel) const;  // "" when missing
  bool Exists(const std::string& rel) const;

 private:
  std::string path_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Sets (or with nullopt removes) one environment variable while it lives.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Installs a fake monotonic clock (starting at 0 µs) and a fixed wall clock while it lives.
class ScopedFakeClock {
 public:
  ScopedFakeClock();
  ~ScopedFakeClock();
  void AdvanceMs(int64_t ms) { clock_.AdvanceMs(ms); }
  sys::FakeClock& clock() { return clock_; }
  void SetWallClock(const vb::DateTime& t) { wall_ = t; }

 private:
  sys::FakeClock clock_;
  vb::DateTime wall_;
};

// What the test terminator throws; deliberately not a std::exception so no trap catches it.
struct ProcessEnded {
  int code;
};

// Makes sys::Terminate throw ProcessEnded while it lives.
class ScopedTerminator {
 public:
  ScopedTerminator();
  ~ScopedTerminator();
};

// Runs `body` (under a ScopedTerminator the caller holds): the exit code when it ended the
// process, nullopt when it returned.
std::optional<int> ExitCodeOf(const std::function<void()>& body);

// Records every message box and answers from a script (OK or Yes when the script is empty).
// More than `limit` boxes fail the test instead of letting a loop run for ever.
class MsgBoxRecorder {
 public:
  struct Box {
    std::string prompt;
    int flags;
    std::string title;
  };
  explicit MsgBoxRecorder(int limit = 100);
  ~MsgBoxRecorder();
  void Script(int answer) { answers_.push_back(answer); }
  const std::vector<Box>& boxes() const { return boxes_; }

 private:
  std::vector<Box> boxes_;
  std::deque<int> answers_;
  int limit_;
};

// Records programs started through sys::StartProgram instead of running them.
class RecordingSpawner {
 public:
  struct Call {
    std::string path;
    std::vector<std::string> args;
    std::string workdir;
  };
  explicit RecordingSpawner(bool result = true);
  ~RecordingSpawner();
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
  bool result_;
};

// File permissions bind root only after it gives up its privileges: while this lives a root
// process runs with the effective user "nobody". ok() tells whether that worked (always true
// for a process that is not root).
class UnprivilegedScope {
 public:
  UnprivilegedScope();
  ~UnprivilegedScope();
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  bool dropped_ = false;
};

// A stand-in "xdg-open" (a script that does nothing) in a fresh folder that PATH names alone
// while this lives, so links reach sys::StartProgram, and a RecordingSpawner, on a machine
// without a desktop. The link handler is looked up again on entry and on exit.
class ScopedLinkHandler {
 public:
  ScopedLinkHandler();
  ~ScopedLinkHandler();
  ScopedLinkHandler(const ScopedLinkHandler&) = delete;
  ScopedLinkHandler& operator=(const ScopedLinkHandler&) = delete;
  const std::string& path() const { return handler_; }  // the handler's full path

 private:
  std::string folder_;
  std::string handler_;
  std::optional<ScopedEnv> path_;
};

// The number of the VbError a call raises, or 0 when it raises none.
template <class F>
int32_t RaisedError(F&& call) {
  try {
    call();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

// The standard output of a command run through /bin/sh (for independent checks: md5sum,
// openssl, python3); the exit status through *status when given.
std::string RunCommand(const std::string& command, int* status = nullptr);

}  // namespace testsupport
