// The whole-program harness: private folders, the program as a child process and the automation
// channel's reader thread.
#include "tests/e2e/ProgramHarness.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs a program in a throwaway folder tree with a filtered environment and talks to it over a
// Unix socket on which the test side listens. StartProgram forks the child, accepts its connection
// and hands the channel to a reader thread, which splits the bytes into event lines. The test
// thread sends commands on the same channel and scans those lines from a read cursor; lines,
// cursor and the closed and stopping flags share one mutex. Stop ends the child, then the reader,
// then the channel, and leaves the listener open for another start.
extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Compares in lower case because both http_proxy and HTTP_PROXY are in common use. The cast to
// unsigned char keeps tolower defined for bytes above 127.
bool IsProxyVariable(const std::string& name) {
  std::string lower;
  for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return lower == "http_proxy" || lower == "https_proxy" || lower == "all_proxy" ||
         lower == "no_proxy" || lower == "ftp_proxy";
}

}  // namespace

// argv[0] must be a path, since execve does not search PATH. A failed fork, an overrun deadline or
// death by a signal gives -1; a failed execve gives 127.
int RunAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, 1);
    std::vector<char*> args, vars;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    execve(args[0], args.data(), vars.data());
    _exit(127);
  }
  const auto end = Clock::now() + kDeadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(10'000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The proxy filter applies to inherited entries only, so a proxy variable named in `overrides` is
// still set. Dropping an overridden name before appending it leaves a single entry for it.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!overrides.contains(name) && !IsProxyVariable(name)) env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

// Red lands in bits 16 to 23, green in 8 to 15, blue below: 0x12, 0x34, 0x56 gives 0x123456.
uint32_t ColourAt(const ui::Rgb24Image& image, int x, int y) {
  const auto p = image.Pixel(x, y);
  return (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
}

ProgramHarness::ProgramHarness() {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/brannoch-e2e-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    Fail("mkdtemp failed");
    return;
  }
  root_ = pattern;
  home_ = root_ + "/home";
  configHome_ = root_ + "/config";
  dataHome_ = root_ + "/data";
  tmp_ = root_ + "/tmp";
  clientDir_ = root_ + "/client";
  socketPath_ = root_ + "/automation";
  stderrPath_ = root_ + "/stderr.txt";
  for (const auto& dir : {home_, configHome_, dataHome_, tmp_})
    std::filesystem::create_directory(dir);

  // Opened once and reused by later starts; SOCK_CLOEXEC keeps it out of the child program.
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath_.c_str(), sizeof(address.sun_path) - 1);
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
      listen(listener_, 1) != 0)
    Fail("automation socket");
}

