// Tests of the shared Mod_General routines: key-by-key INI reads and writes, and PathExists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Mod_General_Shared.h"
#include "tests/support/Seams.h"

namespace {

using Mod_General::PathExists;
using Mod_General::ReadIniKey;
using Mod_General::ReadIniKeyWithDefault;
using Mod_General::WriteIniKey;

TEST(IniKeyByKey, ReadsTrimmedValuesAnyCaseAndAbsentGivesEmptyOrDefault) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("init");
  // The blanks around the key and the value, and the capital in the file name, are there to be
  // ignored by the reads below.
  folder.WriteFile("init/Configs.ini", "[Init]\r\n  Name = Some Value  \r\nEmpty=\r\n");
  EXPECT_EQ(ReadIniKey("\\init\\configs.ini", "init", "NAME"), "Some Value");
  // A missing key, a missing section and a missing file all give the same empty text, just as a
  // present but empty value would. Only the variant with a default separates "absent" from
  // "empty".
  EXPECT_EQ(ReadIniKey("\\init\\configs.ini", "Init", "Missing"), "");
  EXPECT_EQ(ReadIniKey("\\init\\configs.ini", "Other", "Name"), "");
  EXPECT_EQ(ReadIniKey("\\init\\absent.ini", "Init", "Name"), "");
  // Mind the argument order: here the path comes last, while ReadIniKey takes it first. All are
  // texts, so the compiler would not notice a swap.
  EXPECT_EQ(ReadIniKeyWithDefault("INIT", "name", "dflt", "\\init\\configs.ini"), "Some Value");
  EXPECT_EQ(ReadIniKeyWithDefault("Init", "Missing", "dflt", "\\init\\configs.ini"), "dflt");
  EXPECT_EQ(ReadIniKeyWithDefault("Init", "Name", "dflt", "\\init\\absent.ini"), "dflt");
  // A present but empty value is a value, not the default.
  EXPECT_EQ(ReadIniKeyWithDefault("Init", "Empty", "dflt", "\\init\\configs.ini"), "");
}

TEST(IniKeyByKey, ResultsAreCappedAt499And254Characters) {
  testsupport::TempClientFolder folder;
  std::string longValue;
  // The repeating alphabet makes the value depend on position, so a result cut at the wrong end or
  // shifted by one character does not match.
  for (int i = 0; i < 600; ++i) longValue += static_cast<char>('a' + i % 26);
  folder.WriteFile("long.ini", "[s]\r\nk=" + longValue + "\r\n");
  EXPECT_EQ(ReadIniKey("long.ini", "s", "k"), longValue.substr(0, 499));
  EXPECT_EQ(ReadIniKeyWithDefault("s", "k", "", "long.ini"), longValue.substr(0, 254));
  // The cap applies to the default as well: a default of 600 characters comes back with 254.
  EXPECT_EQ(ReadIniKeyWithDefault("s", "none", longValue, "long.ini"), longValue.substr(0, 254));
}

TEST(IniKeyByKey, WriteAddsAndReplacesKeys) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("init");
  ASSERT_TRUE(WriteIniKey("\\init\\Update.ini", "Init", "Path", "C:/x"));
  // A new file gets its section header first, and every line ends in CR LF.
  EXPECT_EQ(folder.ReadFile("init/Update.ini"), "[Init]\r\nPath=C:/x\r\n");
  ASSERT_TRUE(WriteIniKey("\\INIT\\update.ini", "INIT", "Other", "1"));
  ASSERT_TRUE(WriteIniKey("\\init\\update.ini", "init", "PATH", "D:/y"));
  // The replaced line stays in its place but takes the key's spelling from the latest call, while
  // the section header keeps its first spelling. The differently cased path reached the same file.
  EXPECT_EQ(folder.ReadFile("init/Update.ini"), "[Init]\r\nPATH=D:/y\r\nOther=1\r\n");
  EXPECT_EQ(ReadIniKey("\\init\\update.ini", "Init", "Path"), "D:/y");
  // The folder is never created.
  EXPECT_FALSE(WriteIniKey("\\nofolder\\x.ini", "Init", "Path", "v"));
  EXPECT_FALSE(folder.Exists("nofolder"));
}

TEST(IniKeyByKey, WriteRefusesLineBreaksAndNulInAnyArgument) {
  testsupport::TempClientFolder folder;
  const std::string before = "[Init]\nMD5=abc\n";  // LF-only, so any rewrite would show
  folder.WriteFile("md5.ini", before);
  // The length is given because a string built from the bare literal would stop at the NUL and
  // hold just "a".
  const std::string nul("a\0b", 3);
  const std::vector<std::string> bad = {"a\r\nb", "a\rb", "a\nb", nul};
  for (const std::string& b : bad) {
    SCOPED_TRACE(testing::PrintToString(b));
    // Each argument gets the bad text in turn while the other three stay valid, so every refusal
    // is down to that one argument. A line break let through would split the entry over two lines
    // of the file.
    EXPECT_FALSE(WriteIniKey("md5.ini", "Init", "MD5", b));
    EXPECT_FALSE(WriteIniKey("md5.ini", b, "MD5", "v"));
    EXPECT_FALSE(WriteIniKey("md5.ini", "Init", b, "v"));
    EXPECT_FALSE(WriteIniKey("md5.ini" + b, "Init", "MD5", "v"));
  }
  EXPECT_EQ(folder.ReadFile("md5.ini"), before);
  EXPECT_EQ(ReadIniKey("md5.ini", "Init", "MD5"), "abc");
}

TEST(PathExistsTest, FilesFoldersAttributesAndLetterCase) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("Graficos/Sub");
  folder.WriteFile("Graficos/1.bmp", "x");
  // `attrs` is a bit mask. A file is found with 0, 16 or 32 alike, whereas a folder is found only
  // when bit 16 is set, so 16 | 32 finds it and 32 alone does not.
  struct Case {
    std::string path;
    int32_t attrs;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"Graficos/1.bmp", 0, true},
      {"Graficos/1.bmp", 16, true},
      {"Graficos/1.bmp", 32, true},
      {"\\GRAFICOS\\1.BMP", 0, true},  // another letter case
      {folder.path() + "\\graficos\\1.Bmp", 32, true},
      {"Graficos/Sub", 0, false},  // a folder needs bit 16
      {"Graficos/Sub", 32, false},
      {"Graficos/Sub", 16, true},
      {"graficos\\SUB", 16 | 32, true},
      {"Graficos/2.bmp", 16, false},
      {"Graficos/*.bmp", 0, false},  // no wildcards
      {"Graficos/?.bmp", 0, false},
      {"Missing/1.bmp", 16, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathExists(c.path, c.attrs), c.expected) << c.path << " attrs " << c.attrs;
  }
}

}  // namespace
