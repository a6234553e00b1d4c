// Start-up of the sample client folder to the start menu: the real program, headless, from its
// start until its automation channel reports the start menu shown. Beside it, the floor: a
// program linking only SDL2 that opens the same window and renderer and presents one frame.
// The report ends with both and their ratio, the loading screen's designed wait left out.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchRatio.h"
#include "tests/e2e/ClientHarness.h"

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

// The time is the start menu's; the counters split it: the channel connected (the program's
// first statement), the loading screen shown, the bar at 100 (the loading screen then waits
// 200 ms before it goes).
void BM_StartupToStartMenu(benchmark::State& state) {
  // One folder for every run; nothing listens on the game server port, and none is needed
  // before the start menu.
  e2e::ClientHarness client(7666);
  if (!client.Error().empty()) {
    state.SkipWithError(client.Error().c_str());
    return;
  }
  double connected = 0, loading = 0, full = 0, cpu = 0;
  for (auto _ : state) {
    const double cpuBefore = ChildrenCpuMs();
    const auto start = Clock::now();
    const bool started = client.Start();
    const auto atConnect = Clock::now();
    const bool shownLoading = started && client.WaitForLine("form frmCargando shown").has_value();
    const auto atLoading = Clock::now();
    const bool atFull = shownLoading && client.WaitForLine("percent 100").has_value();
    const auto atHundred = Clock::now();
    const bool shown = atFull && client.WaitForLine("form frmConnect shown").has_value();
    const auto end = Clock::now();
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
}
BENCHMARK(BM_StartupToStartMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One run of the floor program: from the start of the process until it reports its frame
// presented. Negative on failure.
double FloorRunSeconds() {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return -1;
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    dup2(out[1], 1);
    const char* env[] = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                         "SDL_RENDER_DRIVER=software", nullptr};
    char* args[] = {const_cast<char*>(STARTUP_FLOOR_PATH), nullptr};
    execve(args[0], args, const_cast<char**>(env));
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

void BM_StartupFloor(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    const double cpuBefore = ChildrenCpuMs();
    const double seconds = FloorRunSeconds();
    cpu += ChildrenCpuMs() - cpuBefore;
    if (seconds < 0) {
      state.SkipWithError("the floor program did not present its frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void PrintFigures(const benchratio::Reporter& r) {
  const double client = r.Seconds("BM_StartupToStartMenu/iterations:10/manual_time") * 1000;
  const double floor = r.Seconds("BM_StartupFloor/iterations:10/manual_time") * 1000;
  if (client <= 0 || floor <= 0) return;
  std::printf("\nStart-up to the start menu: %.1f ms, %.1f ms without the loading screen's "
              "designed %.0f ms wait\n",
              client, client - kDesignedWaitMs, kDesignedWaitMs);
  std::printf("Floor (SDL2 alone: the same window and renderer, one frame): %.1f ms\n", floor);
  std::printf("Ratio (client without the wait / floor): %.2f\n",
              (client - kDesignedWaitMs) / floor);
}

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, PrintFigures);
}
