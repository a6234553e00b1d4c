// Windows-1252: code points, UTF-8 round trips against Python's codec, and the case tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"
#include "tests/support/Seams.h"

namespace {

// Holds the cp1252 byte mappings, UTF-8 conversions and case tables to expected values that come
// from outside the code under test: two tables typed by hand and the output of a Python process.
// Bytes are fed in as one-character strings or as whole strings, and the results are compared with
// those tables or with literals. The tests share constants and this helper but no changing state,
// so they may run in any order. The codec comparison starts python3 through the shell and fails if
// it cannot run.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// The 0x80..0x9F row, written by hand from the code page chart (0 marks the unassigned five).
const char32_t kRow80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

TEST(Cp1252, CodePointsOfTheHighRow) {
  for (int b = 0; b < 256; ++b) {
    char32_t want = static_cast<char32_t>(b);
    // A zero in the row leaves want equal to the byte, so 0x80 expects U+20AC while 0x81 expects
    // U+0081.
    if (b >= 0x80 && b <= 0x9F && kRow80[b - 0x80] != 0) want = kRow80[b - 0x80];
    EXPECT_EQ(cp1252::ToCodePoint(static_cast<uint8_t>(b)), want) << "byte " << b;
    // Feeding the same want back requires the mapping to be one to one: two bytes sharing a code
    // point would fail here.
    EXPECT_EQ(cp1252::FromCodePoint(want), b) << "byte " << b;
  }
  // Minus one lies outside 0..255, so a missing character cannot be mistaken for a byte.
  EXPECT_EQ(cp1252::FromCodePoint(0x0101), -1);   // ā
  EXPECT_EQ(cp1252::FromCodePoint(0x1F600), -1);  // emoji
}

TEST(Cp1252, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += Byte(b);
  // The joined string begins with a zero byte, so the conversions must go by length and not stop
  // at a terminator. The loop below repeats the check per byte to name the one that fails.
  EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8(all)), all);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8(Byte(b))), Byte(b)) << "byte " << b;
  }
}

TEST(Cp1252, AgreesWithPythonCodec) {
  // One line per byte: the byte and the UTF-8 of Python's decoding in hex, or "-" when the
  // codec leaves the byte unassigned.
  const std::string script =
      "import sys\n"
      "for b in range(256):\n"
      "    try:\n"
      "        u = bytes([b]).decode('cp1252').encode('utf-8').hex()\n"
      "    except UnicodeDecodeError:\n"
      "        u = '-'\n"
      "    sys.stdout.write('%d %s\\n' % (b, u))\n";
  // Starts at a failing value, so the assertion below passes only if RunCommand stores a zero.
  int status = -1;
  // The script sits between double quotes for the shell, so it must use single quotes for its own
  // strings; a double quote in it would end the argument early.
  const std::string out = testsupport::RunCommand("python3 -c \"" + script + "\"", &status);
  ASSERT_EQ(status, 0) << "python3 is needed for this check";
  std::istringstream in(out);
  int b;
  std::string hex;
  int assigned = 0, unassigned = 0;
  int seen = 0;
  // Extraction stops at the end of the output or at text that does not parse. The counts after the
  // loop catch output that was short or empty.
  while (in >> b >> hex) {
    ++seen;
    std::string utf8 = cp1252::ToUtf8(Byte(b));
    if (hex == "-") {
      ++unassigned;
      // The five unassigned bytes map to the C1 control of the same number.
      std::string c1;
      // In UTF-8, U+0080 to U+00BF are 0xC2 followed by the number itself, so byte 0x81 becomes C2
      // 81.
      c1 += static_cast<char>(0xC2);
      c1 += static_cast<char>(b);
      EXPECT_EQ(utf8, c1) << "byte " << b;
      continue;
    }
    ++assigned;
    std::string got;
    // Room for two hex digits and the terminator.
    char buf[3];
    // The loop variable is unsigned because a negative char would be sign-extended and print as
    // ffffff.., not as two digits.
    for (unsigned char c : utf8) {
      std::snprintf(buf, sizeof buf, "%02x", c);
      got += buf;
    }
    EXPECT_EQ(got, hex) << "byte " << b;
    // And Python's UTF-8 comes back as the byte.
    std::string fromPython;
    // Takes two digits at a time: "e282ac" gives the bytes E2, 82 and AC.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
      fromPython += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    EXPECT_EQ(cp1252::FromUtf8(fromPython), Byte(b)) << "byte " << b;
  }
  EXPECT_EQ(seen, 256);
  EXPECT_EQ(assigned, 251);
  EXPECT_EQ(unassigned, 5);
}

