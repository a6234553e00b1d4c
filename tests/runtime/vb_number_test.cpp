// Rounding, integer division, checked narrowing, Val and StrictWhole.
#include <gtest/gtest.h>

#include "tests/support/Seams.h"

#include <cmath>
#include <limits>

#include "platform/runtime/Vb.h"

namespace {

// Covers how numbers and text become whole numbers or narrower types, and which error comes back
// when they cannot. Rounding to even comes first because the narrowing calls and IntDiv show the
// same rule at their limits. Through RaisedError the tests tell three failures apart: 6 for a
// value out of range, 11 for division by zero and 13 for text that is not a number. Val differs
// from the strict text conversions in reading what it can and giving 0 for the rest.
TEST(VbNumber, RoundHalfEven) {
  // A tie goes to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. Near 1e15 doubles are 0.125
  // apart, so that half is exact and a true tie. Comparison treats -0.0 and 0 as equal, so the
  // sign of a zero is not tested.
  const std::pair<double, double> table[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},     {3.5, 4},   {-0.5, 0},   {-1.5, -2},
      {-2.5, -2}, {2.4, 2},   {2.6, 3},     {-2.6, -3}, {0, 0},      {1e15 + 0.5, 1e15},
      {7, 7},     {-7, -7},   {0.49999, 0}, {32767.5, 32768},
  };
  for (auto [in, out] : table) EXPECT_EQ(vb::RoundHalfEven(in), out) << in;
}

TEST(VbNumber, NarrowingFromDouble) {
  EXPECT_EQ(vb::CByte(255.0), 255);
  // The range applies to the rounded value: 254.5 becomes 254 and fits, while 255.5 becomes 256
  // and does not.
  EXPECT_EQ(vb::CByte(254.5), 254);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(255.5); }), 6);
  // Rounds to zero and fits, whereas -0.6 rounds to -1 and raises.
  EXPECT_EQ(vb::CByte(-0.5), 0);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(-0.6); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(-1.0); }), 6);
  EXPECT_EQ(vb::CInt(32767.0), 32767);
  EXPECT_EQ(vb::CInt(32766.5), 32766);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(32767.5); }), 6);
  // The tie goes to -32768, which is even and the lowest value that fits; at the upper end 32767.5
  // goes to 32768 and overflows.
  EXPECT_EQ(vb::CInt(-32768.5), -32768);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(-32768.6); }), 6);
  EXPECT_EQ(vb::CInt(2.5), 2);
  EXPECT_EQ(vb::CInt(3.5), 4);
  EXPECT_EQ(vb::CLng(2147483647.0), 2147483647);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(2147483647.5); }), 6);
  EXPECT_EQ(vb::CLng(-2147483648.5), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(-2147483649.0); }), 6);
  // NaN compares false with both limits, so a check written as too low or too high would let it
  // through.
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(std::nan("")); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(INFINITY); }), 6);
  EXPECT_EQ(vb::CSng(1.5), 1.5f);
  // A finite double beyond the range of float must raise and not turn into infinity.
  EXPECT_EQ(testsupport::RaisedError([] { vb::CSng(1e300); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CSng(-1e300); }), 6);
}

TEST(VbNumber, NarrowingFromInteger) {
  EXPECT_EQ(vb::CByte(int64_t{255}), 255);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(int64_t{256}); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(int64_t{-1}); }), 6);
  EXPECT_EQ(vb::CInt(int64_t{-32768}), -32768);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(int64_t{32768}); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(int32_t{40000}); }), 6);
  EXPECT_EQ(vb::CLng(int64_t{2147483647}), 2147483647);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(int64_t{2147483648}); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(int64_t{-2147483649}); }), 6);
  EXPECT_EQ(vb::CLng(size_t{70000}), 70000);
  EXPECT_EQ(vb::CInt(uint32_t{5}), 5);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(uint32_t{300}); }), 6);
  // Read as a signed 64-bit value this would be -1, which fits, so the check has to be made on the
  // unsigned value.
  EXPECT_EQ(testsupport::RaisedError([] { vb::CLng(UINT64_MAX); }), 6);
  // 16-bit arithmetic done in int64_t, then narrowed.
  const int16_t a = 30000, b = 30000;
  // The sum 60000 reaches CInt whole and raises; cut to 16 bits first it would pass as -5536.
  EXPECT_EQ(testsupport::RaisedError([&] { vb::CInt(int64_t{a} + b); }), 6);
}

