// Seams every test uses.
#include "tests/support/Seams.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/paths/Paths.h"
#include "platform/ui/MsgBox.h"

namespace fs = std::filesystem;

namespace testsupport {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // The old value is copied before the change, since setenv may invalidate getenv's pointer. A
  // variable set to an empty string counts as set, so it comes back empty, not removed.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

TempClientFolder::TempClientFolder() {
  std::string tmpl = (fs::temp_directory_path() / "brannoch-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the string's own mutable buffer.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  if (const char* old = getenv(paths::kClientDirVariable)) {
    previous_ = old;
    hadPrevious_ = true;
  }
  setenv(paths::kClientDirVariable, path_.c_str(), 1);
}

TempClientFolder::~TempClientFolder() {
  if (hadPrevious_) {
    setenv(paths::kClientDirVariable, previous_.c_str(), 1);
  } else {
    unsetenv(paths::kClientDirVariable);
  }
  // The clean-up uses the error_code overloads, because an exception leaving a destructor would
  // end the test program.
  std::error_code ec;
  // Read-only folders made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void TempClientFolder::MakeDir(const std::string& rel) const { fs::create_directories(Abs(rel)); }

void TempClientFolder::WriteFile(const std::string& rel, const std::string& bytes) const {
  // Opening the stream does not create parent folders; a nested file needs MakeDir first.
  std::ofstream out(Abs(rel), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write fixture " + rel);
}

std::string TempClientFolder::ReadFile(const std::string& rel) const {
  std::ifstream in(Abs(rel), std::ios::binary);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempClientFolder::Exists(const std::string& rel) const {
  std::error_code ec;
  return fs::exists(Abs(rel), ec);
}

ScopedFakeClock::ScopedFakeClock() {
  wall_ = vb::DateTime{2024, 3, 7, 14, 5, 9};
  sys::SetClockForTests(&clock_);
  // The lambda reads wall_ on every call, so SetWallClock takes effect at once. It holds this, so
  // the object must stay where it was built.
  sys::SetWallClockForTests([this] { return wall_; });
}

ScopedFakeClock::~ScopedFakeClock() {
  sys::SetClockForTests(nullptr);
  sys::SetWallClockForTests({});
}

ScopedTerminator::ScopedTerminator() {
  sys::SetTerminatorForTests([](int code) { throw ProcessEnded{code}; });
}

ScopedTerminator::~ScopedTerminator() { sys::SetTerminatorForTests({}); }

// Only ProcessEnded is caught; any other exception from the body passes through to the test.
std::optional<int> ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProcessEnded& ended) {
    return ended.code;
  }
  return std::nullopt;
}

MsgBoxRecorder::MsgBoxRecorder(int limit) : limit_(limit) {
  ui::SetMsgBoxSink([this](const std::string& prompt, int flags, const std::string& title) -> int {
    boxes_.push_back({prompt, flags, title});
    // The box is stored before the check, so with a limit of 2 the third box is in boxes() and
    // fails the test. ADD_FAILURE does not stop the code, hence the throw, which ExitCodeOf
    // reports as -1.
    if (static_cast<int>(boxes_.size()) > limit_) {
      ADD_FAILURE() << "more message boxes than the test allows (" << limit_ << ")";
      throw ProcessEnded{-1};
    }
    if (!answers_.empty()) {
      int a = answers_.front();
      answers_.pop_front();
      return a;
    }
    // The low three bits of flags hold the button set: 36 & 7 is 4, vbYesNo, so the default answer
    // is vbYes.
    int buttons = flags & 7;
    return (buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel) ? ui::vbYes : ui::vbOK;
  });
}

MsgBoxRecorder::~MsgBoxRecorder() { ui::SetMsgBoxSink({}); }

RecordingSpawner::RecordingSpawner(bool result) : result_(result) {
  sys::SetSpawnerForTests([this](const std::string& path, const std::vector<std::string>& args,
                                 const std::string& workdir) {
    calls_.push_back({path, args, workdir});
    return result_;
  });
}

RecordingSpawner::~RecordingSpawner() { sys::SetSpawnerForTests({}); }

UnprivilegedScope::UnprivilegedScope() {
  if (geteuid() != 0) {
    ok_ = true;
    return;
  }
  // Only the effective user changes, which lets the destructor return to root. On failure both
  // flags stay false and the destructor does nothing.
  dropped_ = ok_ = seteuid(65534) == 0;
}

UnprivilegedScope::~UnprivilegedScope() {
  if (!dropped_) return;
  // Later tests must not run on without root unnoticed, so failing to regain it ends the process.
  if (seteuid(0) != 0) abort();
  // Changing the effective user cleared the dumpable flag, which the leak checker needs.
  prctl(PR_SET_DUMPABLE, 1);
}

ScopedLinkHandler::ScopedLinkHandler() {
  std::string tmpl = (fs::temp_directory_path() / "brannoch-links-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = tmpl;
  handler_ = folder_ + "/xdg-open";
  std::ofstream(handler_) << "#!/bin/sh\nexit 0\n";
  fs::permissions(handler_, fs::perms::owner_all);
  path_.emplace("PATH", folder_);
  sys::ResetLinksForTests();
}

ScopedLinkHandler::~ScopedLinkHandler() {
  // PATH goes back before the reset, so that a later lookup cannot find the script about to be
  // deleted.
  path_.reset();
  sys::ResetLinksForTests();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  // pclose returns a wait status: exit 3 gives 3, while a shell killed by a signal gives -1.
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

}  // namespace testsupport
