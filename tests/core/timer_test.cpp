// Tests of the action timers on the fake clock: gates, restart links, pause, intervals, wrap.
#include "client/core/clsTimer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

// Message values 1..8 chosen distinct so every slot's interval tells where it came from.
// Hand-computed intervals: slot 1 = 900+1, 2 = 250, 3 = 300+1, 4 = 200+1,
// 5 = 250 + round(2.5 -> 2) = 252, 6 = 1400+1, 7 = 700+1, 8 = 500+1, 9 = 120, 10 = 800+1.
constexpr std::array<int32_t, 8> kValues = {900, 700, 1400, 500, 800, 250, 300, 200};

// One step of a scenario: advance the clock, then ask a slot.
struct Step {
  int64_t advanceMs;
  int slot;
  bool restart;
  int32_t extra;
  bool expected;
};

class TimerTest : public ::testing::Test {
 protected:
  void RunSteps(const std::vector<Step>& steps) {
    int64_t at = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      clock_.AdvanceMs(s.advanceMs);
      at += s.advanceMs;
      EXPECT_EQ(timers_.Check(s.slot, s.restart, s.extra), s.expected)
          << "step " << i << " at +" << at << " ms: Check(" << s.slot << ", "
          << (s.restart ? "true" : "false") << ", " << s.extra << ")";
    }
  }

  testsupport::ScopedFakeClock clock_;
  clsTimer timers_;
};

TEST_F(TimerTest, NoSlotPassesBeforeTheIntervalMessage) {
  clock_.AdvanceMs(1'000'000);
  for (int slot = 1; slot <= 10; ++slot) {
    EXPECT_FALSE(timers_.Check(slot, true, 0)) << slot;
    EXPECT_FALSE(timers_.Check(slot, false, 0)) << slot;
  }
  // An interval alone does not start a slot.
  timers_.SetInterval(1, 10);
  EXPECT_FALSE(timers_.Check(1, true, 0));
}

TEST_F(TimerTest, IntervalMessageSetsEveryIntervalAndStartsAllSlots) {
  SetActionIntervals(timers_, kValues);
  const std::array<int32_t, 10> expected = {901, 250, 301, 201, 252, 1401, 701, 501, 120, 801};
  for (int slot = 1; slot <= 10; ++slot) {
    EXPECT_EQ(timers_.GetInterval(slot), expected[slot - 1]) << slot;
    // Never restarted: the start stamp 0 lies a day back, so each passes at once.
    EXPECT_TRUE(timers_.Check(slot, false, 0)) << slot;
  }
}

TEST(TimerIntervals, ValuesFromTheMessage) {
  struct Case {
    std::array<int32_t, 8> values;
    std::array<int32_t, 10> expected;
  };
  // Slot 5 = v6 + v6/100 rounded half to even: 2.5 -> 2, 3.5 -> 4, 0.5 -> 0, 1.5 -> 2.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 1, 1, 1, 120, 1}},
      {{1, 2, 3, 4, 5, 250, 7, 8}, {2, 250, 8, 9, 252, 4, 3, 5, 120, 6}},
      {{1, 2, 3, 4, 5, 350, 7, 8}, {2, 350, 8, 9, 354, 4, 3, 5, 120, 6}},
      {{1, 2, 3, 4, 5, 50, 7, 8}, {2, 50, 8, 9, 50, 4, 3, 5, 120, 6}},
      {{1, 2, 3, 4, 5, 150, 7, 8}, {2, 150, 8, 9, 152, 4, 3, 5, 120, 6}},
      {{1, 2, 3, 4, 5, 1049, 7, 8}, {2, 1049, 8, 9, 1059, 4, 3, 5, 120, 6}},  // 10.49 -> 10
      {{1, 2, 3, 4, 5, -250, 7, 8}, {2, -250, 8, 9, -252, 4, 3, 5, 120, 6}},
      {{32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767},
       {32768, 32767, 32768, 32768, 33095, 32768, 32768, 32768, 120, 32768}},  // 327.67 -> 328
  };
  for (const Case& c : cases) {
    clsTimer timers;
    SetActionIntervals(timers, c.values);
    for (int slot = 1; slot <= 10; ++slot) {
      EXPECT_EQ(timers.GetInterval(slot), c.expected[slot - 1])
          << "slot " << slot << " with v6 = " << c.values[5];
    }
  }
}