ProgramHarness::~ProgramHarness() {
  // The program is ended before its folders are removed. The error_code overload below keeps a
  // failed removal from throwing out of the destructor.
  Stop();
  if (listener_ >= 0) close(listener_);
  std::error_code ignored;
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

void ProgramHarness::Signal(int signal) {
  // Once WaitExit has reaped the child, its pid may belong to another process, hence the check of
  // exited_.
  if (child_ > 0 && !exited_) kill(child_, signal);
}

void ProgramHarness::Stop() {
  if (child_ > 0 && !exited_) {
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
  }
  child_ = -1;
  exited_ = false;
  exitCode_ = -1;
  {
    // The lock is released before the join: the reader takes the same mutex to see the flag, so
    // joining under it would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  if (reader_.joinable()) reader_.join();
  // Closed only after the join, so the reader cannot poll a closed or reused descriptor.
  if (channel_ >= 0) close(channel_);
  channel_ = -1;
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  closed_ = false;
  lines_.clear();
  cursor_ = 0;
}

bool ProgramHarness::Fail(const std::string& what) {
  // Later failures are often consequences, so the first message is kept; StartProgram then refuses
  // to run again.
  if (error_.empty()) error_ = what;
  return false;
}

bool ProgramHarness::StartProgram(const std::string& program,
                                  const std::map<std::string, std::string>& extra,
                                  const std::string& workdir) {
  if (!error_.empty()) return false;
  Stop();
  std::map<std::string, std::string> overrides = {
      {"HOME", home_},
      {"XDG_CONFIG_HOME", configHome_},
      {"XDG_DATA_HOME", dataHome_},
      // A program stopped by a kill cannot remove its private temporary folder; this one goes
      // with the harness's own.
      {"TMPDIR", tmp_},
      {"BRANNOCH_CLIENT_DIR", clientDir_},
      {"BRANNOCH_AUTOMATION", socketPath_},
      {"SDL_VIDEODRIVER", "dummy"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"SDL_RENDER_DRIVER", "software"},
  };
  // Entries from the caller win over the headless defaults above.
  for (const auto& [name, value] : extra) overrides[name] = value;
  const auto env = Environment(overrides);
  child_ = fork();
  if (child_ < 0) return Fail("fork failed");
  if (child_ == 0) {
    // Each start empties the file. Both descriptors share one offset, so output and error do not
    // overwrite each other.
    const int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) {
      dup2(err, 2);
      dup2(err, 1);
    }
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    std::vector<char*> vars;
    for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    char* args[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(args[0], args, vars.data());
    _exit(127);
  }
  // POLLIN on a listener means a connection is waiting; polling first bounds the wait that accept4
  // alone would not.
  pollfd p{listener_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(kDeadline.count())) != 1)
    return Fail("the program did not connect to the automation socket");
  channel_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (channel_ < 0) return Fail("accept failed");
  reader_ = std::thread([this] { ReadEvents(); });
  return true;
}

void ProgramHarness::ReadEvents() {
  std::string pending;
  char buffer[4096];
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    pollfd p{channel_, POLLIN, 0};
    // The 50 ms limit lets the loop see stopping_ even when the channel is silent.
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = read(channel_, buffer, sizeof buffer);
    if (n <= 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
      changed_.notify_all();
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    std::lock_guard<std::mutex> lock(mutex_);
    // Reads do not line up with lines: "ab\ncd" yields "ab" and keeps "cd" until its newline
    // arrives.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      lines_.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
    changed_.notify_all();
  }
}

// Without MSG_NOSIGNAL, writing to a channel the program has closed would raise SIGPIPE in the
// test process.
void ProgramHarness::Send(const std::string& command) {
  if (channel_ < 0) return;
  const std::string line = command + "\n";
  (void)!send(channel_, line.data(), line.size(), MSG_NOSIGNAL);
}

std::optional<std::string> ProgramHarness::WaitFor(
    const std::function<bool(const std::string&)>& match, Millis timeout) {
  // `match` runs with the mutex held, so it must not call Lines, ReadPosition or Rewind. Lines
  // already received are tried before closed_ is looked at.
  std::unique_lock<std::mutex> lock(mutex_);
  const auto end = Clock::now() + timeout;
  size_t seen = cursor_;
  for (;;) {
    for (; seen < lines_.size(); ++seen)
      if (match(lines_[seen])) {
        // Skipped lines are passed too: with "a", "b", "c" and the cursor at 0, matching "c" moves
        // it to 3, and "a" then needs a Rewind. A failed wait leaves the cursor alone.
        cursor_ = seen + 1;
        return lines_[seen];
      }
    if (closed_) return std::nullopt;
    // Lines that arrived just as the time ran out still get one scan.
    if (changed_.wait_until(lock, end) == std::cv_status::timeout && seen == lines_.size())
      return std::nullopt;
  }
}

std::optional<std::string> ProgramHarness::WaitForLine(const std::string& line, Millis timeout) {
  return WaitFor([&](const std::string& l) { return l == line; }, timeout);
}

size_t ProgramHarness::ReadPosition() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cursor_;
}

void ProgramHarness::Rewind(size_t position) {
  std::lock_guard<std::mutex> lock(mutex_);
  cursor_ = std::min(cursor_, position);
}

std::vector<std::string> ProgramHarness::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::map<std::string, std::string> ProgramHarness::Query() {
  Send("query");
  const auto line = WaitFor([](const std::string& l) { return l.rfind("state ", 0) == 0; });
  std::map<std::string, std::string> state;
  if (!line) return state;
  // Skips the six characters of "state "; a word such as pos=50,41 then becomes "pos" -> "50,41".
  std::istringstream words(line->substr(6));
  for (std::string word; words >> word;) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) state[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return state;
}

ui::Rgb24Image ProgramHarness::Capture(Caret caret) {
  // The counter survives Stop, so each path is new and a late answer to an earlier capture cannot
  // match this one.
  const std::string path = root_ + "/capture" + std::to_string(++captures_) + ".png";
  Send((caret == Caret::Drawn ? "capture " : "capture-nocaret ") + path);
  const auto line = WaitFor([&](const std::string& l) {
    return l == "captured " + path || l == "capture-failed " + path;
  });
  if (!line || *line != "captured " + path) return {};
  return LoadPicture(path);
}

std::optional<int> ProgramHarness::WaitExit(Millis timeout) {
  if (exited_) return exitCode_;
  if (child_ <= 0) return std::nullopt;
  const auto end = Clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) break;
    if (Clock::now() > end) return std::nullopt;
    usleep(5'000);
  }
  exited_ = true;
  // A program killed by SIGKILL (9) reports 137.
  exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exitCode_;
}

bool ProgramHarness::Running() {
  // A zero timeout makes this a poll, which also reaps and records a child that has ended.
  return child_ > 0 && !WaitExit(Millis{0}).has_value();
}

std::string ProgramHarness::ErrorOutput() const {
  std::ifstream in(stderrPath_);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ProgramHarness::FailureReport() const {
  std::string events;
  for (const auto& l : Lines()) events += "  " + l + "\n";
  return "events:\n" + events + "program output:\n" + ErrorOutput();
}

}  // namespace e2e
