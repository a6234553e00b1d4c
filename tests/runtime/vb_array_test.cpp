// VbArray and VbArray2: bounds, ReDim, Preserve, Erase.
#include <gtest/gtest.h>

#include "tests/support/Seams.h"

#include "platform/runtime/VbArray.h"

namespace {

// Takes the one- and two-dimensional arrays through sizing, access, resizing and erasing, and
// expects error 9 from the calls that must fail, as reported by RaisedError. Each test builds its
// own arrays. The resize test is a single sequence, so its steps rely on the bounds and values
// left by the ones before.
TEST(VbArray, BoundsAndIndexing) {
  VbArray<int> a(1, 3);
  EXPECT_EQ(a.LBound(), 1);
  EXPECT_EQ(a.UBound(), 3);
  a(1) = 10;
  a(3) = 30;
  EXPECT_EQ(a(1), 10);
  EXPECT_EQ(testsupport::RaisedError([&] { a(0); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { a(4); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { a(-1); }), 9);
  const VbArray<int>& c = a;
  EXPECT_EQ(testsupport::RaisedError([&] { c(4); }), 9);
}

TEST(VbArray, NeverSized) {
  VbArray<int> a;
  EXPECT_FALSE(a.IsSized());
  EXPECT_EQ(testsupport::RaisedError([&] { a.UBound(); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { a.LBound(); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { a(0); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { a.ReDimPreserve(3); }), 9);
  // Count answers 0 without bounds, where UBound and LBound raise.
  EXPECT_EQ(a.Count(), 0);
}

TEST(VbArray, ReDimClearsPreserveKeepsEraseUnsizes) {
  VbArray<int> a(0, 2);
  a(0) = 1;
  a(2) = 3;
  // Only the upper bound is given; the lower stays 0, and the new element 4 starts at zero.
  a.ReDimPreserve(4);
  EXPECT_EQ(a(0), 1);
  EXPECT_EQ(a(2), 3);
  EXPECT_EQ(a(4), 0);
  EXPECT_EQ(a.UBound(), 4);
  a.ReDim(1, 2);
  EXPECT_EQ(a(1), 0);
  EXPECT_EQ(testsupport::RaisedError([&] { a(0); }), 9);
  // An upper bound one below the lower means no elements; 5 to 2 further down is refused.
  a.ReDim(1, 0);  // sized but empty
  EXPECT_TRUE(a.IsSized());
  EXPECT_EQ(a.UBound(), 0);
  EXPECT_EQ(testsupport::RaisedError([&] { a(1); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { a.ReDim(5, 2); }), 9);
  a.Erase();
  EXPECT_EQ(testsupport::RaisedError([&] { a.UBound(); }), 9);
}

TEST(VbArray2, MapCells) {
  VbArray2<int> m(1, 100, 1, 100);
  m(1, 1) = 5;
  m(100, 100) = 7;
  m(1, 100) = 8;
  EXPECT_EQ(m(1, 1), 5);
  EXPECT_EQ(m(100, 100), 7);
  EXPECT_EQ(m(1, 100), 8);
  // Laid out row by row, (1,100) and (2,1) would be neighbours at offsets 99 and 100, so a wrong
  // row width would show here.
  EXPECT_EQ(m(2, 1), 0);
  EXPECT_EQ(m.UBound(1), 100);
  EXPECT_EQ(m.LBound(2), 1);
  EXPECT_EQ(testsupport::RaisedError([&] { m(0, 1); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { m(1, 101); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { m.UBound(3); }), 9);
  VbArray2<int> n;
  EXPECT_EQ(testsupport::RaisedError([&] { n.UBound(1); }), 9);
}

}  // namespace