TEST(TimerIntervals, OverflowRaisesAndChangesNothing) {
  testsupport::ScopedFakeClock clock;
  clsTimer timers;
  timers.SetInterval(3, 77);
  try {
    SetActionIntervals(timers, {1, 2, 3, 4, 5, 6, 7, INT32_MAX});  // slot 4 = v8 + 1
    FAIL() << "no error raised";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), vb::kErrOverflow);
  }
  EXPECT_EQ(timers.GetInterval(1), 0);
  EXPECT_EQ(timers.GetInterval(3), 77);
  EXPECT_FALSE(timers.Check(1, true, 0));  // not started either
}

TEST_F(TimerTest, RestartOfOneOrSixTakesEightAndTenAlong) {
  SetActionIntervals(timers_, kValues);
  RunSteps({
      {0, 1, true, 0, true},     // first attack passes at once; restarts 1, 8 and 10
      {0, 1, false, 0, false},   // slot 1 needs 901 again
      {0, 8, false, 0, false},   // 8 was restarted with 1
      {0, 10, false, 0, false},  // 10 too
      {0, 6, false, 0, true},    // 6 and 7 were not
      {0, 7, false, 0, true},
      {500, 8, false, 0, false},  // slot 8: 501
      {1, 8, false, 0, true},
      {299, 10, false, 0, false},  // slot 10: 801
      {1, 10, false, 0, true},
      {99, 1, false, 0, false},  // slot 1: 901
      {1, 1, false, 0, true},
      {0, 6, true, 0, true},    // a spell: restarts 6, 8 and 10, not 1
      {0, 1, false, 0, true},   // 1 untouched
      {0, 8, false, 0, false},  // 8 needs its full 501 again
      {0, 10, false, 0, false},
      {1400, 6, false, 0, false},  // slot 6: 1401
      {1, 6, false, 0, true},
  });
}

TEST_F(TimerTest, RestartOfEightTakesOneAndSixButNotTen) {
  SetActionIntervals(timers_, kValues);
  RunSteps({
      {0, 8, true, 0, true},    // restarts 8, 1 and 6
      {0, 1, false, 0, false},  // 1 and 6 need their full intervals
      {0, 6, false, 0, false},
      {0, 10, false, 0, true},  // not transitive: 1's link to 10 is not followed
      {0, 7, false, 0, true},
      {900, 1, false, 0, false},
      {1, 1, false, 0, true},
  });
}

TEST_F(TimerTest, CheckWithoutRestartNeverMovesTheStart) {
  SetActionIntervals(timers_, kValues);
  RunSteps({
      {0, 3, true, 0, true},      // item use: slot 3, 301 ms; restarts only itself
      {0, 4, false, 0, true},     // the other item slot is separate
      {300, 3, false, 0, false},  // the failing check does not restart either
      {1, 3, false, 0, true},
      {0, 3, false, 0, true},  // asked again without restart: still passes
      {500, 3, false, 0, true},
      {0, 3, true, 0, true},  // so the restarting check still passes
      {0, 3, false, 0, false},
      {301, 3, false, 0, true},
  });
}

TEST_F(TimerTest, TurningGateIs120Ms) {
  SetActionIntervals(timers_, kValues);
  RunSteps({
      {0, 9, true, 0, true},
      {119, 9, true, 0, false},  // a second turn 119 ms later is refused
      {1, 9, true, 0, true},     // and passes at 120 ms, measured from the first turn
      {60, 9, true, 0, false},
      {60, 9, true, 0, true},
  });
}

TEST_F(TimerTest, ExtraLetsACheckPassEarly) {
  SetActionIntervals(timers_, kValues);
  RunSteps({
      {0, 1, true, 0, true},
      {850, 1, false, 50, false},  // 850 < 901 - 50
      {1, 1, false, 0, false},     // 851 without extra: too early
      {0, 1, false, 49, false},
      {0, 1, false, 50, true},  // exactly 50 ms early
      {0, 1, true, 50, true},   // a passing check with extra restarts as usual
      {0, 1, false, 50, false},
  });
}

TEST_F(TimerTest, PauseKeepsTheElapsedTimeAndContinueResumesIt) {
  timers_.SetInterval(3, 1000);
  timers_.Start(3);
  RunSteps({{0, 3, true, 0, true}});
  clock_.AdvanceMs(400);
  timers_.Pause(3);
  RunSteps({
      {0, 3, false, 0, false},     // paused: never passes
      {5000, 3, false, 0, false},  // however long it waits
  });
  timers_.Continue(3);
  RunSteps({
      {0, 3, false, 0, false},    // 400 kept
      {599, 3, false, 0, false},  // 999
      {1, 3, false, 0, true},     // 1000 of running time
  });
}

