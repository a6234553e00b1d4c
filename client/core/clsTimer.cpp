// The action timers: slot bookkeeping, the interval message's intervals and the one instance.
#include "client/core/clsTimer.h"

#include <optional>

#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"

void clsTimer::SetInterval(int Index, int32_t Milliseconds) {
  if (!Valid(Index)) return;
  slots_[Index].Interval = Milliseconds;
}

int32_t clsTimer::GetInterval(int Index) const {
  if (!Valid(Index)) return 0;
  return slots_[Index].Interval;
}

void clsTimer::Start(int Index) {
  if (!Valid(Index)) return;
  slots_[Index].Running = true;
}

// Dates the start back by the time kept, so the pause does not count: paused 300 ms in and
// continued at tick 10000, the start becomes 9700 and the next Check measures from there.
void clsTimer::Continue(int Index) {
  if (!Valid(Index)) return;
  TimerSlot& slot = slots_[Index];
  slot.Running = true;
  slot.StartTick = sys::TickCount() - slot.Elapsed;
}

void clsTimer::Pause(int Index) {
  if (!Valid(Index)) return;
  TimerSlot& slot = slots_[Index];
  slot.Running = false;
  slot.Elapsed = sys::TickCount() - slot.StartTick;
}

bool clsTimer::Check(int Index, bool Restart, int32_t Extra) {
  if (!Valid(Index)) return false;
  TimerSlot& slot = slots_[Index];
  // A stopped slot leaves before Elapsed is rewritten, which keeps the time stored by Pause for
  // Continue.
  if (!slot.Running) return false;
  // One clock for both the reading and the stamps, in 64 bits: nothing wraps.
  const int64_t now = sys::TickCount();
  slot.Elapsed = now - slot.StartTick;
  // Widened before the subtraction so a large Extra cannot overflow. With Interval 1001 and Extra
  // 50 the slot passes from 951 ms on.
  if (slot.Elapsed < static_cast<int64_t>(slot.Interval) - Extra) return false;
  // Without Restart a pass leaves the start alone, so further checks keep passing until something
  // stamps the slot.
  if (!Restart) return true;
  Stamp(Index, now);
  switch (Index) {
    case 1:
    case 6:
      Stamp(8, now);
      Stamp(10, now);
      break;
    case 8:
      Stamp(1, now);
      Stamp(6, now);
      break;
    default:
      break;
  }
  return true;
}

void clsTimer::Restart(int Index) {
  if (!Valid(Index)) return;
  Stamp(Index, sys::TickCount());
}

void SetActionIntervals(clsTimer& timers, const std::array<int32_t, 8>& values) {
  // Widened to 64 bits so that adding 1 to 2147483647 reaches CLng as 2147483648 and raises there
  // instead of overflowing.
  auto v = [&values](int n) { return static_cast<int64_t>(values[n - 1]); };
  // The slot 5 share is a true division rounded half to even: 250 -> +2, 350 -> +4, 50 -> +0.
  const int64_t workShare = static_cast<int64_t>(vb::RoundHalfEven(v(6) / 100.0));
  // All narrowed before any is set, so an overflow leaves the timers as they were.
  const std::array<int32_t, clsTimer::kLastSlot + 1> interval = {
      0,
      vb::CLng(v(1) + 1),
      vb::CLng(v(6)),
      vb::CLng(v(7) + 1),
      vb::CLng(v(8) + 1),
      vb::CLng(v(6) + workShare),
      vb::CLng(v(3) + 1),
      vb::CLng(v(2) + 1),
      vb::CLng(v(4) + 1),
      120,
      vb::CLng(v(5) + 1),
  };
  for (int slot = clsTimer::kFirstSlot; slot <= clsTimer::kLastSlot; ++slot) {
    timers.SetInterval(slot, interval[slot]);
  }
  // Start leaves StartTick alone, so new intervals apply to the time already running.
  for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 10, 9}) timers.Start(slot);
}

namespace {
std::optional<clsTimer>& Instance() {
  static std::optional<clsTimer> instance;
  return instance;
}
}  // namespace

clsTimer& ActionTimers() {
  std::optional<clsTimer>& instance = Instance();
  if (!instance) instance.emplace();
  return *instance;
}

bool ActionTimersExists() {
  return Instance().has_value();
}

void ReleaseActionTimers() {
  // References obtained from ActionTimers dangle after this. A fresh instance has every slot
  // stopped, so Check refuses until the slots are started again.
  Instance().reset();
}