TEST(VbNumber, NarrowingFromText) {
  EXPECT_EQ(vb::CInt(std::string("12")), 12);
  EXPECT_EQ(vb::CInt(std::string("  -12  ")), -12);
  EXPECT_EQ(vb::CInt(std::string("+7")), 7);
  // Text goes through the same rounding as a double, so 2.5 gives 2.
  EXPECT_EQ(vb::CInt(std::string("2.5")), 2);
  EXPECT_EQ(vb::CInt(std::string("1.5e1")), 15);
  EXPECT_EQ(vb::CInt(std::string("1E2")), 100);
  EXPECT_EQ(vb::CInt(std::string(".5")), 0);
  EXPECT_EQ(vb::CInt(std::string("3.")), 3);
  // Malformed text raises 13, while well-formed text whose value does not fit, such as 40000
  // below, raises 6.
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("12abc")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("   ")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("-")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string(".")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("1.2.3")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("1e")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("1 2")); }), 13);
  // The comma that CStr writes as decimal separator is not accepted on reading.
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("1,5")); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CInt(std::string("40000")); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CByte(std::string("256")); }), 6);
  EXPECT_EQ(vb::CByte(std::string("255")), 255);
  EXPECT_EQ(vb::CLng(std::string("-2147483648")), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(vb::CDbl(std::string("0.25")), 0.25);
  // Too small a value becomes zero without an error; too large a one raises 6.
  EXPECT_EQ(vb::CDbl(std::string("1e-400")), 0.0);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CDbl(std::string("1e400")); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::CDbl(std::string("x")); }), 13);
  EXPECT_EQ(vb::CSng(std::string("0.5")), 0.5f);
}

TEST(VbNumber, IntDiv) {
  EXPECT_EQ(vb::IntDiv(7, 2), 3);
  // The quotient -3.5 is cut toward zero to -3, not floored to -4.
  EXPECT_EQ(vb::IntDiv(-7, 2), -3);
  EXPECT_EQ(vb::IntDiv(7, -2), -3);
  EXPECT_EQ(vb::IntDiv(2.5, 1), 2);     // 2.5 rounds to 2
  EXPECT_EQ(vb::IntDiv(3.5, 1), 4);     // 3.5 rounds to 4
  EXPECT_EQ(vb::IntDiv(10, 2.5), 5);    // 2.5 rounds to 2
  EXPECT_EQ(testsupport::RaisedError([] { vb::IntDiv(5, 0); }), 11);
  // The divisor is rounded before it is tested for zero.
  EXPECT_EQ(testsupport::RaisedError([] { vb::IntDiv(5, 0.4); }), 11);  // rounds to 0
  // The quotient 2147483648 is one above the 32-bit maximum.
  EXPECT_EQ(testsupport::RaisedError([] { vb::IntDiv(-2147483648.0, -1); }), 6);
  // The quotient 1500000000 would fit in 32 bits, so it is the operand that is out of range.
  EXPECT_EQ(testsupport::RaisedError([] { vb::IntDiv(3e9, 2); }), 6);
}

TEST(VbNumber, Val) {
  // Val reads the longest numeric start and ignores blanks even between digits, so "1 2 3" is 123.
  // An exponent without digits is dropped, leaving 1 for "1e+", and D works like E. Hexadecimal
  // FFFF is taken as a signed 16-bit value, hence -1.
  const std::pair<const char*, double> table[] = {
      {"12abc", 12},     {"", 0},           {"abc", 0},       {"  42", 42},
      {"-3.5", -3.5},    {"+2", 2},         {"1e3", 1000},    {"1D2", 100},
      {"1e", 1},         {"1e+", 1},        {"2.5e-1", 0.25}, {".5", 0.5},
      {"-.5x", -0.5},    {"1.2.3", 1.2},    {"\t\r\n7", 7},   {"1 2 3", 123},
      {"1,5", 1},        {"-", 0},          {"--1", 0},       {"&H10", 16},
      {"&HFFFF", -1},    {"&O17", 15},      {"&H", 0},        {"1e-400", 0},
      {"007", 7},        {"3 .5", 3.5},
  };
  for (auto [text, want] : table) EXPECT_EQ(vb::Val(text), want) << '"' << text << '"';
  // Overflow gives infinity here, where CDbl raises 6 for the same text.
  EXPECT_TRUE(std::isinf(vb::Val("1e400")));
}

TEST(VbNumber, StrictWhole) {
  EXPECT_EQ(vb::StrictWhole("12", 0, 100), 12);
  EXPECT_EQ(vb::StrictWhole("  -5 ", -10, 10), -5);
  EXPECT_EQ(vb::StrictWhole("+5", 0, 10), 5);
  // Leading zeros are allowed, and the upper limit itself is accepted.
  EXPECT_EQ(vb::StrictWhole("0010", 0, 10), 10);
  // A decimal point or exponent is refused even when the value is whole, unlike in CInt.
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("1.0", 0, 10); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("1e2", 0, 1000); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("", 0, 10); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("-", 0, 10); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("1 2", 0, 100); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("12abc", 0, 100); }), 13);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("11", 0, 10); }), 6);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("-1", 0, 10); }), 6);
  // More digits than 64 bits can hold still count as a range error, not as malformed text.
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("99999999999999999999999", 0, 10); }), 6);
  // The lowest value has a magnitude one above INT64_MAX, so collecting the digits as a positive
  // int64_t and negating at the end would overflow.
  EXPECT_EQ(vb::StrictWhole("-9223372036854775808", INT64_MIN, INT64_MAX), INT64_MIN);
  EXPECT_EQ(vb::StrictWhole("9223372036854775807", INT64_MIN, INT64_MAX), INT64_MAX);
  EXPECT_EQ(testsupport::RaisedError([] { vb::StrictWhole("9223372036854775808", INT64_MIN, INT64_MAX); }), 6);
}

}  // namespace
