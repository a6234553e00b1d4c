// Starting another program: an argv, never a shell, detached, without waiting for it.
#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/Sys.h"

namespace sys {
namespace {

std::mutex g_mutex;
Spawner& TestSpawner() {
  static Spawner spawner;
  return spawner;
}

void ReportAndExit(int fd, int err) {
  ssize_t ignored = write(fd, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

// Double fork so the program is re-parented and nothing is left to reap; the grandchild tells
// an exec failure through a close-on-exec pipe, which simply closes when the exec succeeds.
bool Spawn(const std::string& path, const std::vector<std::string>& args,
           const std::string& workdir) {
  if (path.empty()) return false;
  // Everything the children need is built before fork: only async-signal-safe calls after it.
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(path);
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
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
    setsid();
    const pid_t grandchild = fork();
    if (grandchild < 0) ReportAndExit(report[1], errno);
    if (grandchild > 0) _exit(0);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0) ReportAndExit(report[1], errno);
    if (devNull != STDIN_FILENO) close(devNull);
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) ReportAndExit(report[1], errno);
    if (searchPath) {
      execvp(argv[0], argv.data());
    } else {
      execv(argv[0], argv.data());
    }
    ReportAndExit(report[1], errno);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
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
    spawner = TestSpawner();
  }
  if (spawner) return spawner(path, args, workdir);
  return Spawn(path, args, workdir);
}

}  // namespace sys
