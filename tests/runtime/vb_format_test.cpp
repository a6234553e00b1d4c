// CStr, Str, Format and the log's date and time texts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/Vb.h"

namespace {

// Pins the texts produced for numbers, dates and times, with the dot as group separator and the
// comma as decimal separator. Most cases are rows of input and exact expected text, run through
// CStr or Format in a loop. The functions are called directly with no setup, so the tests do not
// depend on order.
TEST(VbFormat, NumberStyleIsFixed) {
  EXPECT_EQ(vb::kGroupSeparator, '.');
  EXPECT_EQ(vb::kDecimalSeparator, ',');
}

TEST(VbFormat, CStrOfIntegers) {
  EXPECT_EQ(vb::CStr(int64_t{0}), "0");
  EXPECT_EQ(vb::CStr(int64_t{-42}), "-42");
  EXPECT_EQ(vb::CStr(int32_t{123456}), "123456");
  EXPECT_EQ(vb::CStr(size_t{7}), "7");
  // This value exceeds the signed 32-bit range, so a conversion through int32_t would print a
  // negative number.
  EXPECT_EQ(vb::CStr(uint32_t{4000000000u}), "4000000000");
  EXPECT_EQ(vb::CStr(int16_t{-3}), "-3");
  EXPECT_EQ(vb::CStr(uint8_t{200}), "200");
  // Str puts a space where the sign of a negative number would stand, zero included; CStr does
  // not.
  EXPECT_EQ(vb::Str(int64_t{5}), " 5");
  EXPECT_EQ(vb::Str(int64_t{0}), " 0");
  EXPECT_EQ(vb::Str(int64_t{-5}), "-5");
}

TEST(VbFormat, CStrOfDouble) {
  // Fifteen significant digits are kept, which hides binary noise: 0.1 + 0.2 prints as 0,3. Plain
  // notation holds up to 999999999999999 and down to 0.0001; 1e15 and 0.00001 switch to an
  // exponent of at least two digits. Negative zero loses its sign.
  const std::pair<double, const char*> table[] = {
      {2.5, "2,5"},
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.25, "-1,25"},
      {0.1, "0,1"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {100, "100"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E+15"},
      {1e16, "1E+16"},
      {1.5e16, "1,5E+16"},
      {-2.5e20, "-2,5E+20"},
      {1234567890123456789.0, "1,23456789012346E+18"},
      {0.0001, "0,0001"},
      {0.00001, "1E-05"},
      {1.5e-7, "1,5E-07"},
      {1e100, "1E+100"},
      {0.1 + 0.2, "0,3"},
  };
  for (auto [v, want] : table) EXPECT_EQ(vb::CStr(v), want) << v;
}

TEST(VbFormat, CStrOfSingle) {
  EXPECT_EQ(vb::CStr(2.5f), "2,5");
  // Singles need their own digit limit of seven: 0.1f widened to double and printed with fifteen
  // digits would read 0,100000001490116.
  EXPECT_EQ(vb::CStr(0.1f), "0,1");
  EXPECT_EQ(vb::CStr(1.0f / 3), "0,3333333");
  EXPECT_EQ(vb::CStr(9999999.0f), "9999999");
  EXPECT_EQ(vb::CStr(1e7f), "1E+07");
  EXPECT_EQ(vb::CStr(-0.5f), "-0,5");
}

TEST(VbFormat, FormatPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* want;
  };
  // Ties round away from zero, so 2.5 gives 3 and -2.5 gives -3, unlike RoundHalfEven. Rounding
  // follows the decimal digits: 0.285 is stored slightly below that value yet gives 0,29. A
  // pattern of # alone prints nothing for zero, and a result that rounds to zero has no minus.
  const Case table[] = {
      {1234567, "###,###,###", "1.234.567"},
      {0, "###,###,###", ""},
      {0, "#,###", ""},
      {-1234, "#,###", "-1.234"},
      {2.5, "0", "3"},
      {3.5, "0", "4"},
      {-2.5, "0", "-3"},
      {0.4, "0", "0"},
      {-0.4, "0", "0"},
      {1234, "#,###", "1.234"},
      {999, "#,###", "999"},
      {1000, "#,###", "1.000"},
      {12, "#,###", "12"},
      {1234567890, "#,###,###,###", "1.234.567.890"},
      {2000000000, "#,###", "2.000.000.000"},
      {5, "#,###,###,###", "5"},
      {0, "#,###,###,###", ""},
      {7, "00", "07"},
      {123, "00", "123"},
      {0, "00", "00"},
      {0, "0", "0"},
      {12.345, "0.00", "12,35"},
      {12.344, "0.00", "12,34"},
      {0.285, "0.00", "0,29"},
      {-0.005, "0.00", "-0,01"},
      {-0.004, "0.00", "0,00"},
      {3, "0.00", "3,00"},
      {1234.5, "#,##0.00", "1.234,50"},
      {0.5, "#,##0.00", "0,50"},
      {1.25, "0.0#", "1,25"},
      {1.2, "0.0#", "1,2"},
      {99.995, "0.00", "100,00"},
      {0.5, "0%", "50%"},
      {1234567, "#,##0,", "1.235"},
      {5, "0;(0)", "5"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);\"zero\"", "zero"},
      {42, "\"x\"0", "x42"},
      {1234.5, "Standard", "1.234,50"},
      {2.5, "", "2,5"},
  };
  for (const Case& c : table) {
    // A trailing comma divides by a thousand, so 1234567 becomes 1234.567 and prints 1.235. A
    // second section after the semicolon replaces the minus sign, which is why -5 prints as (5).
    EXPECT_EQ(vb::Format(c.value, c.pattern), c.want) << c.value << " with " << c.pattern;
  }
}

TEST(VbFormat, DateAndTime) {
  vb::DateTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 7;
  t.hour = 9;
  t.minute = 5;
  t.second = 0;
  // Month comes before day, and single digits are padded to two.
  EXPECT_EQ(vb::FormatDate(t), "03-07-2024");
  EXPECT_EQ(vb::FormatTime(t), "09:05:00");
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  EXPECT_EQ(vb::FormatTime(t), "23:59:59");
}

}  // namespace
