// Running the registration helper as a child: posix_spawn with an argv, its proof channel and
// output collected, a hard time limit enforced with SIGKILL; and what its proof proves.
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
// The proof is two short lines; more than this is no proof.
constexpr size_t kMaxProofBytes = 4 * 1024;
// Where the helper finds its proof channel.
constexpr int kProofFd = 3;

// A pipe's read end; closed on destruction. What is read past `limit` is dropped, never left in
// the pipe, so a writer never waits for room.
struct ReadEnd {
  int fd = -1;
  std::string* text = nullptr;
  size_t limit = kMaxOutputBytes;
  ~ReadEnd() {
    if (fd >= 0) close(fd);
  }
  // Reads what is there; closes the end at end of file or on error.
  void Drain() {
    char buffer[16384];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {
        close(fd);
        fd = -1;
        return;
      }
      const size_t room = limit - std::min(limit, text->size());
      text->append(buffer, std::min(room, static_cast<size_t>(n)));
    }
  }
};

// A pipe, both ends close-on-exec, the read end non-blocking; the child's end moved above the
// descriptors the child gets (0 to 3), so no dup2 of the spawn overwrites another's source.
bool ChildPipe(int* readEnd, int* childEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const int high = fcntl(ends[1], F_DUPFD_CLOEXEC, kProofFd + 1);
  close(ends[1]);
  if (high < 0 || fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
    close(ends[0]);
    if (high >= 0) close(high);
    return false;
  }
  *readEnd = ends[0];
  *childEnd = high;
  return true;
}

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
  // The child's ends block like ordinary standard streams.
  int childEnds[3] = {-1, -1, -1};
  ReadEnd proofEnd{-1, &run.proofText, kMaxProofBytes};
  ReadEnd outEnd{-1, &run.stdoutText};
  ReadEnd errEnd{-1, &run.stderrText};
  ReadEnd* const ends[3] = {&proofEnd, &outEnd, &errEnd};
  const auto closeChildEnds = [&childEnds] {
    for (int& fd : childEnds) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  };
  for (int i = 0; i < 3; ++i) {
    if (!ChildPipe(&ends[i]->fd, &childEnds[i])) {
      closeChildEnds();
      return run;
    }
  }

  std::vector<std::string> owned;
  owned.reserve(args.size() + 3);
  owned.push_back(helperPath);
  owned.push_back(kHelperProofFdOption);
  owned.push_back(std::to_string(kProofFd));
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, childEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childEnds[2], STDERR_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childEnds[0], kProofFd);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, helperPath.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  closeChildEnds();
  if (spawned != 0) return run;
  run.started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Short slices, so an exit is noticed even when something else keeps the pipes open.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd fds[3];
    nfds_t count = 0;
    for (ReadEnd* end : ends) {
      if (end->fd >= 0) fds[count++] = pollfd{end->fd, POLLIN, 0};
    }
    const int slice = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, 10)));
    if (count > 0) {
      poll(fds, count, slice);
    } else if (slice > 0) {
      poll(nullptr, 0, slice);
    }
    const auto drainAll = [&ends] {
      for (ReadEnd* end : ends) {
        if (end->fd >= 0) end->Drain();
      }
    };
    drainAll();

    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      drainAll();
      if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
      return run;
    }
    if (left <= 0) {
      kill(pid, SIGKILL);
      Reap(pid, &run);
      run.exitCode = -1;
      run.timedOut = true;
      drainAll();
      return run;
    }
  }
}

std::optional<int32_t> HelperReturnedStatus(const HelperRun& run) {
  if (!run.started || run.timedOut || run.signal != 0) return std::nullopt;
  // The ready line, the prefix, eight upper-case hex digits, the line end; nothing more.
  const std::string head =
      std::string(kHelperReadyLine) + "\n" + std::string(kHelperReturnedPrefix) + "0x";
  const std::string& proof = run.proofText;
  if (proof.size() != head.size() + 9 || proof.compare(0, head.size(), head) != 0 ||
      proof.back() != '\n') {
    return std::nullopt;
  }
  for (size_t i = head.size(); i + 1 < proof.size(); ++i) {
    const char c = proof[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return std::nullopt;
  }
  const auto status = static_cast<int32_t>(
      static_cast<uint32_t>(strtoul(proof.c_str() + head.size(), nullptr, 16)));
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