TEST_F(TimerTest, RestartRestartsOneSlotAlone) {
  SetActionIntervals(timers_, kValues);
  timers_.Restart(1);
  RunSteps({
      {0, 1, false, 0, false},
      {0, 8, false, 0, true},  // no links followed
      {0, 10, false, 0, true},
      {0, 6, false, 0, true},
      {901, 1, false, 0, true},
  });
  // Restart does not start a slot that was never started.
  clsTimer fresh;
  fresh.SetInterval(2, 5);
  fresh.Restart(2);
  clock_.AdvanceMs(100);
  EXPECT_FALSE(fresh.Check(2, false, 0));
}

TEST_F(TimerTest, IndexOutsideOneToTenIsIgnored) {
  SetActionIntervals(timers_, kValues);
  for (int index : {-1, 0, 11, 1000}) {
    timers_.SetInterval(index, 5);
    timers_.Start(index);
    timers_.Pause(index);
    timers_.Continue(index);
    timers_.Restart(index);
    EXPECT_EQ(timers_.GetInterval(index), 0) << index;
    EXPECT_FALSE(timers_.Check(index, true, 0)) << index;
    EXPECT_FALSE(timers_.Check(index, false, 1'000'000)) << index;
  }
  // The neighbours kept their intervals and gates.
  EXPECT_EQ(timers_.GetInterval(1), 901);
  EXPECT_EQ(timers_.GetInterval(10), 801);
  EXPECT_TRUE(timers_.Check(1, false, 0));
  EXPECT_TRUE(timers_.Check(10, false, 0));
}

// Walks the clock so the next tick reading is `tick`.
void AdvanceToTick(testsupport::ScopedFakeClock& clock, int64_t tick) {
  ASSERT_LT(sys::TickCount(), tick);
  clock.AdvanceMs(tick - sys::TickCount());
  ASSERT_EQ(sys::TickCount(), tick);
}

TEST_F(TimerTest, GatesOpenOnTimeWhereA32BitTickCountWouldWrap) {
  SetActionIntervals(timers_, kValues);
  for (int64_t wrap : {int64_t{1} << 31, int64_t{1} << 32}) {
    SCOPED_TRACE("wrap at " + std::to_string(wrap));
    AdvanceToTick(clock_, wrap - 60);
    // On the first pass slots 9 and 2 were never restarted; on the second their last restart
    // lies about 2^31 ms back. Either way they pass at once.
    RunSteps({
        {0, 9, true, 0, true},      // wrap - 60
        {0, 2, true, 0, true},      // wrap - 60
        {119, 9, true, 0, false},   // wrap + 59: a turn 119 ms later, across the wrap
        {1, 9, true, 0, true},      // wrap + 60
        {0, 1, true, 0, true},      // wrap + 60
        {129, 2, false, 0, false},  // wrap + 189: slot 2 at 249 of 250
        {1, 2, false, 0, true},     // wrap + 190
        {770, 1, false, 0, false},  // wrap + 960: slot 1 at 900 of 901
        {1, 1, false, 0, true},     // wrap + 961
    });
  }
  // A slot never restarted still counts as long ago after that much run time.
  clsTimer fresh;
  fresh.SetInterval(4, 500);
  fresh.Start(4);
  EXPECT_TRUE(fresh.Check(4, false, 0));
}

TEST(TimerInstance, MadeOnFirstUseAndReleasedAtShutdown) {
  testsupport::ScopedFakeClock clock;
  ReleaseActionTimers();
  EXPECT_FALSE(ActionTimersExists());
  // Before the interval message the instance made by the first check refuses everything.
  EXPECT_FALSE(ActionTimers().Check(1, true, 0));
  EXPECT_TRUE(ActionTimersExists());
  SetActionIntervals(ActionTimers(), kValues);
  EXPECT_EQ(&ActionTimers(), &ActionTimers());
  EXPECT_EQ(ActionTimers().GetInterval(9), 120);
  EXPECT_TRUE(ActionTimers().Check(9, true, 0));
  ReleaseActionTimers();
  EXPECT_FALSE(ActionTimersExists());
  EXPECT_EQ(ActionTimers().GetInterval(9), 0);  // a fresh instance
  EXPECT_FALSE(ActionTimers().Check(9, true, 0));
  ReleaseActionTimers();
}

}  // namespace
