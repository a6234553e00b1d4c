// Tests of clsMD5 and GetFileMD5 against RFC 1321 values, OpenSSL and md5sum.
#include "client/core/clsMD5.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Seams.h"

namespace {

// The digest OpenSSL gives, in upper case.
std::string OpenSslMd5(const std::vector<uint8_t>& bytes) {
  // The buffer has room for the longest digest OpenSSL knows. The call reports through `len` how
  // many bytes it really filled, and only those are turned into text.
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_md5(), nullptr), 1);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    // The high half of each byte comes first, so 0xD4 becomes "D4".
    out.push_back(kHex[md[i] >> 4]);
    out.push_back(kHex[md[i] & 0x0F]);
  }
  return out;
}

// md5sum's digest of a file, in upper case.
std::string Md5Sum(const std::string& onDiskPath) {
  int status = -1;
  // The path stands between single quotes for the shell, so it must not contain one itself.
  std::string out = testsupport::RunCommand("md5sum '" + onDiskPath + "'", &status);
  EXPECT_EQ(status, 0);
  // md5sum prints the digest first and the file name after it, so the first 32 characters are the
  // 16 bytes in hex.
  std::string digits = out.substr(0, 32);
  // toupper is undefined for negative values, hence the cast to unsigned char before the call.
  for (char& ch : digits) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  return digits;
}

// An input and its expected upper-case digest. The RFC test hashes the text directly, and the file
// test writes it to disk first.
struct TextCase {
  std::string text;
  std::string digest;
};

