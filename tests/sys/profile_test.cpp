// Private-profile reads and byte-exact rewrites of INI-style files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

namespace fs = std::filesystem;

// Looks up values in text held in memory, reads them from files by Windows-style paths, and
// rewrites files on disk, comparing the result byte for byte. The larger tests are tables whose
// rows go through the same call. Write tests work in a temporary client folder and often name the
// file in another case than it has on disk, so path resolution is exercised along with the
// rewrite. Counting a folder's direct entries afterwards shows whether a rewrite left an extra
// file.
int EntriesIn(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(ProfileRead, FindsTheValue) {
  struct Case {
    std::string content, section, key, want;
  };
  // Names match without regard to case or outer blanks, and that includes the Windows-1252 pair F1
  // and D1. A bare CR ends a line too. Values lose outer blanks but keep quotes and anything after
  // a semicolon. The first match wins, so k=1 hides both k=2 and the k=3 in the later [a]. The DEF
  // rows are misses: a key above any section, a line without an equals sign, or a key that only
  // the next section has.
  const Case cases[] = {
      {"[Init]\r\nName=Bob\r\n", "init", "NAME", "Bob"},
      {"[ Init\t]\nName = Bob \n", "INIT", "name", "Bob"},
      {"\t[Init]\r Name\t=\tBob\t\r", "Init", "Name", "Bob"},
      {"[Init]\r\nName=Bob\r\n", " Init ", " Name ", "Bob"},
      {"[A]\rk=1\nj=2\r\n", "A", "j", "2"},
      {"[A]\r\nk=1", "A", "k", "1"},
      {"[A]\r\nk=\r\n", "A", "k", ""},
      {"[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
      {"[A]\r\nk=\"x y\"\r\n", "A", "k", "\"x y\""},
      {"[A]\r\n;k=1\r\n", "A", ";k", "1"},
      {"[A]\r\nk=1 ;c\r\n", "A", "k", "1 ;c"},
      {"[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n", "A", "k", "1"},
      {"[A]\r\nx=1\r\n[B]\r\nk=3\r\n[A]\r\nk=4\r\n", "B", "k", "3"},
      {"[A\xF1o]\r\n\xD1=1\r\n", "A\xD1O", "\xF1", "1"},
      {"[A]\r\nk=1\r\n", "B", "k", "DEF"},
      {"[A]\r\nk=1\r\n", "A", "j", "DEF"},
      {"k=1\r\n[A]\r\n", "A", "k", "DEF"},
      {"k=1\r\n", "", "k", "DEF"},
      {"[A]\r\nk\r\n", "A", "k", "DEF"},
      {"[A]\r\n[B]\r\nk=1\r\n", "A", "k", "DEF"},
      {"", "A", "k", "DEF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::ProfileLookup(c.content, c.section, c.key, "DEF", 256), c.want)
        << c.content << " [" << c.section << "] " << c.key;
  }
}

TEST(ProfileRead, CutsToTheBufferAndTheFirstNul) {
  // The NUL is joined on as a std::string because one inside the literal would end the text there.
  const std::string text = "[A]\r\nk=abcdef\r\nn=ab" + std::string(1, '\0') + "cd\r\n";
  // The size includes room for a closing NUL, as in the Windows call: 4 leaves three characters, 7
  // just fits all six, and 1 or 0 leaves none.
  EXPECT_EQ(sys::ProfileLookup(text, "A", "k", "", 4), "abc");
  EXPECT_EQ(sys::ProfileLookup(text, "A", "k", "", 7), "abcdef");
  EXPECT_EQ(sys::ProfileLookup(text, "A", "k", "", 1), "");
  EXPECT_EQ(sys::ProfileLookup(text, "A", "k", "", 0), "");
  EXPECT_EQ(sys::ProfileLookup(text, "A", "n", "", 256), "ab");
  // The default is cut by the same rule, so xyz with size 3 comes back as xy.
  EXPECT_EQ(sys::ProfileLookup(text, "A", "x", "xyz", 3), "xy");
}

TEST(ProfileRead, ReadsTheFileThroughTheResolver) {
  testsupport::TempClientFolder dir;
  dir.MakeDir("INIT");
  dir.WriteFile("INIT/Configs.ini", "[Init]\r\nPort=7666\r\n");
  // Backslashes and the wrong case still reach INIT/Configs.ini, as does the absolute path below.
  EXPECT_EQ(sys::GetPrivateProfileString("INIT", "port", "0", 255, "init\\configs.ini"), "7666");
  EXPECT_EQ(
      sys::GetPrivateProfileString("INIT", "port", "0", 255, dir.path() + "\\Init\\Configs.ini"),
      "7666");
  EXPECT_EQ(sys::GetPrivateProfileString("INIT", "port", "none", 3, "init\\missing.ini"), "no");
  EXPECT_EQ(sys::GetPrivateProfileString("INIT", "port", "none", 255, "init\\..\\x.ini"), "none");
}

TEST(ProfileWrite, RewritesOnlyWhatItMust) {
  struct Case {
    std::string before, section, key, value, after;
  };
  // A replaced line loses its old indentation and blanks, while the new value is written as given,
  // so "  k = 1 " becomes "k= 9 ". It keeps its own line end, but an added line gets CRLF even in
  // an LF file, and a last line without an end is closed with CRLF first. Only the first section
  // of a name is changed.
  const Case cases[] = {
      // The key's line is replaced (spelt as the caller spells it); every other line and every
      // line end stays as it was.
      {"[A]\r\nk=1\nj=2\r\n[B]\rk=3\r", "a", "K", "9", "[A]\r\nK=9\nj=2\r\n[B]\rk=3\r"},
      {"[A]\r\n  k = 1 \r\n", "A", "k", " 9 ", "[A]\r\nk= 9 \r\n"},
      {"x=0\r\n[A]\r\nk=1\r\n", "A", "k", "2", "x=0\r\n[A]\r\nk=2\r\n"},
      {"[A]\r\n[B]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n[B]\r\nk=1\r\n"},
      {"[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", "3", "[A]\r\nk=3\r\n[A]\r\nk=2\r\n"},
      // A new key follows the last non-empty line of its section.
      {"[A]\r\nk=1\r\n\r\n  \r\n[B]\r\nx=2\r\n", "A", "n", "5",
       "[A]\r\nk=1\r\nn=5\r\n\r\n  \r\n[B]\r\nx=2\r\n"},
      {"[A]\nk=1", "A", "n", "5", "[A]\nk=1\r\nn=5\r\n"},
      {"[A]\n\n[B]\n", "A", "n", "5", "[A]\nn=5\r\n\n[B]\n"},
      {"[audio]\r\n", "Audio", "x", "1", "[audio]\r\nx=1\r\n"},
      // A missing section goes at the end.
      {"[A]\r\nk=1\r\n", "B", "n", "5", "[A]\r\nk=1\r\n[B]\r\nn=5\r\n"},
      {"[A]\nk=1", "B", "n", "5", "[A]\nk=1\r\n[B]\r\nn=5\r\n"},
      {"[A]\r\nk=1\r\n\r\n", "B", "n", "", "[A]\r\nk=1\r\n\r\n[B]\r\nn=\r\n"},
  };
  testsupport::TempClientFolder dir;
  for (const Case& c : cases) {
    // Written as Configs.ini but rewritten as configs.ini, so a row passes only if the change
    // lands in the existing file.
    dir.WriteFile("Configs.ini", c.before);
    EXPECT_TRUE(sys::WritePrivateProfileString(c.section, c.key, c.value, "configs.ini"));
    EXPECT_EQ(dir.ReadFile("Configs.ini"), c.after) << c.before;
  }
  EXPECT_EQ(EntriesIn(dir.path()), 1);  // no temporary file left behind, no second spelling
}

TEST(ProfileWrite, CreatesAMissingFileButNoFolder) {
  testsupport::TempClientFolder dir;
  dir.MakeDir("Init");
  // INIT finds the existing Init folder, so the new file goes there and no second folder is
  // needed.
  EXPECT_TRUE(sys::WritePrivateProfileString("Init", "Port", "7666", "INIT\\Configs.ini"));
  EXPECT_EQ(dir.ReadFile("Init/Configs.ini"), "[Init]\r\nPort=7666\r\n");
  EXPECT_FALSE(sys::WritePrivateProfileString("Init", "Port", "7666", "Dat\\Configs.ini"));
  EXPECT_FALSE(dir.Exists("Dat"));
}

// A line break let through could start a new key or section. The file is compared after each call,
// so a refusal must also leave it untouched.
TEST(ProfileWrite, RefusesLineBreaksAndNul) {
  testsupport::TempClientFolder dir;
  const std::string before = "[A]\r\nk=1\r\n";
  dir.WriteFile("c.ini", before);
  const std::string nul(1, '\0');
  struct Case {
    std::string section, key, value;
  };
  const Case cases[] = {
      {"A", "k", "a\rb"}, {"A", "k", "a\nb"},    {"A", "k", "a" + nul + "b"}, {"A\r\n", "k", "2"},
      {"A", "k\n", "2"},  {"A", "k" + nul, "2"}, {"B\nx", "k", "2"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(sys::WritePrivateProfileString(c.section, c.key, c.value, "c.ini"));
    EXPECT_EQ(dir.ReadFile("c.ini"), before);
  }
  EXPECT_EQ(EntriesIn(dir.path()), 1);
}

// Mode 0640 differs from the 0644 a new file gets under the common umask 022, so replacing the
// file without carrying its mode over would show.
TEST(ProfileWrite, KeepsTheFilesMode) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("c.ini", "[A]\r\n");
  fs::permissions(dir.Abs("c.ini"), fs::perms(0640));
  EXPECT_TRUE(sys::WritePrivateProfileString("A", "k", "1", "c.ini"));
  struct stat st;
  ASSERT_EQ(stat(dir.Abs("c.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileWrite, TomlStaysValid) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("Configuration.toml", "[Audio]\r\nEffectVolume=50\r\nMusicVolume=40\r\n");
  EXPECT_TRUE(sys::WritePrivateProfileString("Audio", "EffectVolume", "70", "configuration.toml"));
  EXPECT_TRUE(sys::WritePrivateProfileString("Video", "Fullscreen", "true", "configuration.toml"));
  // Audio is no longer the last section here. Appending a second [Audio] instead of adding to the
  // first would make the file invalid, as TOML forbids defining a table twice.
  EXPECT_TRUE(sys::WritePrivateProfileString("Audio", "Muted", "false", "configuration.toml"));
  int status = -1;
  const std::string out = testsupport::RunCommand(
      "python3 -c 'import sys, tomllib; d = tomllib.load(open(sys.argv[1], \"rb\")); "
      "print(d[\"Audio\"][\"EffectVolume\"], d[\"Audio\"][\"MusicVolume\"], "
      "d[\"Audio\"][\"Muted\"], d[\"Video\"][\"Fullscreen\"])' '" +
          dir.Abs("Configuration.toml") + "'",
      &status);
  EXPECT_EQ(status, 0);
  // Python prints False and True only if the bare words were parsed as booleans; 40 shows the
  // untouched key survived.
  EXPECT_EQ(out, "70 40 False True\n");
}

}  // namespace
