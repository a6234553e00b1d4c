// Running the registration helper as a child: posix_spawn with an argv, output collected,
// a hard time limit enforced with SIGKILL; and what its output proves.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/registration/Registration.h"

extern char** environ;

namespace reg {
namespace {

constexpr size_t kMaxOutputBytes = 64 * 1024;

// A pipe's read end; closed on destruction.
struct ReadEnd {
  int fd = -1;
  std::string* text = nullptr;
  ~ReadEnd() {
    if (fd >= 0) close(fd);
  }
  // Reads what is there; closes the end at end of file or on error.
  void Drain() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {
        close(fd);
        fd = -1;
        return;
      }
      const size_t room = kMaxOutputBytes - std::min(kMaxOutputBytes, text->size());
      text->append(buffer, std::min(room, static_cast<size_t>(n)));
    }
  }
};

void Reap(pid_t pid, HelperRun* run) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run->exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run->signal = WTERMSIG(status);
}

}  // namespace

HelperRun RunRegistrationHelper(const std::string& helperPath, const std::vector<std::string>& args,
                                int timeoutMs) {
  HelperRun run;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) return run;
  if (pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(out[0]);
    close(out[1]);
    return run;
  }
  // The child's ends must block like ordinary standard streams.
  fcntl(out[1], F_SETFL, 0);
  fcntl(err[1], F_SETFL, 0);
  ReadEnd outEnd{out[0], &run.stdoutText};
  ReadEnd errEnd{err[0], &run.stderrText};

  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(helperPath);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, helperPath.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) return run;
  run.started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Short slices, so an exit is noticed even when something else keeps the pipes open.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd fds[2];
    nfds_t count = 0;
    for (ReadEnd* end : {&outEnd, &errEnd}) {
      if (end->fd >= 0) fds[count++] = pollfd{end->fd, POLLIN, 0};
    }
    const int slice = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, 10)));
    if (count > 0) {
      poll(fds, count, slice);
    } else if (slice > 0) {
      poll(nullptr, 0, slice);
    }
    if (outEnd.fd >= 0) outEnd.Drain();
    if (errEnd.fd >= 0) errEnd.Drain();

    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (outEnd.fd >= 0) outEnd.Drain();
      if (errEnd.fd >= 0) errEnd.Drain();
      if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
      return run;
    }
    if (left <= 0) {
      kill(pid, SIGKILL);
      Reap(pid, &run);
      run.exitCode = -1;
      run.timedOut = true;
      if (outEnd.fd >= 0) outEnd.Drain();
      if (errEnd.fd >= 0) errEnd.Drain();
      return run;
    }
  }
}

std::optional<int32_t> HelperReturnedStatus(const HelperRun& run) {
  if (!run.started || run.timedOut || run.signal != 0) return std::nullopt;
  const std::string& out = run.stdoutText;
  if (out.empty() || out.back() != '\n') return std::nullopt;
  const size_t start = out.rfind('\n', out.size() - 2);
  const std::string line = out.substr(start == std::string::npos ? 0 : start + 1);
  const std::string prefix = std::string(kHelperReturnedPrefix) + "0x";
  // The prefix, eight upper-case hex digits, the line end.
  if (line.size() != prefix.size() + 9 || line.compare(0, prefix.size(), prefix) != 0) {
    return std::nullopt;
  }
  for (size_t i = prefix.size(); i + 1 < line.size(); ++i) {
    const char c = line[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return std::nullopt;
  }
  const auto status = static_cast<int32_t>(
      static_cast<uint32_t>(strtoul(line.c_str() + prefix.size(), nullptr, 16)));
  const bool codeFits =
      status == S_OK ? run.exitCode == kHelperOk
                     : run.exitCode == kHelperEntryFailed || run.exitCode == kHelperCreateFailed;
  if (!codeFits) return std::nullopt;
  return status;
}

bool HelperSucceeded(const HelperRun& run) {
  const std::optional<int32_t> status = HelperReturnedStatus(run);
  return status && *status == S_OK;
}

}  // namespace reg
