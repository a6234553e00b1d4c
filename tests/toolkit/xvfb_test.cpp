// One real window: Xvfb on a free display, the toolkit's window opened with the x11 driver and
// the accelerated renderer in a child process, and the capture of a known picture checked.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/ToolkitFixture.h"

extern char** environ;

namespace toolkit_test {
namespace {

// Set in the child's environment: the test program then runs the window check and exits.
constexpr const char* kChildVariable = "BRANNOCH_TOOLKIT_XVFB_CHILD";

class Quarters : public ui::Form {
 public:
  Quarters() : Form("Quarters") {
    Move(0, 0, 800, 600);
    SetBackColor(ui::ToColorLong(ui::Rgb(0, 0, 255)));
    // Yellow top-left quarter: a flipped or mirrored read shows.
    ui::Rgba32Image img(400, 300, 0xFFFFFF00u);
    SetPicture(ui::Picture::FromImage(img, ui::Picture::Kind::Bitmap, "quarter"));
  }
};

// Exit codes of the child, for the parent's message.
enum ChildResult { kPassed = 0, kNoInit = 10, kNotAccelerated, kWrongDriver, kNotShown, kPixels };

int RunWindowCheck() {
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) {
    std::fprintf(stderr, "Init: %s\n", SDL_GetError());
    return kNoInit;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return kWrongDriver;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(app.Renderer(), &info);
  std::fprintf(stderr, "renderer: %s\n", info.name);
  if (!(info.flags & SDL_RENDERER_ACCELERATED)) return kNotAccelerated;
  ui::Forms::Get<Quarters>().Show();
  ui::DoEvents();  // a real present into the window
  if (!(SDL_GetWindowFlags(app.Window()) & SDL_WINDOW_SHOWN)) return kNotShown;
  const ui::Rgb24Image shot = app.Capture({0, 0, 800, 600});
  using C = ui::Rgb24Image::Rgb;
  const bool right =
      shot.Width() == 800 && shot.Height() == 600 && shot.Pixel(10, 10) == C{255, 255, 0} &&
      shot.Pixel(399, 299) == C{255, 255, 0} && shot.Pixel(400, 10) == C{0, 0, 255} &&
      shot.Pixel(10, 300) == C{0, 0, 255} && shot.Pixel(799, 599) == C{0, 0, 255};
  app.Shutdown();
  return right ? kPassed : kPixels;
}

// The child runs before the test framework, and never returns into it.
const bool kChild = [] {
  if (std::getenv(kChildVariable) != nullptr) _exit(RunWindowCheck());
  return false;
}();

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  return static_cast<int>(std::max<int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

// Waits for a child until the deadline; -1 when it is still running.
int WaitFor(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0 || MsLeft(deadline) == 0) return -1;
    poll(nullptr, 0, 20);  // a process deadline, not a timed assertion
  }
}

// An X server the test started, stopped when the test ends.
struct XServer {
  pid_t pid = -1;
  ~XServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      if (WaitFor(pid, Clock::now() + std::chrono::seconds(3)) < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  }
};

TEST(XvfbWindowTest, RealWindowWithTheAcceleratedRendererCapturesTheForm) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  const std::string xvfb = FindInPath("Xvfb");
  ASSERT_FALSE(xvfb.empty()) << "Xvfb is not installed (Debian package xvfb)";

  // Xvfb picks a free display itself and writes its number to the pipe.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                   "0",    "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  XServer server;
  const int spawned =
      posix_spawn(&server.pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ASSERT_EQ(spawned, 0) << std::strerror(spawned);
  std::string display;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, MsLeft(deadline)) <= 0) break;
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    display += c;
  }
  close(fds[0]);
  ASSERT_FALSE(display.empty()) << "Xvfb did not report a display";

  // The same test program as the child, on that display with the x11 driver.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=:" + display);
  env.push_back("SDL_VIDEODRIVER=x11");
  env.push_back(std::string(kChildVariable) + "=1");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::vector<char*> childArgv = {self.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, childArgv.data(), envp.data()), 0);
  const int result = WaitFor(child, deadline);
  if (result < 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FAIL() << "the window check did not finish within 20 s";
  }
  const char* meaning = result == kNoInit           ? "the window did not open"
                        : result == kNotAccelerated ? "the renderer is not accelerated"
                        : result == kWrongDriver    ? "the x11 driver was not used"
                        : result == kNotShown       ? "the window was not shown"
                        : result == kPixels         ? "the capture's pixels are wrong"
                                                    : "the child failed";
  EXPECT_EQ(result, kPassed) << meaning;
}

}  // namespace
}  // namespace toolkit_test
