// VbError: fixed descriptions and the errno mapping.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/runtime/VbError.h"

namespace {

// Checks the error object and the two functions around it: number and text agree through each
// accessor, Raise throws a VbError, and errno values translate to runtime error numbers. The tests
// are independent of one another.
TEST(VbError, FixedDescriptions) {
  // The last row, 1234, covers a number that gets the general application-defined text.
  const std::pair<int, const char*> table[] = {
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {51, "Internal error"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {70, "Permission denied"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable or With block variable not set"},
      {1234, "Application-defined or object-defined error"},
  };
  for (auto [n, text] : table) {
    VbError e(n);
    EXPECT_EQ(e.number(), n);
    EXPECT_EQ(e.description(), text);
    // Compares characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(e.what(), text);
    EXPECT_EQ(VbError::DescriptionFor(n), text);
  }
}

TEST(VbError, OwnDescriptionAndRaise) {
  VbError e(75, "custom");
  EXPECT_EQ(e.number(), 75);
  EXPECT_EQ(e.description(), "custom");
  try {
    vb::Raise(vb::kErrSubscript);
    // Reached only if Raise comes back without throwing.
    FAIL() << "Raise returned";
  } catch (const std::exception& ex) {  // a VbError is a std::exception
    // The pointer form of the cast yields null for another exception type, which the assertion
    // catches before v is used.
    const auto* v = dynamic_cast<const VbError*>(&ex);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->number(), 9);
  }
}

TEST(VbError, ErrnoMapping) {
  EXPECT_EQ(vb::ErrorForErrno(ENOENT), 53);
  EXPECT_EQ(vb::ErrorForErrno(ENOSPC), 61);
  EXPECT_EQ(vb::ErrorForErrno(EDQUOT), 61);
  EXPECT_EQ(vb::ErrorForErrno(EACCES), 70);
  EXPECT_EQ(vb::ErrorForErrno(EPERM), 70);
  EXPECT_EQ(vb::ErrorForErrno(EIO), 57);
  EXPECT_EQ(vb::ErrorForErrno(EISDIR), 75);
  // Zero, which is no errno error, gets 75, the same number as EISDIR.
  EXPECT_EQ(vb::ErrorForErrno(0), 75);
}

}  // namespace