TEST(MD5Test, RfcSuiteAndPaddingLimitsInUpperCase) {
  const std::vector<TextCase> cases = {
      // RFC 1321, appendix A.5.
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
      // Around the padding limits: the length still fits the last block at 55, not at 56.
      {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
      {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
      {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
      {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
      {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
      // Windows-1252 bytes of "Año ñandú": one byte per character.
      {"A\xF1o \xF1"
       "and\xFA",
       "0ECFDF928F8FB2CE73DCE6CF380BC83E"},
  };
  clsMD5 md5;  // one object throughout: MD5Init must fully restart it
  for (const TextCase& c : cases) {
    EXPECT_EQ(md5.DigestStrToHexStr(c.text), c.digest) << "length " << c.text.size();
    // The returned text and the digest kept in the object must agree, so a caller may use either
    // one.
    EXPECT_EQ(md5.GetValues(), c.digest);
  }
}

TEST(MD5Test, AnySplitOfUpdatesGivesTheOneShotDigest) {
  // The seed is fixed, so a failing round comes back with the same data and the same splits on the
  // next run.
  std::mt19937 rng(20240307);
  // Counts around MD5's 64-byte block: nothing, a single byte, one short of a block, exactly a
  // block, and one byte that spills into the next.
  const int32_t kSpecialCounts[] = {0, 1, 63, 64, 65};
  clsMD5 md5;
  for (int round = 0; round < 400; ++round) {
    // Up to 200 bytes means at most three whole blocks and a remainder. A size of 0 skips the loop
    // below, so the empty message is covered too.
    std::vector<uint8_t> data(std::uniform_int_distribution<size_t>(0, 200)(rng));
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
    md5.MD5Init();
    size_t pos = 0;
    while (pos < data.size()) {
      const size_t left = data.size() - pos;
      int32_t count;
      if (rng() % 2 == 0) {
        count = kSpecialCounts[rng() % 5];
      } else {
        count = std::uniform_int_distribution<int32_t>(0, 130)(rng);
      }
      // Clamped to what is left, so `pos` cannot run past the data: with 10 bytes left, a drawn 64
      // becomes 10. A count of 0 leaves `pos` where it is and the loop simply draws again.
      count = std::min<int32_t>(count, static_cast<int32_t>(left));
      // The span reaches past the count: only the first `count` bytes may be taken.
      md5.MD5Update(count, std::span<const uint8_t>(data.data() + pos, left));
      pos += static_cast<size_t>(count);
    }
    // An update of no bytes, with a span that holds no data at all, must not disturb what has been
    // gathered so far.
    md5.MD5Update(0, {});
    md5.MD5Final();
    ASSERT_EQ(md5.GetValues(), OpenSslMd5(data))
        << "round " << round << ", " << data.size() << " bytes";
  }
}

TEST(MD5Test, BadCountsRaiseAndLeaveTheDigestUntouched) {
  const std::vector<uint8_t> abc = {'a', 'b', 'c'};
  clsMD5 md5;
  md5.MD5Init();
  // Takes only the "a", although the span holds three bytes. The object is now in the middle of a
  // message when the bad calls arrive.
  md5.MD5Update(1, abc);
  try {
    md5.MD5Update(-1, abc);
    FAIL() << "a negative count must raise";
  } catch (const VbError& e) {
    // 5 is Visual Basic's "Invalid procedure call or argument". The 9 expected below is its
    // "Subscript out of range".
    EXPECT_EQ(e.number(), 5);
  }
  try {
    md5.MD5Update(4, abc);
    FAIL() << "a count past the bytes must raise";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 9);
  }
  // Adds the missing "bc". The digest of "abc" comes out only if neither failed call took a byte
  // or changed the length.
  md5.MD5Update(2, std::span<const uint8_t>(abc).subspan(1));
  md5.MD5Final();
  EXPECT_EQ(md5.GetValues(), "900150983CD24FB0D6963F7D28E17F72");
}

// The count is taken modulo 32 and both arguments are changed in place. For example 33 becomes 1,
// which turns 0x80000001 into 0x00000003, and 68 becomes 4.
TEST(MD5Test, LongLeftRotateReducesBitsAndWritesBack) {
  struct Case {
    uint32_t value;
    int32_t bits;
    uint32_t rotated;
    int32_t bitsAfter;
  };
  const Case cases[] = {
      {0x80000001u, 32, 0x80000001u, 0}, {0x80000001u, 33, 0x00000003u, 1},
      {0x12345678u, 4, 0x23456781u, 4},  {0x12345678u, 0, 0x12345678u, 0},
      {0x12345678u, 68, 0x23456781u, 4},
  };
  for (const Case& c : cases) {
    // Copies, because the call overwrites both arguments and the messages still need the original
    // count.
    uint32_t value = c.value;
    int32_t bits = c.bits;
    EXPECT_EQ(clsMD5::LongLeftRotate(value, bits), c.rotated) << c.bits;
    EXPECT_EQ(value, c.rotated) << c.bits;
    EXPECT_EQ(bits, c.bitsAfter) << c.bits;
  }
}

TEST(MD5Test, FilesAroundThePieceSizeMatchMd5sum) {
  testsupport::TempClientFolder folder;
  const TextCase cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {std::string(65536, 'a'), "2D61AA54B58C2E94403FB092C3DBC027"},  // one piece
      {std::string(65537, 'a'), "B3C6FC238E908636E53AABD5AD830CF7"},  // two pieces
  };
  for (const TextCase& c : cases) {
    const std::string name = std::to_string(c.text.size()) + "A.bin";
    folder.WriteFile(name, c.text);
    // md5sum confirms the expected constant first, so a later mismatch points at the client's code
    // and not at the table.
    EXPECT_EQ(Md5Sum(folder.Abs(name)), c.digest) << name;
    // Both ways the client spells paths: relative, and the folder plus "\" plus the name.
    EXPECT_EQ(GetFileMD5(name), c.digest) << name;
    EXPECT_EQ(GetFileMD5(App::Path() + "\\" + name), c.digest) << name;
    clsMD5 md5;
    EXPECT_EQ(md5.DigestFileToHexStr(name), c.digest) << name;
    EXPECT_EQ(md5.DigestFileToHexStr(App::Path() + "\\" + name), c.digest) << name;
  }
}

TEST(MD5Test, UnreadablePathsGiveAnEmptyTextWithoutBlocking) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("Folder");
  // A FIFO with no writer: opening it for reading without O_NONBLOCK would wait for ever.
  ASSERT_EQ(mkfifo(folder.Abs("Pipe").c_str(), 0600), 0);
  // A missing file, a folder, a pipe and an empty name all end in the same empty text, so a caller
  // cannot tell these failures apart.
  for (const std::string name : {"Missing.bin", "Folder", "Pipe", ""}) {
    EXPECT_EQ(GetFileMD5(name), "") << name;
    clsMD5 md5;
    EXPECT_EQ(md5.DigestFileToHexStr(name), "") << name;
  }
}

TEST(MD5Test, FileWithoutReadAccessGivesAnEmptyText) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("Locked.bin", "abc");
  ASSERT_EQ(chmod(folder.path().c_str(), 0711), 0);  // "nobody" may pass through
  ASSERT_EQ(chmod(folder.Abs("Locked.bin").c_str(), 0), 0);
  // Starts as "unset" so that the empty texts checked at the end can only have come from the two
  // calls.
  std::string digest = "unset", fileDigest = "unset";
  {
    // The inner braces end this object's life before the checks run and before the temporary
    // folder is removed. Root ignores file modes, so without the switch the locked file would
    // still be readable.
    testsupport::UnprivilegedScope unprivileged;
    if (!unprivileged.ok()) GTEST_SKIP() << "cannot run without root's privileges here";
    digest = GetFileMD5("Locked.bin");
    clsMD5 md5;
    fileDigest = md5.DigestFileToHexStr("Locked.bin");
  }
  EXPECT_EQ(digest, "");
  EXPECT_EQ(fileDigest, "");
}

// 2^28 + 1 bytes: the bit length passes 2^31, which a 32-bit counter could not hold.
TEST(MD5Slow, SparseFileOfTwoTo28PlusOneZeroBytes) {
  testsupport::TempClientFolder folder;
  const std::string name = "Big.bin";
  {
    int fd = open(folder.Abs(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Growing an empty file this way leaves a hole that reads as zeros, so the test needs hardly
    // any disk space. The size is 4096 pieces of 65536 bytes and one byte more.
    ASSERT_EQ(ftruncate(fd, (off_t{1} << 28) + 1), 0);
    close(fd);
  }
  const std::string expected = "DB1F21C16A6188C59DD465B377432C1A";
  EXPECT_EQ(Md5Sum(folder.Abs(name)), expected);
  EXPECT_EQ(GetFileMD5(name), expected);
}

}  // namespace
