// Korrim's routines that need no window: registration through the helper, the folder test and
// the settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "installers/korrim/RegLib.h"
#include "tests/installers/InstallerMachine.h"

namespace {

const std::string kMsinetKey = "CLSID\\{48E59293-9880-11CF-9754-00AA00C00908}\\InprocServer32";

TEST(CallRegServer, RegistersThroughTheHelper) {
  installertest::Machine machine;
  installertest::CopyFile(FIXTURE_MSINET, machine.Cwd("MSINET.OCX"));
  // A relative path is taken against the working folder.
  EXPECT_TRUE(RegLib::CallRegServer("MSINET.OCX", true));
  EXPECT_EQ(regtest::PythonValue(machine.store().path(), kMsinetKey),
            regtest::Canonical(machine.Cwd("MSINET.OCX")));

  // The good fixture with its ELF magic overwritten.
  std::string corrupt = machine.program().ReadFile("cwd/MSINET.OCX");
  corrupt.replace(0, 4, "XXXX");
  machine.program().WriteFile("cwd/CSWSK32.OCX", corrupt);
  installertest::CopyFile(FIXTURE_CTOR_ABORT, machine.Cwd("VOFX.DLL"));
  installertest::CopyFile(FIXTURE_ZLIB, machine.Cwd("ZLIB.DLL"));
  installertest::CopyFile(REG_FIXTURE_FAIL, machine.Cwd("FAIL.OCX"));
  installertest::CopyFile(REG_FIXTURE_ABORT, machine.Cwd("ABORT.OCX"));
  installertest::CopyFile(REG_FIXTURE_EXIT, machine.Cwd("EXIT.OCX"));
  installertest::CopyFile(REG_FIXTURE_QUICK_EXIT, machine.Cwd("QUICKEXIT.OCX"));
  installertest::CopyFile(REG_FIXTURE_FORGE, machine.Cwd("FORGE.OCX"));
  for (const char* name : {"CSWSK32.OCX", "VOFX.DLL", "ZLIB.DLL", "FAIL.OCX", "ABORT.OCX",
                           "EXIT.OCX", "QUICKEXIT.OCX", "FORGE.OCX", "MISSING.OCX"}) {
    EXPECT_FALSE(RegLib::CallRegServer(machine.Cwd(name), true)) << name;
  }
  // This process survived the library that aborts while loading and the one that aborts in
  // its entry point; the ones that end the helper with code 0 from inside their entry point
  // registered nothing, also the one that first printed the helper's proof of a success; only
  // the first registration reached the store.
  EXPECT_EQ(regtest::PythonKeyCount(machine.store().path()), 1);

  // 8 MiB on each of its standard streams, then a registration that returns 0.
  installertest::CopyFile(REG_FIXTURE_LOUD, machine.Cwd("LOUD.OCX"));
  EXPECT_TRUE(RegLib::CallRegServer(machine.Cwd("LOUD.OCX"), true));
  EXPECT_EQ(regtest::PythonKeyCount(machine.store().path()), 2);
}

TEST(IsFolderWritable, CreatesAndRemovesItsProbe) {
  testsupport::TempClientFolder dir;
  dir.MakeDir("open");
  dir.MakeDir("stale");
  dir.WriteFile("stale/temp.chk", "left over");
  dir.MakeDir("link");
  ASSERT_EQ(symlink(dir.Abs("open/target").c_str(), dir.Abs("link/temp.chk").c_str()), 0);
  EXPECT_TRUE(RegLib::IsFolderWritable(dir.Abs("open")));
  EXPECT_TRUE(RegLib::IsFolderWritable(dir.Abs("open") + "/"));
  EXPECT_FALSE(dir.Exists("open/temp.chk"));
  EXPECT_FALSE(RegLib::IsFolderWritable(dir.Abs("stale")));
  EXPECT_EQ(dir.ReadFile("stale/temp.chk"), "left over");
  EXPECT_FALSE(RegLib::IsFolderWritable(dir.Abs("link")));  // never through a link
  EXPECT_FALSE(dir.Exists("open/target"));
  EXPECT_FALSE(RegLib::IsFolderWritable(dir.Abs("missing")));

  dir.MakeDir("readonly");
  ASSERT_EQ(chmod(dir.Abs("readonly").c_str(), 0555), 0);
  testsupport::UnprivilegedScope unprivileged;
  ASSERT_TRUE(unprivileged.ok());
  EXPECT_FALSE(RegLib::IsFolderWritable(dir.Abs("readonly")));
}

TEST(KorrimSettings, LibraryServerMustBeAWebAddress) {
  testsupport::TempClientFolder program;
  EXPECT_EQ(RegLib::ReadSettings().LibraryServer, "");  // no file
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
      {"http://127.0.0.1:8080/files/", "http://127.0.0.1:8080/files/"},
      {"https://libs.example.org/base", "https://libs.example.org/base/"},
      {"file:///etc", ""},
      {"ftp://127.0.0.1/", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    program.WriteFile("korrim.ini", std::string("[Korrim]\nLibraryServer=") + c.value +
                                        "\nCreditsUrl=https://example.org/credits\n");
    const RegLib::KorrimSettings settings = RegLib::ReadSettings();
    EXPECT_EQ(settings.LibraryServer, c.expected) << c.value;
    EXPECT_EQ(settings.CreditsUrl, "https://example.org/credits");
  }
}

}  // namespace
