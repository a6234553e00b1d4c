// Windows-1252 string helpers: InStr, StrComp, Trim, Mid, Left, Right, Asc, Chr, Replace.
#include <gtest/gtest.h>

#include "tests/support/Seams.h"

#include "platform/runtime/Vb.h"

namespace {

using vb::Compare;

// Exercises the string helpers on Windows-1252 bytes, where one byte is one character and
// positions count from 1. Searching, comparing and replacing are case-sensitive unless
// Compare::Text is passed. Bad arguments are expected to raise error 5, while lengths or starts
// beyond the end are clipped or give an empty or zero result.
TEST(VbText, InStr) {
  EXPECT_EQ(vb::InStr("hello", "l"), 3);
  EXPECT_EQ(vb::InStr(4, "hello", "l"), 4);
  EXPECT_EQ(vb::InStr(5, "hello", "l"), 0);
  EXPECT_EQ(vb::InStr("hello", "z"), 0);
  EXPECT_EQ(vb::InStr("hello", "LL"), 0);
  EXPECT_EQ(vb::InStr("hello", "LL", Compare::Text), 3);
  EXPECT_EQ(vb::InStr("\xF1" "and\xFA", "\xDA", Compare::Text), 5);  // ú found by Ú
  EXPECT_EQ(vb::InStr(1, "abc", "", Compare::Binary), 1);
  // An empty search text is found at the start position, except in an empty string, which gives 0
  // as shown below.
  EXPECT_EQ(vb::InStr(3, "abc", ""), 3);
  EXPECT_EQ(vb::InStr("", "a"), 0);
  EXPECT_EQ(vb::InStr("", ""), 0);
  EXPECT_EQ(vb::InStr(10, "abc", "a"), 0);
  EXPECT_EQ(vb::InStr("ab", "abc"), 0);
  EXPECT_EQ(vb::InStr("abab", "ab"), 1);
  // The result counts from the beginning of the string, not from the start argument.
  EXPECT_EQ(vb::InStr(2, "abab", "ab"), 3);
  EXPECT_EQ(vb::InStr("a\r\nb", "\r\n"), 2);
  EXPECT_EQ(testsupport::RaisedError([] { vb::InStr(0, "abc", "a"); }), 5);
}

TEST(VbText, StrComp) {
  EXPECT_EQ(vb::StrComp("a", "a"), 0);
  EXPECT_EQ(vb::StrComp("a", "b"), -1);
  EXPECT_EQ(vb::StrComp("b", "a"), 1);
  EXPECT_EQ(vb::StrComp("a", "ab"), -1);
  // Binary comparison puts 65 before 97, so the capital sorts first.
  EXPECT_EQ(vb::StrComp("A", "a"), -1);
  EXPECT_EQ(vb::StrComp("A", "a", Compare::Text), 0);
  EXPECT_EQ(vb::StrComp("\xC9", "\xE9", Compare::Text), 0);  // É, é
  // Binary order is by code point: € (0x80, U+20AC) sorts after ÿ (0xFF).
  EXPECT_EQ(vb::StrComp("\x80", "\xFF"), 1);
  EXPECT_EQ(vb::StrComp("\xA0", "\x81"), 1);  // U+00A0 after U+0081
  EXPECT_EQ(vb::StrComp("", ""), 0);
}

TEST(VbText, Trim) {
  EXPECT_EQ(vb::Trim("  a b  "), "a b");
  EXPECT_EQ(vb::LTrim("  a b  "), "a b  ");
  EXPECT_EQ(vb::RTrim("  a b  "), "  a b");
  EXPECT_EQ(vb::Trim("\ta\t"), "\ta\t");  // spaces only
  EXPECT_EQ(vb::Trim("    "), "");
  EXPECT_EQ(vb::LTrim(""), "");
  EXPECT_EQ(vb::RTrim("   "), "");
}

TEST(VbText, MidLeftRight) {
  EXPECT_EQ(vb::Mid("hello", 2), "ello");
  EXPECT_EQ(vb::Mid("hello", 2, 3), "ell");
  EXPECT_EQ(vb::Mid("hello", 4, 10), "lo");
  EXPECT_EQ(vb::Mid("hello", 6), "");
  // A start past the end gives an empty string, but a start of 0 raises because positions begin at
  // 1.
  EXPECT_EQ(vb::Mid("hello", 60, 2), "");
  EXPECT_EQ(vb::Mid("hello", 1, 0), "");
  EXPECT_EQ(testsupport::RaisedError([] { vb::Mid("hello", 0); }), 5);
  EXPECT_EQ(testsupport::RaisedError([] { vb::Mid("hello", 1, -2); }), 5);
  EXPECT_EQ(vb::Left("hello", 2), "he");
  EXPECT_EQ(vb::Left("hello", 20), "hello");
  EXPECT_EQ(vb::Left("hello", 0), "");
  EXPECT_EQ(testsupport::RaisedError([] { vb::Left("hello", -1); }), 5);
  EXPECT_EQ(vb::Right("hello", 2), "lo");
  EXPECT_EQ(vb::Right("hello", 20), "hello");
  EXPECT_EQ(testsupport::RaisedError([] { vb::Right("hello", -1); }), 5);
  EXPECT_EQ(vb::Len("a\r\n"), 3);
}

TEST(VbText, AscChr) {
  EXPECT_EQ(vb::Asc("A"), 65);
  // The byte is read as unsigned; through a signed char it would be -15.
  EXPECT_EQ(vb::Asc("\xF1"), 241);
  EXPECT_EQ(testsupport::RaisedError([] { vb::Asc(""); }), 5);
  EXPECT_EQ(vb::Chr(65), "A");
  // The result has length one and holds a zero byte, so it is not an empty string.
  EXPECT_EQ(vb::Chr(0), std::string(1, '\0'));
  EXPECT_EQ(vb::Chr(255), "\xFF");
  EXPECT_EQ(testsupport::RaisedError([] { vb::Chr(256); }), 5);
  EXPECT_EQ(testsupport::RaisedError([] { vb::Chr(-1); }), 5);
}

TEST(VbText, Replace) {
  EXPECT_EQ(vb::Replace("a-b-c", "-", "+"), "a+b+c");
  // Matches are taken from the left without overlap: the first two letters become b and the last
  // remains.
  EXPECT_EQ(vb::Replace("aaa", "aa", "b"), "ba");
  // An empty search text leaves the input alone, as there is nothing to advance past.
  EXPECT_EQ(vb::Replace("abc", "", "x"), "abc");
  EXPECT_EQ(vb::Replace("AbA", "a", "x"), "AbA");
  // Text comparison decides what matches; the replacement goes in as given, with no case
  // adjustment.
  EXPECT_EQ(vb::Replace("AbA", "a", "x", Compare::Text), "xbx");
  EXPECT_EQ(vb::Replace("", "a", "x"), "");
  EXPECT_EQ(vb::Replace("abc", "abc", ""), "");
}

}  // namespace