TEST(Cp1252, FromUtf8DropsWhatTheCodePageLacks) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and b is one
  // of them.
  EXPECT_EQ(cp1252::FromUtf8("a\xC4\x81" "b"), "ab");                 // ā
  EXPECT_EQ(cp1252::FromUtf8("x\xF0\x9F\x98\x80y"), "xy");             // 😀
  EXPECT_EQ(cp1252::FromUtf8("\xE2\x82\xAC"), "\x80");                 // €
  EXPECT_EQ(cp1252::FromUtf8("\xC3\xB1" "and\xC3\xBA"), "\xF1" "and\xFA");  // ñandú
  // Malformed: stray continuation, bad lead, truncated, overlong, surrogate, above U+10FFFF.
  EXPECT_EQ(cp1252::FromUtf8("a\x80" "b"), "ab");
  EXPECT_EQ(cp1252::FromUtf8("a\xFF\xFE" "b"), "ab");
  EXPECT_EQ(cp1252::FromUtf8("a\xC3"), "a");
  // Dropping an unfinished sequence must not swallow the ordinary character after it, so b
  // survives.
  EXPECT_EQ(cp1252::FromUtf8("a\xE2\x82" "b"), "ab");
  EXPECT_EQ(cp1252::FromUtf8("\xC0\xAF" "a"), "a");
  EXPECT_EQ(cp1252::FromUtf8("\xE0\x80\xAF" "a"), "a");
  EXPECT_EQ(cp1252::FromUtf8("\xED\xA0\x80" "a"), "a");
  EXPECT_EQ(cp1252::FromUtf8("\xF4\x90\x80\x80" "a"), "a");
  // The length is passed explicitly, since a plain literal would end at the embedded zero.
  EXPECT_EQ(cp1252::FromUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(cp1252::FromUtf8(""), "");
}

TEST(Cp1252, ToUtf8OfSpanishText) {
  EXPECT_EQ(cp1252::ToUtf8("\xD1" "and\xFA"), "\xC3\x91" "and\xC3\xBA");
  EXPECT_EQ(cp1252::ToUtf8("\x80 5"), "\xE2\x82\xAC 5");
}

// The 0x80..0xFF pairs of the case table, written out by hand: lower, upper.
const std::pair<int, int> kCasePairs[] = {
    {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
    {0xE0, 0xC0}, {0xE1, 0xC1}, {0xE2, 0xC2}, {0xE3, 0xC3}, {0xE4, 0xC4}, {0xE5, 0xC5},
    {0xE6, 0xC6}, {0xE7, 0xC7}, {0xE8, 0xC8}, {0xE9, 0xC9}, {0xEA, 0xCA}, {0xEB, 0xCB},
    {0xEC, 0xCC}, {0xED, 0xCD}, {0xEE, 0xCE}, {0xEF, 0xCF}, {0xF0, 0xD0}, {0xF1, 0xD1},
    {0xF2, 0xD2}, {0xF3, 0xD3}, {0xF4, 0xD4}, {0xF5, 0xD5}, {0xF6, 0xD6}, {0xF8, 0xD8},
    {0xF9, 0xD9}, {0xFA, 0xDA}, {0xFB, 0xDB}, {0xFC, 0xDC}, {0xFD, 0xDD}, {0xFE, 0xDE},
};

TEST(Cp1252, CaseTableHighHalf) {
  std::map<int, int> upper, lower;
  for (auto [lo, up] : kCasePairs) {
    // One pair feeds both directions: {0xF1, 0xD1} says that F1 rises to D1 and D1 falls to F1.
    upper[lo] = up;
    lower[up] = lo;
  }
  for (int b = 0x80; b < 0x100; ++b) {
    // Looks with count first because operator[] would insert a zero for a byte that has no pair.
    const int wantUpper = upper.count(b) ? upper[b] : b;
    const int wantLower = lower.count(b) ? lower[b] : b;
    EXPECT_EQ(cp1252::ToUpper(static_cast<uint8_t>(b)), wantUpper) << "byte " << b;
    EXPECT_EQ(cp1252::ToLower(static_cast<uint8_t>(b)), wantLower) << "byte " << b;
  }
  // Unchanged both ways: ß, µ, ª, º, ƒ, ÷, ×.
  for (int b : {0xDF, 0xB5, 0xAA, 0xBA, 0x83, 0xF7, 0xD7}) {
    // A plain offset of 0x20 would get some of these wrong: 0xF7 would turn into 0xD7, a division
    // sign into a multiplication sign, and 0xDF would fall to 0xFF.
    EXPECT_EQ(cp1252::ToUpper(static_cast<uint8_t>(b)), b);
    EXPECT_EQ(cp1252::ToLower(static_cast<uint8_t>(b)), b);
  }
}

TEST(Cp1252, CaseTableLowHalf) {
  for (int b = 0; b < 0x80; ++b) {
    const int wantUpper = (b >= 'a' && b <= 'z') ? b - 32 : b;
    const int wantLower = (b >= 'A' && b <= 'Z') ? b + 32 : b;
    EXPECT_EQ(cp1252::ToUpper(static_cast<uint8_t>(b)), wantUpper) << "byte " << b;
    EXPECT_EQ(cp1252::ToLower(static_cast<uint8_t>(b)), wantLower) << "byte " << b;
  }
}

TEST(Cp1252, UCaseAndLCase) {
  EXPECT_EQ(vb::UCase("\xF1" "and\xFA"), "\xD1" "AND\xDA");  // ñandú -> ÑANDÚ
  EXPECT_EQ(vb::LCase("\xD1" "AND\xDA"), "\xF1" "and\xFA");
  // Byte 0xDF has no single-byte capital and stays, so the length is kept, while 0xFF rises to
  // 0x9F and not to 0xDF.
  EXPECT_EQ(vb::UCase("stra\xDF" "e \xFF"), "STRA\xDF" "E \x9F");
  EXPECT_EQ(vb::LCase("\x8A\x8C\x8E\x9F"), "\x9A\x9C\x9E\xFF");
}

}  // namespace
