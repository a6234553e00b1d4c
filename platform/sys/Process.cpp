// Starting another program: an argv, never a shell; detached without waiting for it, or
// watched until it ends.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/Sys.h"

// Launches programs in two ways. StartProgram detaches through a double fork and learns over a
// pipe whether the exec worked, unless a test spawner takes the call. StartWatched uses
// posix_spawn with this environment and returns an object that owns the child: Poll collects its
// exit code, and destroying the object kills a child still running. In both, a path without a
// slash is looked up in PATH and standard input is /dev/null.
extern char** environ;

namespace sys {
namespace {

std::mutex g_mutex;
Spawner& TestSpawner() {
  static Spawner spawner;
  return spawner;
}

// An argv for exec: the path, then the arguments; the strings stay owned here.
struct Argv {
  Argv(const std::string& path, const std::vector<std::string>& args) {
    owned.reserve(args.size() + 1);
    owned.push_back(path);
    owned.insert(owned.end(), args.begin(), args.end());
    // Pointers are taken only once owned is complete, because a later reallocation would move the
    // strings. Copying an Argv would leave the copy pointing into the original.
    for (std::string& a : owned) pointers.push_back(a.data());
    pointers.push_back(nullptr);
  }
  char** data() { return pointers.data(); }
  std::vector<std::string> owned;
  std::vector<char*> pointers;
};

void ReportAndExit(int fd, int err) {
  ssize_t ignored = write(fd, &err, sizeof err);
  (void)ignored;
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which must not run
  // or be flushed twice.
  _exit(127);
}

// Double fork so the program is re-parented and nothing is left to reap; the grandchild tells
// an exec failure through a close-on-exec pipe, which simply closes when the exec succeeds.
bool Spawn(const std::string& path, const std::vector<std::string>& args,
           const std::string& workdir) {
  if (path.empty()) return false;
  // Everything the children need is built before fork: only async-signal-safe calls after it.
  Argv argv(path, args);
  const bool searchPath = path.find('/') == std::string::npos;

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    // A new session separates the program from the caller's controlling terminal.
    setsid();
    const pid_t grandchild = fork();
    if (grandchild < 0) ReportAndExit(report[1], errno);
    if (grandchild > 0) _exit(0);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0) ReportAndExit(report[1], errno);
    // If /dev/null was opened as descriptor 0 itself, closing it would take standard input away
    // again.
    if (devNull != STDIN_FILENO) close(devNull);
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) ReportAndExit(report[1], errno);
    if (searchPath) {
      execvp(argv.pointers[0], argv.data());
    } else {
      execv(argv.pointers[0], argv.data());
    }
    ReportAndExit(report[1], errno);
  }
  // The parent's own write end must be closed, or the read below would never see end of file.
  close(report[1]);
  int status = 0;
  // This reaps the intermediate child, which exits right after its fork; the program itself is not
  // waited for.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  // End of file without data means the exec closed the pipe; a received errno or a read error
  // means failure.
  return n == 0;
}

}  // namespace

void SetSpawnerForTests(Spawner spawner) {
  std::lock_guard<std::mutex> lock(g_mutex);
  TestSpawner() = std::move(spawner);
}

bool StartProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workdir) {
  Spawner spawner;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied under the lock and called outside it, so a spawner may itself install another one.
    spawner = TestSpawner();
  }
  if (spawner) return spawner(path, args, workdir);
  return Spawn(path, args, workdir);
}

// ---- WatchedProgram

WatchedProgram::WatchedProgram(WatchedProgram&& other) noexcept
    : pid_(other.pid_), error_(other.error_), exitCode_(other.exitCode_) {
  // The source gives up the child, so its destructor will not kill it.
  other.pid_ = -1;
}

WatchedProgram& WatchedProgram::operator=(WatchedProgram&& other) noexcept {
  if (this != &other) {
    this->~WatchedProgram();
    pid_ = other.pid_;
    error_ = other.error_;
    exitCode_ = other.exitCode_;
    other.pid_ = -1;
  }
  return *this;
}

WatchedProgram::~WatchedProgram() {
  // A pid of -1 must not reach kill, where it would address every process it may signal. Once an
  // exit code is known the child is reaped and its pid may belong to another process.
  if (pid_ <= 0 || exitCode_) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

std::optional<int> WatchedProgram::Poll() {
  // Once known, the code is repeated without another wait; a program that never started gives an
  // empty result.
  if (pid_ <= 0 || exitCode_) return exitCode_;
  int status = 0;
  pid_t done;
  do {
    done = waitpid(pid_, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == pid_) {
    // Death by a signal is reported the way shells do: SIGKILL, 9, gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else if (done < 0) {
    exitCode_ = 128 + SIGKILL;  // no longer ours to wait for
  }
  return exitCode_;
}

WatchedProgram StartWatched(const std::string& path, const std::vector<std::string>& args) {
  WatchedProgram program;
  if (path.empty()) {
    program.error_ = ENOENT;
    return program;
  }
  Argv argv(path, args);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = path.find('/') == std::string::npos
                          ? posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ)
                          : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // posix_spawn returns the error code instead of setting errno.
    program.error_ = spawned;
    return program;
  }
  program.pid_ = pid;
  return program;
}

}  // namespace sys
