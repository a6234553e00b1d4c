// The case-insensitive resolver, the client folder and the check on names from data.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Seams.h"

namespace {

namespace fs = std::filesystem;
using paths::Mode;
using paths::Resolve;

// "Año" in Windows-1252 (as the client spells it) and in UTF-8 (as it is on disk).
const std::string kAno1252 = "A\xF1o";
const std::string kAnoUpper1252 = "A\xD1O";
const std::string kAnoUtf8 = "A\xC3\xB1o";

class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("INIT");
    dir_.WriteFile("INIT/Configs.ini", "x");
    dir_.WriteFile("a.txt", "lower");
    dir_.WriteFile("A.txt", "upper");
    dir_.MakeDir(kAnoUtf8);
    dir_.WriteFile(kAnoUtf8 + "/f.txt", "f");
    // "āx.txt": Windows-1252 has no "ā", so this name may only ever match exactly.
    dir_.WriteFile("\xC4\x81x.txt", "macron");
  }
  testsupport::TempClientFolder dir_;
};

TEST_F(ResolveTest, ReadFindsTheNameOnDisk) {
  struct Case {
    std::string path;
    std::optional<std::string> want;  // relative to the client folder
  };
  const Case cases[] = {
      {"init\\configs.ini", "INIT/Configs.ini"},
      {"INIT/Configs.ini", "INIT/Configs.ini"},
      {"\\init\\CONFIGS.INI", "INIT/Configs.ini"},
      {"init\\\\configs.ini", "INIT/Configs.ini"},
      {"init//configs.ini", "INIT/Configs.ini"},
      {".\\init\\.\\configs.ini", "INIT/Configs.ini"},
      {"init/", "INIT"},
      {"a.txt", "a.txt"},
      {"A.txt", "A.txt"},
      {"a.TXT", "A.txt"},  // two matches ignoring case: the first in byte order
      {kAno1252 + "\\f.txt", kAnoUtf8 + "/f.txt"},
      {kAnoUpper1252 + "\\F.TXT", kAnoUtf8 + "/f.txt"},
      {"X.TXT", std::nullopt},  // not "āx.txt" with the "ā" dropped
      {"init\\missing.ini", std::nullopt},
      {"nofolder\\configs.ini", std::nullopt},
      {"a.txt\\configs.ini", std::nullopt},  // a file is no folder
      {"init\\..\\a.txt", std::nullopt},
      {"..\\a.txt", std::nullopt},
      {"init/..", std::nullopt},
      {std::string("a.t\0xt", 6), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = Resolve(c.path, Mode::Read);
    if (c.want) {
      EXPECT_EQ(got, dir_.Abs(*c.want)) << c.path;
    } else {
      EXPECT_EQ(got, std::nullopt) << c.path;
    }
  }
}

TEST_F(ResolveTest, PathsThatBeginWithTheClientFolderAreRootedThere) {
  EXPECT_EQ(Resolve(dir_.path() + "\\init\\configs.ini", Mode::Read), dir_.Abs("INIT/Configs.ini"));
  EXPECT_EQ(Resolve(dir_.path() + "/INIT/configs.INI", Mode::Read), dir_.Abs("INIT/Configs.ini"));
  EXPECT_EQ(Resolve(App::Path() + "\\" + kAno1252 + "\\f.txt", Mode::Read),
            dir_.Abs(kAnoUtf8 + "/f.txt"));
  // A sibling whose name only starts with the client folder's name is not under it.
  EXPECT_EQ(Resolve(dir_.path() + "x\\a.txt", Mode::Read), std::nullopt);
}

TEST_F(ResolveTest, OtherAbsolutePathsAreUsedAsSpelt) {
  testsupport::TempClientFolder outside;  // now the client folder; dir_ is an outside folder
  outside.MakeDir("sub");
  // The UTF-8 name is taken as it is, not read as Windows-1252 and encoded again.
  EXPECT_EQ(Resolve(dir_.Abs(kAnoUtf8 + "/f.txt"), Mode::Read), dir_.Abs(kAnoUtf8 + "/f.txt"));
  EXPECT_EQ(Resolve(dir_.Abs("INIT/Configs.ini"), Mode::Read), dir_.Abs("INIT/Configs.ini"));
  EXPECT_EQ(Resolve(dir_.Abs("init/configs.ini"), Mode::Read), std::nullopt);
  EXPECT_EQ(Resolve(dir_.Abs("INIT/new.ini"), Mode::Write), dir_.Abs("INIT/new.ini"));
  EXPECT_EQ(Resolve(dir_.Abs("nofolder/new.ini"), Mode::Write), std::nullopt);
  EXPECT_EQ(Resolve(dir_.Abs("INIT/../a.txt"), Mode::Read), std::nullopt);
}

TEST_F(ResolveTest, WriteReusesAnyCaseOrUsesTheSpelling) {
  EXPECT_EQ(Resolve("\\init\\vo.dat", Mode::Write), dir_.Abs("INIT/vo.dat"));
  EXPECT_EQ(Resolve("init\\configs.ini", Mode::Write), dir_.Abs("INIT/Configs.ini"));
  EXPECT_EQ(Resolve(kAnoUpper1252 + "\\New" + kAno1252 + ".txt", Mode::Write),
            dir_.Abs(kAnoUtf8 + "/New" + kAnoUtf8 + ".txt"));
  // Resolving never creates the file itself.
  EXPECT_FALSE(dir_.Exists("INIT/vo.dat"));
  // Folders must exist unless the caller asks for them.
  EXPECT_EQ(Resolve("Missing\\Sub\\x.dat", Mode::Write), std::nullopt);
  EXPECT_FALSE(dir_.Exists("Missing"));
  EXPECT_EQ(Resolve("Missing\\" + kAno1252 + "\\x.dat", Mode::Write, true),
            dir_.Abs("Missing/" + kAnoUtf8 + "/x.dat"));
  EXPECT_TRUE(fs::is_directory(dir_.Abs("Missing/" + kAnoUtf8)));
  // Once made, the folder is found in any case.
  EXPECT_EQ(Resolve("missing\\" + kAnoUpper1252 + "\\x.dat", Mode::Write),
            dir_.Abs("Missing/" + kAnoUtf8 + "/x.dat"));
  EXPECT_EQ(Resolve("init\\..\\x.dat", Mode::Write, true), std::nullopt);
}

TEST_F(ResolveTest, ResolveOrRaiseGivesTheRuntimeErrors) {
  struct Case {
    std::string path;
    Mode mode;
    int error;
  };
  const Case cases[] = {
      {"init\\..\\a.txt", Mode::Read, 52},   {std::string("a\0", 2), Mode::Write, 52},
      {"init\\missing.ini", Mode::Read, 53}, {"nofolder\\x.ini", Mode::Read, 76},
      {"nofolder\\x.ini", Mode::Write, 76},
  };
  for (const Case& c : cases) {
    try {
      paths::ResolveOrRaise(c.path, c.mode);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), c.error) << c.path;
    }
  }
  EXPECT_EQ(paths::ResolveOrRaise("init\\configs.ini", Mode::Read), dir_.Abs("INIT/Configs.ini"));
}

