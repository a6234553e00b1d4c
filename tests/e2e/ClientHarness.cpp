// The client's harness: kernel registration and the sample client folder, then the client
// program through the program harness.
#include "tests/e2e/ClientHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>

#include "tools/samplegen/SampleClient.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Runs a program with the environment `env` and waits at most the deadline; its exit code.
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

}  // namespace

ClientHarness::ClientHarness(uint16_t serverPort) {
  if (!error_.empty()) return;
  store_ = root_ + "/classes.store";
  const auto env = Environment({{"BRANNOCH_CLASS_STORE", store_}, {"HOME", home_}});
  if (RunAndWait({REGSVR_HELPER_PATH, "register", AVELOTH_MODULE_PATH}, env) != 0) {
    Fail("regsvr-helper register failed");
    return;
  }
  try {
    samplegen::Options options;
    options.serverPort = serverPort;
    samplegen::WriteSampleClient(clientDir_, options);
  } catch (const std::exception& e) {
    Fail(std::string("sample client folder: ") + e.what());
  }
}

bool ClientHarness::Start() {
  return StartProgram(BRANNOCH_PROGRAM_PATH, {{"BRANNOCH_CLASS_STORE", store_}});
}

}  // namespace e2e
