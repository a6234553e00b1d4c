// The client standing still in the world on a virtual display: the real program on the sample
// client folder (whose settings limit the frame rate), logged in to the demo server, touched by
// nothing, the processor time of the whole process (every thread) measured second by second
// from the kernel's own count. Beside it, the floor: a program linking only SDL2 that presents
// a whole 800 x 600 picture as often on the same display, measured the same way. The report
// ends with both as shares of one core, the goal and their ratio.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "bench/BenchRatio.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/e2e/DemoThread.h"
#include "tests/support/Xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

// Standing still, the client may use at most this share of one core.
constexpr double kGoalShare = 0.25;
// Each iteration: one second of the program's life.
constexpr auto kWindow = std::chrono::seconds(1);

// Processor time of a whole process so far, in seconds: every thread it runs and every thread
// that has ended, which a renderer's worker threads are. The kernel's process clock counts it in
// nanoseconds; /proc/<pid>/stat keeps the same sum in clock ticks where the clock is refused.
std::optional<double> CpuSeconds(pid_t pid) {
  clockid_t clock{};
  timespec now{};
  if (clock_getcpuclockid(pid, &clock) == 0 && clock_gettime(clock, &now) == 0) {
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Measures `pid` for the benchmark's iterations: each one's time is the processor time spent in
// one second of wall time, so the figure is the share of one core.
void MeasureShare(benchmark::State& state, pid_t pid) {
  for (auto _ : state) {
    const auto before = CpuSeconds(pid);
    std::this_thread::sleep_for(kWindow);
    const auto after = CpuSeconds(pid);
    if (!before || !after) {
      state.SkipWithError("the program's processor time could not be read");
      return;
    }
    state.SetIterationTime(*after - *before);
  }
}

void BM_StandingStillInTheWorld(benchmark::State& state) {
  const testsupport::Xvfb display;
  if (display.Display().empty()) {
    state.SkipWithError(display.Error().c_str());
    return;
  }
  e2e::DemoThread demo;
  e2e::ClientHarness client(demo.port());
  // A real window on the virtual display, with the renderer the client picks there itself, or
  // the one SDL_RENDER_DRIVER names in the benchmark's own environment (OpenGL on the
  // processor, say, to see what its threads cost).
  const char* named = std::getenv("SDL_RENDER_DRIVER");
  if (!client.Error().empty() ||
      !client.Start({{"DISPLAY", display.Display()},
                     {"SDL_VIDEODRIVER", "x11"},
                     {"SDL_RENDER_DRIVER", named != nullptr ? named : ""}})) {
    state.SkipWithError(client.Error().c_str());
    return;
  }
  if (!client.WaitForLine("form frmConnect shown") || !client.TypeLogin() ||
      !client.WaitForLine("form frmMain shown")) {
    state.SkipWithError("the client did not reach the world");
    return;
  }
  // The welcome lines and the first frames go by before the measure.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  MeasureShare(state, client.Pid());
  state.counters["fps"] = std::stod("0" + client.Text("frmMain.lblFPS"));
}
BENCHMARK(BM_StandingStillInTheWorld)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_IdleFloor(benchmark::State& state) {
  const testsupport::Xvfb display;
  if (display.Display().empty()) {
    state.SkipWithError(display.Error().c_str());
    return;
  }
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    state.SkipWithError("pipe failed");
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    const std::string displayVar = "DISPLAY=" + display.Display();
    const char* env[] = {displayVar.c_str(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                         nullptr};
    char* args[] = {const_cast<char*>(IDLE_FLOOR_PATH), nullptr};
    execve(args[0], args, const_cast<char**>(env));
    _exit(127);
  }
  close(out[1]);
  char said[16] = {};
  pollfd p{out[0], POLLIN, 0};
  const bool ready = child > 0 && poll(&p, 1, 10'000) == 1 && read(out[0], said, 5) == 5;
  close(out[0]);
  if (ready) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    MeasureShare(state, child);
  } else {
    state.SkipWithError("the floor program did not present its first frame");
  }
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}
BENCHMARK(BM_IdleFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void PrintFigures(const benchratio::Reporter& r) {
  const double client = r.Seconds("BM_StandingStillInTheWorld/iterations:5/manual_time");
  const double floor = r.Seconds("BM_IdleFloor/iterations:5/manual_time");
  if (client < 0 || floor <= 0) return;
  std::printf("\nStanding still in the world: %.1f per cent of one core (goal: at most %.0f)\n",
              client * 100, kGoalShare * 100);
  std::printf(
      "Floor (SDL2 alone: an 800 x 600 picture presented as often, same display): %.1f "
      "per cent\n",
      floor * 100);
  std::printf("Ratio (client / floor): %.2f\n", client / floor);
}

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, PrintFigures);
}
