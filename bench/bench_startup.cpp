// Start-up of the sample client folder to the start menu: the real program, headless, from its
// start until its automation channel reports the start menu shown.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/e2e/ClientHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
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
  double connected = 0, loading = 0, full = 0;
  for (auto _ : state) {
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
}
BENCHMARK(BM_StartupToStartMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
