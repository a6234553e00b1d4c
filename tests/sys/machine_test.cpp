// The machine number: a keyed hash of the machine id file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

// Checks that sys::MachineNumber gives the same number as openssl for an id with LF, CRLF or no
// line end, and 0 when there is no id to read. The number for this id is also pinned as a
// constant, so the tests don't rest on openssl alone.
const char kId[] = "0123456789abcdef0123456789abcdef";

// The first four bytes of openssl's HMAC-SHA256 of `text`, as a little-endian i32.
int32_t ExpectedFromOpenssl(const std::string& text) {
  int status = -1;
  const std::string hex = testsupport::RunCommand(
      "printf '%s' '" + text + "' | openssl dgst -sha256 -hmac 'Brannoch/MachineNumber/1' -r",
      &status);
  EXPECT_EQ(status, 0);
  // Without this, substr or stoul would throw on short output, since a failed EXPECT_EQ doesn't
  // end the function.
  if (hex.size() < 8) return 0;
  uint32_t v = 0;
  // Runs from the fourth byte down to the first, which ends up lowest: a digest starting 01020304
  // gives 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | std::stoul(hex.substr(i * 2, 2), nullptr, 16);
  return static_cast<int32_t>(v);
}

TEST(MachineNumber, KeyedHashOfTheIdWithoutItsLineEnd) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("machine-id", std::string(kId) + "\n");
  dir.WriteFile("machine-id-crlf", std::string(kId) + "\r\n");
  dir.WriteFile("machine-id-bare", kId);
  dir.WriteFile("other-id", "fedcba9876543210fedcba9876543210\n");
  // Ties the constant to openssl first, so a mismatch here points away from sys::MachineNumber.
  EXPECT_EQ(ExpectedFromOpenssl(kId), -427568002);
  EXPECT_EQ(sys::MachineNumber(dir.Abs("machine-id")), -427568002);
  EXPECT_EQ(sys::MachineNumber(dir.Abs("machine-id-crlf")), -427568002);
  EXPECT_EQ(sys::MachineNumber(dir.Abs("machine-id-bare")), -427568002);
  EXPECT_EQ(sys::MachineNumber(dir.Abs("other-id")),
            ExpectedFromOpenssl("fedcba9876543210fedcba9876543210"));
}

TEST(MachineNumber, ZeroWithoutAnId) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("empty", "");
  dir.WriteFile("newline", "\n");
  dir.MakeDir("folder");
  EXPECT_EQ(sys::MachineNumber(dir.Abs("missing")), 0);
  EXPECT_EQ(sys::MachineNumber(dir.Abs("empty")), 0);
  EXPECT_EQ(sys::MachineNumber(dir.Abs("newline")), 0);
  // A path that exists but isn't a regular file also counts as no id.
  EXPECT_EQ(sys::MachineNumber(dir.Abs("folder")), 0);
}

TEST(MachineNumber, DefaultPathIsReplaceable) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("id", std::string(kId) + "\n");
  sys::SetMachineIdPathForTests(dir.Abs("id"));
  EXPECT_EQ(sys::MachineNumber(), -427568002);
  sys::SetMachineIdPathForTests(dir.Abs("missing"));
  EXPECT_EQ(sys::MachineNumber(), 0);
  sys::SetMachineIdPathForTests("");
}

}  // namespace
