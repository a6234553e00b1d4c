// Start-up of the sample client folder to the start menu: the real program from its start until
// its automation channel reports the start menu shown, headless and on a real window on a
// virtual display (Xvfb, with the renderer the client picks there itself). Beside each, the
// floor: a program linking only SDL2 that opens the same window and renderer and presents one
// frame. The report ends with both and their ratio, the loading screen's designed wait left out.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/Xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;

// The loading screen stays 200 ms after its bar reaches 100: designed, and kept.
constexpr double kDesignedWaitMs = 200;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Processor time (user and system) of the children waited for so far. On a busy machine the
// wall-clock figures wait for processors; this one does not.
double ChildrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Threads of a running process (0 when its task list cannot be read).
int ThreadCount(pid_t pid) {
  DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (tasks == nullptr) return 0;
  int n = 0;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] != '.') ++n;
  }
  closedir(tasks);
  return n;
}

// The time is the start menu's; the counters split it: the channel connected (the program's
// first statement), the loading screen shown, the bar at 100 (the loading screen then waits
// 200 ms before it goes); `threads` counts the program's threads at the start menu.
void StartupToStartMenu(benchmark::State& state, const std::map<std::string, std::string>& env) {
  // One folder for every run; nothing listens on the game server port, and none is needed
  // before the start menu.
  e2e::ClientHarness client(7666);
  if (!client.Error().empty()) {
    state.SkipWithError(client.Error().c_str());
    return;
  }
  double connected = 0, loading = 0, full = 0, cpu = 0, threads = 0;
  for (auto _ : state) {
    const double cpuBefore = ChildrenCpuMs();
    const auto start = Clock::now();
    const bool started = client.Start(env);
    const auto atConnect = Clock::now();
    const bool shownLoading = started && client.WaitForLine("form frmCargando shown").has_value();
    const auto atLoading = Clock::now();
    const bool atFull = shownLoading && client.WaitForLine("percent 100").has_value();
    const auto atHundred = Clock::now();
    const bool shown = atFull && client.WaitForLine("form frmConnect shown").has_value();
    const auto end = Clock::now();
    if (shown) threads += ThreadCount(client.Pid());
    client.Stop();
    cpu += ChildrenCpuMs() - cpuBefore;
    if (!shown) {
      state.SkipWithError(started ? "the start menu did not show" : client.Error().c_str());
      return;
    }
    connected += Ms(atConnect - start);
    loading += Ms(atLoading - start);
    full += Ms(atHundred - start);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["connected_ms"] = connected / n;
  state.counters["loading_shown_ms"] = loading / n;
  state.counters["bar_100_ms"] = full / n;
  state.counters["cpu_ms"] = cpu / n;
  state.counters["threads"] = threads / n;
}

void BM_StartupToStartMenu(benchmark::State& state) {
  StartupToStartMenu(state, {});
}
BENCHMARK(BM_StartupToStartMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A real window on a virtual display: the renderer the client picks there itself is part of
// its start.
void BM_StartupOnDisplay(benchmark::State& state) {
  const testsupport::Xvfb display;
  if (display.Display().empty()) {
    state.SkipWithError(display.Error().c_str());
    return;
  }
  StartupToStartMenu(
      state,
      {{"DISPLAY", display.Display()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_RENDER_DRIVER", ""}});
}
BENCHMARK(BM_StartupOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One run of the floor program with `env`: from the start of the process until it reports its
// frame presented. Negative on failure.
double FloorRunSeconds(const std::vector<std::string>& env) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    dup2(out[1], 1);
    std::vector<char*> vars;
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    char* args[] = {const_cast<char*>(STARTUP_FLOOR_PATH), nullptr};
    execve(args[0], args, vars.data());
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buffer[64];
  double seconds = -1;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 10'000) != 1) break;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, static_cast<size_t>(n));
    if (said.find("presented\n") != std::string::npos) {
      seconds = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return seconds;
}

void StartupFloor(benchmark::State& state, const std::vector<std::string>& env) {
  double cpu = 0;
  for (auto _ : state) {
    const double cpuBefore = ChildrenCpuMs();
    const double seconds = FloorRunSeconds(env);
    cpu += ChildrenCpuMs() - cpuBefore;
    if (seconds < 0) {
      state.SkipWithError("the floor program did not present its frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_StartupFloor(benchmark::State& state) {
  StartupFloor(state,
               {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"});
}
BENCHMARK(BM_StartupFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// On the virtual display the client draws with SDL's software renderer straight into the
// window's surface; so does the floor there.
void BM_StartupFloorOnDisplay(benchmark::State& state) {
  const testsupport::Xvfb display;
  if (display.Display().empty()) {
    state.SkipWithError(display.Error().c_str());
    return;
  }
  StartupFloor(state,
               {"DISPLAY=" + display.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"});
}
BENCHMARK(BM_StartupFloorOnDisplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void PrintPair(const benchratio::Reporter& r, const char* where, const std::string& clientRun,
               const std::string& floorRun) {
  const double client = r.Seconds(clientRun + "/iterations:10/manual_time") * 1000;
  const double floor = r.Seconds(floorRun + "/iterations:10/manual_time") * 1000;
  if (client <= 0 || floor <= 0) return;
  std::printf(
      "\nStart-up to the start menu, %s: %.1f ms, %.1f ms without the loading screen's "
      "designed %.0f ms wait\n",
      where, client, client - kDesignedWaitMs, kDesignedWaitMs);
  std::printf("Floor (SDL2 alone: the same window and renderer, one frame): %.1f ms\n", floor);
  std::printf("Ratio (client without the wait / floor): %.2f\n",
              (client - kDesignedWaitMs) / floor);
}

void PrintFigures(const benchratio::Reporter& r) {
  PrintPair(r, "headless", "BM_StartupToStartMenu", "BM_StartupFloor");
  PrintPair(r, "on a virtual display", "BM_StartupOnDisplay", "BM_StartupFloorOnDisplay");
}

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, PrintFigures);
}