TEST(ClientFolder, FollowsTheVariableElseTheProgramsFolder) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  {
    testsupport::TempClientFolder dir;
    EXPECT_EQ(paths::ClientFolder(), dir.path());
    EXPECT_EQ(App::Path(), dir.path());
    setenv(paths::kClientDirVariable, (dir.path() + "/").c_str(), 1);
    EXPECT_EQ(App::Path(), dir.path());
  }
  const char* old = getenv(paths::kClientDirVariable);
  const std::string saved = old ? old : "";
  unsetenv(paths::kClientDirVariable);
  EXPECT_EQ(App::Path(), exe.parent_path().string());
  if (old) setenv(paths::kClientDirVariable, saved.c_str(), 1);
  EXPECT_EQ(App::EXEName(), "tests_paths");
}

TEST(IsSafeDataName, RefusesNamesThatLeaveTheFolder) {
  struct Case {
    std::string name;
    bool withFolders;
    bool withoutFolders;
  };
  const Case cases[] = {
      {"Graficos1.ind", true, true},
      {"sub\\file.bmp", true, false},
      {"sub/file.bmp", true, false},
      {"a..b.txt", true, true},
      {"..a", true, true},
      {"", false, false},
      {"\\file.bmp", false, false},
      {"/etc/passwd", false, false},
      {"C:file.bmp", false, false},
      {"c:\\windows", false, false},
      {"..", false, false},
      {"sub\\..\\..\\x", false, false},
      {"sub/..", false, false},
      {std::string("a\0b", 3), false, false},
      {"a\x01"
       "b",
       false, false},
      {"a\x1F"
       "b",
       false, false},
      {"a\x7F"
       "b",
       false, false},
      {"tab\there", false, false},
      {"A\xF1o.txt", true, true},  // Windows-1252 letters are fine
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paths::IsSafeDataName(c.name, true), c.withFolders) << c.name;
    EXPECT_EQ(paths::IsSafeDataName(c.name, false), c.withoutFolders) << c.name;
  }
}

}  // namespace

namespace {

TEST(FindInFolder, ExactFirstThenAnyCaseRegularFilesOnly) {
  testsupport::TempClientFolder dir;
  EXPECT_EQ(paths::FindInFolder(dir.path(), "ZLIB.DLL"), std::nullopt);
  dir.WriteFile("zlib.dll", "a");
  EXPECT_EQ(paths::FindInFolder(dir.path(), "ZLIB.DLL"), dir.Abs("zlib.dll"));
  dir.WriteFile("ZLIB.DLL", "b");
  EXPECT_EQ(paths::FindInFolder(dir.path(), "ZLIB.DLL"), dir.Abs("ZLIB.DLL"));
  // Windows-1252 names match through the code page's case table.
  dir.WriteFile("\xC3\xA1rbol.dll", "c");  // "árbol.dll" in UTF-8
  EXPECT_EQ(paths::FindInFolder(dir.path(), "\xC1RBOL.DLL"), dir.Abs("\xC3\xA1rbol.dll"));

  // A folder or a FIFO by the name is passed over, also when spelt exactly.
  dir.MakeDir("GDI32.DLL");
  EXPECT_EQ(paths::FindInFolder(dir.path(), "GDI32.DLL"), std::nullopt);
  dir.WriteFile("gdi32.dll", "d");
  EXPECT_EQ(paths::FindInFolder(dir.path(), "GDI32.DLL"), dir.Abs("gdi32.dll"));
  ASSERT_EQ(mkfifo(dir.Abs("WINMM.DLL").c_str(), 0644), 0);
  EXPECT_EQ(paths::FindInFolder(dir.path(), "WINMM.DLL"), std::nullopt);

  // Only one plain name, and only inside a folder that exists.
  for (const char* name : {"", ".", "..", "sub/ZLIB.DLL", "sub\\ZLIB.DLL"}) {
    EXPECT_EQ(paths::FindInFolder(dir.path(), name), std::nullopt) << name;
  }
  EXPECT_EQ(paths::FindInFolder(dir.Abs("missing"), "ZLIB.DLL"), std::nullopt);
}

}  // namespace
