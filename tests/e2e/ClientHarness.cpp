// The client's harness: kernel registration and the sample client folder, then the client
// program through the program harness.
#include "tests/e2e/ClientHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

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

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::optional<std::filesystem::path> FindNoCase(const std::string& root, const std::string& rel) {
  std::filesystem::path at = root;
  std::istringstream parts(rel);
  for (std::string part; std::getline(parts, part, '/');) {
    std::optional<std::filesystem::path> next;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(at, ec)) {
      std::string name = entry.path().filename().string();
      if (std::equal(name.begin(), name.end(), part.begin(), part.end(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        next = entry.path();
    }
    if (!next) return std::nullopt;
    at = *next;
  }
  return at;
}

ui::Rgb24Image CaptureWhen(ClientHarness& client,
                           const std::function<bool(const ui::Rgb24Image&)>& ready) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  ui::Rgb24Image shot;
  do {
    shot = client.Capture();
    if (!shot.Empty() && ready(shot)) break;
    std::this_thread::sleep_for(Millis{50});
  } while (std::chrono::steady_clock::now() < end);
  return shot;
}

}  // namespace e2e
