// The one monotonic, process-relative clock (replaceable in tests) and the local wall clock.
#include <time.h>

#include <atomic>
#include <thread>
#include <chrono>
#include <functional>
#include <mutex>

#include "platform/sys/Sys.h"

namespace sys {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The local static is set by whichever call comes first, so an initializer elsewhere that reads
// the clock early still gets a valid origin.
SteadyClock::time_point ProcessStart() {
  static const SteadyClock::time_point start = SteadyClock::now();
  return start;
}
// Fixes the origin while the program loads rather than at the first reading.
[[maybe_unused]] const SteadyClock::time_point kStartAtLoad = ProcessStart();

// Not owned: whoever installs a fake keeps it alive until another pointer or null is stored.
std::atomic<FakeClock*> g_fakeClock{nullptr};

std::mutex g_wallMutex;
std::function<vb::DateTime()>& WallClock() {
  static std::function<vb::DateTime()> clock;
  return clock;
}

}  // namespace

void SleepMs(int64_t ms) {
  if (ms <= 0) return;
  if (FakeClock* fake = g_fakeClock.load()) {
    // Under a fake clock sleeping only moves its time forward and returns without blocking.
    fake->AdvanceMs(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetClockForTests(FakeClock* clock) {
  g_fakeClock.store(clock);
}

int64_t NowMicros() {
  if (FakeClock* fake = g_fakeClock.load()) return fake->micros;
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - ProcessStart())
      .count();
}

int64_t TickCount() {
  // Whole milliseconds, rounded down: 2500 microseconds add 2 to the origin.
  return kTickOrigin + NowMicros() / 1000;
}

int64_t HighResCounter() {
  return NowMicros();
}

void TimeBeginPeriod(int) {}
void TimeEndPeriod(int) {}

vb::DateTime LocalNow() {
  {
    std::lock_guard<std::mutex> lock(g_wallMutex);
    // The replacement runs with the mutex held, so it must not call LocalNow or
    // SetWallClockForTests itself.
    if (WallClock()) return WallClock()();
  }
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // struct tm counts years from 1900 and months from 0, hence the two corrections.
  return vb::DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
}

void SetWallClockForTests(std::function<vb::DateTime()> clock) {
  std::lock_guard<std::mutex> lock(g_wallMutex);
  WallClock() = std::move(clock);
}

}  // namespace sys
