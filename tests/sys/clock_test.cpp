// The injectable monotonic clock, the tick count built on it and the local wall clock.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

TEST(Clock, TicksFollowTheFakeClock) {
  testsupport::ScopedFakeClock clock;
  EXPECT_EQ(sys::NowMicros(), 0);
  EXPECT_EQ(sys::TickCount(), 86'400'000);
  EXPECT_EQ(sys::HighResCounter(), 0);
  clock.clock().AdvanceMicros(1'999);
  EXPECT_EQ(sys::TickCount(), 86'400'001);
  EXPECT_EQ(sys::HighResCounter(), 1'999);
  // Past the 32-bit range of a Windows tick count: still counting up, no wrap.
  clock.AdvanceMs(int64_t{5'000'000'000});
  EXPECT_EQ(sys::TickCount(), 86'400'000 + 5'000'000'001);
  EXPECT_EQ(sys::NowMicros(), 5'000'000'001'999);
}

TEST(Clock, SleepingAdvancesTheFakeClockInsteadOfWaiting) {
  testsupport::ScopedFakeClock clock;
  sys::SleepMs(7);
  sys::SleepMs(0);
  sys::SleepMs(-3);
  EXPECT_EQ(sys::TickCount(), 86'400'007);
}

TEST(Clock, RealClockComesBackAndIsMonotonic) {
  {
    testsupport::ScopedFakeClock clock;
    clock.AdvanceMs(int64_t{1'000'000'000'000});
  }
  const int64_t a = sys::NowMicros();
  const int64_t b = sys::NowMicros();
  EXPECT_GE(a, 0);
  EXPECT_LT(a, int64_t{1'000'000'000'000});
  EXPECT_LE(a, b);
  EXPECT_GE(sys::TickCount(), sys::kTickOrigin);
}

TEST(Clock, WallClockIsInjectable) {
  testsupport::ScopedFakeClock clock;
  clock.SetWallClock(vb::DateTime{2031, 12, 31, 23, 59, 58});
  const vb::DateTime t = sys::LocalNow();
  EXPECT_EQ(t.year, 2031);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 58);
}

// The real wall clock against date(1) in the same time zone, a few seconds apart at most.
TEST(Clock, RealWallClockIsLocalTime) {
  const std::string out = testsupport::RunCommand("date '+%Y %m %d %H %M %S'");
  const vb::DateTime t = sys::LocalNow();
  std::istringstream in(out);
  struct tm ref {};
  ASSERT_TRUE(in >> ref.tm_year >> ref.tm_mon >> ref.tm_mday >> ref.tm_hour >> ref.tm_min >>
              ref.tm_sec);
  ref.tm_year -= 1900;
  ref.tm_mon -= 1;
  struct tm got {};
  got.tm_year = t.year - 1900;
  got.tm_mon = t.month - 1;
  got.tm_mday = t.day;
  got.tm_hour = t.hour;
  got.tm_min = t.minute;
  got.tm_sec = t.second;
  EXPECT_LE(std::llabs(static_cast<long long>(timegm(&got) - timegm(&ref))), 5) << out;
}

}  // namespace
