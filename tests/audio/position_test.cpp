// The position law: angles from the emitter's direction, distance bytes from its gain.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/Position.h"

namespace {

using audio::EmitterShape;
using audio::Placement;
using audio::PlacementFor;

// Expected bytes worked by hand from ref / (ref + 0.785 x (clamp(d, 2, 12.25) - 2)):
// d 3: 2 / 2.785 = 0.7181 -> 255 x 0.2819 = 71.9; d 5: 0.4592 -> 137.9; d 8: 0.2981 -> 179.0;
// d 10: 0.2415 -> 193.4; d 12.25 and beyond: 0.1991 -> 204.2.
TEST(AudioPosition, FollowsTheTableOfDirectionsAndDistances) {
  struct Case {
    double dx, dy;
    int angle, distance;
  };
  for (const Case& c : std::initializer_list<Case>{
           {-3, 0, 270, 72},  // west: left
           {3, 0, 90, 72},    // east: right
           {0, 3, 180, 72},   // south (y grows southward)
           {0, -3, 0, 72},    // north
           {0, 0, 0, 0},      // on the listener: the effect is cleared
           {0, -1, 0, 0},     // within the reference distance: full loudness
           {-2, 0, 270, 0},
           {0, -5, 0, 138},
           {0, -8, 0, 179},
           {0, -10, 0, 193},
           {0, -12.25, 0, 204},
           {0, -40, 0, 204},    // beyond the maximum the gain stops falling
           {3, 4, 143, 138},    // atan2(3, -4) = 143.13 degrees; d = 5
           {-3, -4, 323, 138},  // atan2(-3, 4) = -36.87 -> 323.13
       }) {
    SCOPED_TRACE(testing::Message() << "(" << c.dx << ", " << c.dy << ")");
    const Placement p = PlacementFor(c.dx, c.dy);
    EXPECT_EQ(p.angle, c.angle);
    EXPECT_EQ(p.distance, c.distance);
  }
}

TEST(AudioPosition, ReadsTheEmitterParametersAndFallsBackOnUnusableOnes) {
  // ref 1, rolloff 1, max 100, d 4: gain 1 / (1 + 3) = 0.25 -> 255 x 0.75 = 191.25.
  EXPECT_EQ(PlacementFor(4, 0, EmitterShape{1, 1, 100}).distance, 191);
  // Rolloff 0: no fall at all.
  EXPECT_EQ(PlacementFor(9, 0, EmitterShape{2, 0, 12.25}).distance, 0);
  // A maximum below the reference is the reference: full loudness everywhere.
  EXPECT_EQ(PlacementFor(9, 0, EmitterShape{2, 0.785, 1}).distance, 0);
  // NaN and negative parameters take the defaults: d 5 gives 138 as in the table.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(PlacementFor(5, 0, EmitterShape{nan, -1, nan}).distance, 138);
  // A position that is not a number places nothing.
  EXPECT_EQ(PlacementFor(nan, 1), (Placement{0, 0}));
}

}  // namespace
