// The version-note reader: built files checked against readelf, written files of both classes
// and byte orders, damaged files, and files that are not regular.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "installers/korrim/Librerias.h"
#include "platform/registration/FileVersion.h"
#include "tests/installers/InstallerMachine.h"
#include "tests/support/ElfWriter.h"

namespace {

using testsupport::ElfBytes;
using testsupport::ElfNoteSegment;
using testsupport::ElfLayout;
using testsupport::PutNumber;
using testsupport::VersionDesc;
using testsupport::VersionedElf;

std::string Text(std::string_view bytes) {
  const std::optional<reg::FileVersionNumbers> n = reg::ParseFileVersion(bytes);
  return n ? reg::FormatFileVersion(*n) : "0.0.0.0";
}

TEST(FileVersion, BuiltFilesAgreeWithReadelf) {
  const struct {
    const char* path;
    const char* expected;
  } built[] = {
      {FIXTURE_MSINET, "6.1.98.16"},
      {FIXTURE_CSWSK32, "3.60.0.3650"},
      {FIXTURE_ZLIB, "1.2.3.0"},
      {FIXTURE_MSSTDFMT, "6.1.98.39"},
      {KORRIM_PROGRAM_PATH, "1.0.0.0"},
  };
  for (const auto& file : built) {
    SCOPED_TRACE(file.path);
    // The expected text is held against readelf first, so a fixture built with another version
    // shows up apart from a fault in the reader.
    EXPECT_EQ(installertest::ReadelfVersion(file.path), file.expected);
    EXPECT_EQ(Librerias::GetFileVersionText(file.path), file.expected);
  }
  // The registration helper carries no note: both say so.
  EXPECT_EQ(installertest::ReadelfVersion(REGSVR_HELPER_PATH), std::nullopt);
  EXPECT_EQ(Librerias::GetFileVersionText(REGSVR_HELPER_PATH), "0.0.0.0");
}

TEST(FileVersion, ReadelfShowsTheNoteAsSpecified) {
  const std::string out = testsupport::RunCommand(std::string("readelf -n ") + FIXTURE_MSINET);
  EXPECT_NE(out.find("Brannoch"), std::string::npos) << out;
  EXPECT_NE(out.find("NT_VERSION"), std::string::npos) << out;
  // The descriptor is four 16-bit numbers, low byte first: 6, 1, 98 (0x62) and 16 (0x10).
  EXPECT_NE(out.find("06 00 01 00 62 00 10 00"), std::string::npos) << out;
}

TEST(FileVersion, WrittenFiles) {
  // A GNU property note, aligned to 8, in a segment before ours.
  ElfLayout withProperty;
  withProperty.segments.push_back({8, {{"GNU", 5, std::string(16, '\x01')}}});
  withProperty.segments.push_back({4, {{"Brannoch", 1, VersionDesc(6, 1, 98, 16)}}});
  EXPECT_EQ(Text(ElfBytes(withProperty)), "6.1.98.16");

  // Our note after another one in the same 8-aligned segment.
  ElfLayout shared;
  // The 12-byte descriptor makes the alignment matter: 12 bytes of header, 4 of name and 12 of
  // descriptor end at 28. The second note starts at 32 under 8-byte alignment, but would be sought
  // at 28 under 4-byte alignment.
  shared.segments.push_back(
      {8, {{"GNU", 5, std::string(12, '\x02')}, {"Brannoch", 1, VersionDesc(1, 2, 3, 4)}}});
  EXPECT_EQ(Text(ElfBytes(shared)), "1.2.3.4");

  for (bool bigEndian : {false, true}) {
    ElfLayout elf32;
    elf32.elfClass = 1;
    elf32.bigEndian = bigEndian;
    // 258 is 0x0102 and 772 is 0x0304, so reading the bytes in the wrong order would give 513 and
    // 1027.
    elf32.segments.push_back({4, {{"Brannoch", 1, VersionDesc(258, 3, 772, 5, bigEndian)}}});
    EXPECT_EQ(Text(ElfBytes(elf32)), "258.3.772.5") << "big-endian " << bigEndian;
  }

  // The first matching entry wins; other types and sizes are passed over.
  ElfLayout several;
  several.segments.push_back({4,
                              {{"Brannoch", 2, VersionDesc(9, 9, 9, 9)},
                               {"Brannoch", 1, std::string(6, '\x07')},
                               {"Brannoch", 1, VersionDesc(7, 0, 0, 1)},
                               {"Brannoch", 1, VersionDesc(8, 0, 0, 1)}}});
  EXPECT_EQ(Text(ElfBytes(several)), "7.0.0.1");

  // The largest 16-bit number; a signed reading would turn it into -1.
  EXPECT_EQ(Text(ElfBytes(VersionedElf(65535, 0, 0, 1))), "65535.0.0.1");
}

TEST(FileVersion, NotesThatDoNotCount) {
  ElfLayout otherType;
  otherType.segments.push_back({4, {{"Brannoch", 2, VersionDesc(1, 2, 3, 4)}}});
  ElfLayout shortDesc;
  shortDesc.segments.push_back({4, {{"Brannoch", 1, std::string(6, '\x01')}}});
  ElfLayout otherName;
  // One letter short, so a comparison that accepts a prefix of the name would wrongly match.
  otherName.segments.push_back({4, {{"Brannoc", 1, VersionDesc(1, 2, 3, 4)}}});
  ElfLayout none;
  for (const ElfLayout* layout : {&otherType, &shortDesc, &otherName, &none}) {
    // Asked of the parser directly, because Text would hide the difference between no note and a
    // note of zeros.
    EXPECT_EQ(reg::ParseFileVersion(ElfBytes(*layout)), std::nullopt);
  }
}

TEST(FileVersion, DamagedFiles) {
  const ElfLayout layout = VersionedElf(6, 1, 98, 16);
  const std::string good = ElfBytes(layout);
  // The undamaged bytes must parse, or the failures below would prove nothing about the damage.
  ASSERT_EQ(Text(good), "6.1.98.16");
  const uint64_t ph = testsupport::ElfProgramHeaderOffset(layout, 0);

  std::string cut = good.substr(0, good.size() - 3);  // inside the descriptor
  std::string pastEnd = good;
  PutNumber(&pastEnd, ph + 8, good.size() + 16, 8, false);  // p_offset
  std::string overflow = good;
  // The offset becomes 2^64 - 5; adding the size 32 wraps to 27, which a plain "offset + size
  // within the file" check would accept.
  PutNumber(&overflow, ph + 8, ~0ULL - 4, 8, false);
  PutNumber(&overflow, ph + 32, 32, 8, false);  // offset + size wraps round
  std::string hugeSize = good;
  PutNumber(&hugeSize, ph + 32, 64 * 1024 + 1, 8, false);
  std::string xnum = good;
  // 0xFFFF is the ELF mark for a program header count kept elsewhere, in the first section header.
  PutNumber(&xnum, 56, 0xFFFF, 2, false);  // e_phnum
  std::string smallEntries = good;
  PutNumber(&smallEntries, 54, 55, 2, false);  // e_phentsize below 56
  std::string tableOutside = good;
  // Ten bytes are left after this offset, too few for a 56-byte entry.
  PutNumber(&tableOutside, 32, good.size() - 10, 8, false);  // e_phoff
  std::string badClass = good;
  badClass[4] = 3;
  std::string badEncoding = good;
  badEncoding[5] = 0;
  std::string badVersion = good;
  badVersion[6] = 2;
  std::string namesz = good;
  // 12 bytes of header, 12 of padded name ("Brannoch" and its NUL take 9) and 8 of descriptor.
  const uint64_t noteAt = good.size() - 32;  // the one 32-byte note ends the file
  PutNumber(&namesz, noteAt, 0xFFFFFFF0u, 4, false);  // a name running past the segment

  for (const std::string* bytes : {&cut, &pastEnd, &overflow, &hugeSize, &xnum, &smallEntries,
                                   &tableOutside, &badClass, &badEncoding, &badVersion, &namesz}) {
    EXPECT_EQ(Text(*bytes), "0.0.0.0");
  }
  EXPECT_EQ(Text("MZ\x90\x00\x03"), "0.0.0.0");
  EXPECT_EQ(Text(""), "0.0.0.0");
}

TEST(FileVersion, OnlyRegularFilesAreRead) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("a folder");
  // Readable by its owner, so it is the kind of file and not its mode that must rule it out.
  ASSERT_EQ(mkfifo(folder.Abs("fifo").c_str(), 0644), 0);
  folder.WriteFile("empty", "");
  folder.WriteFile("mz", "MZ\x90");
  testsupport::WriteBytes(folder.Abs("good"), ElfBytes(VersionedElf(1, 0, 0, 0)));
  // The FIFO has no writer: a blocking open would never return.
  for (const char* name : {"a folder", "fifo", "empty", "mz", "missing"}) {
    EXPECT_EQ(Librerias::GetFileVersionText(folder.Abs(name)), "0.0.0.0") << name;
  }
  EXPECT_EQ(Librerias::GetFileVersionText(folder.Abs("good")), "1.0.0.0");
}

}  // namespace
