// GUID text: the Windows field layout, upper-case braced output, and strict input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/registration/include/RegistrationAbi.h"
#include "tests/support/Seams.h"

namespace {

TEST(Guid, ParsesIntoTheWindowsFields) {
  // Fields written out by hand from the text.
  const auto g = ParseGuid("{805B1811-A6F9-440D-AD78-6E0FF100D854}");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->Data1, 0x805B1811u);
  EXPECT_EQ(g->Data2, 0xA6F9u);
  EXPECT_EQ(g->Data3, 0x440Du);
  const uint8_t data4[8] = {0xAD, 0x78, 0x6E, 0x0F, 0xF1, 0x00, 0xD8, 0x54};
  EXPECT_EQ(std::memcmp(g->Data4, data4, 8), 0);
}

TEST(Guid, MemoryLayoutMatchesPythonBytesLe) {
  // uuid.bytes_le is the 16-byte in-memory form of a Windows GUID.
  for (const char* text :
       {"{805B1811-A6F9-440D-AD78-6E0FF100D854}", "{25DEA4F0-4C5B-4674-B357-2C6FFE8ABF46}",
        "{00000001-0000-0000-C000-000000000046}"}) {
    const auto g = ParseGuid(text);
    ASSERT_TRUE(g.has_value()) << text;
    static_assert(sizeof(AvGuid) == 16);
    unsigned char bytes[16];
    std::memcpy(bytes, &*g, 16);
    std::string hex;
    char pair[3];
    for (unsigned char b : bytes) {
      snprintf(pair, sizeof pair, "%02x", b);
      hex += pair;
    }
    const std::string expected =
        testsupport::RunCommand(std::string("python3 -c \"import uuid; print(uuid.UUID('") + text +
                                "').bytes_le.hex(), end='')\"");
    EXPECT_EQ(hex, expected) << text;
  }
}

TEST(Guid, FormatsUpperCaseWithBraces) {
  const auto g = ParseGuid("{25dea4f0-4c5b-4674-b357-2c6ffe8abf46}");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(FormatGuid(*g), "{25DEA4F0-4C5B-4674-B357-2C6FFE8ABF46}");
  EXPECT_EQ(FormatGuid(IID_IAvClassFactory), "{00000001-0000-0000-C000-000000000046}");
  EXPECT_EQ(FormatGuid(IID_IAvUnknown), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(ParseGuid("{00000001-0000-0000-c000-000000000046}"), IID_IAvClassFactory);
}

TEST(Guid, RefusesAnythingButTheBracedForm) {
  for (const char* text : {
           "",
           "805B1811-A6F9-440D-AD78-6E0FF100D854",     // no braces
           "(805B1811-A6F9-440D-AD78-6E0FF100D854)",   // other brackets
           "{805B1811-A6F9-440D-AD78-6E0FF100D85}",    // one digit short
           "{805B1811-A6F9-440D-AD78-6E0FF100D8544}",  // one digit more
           "{805B1811-A6F9-440D-AD78-6E0FF100D8G4}",   // not hex
           "{805B1811A-6F9-440D-AD78-6E0FF100D854}",   // dash moved
           "{805B1811-A6F9-440DAD78-6E0FF100D8540}",   // dash missing
           "{+05B1811-A6F9-440D-AD78-6E0FF100D854}",   // sign
           "{ 05B1811-A6F9-440D-AD78-6E0FF100D854}",   // blank
           " {805B1811-A6F9-440D-AD78-6E0FF100D854}",  // leading blank
       }) {
    EXPECT_FALSE(ParseGuid(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
