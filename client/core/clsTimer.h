// The action timers: ten gates that keep the player from sending actions faster than allowed.
#pragma once

#include <array>
#include <cstdint>

// One gate. Times are sys::TickCount() milliseconds; a StartTick of 0 lies a whole tick origin
// in the past, so a slot never restarted passes its first check at once.
struct TimerSlot {
  int32_t Interval = 0;   // milliseconds
  int64_t Elapsed = 0;    // milliseconds measured at the last check or pause
  int64_t StartTick = 0;  // clock value at the last restart
  bool Running = false;
};

// Slots are numbered 1..10. An index outside that range is ignored: setters do nothing,
// GetInterval gives 0 and Check gives false.
class clsTimer {
 public:
  static constexpr int kFirstSlot = 1;
  static constexpr int kLastSlot = 10;

  void SetInterval(int Index, int32_t Milliseconds);
  int32_t GetInterval(int Index) const;
  // Marks the slot running; its start stays where it was.
  void Start(int Index);
  // Runs a paused slot again with its start moved forward by the time kept at the pause.
  void Continue(int Index);
  // Stops the slot and keeps the time elapsed since its start.
  void Pause(int Index);
  // True when the slot runs and at least Interval - Extra ms passed since its start. With
  // Restart the passing slot starts again now, together with its linked slots: 1 and 6 take
  // 8 and 10 along, 8 takes 1 and 6 (one step only, not transitive).
  bool Check(int Index, bool Restart, int32_t Extra);
  // Starts the slot's interval again now, without its linked slots.
  void Restart(int Index);

 private:
  static bool Valid(int index) { return index >= kFirstSlot && index <= kLastSlot; }
  void Stamp(int index, int64_t now) { slots_[index].StartTick = now; }

  std::array<TimerSlot, kLastSlot + 1> slots_{};  // element 0 unused
};

// The server's interval message: values 1..8 in message order set the ten intervals (each one
// ms longer than the server's value, except slots 2, 5 and 9; slot 9, turning in place, is a
// fixed 120 ms), then slots 1-8, 10 and 9 start. The caller gives slot 5's interval to the
// work-macro timer. Raises VbError 6, changing nothing, when an interval leaves the Long range.
void SetActionIntervals(clsTimer& timers, const std::array<int32_t, 8>& values);

// The one instance, made on first use.
clsTimer& ActionTimers();
// Whether it has been made (and not released since).
bool ActionTimersExists();
// Drops it at shutdown; the next use makes a fresh one.
void ReleaseActionTimers();
