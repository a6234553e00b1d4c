// Korrim's probing on one prepared machine, the library lookup, and the system name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installers/korrim/Librerias.h"
#include "platform/registration/ClassStore.h"
#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "tests/installers/InstallerMachine.h"
#include "tests/support/ElfWriter.h"

namespace {

using Librerias::State;
using testsupport::ElfBytes;
using testsupport::ElfLayout;
using testsupport::VersionedElf;

void WriteVersioned(const std::string& path, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  testsupport::WriteBytes(path, ElfBytes(VersionedElf(a, b, c, d)));
}
void WriteUnversioned(const std::string& path) {
  testsupport::WriteBytes(path, ElfBytes(ElfLayout{}));
}

// Besides returning the reported lines, each call refills the rows of Librerias::State, so a test
// that checks State must call this first.
std::vector<std::string> Build() {
  std::vector<std::string> lines;
  Librerias::BuildLibraryList([&](const std::string& line) { lines.push_back(line); });
  return lines;
}

// The 29 names in table order, typed from the table.
const char* const kNames[29] = {
    "MSVBVM60.DLL", "MSINET.OCX",   "RICHTX32.OCX", "CSWSK32.OCX",  "MSWINSCK.OCX",
    "MSCOMCTL.OCX", "COMCTL32.OCX", "COMDLG32.OCX", "DX7VB.DLL",    "DX8VB.DLL",
    "QUARTZ.DLL",   "ZEMD532.DLL",  "SHDOCVW.DLL",  "IJL11.DLL",    "ZLIB.DLL",
    "VBABDX.DLL",   "GDI32.DLL",    "OLEAUT32.DLL", "OLEPRO32.DLL", "WINMM.DLL",
    "WS2_32.DLL",   "VOFX.DLL",     "VOLIB.DLL",    "DRAVIN.DLL",   "DRAVOK.DLL",
    "MSSTDFMT.DLL", "MSVBVM50.DLL", "MSADODC.OCX",  "VBALPROGBAR6.OCX"};

// MakeSystemFolder is deliberately not called here, so the system folder checked at the end can
// only come from the listing itself.
TEST(Librerias, FreshMachineListsEveryLibraryToDownload) {
  installertest::Machine machine;
  const std::vector<std::string> lines = Build();
  ASSERT_EQ(lines.size(), 29u);
  for (int i = 0; i < 29; ++i) {
    // The literal is split after \xA1 because a hex escape takes every hex digit that follows: the
    // D and E of DESCARGAR would become part of it.
    EXPECT_EQ(lines[i], std::string(kNames[i]) + " - \xA1" "DESCARGAR!");
  }
  // The system folder is made on the way.
  struct stat st;
  ASSERT_EQ(stat(machine.System().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// Each prepared row stands for one way a library can be present, outdated, unregistered or
// unusable. Row numbers count from 1, as State.Row does, while the indexes into the lines count
// from 0, so row 5 is expected[4].
TEST(Librerias, PreparedMachine) {
  installertest::Machine machine;
  machine.MakeSystemFolder();
  reg::ClassStore store;
  auto clsidKey = [](const char* clsid) {
    return std::string("CLSID\\{") + clsid + "}\\InprocServer32";
  };
  // Row 2: registered, in the system folder, the required version.
  WriteVersioned(machine.System("MSINET.OCX"), 6, 1, 98, 16);
  ASSERT_TRUE(store.SetDefault(clsidKey("48E59293-9880-11CF-9754-00AA00C00908"),
                               machine.System("MSINET.OCX")));
  // Row 3: the registered file is gone; the working folder has one.
  ASSERT_TRUE(store.SetDefault(clsidKey("3B7C8860-D78F-101B-B9B5-04021C009402"),
                               machine.Cwd("gone/RICHTX32.OCX")));
  // The key names a missing file, so it does not count as a registration. The copy here is still
  // found, which gives REGISTRAR rather than DESCARGAR.
  WriteVersioned(machine.Cwd("RICHTX32.OCX"), 6, 1, 98, 16);
  // Row 5: registered, but newer than required.
  machine.program().MakeDir("elsewhere");
  // A newer file does not satisfy the row: the path and version are recorded, but Found stays 0
  // and the line says ACTUALIZAR.
  WriteVersioned(machine.program().Abs("elsewhere/MSWINSCK.OCX"), 6, 1, 98, 18);
  ASSERT_TRUE(store.SetDefault(clsidKey("248DD896-BB45-11CF-9ABC-0080C7E7B78D"),
                               machine.program().Abs("elsewhere/MSWINSCK.OCX")));
  // Row 12: no key, no note.
  WriteUnversioned(machine.Cwd("ZEMD532.DLL"));
  // Row 14: spelt in lower case on disk.
  WriteVersioned(machine.Cwd("ijl11.dll"), 1, 1, 2, 16);
  // Row 15: both folders; the working folder wins.
  WriteVersioned(machine.Cwd("ZLIB.DLL"), 1, 2, 3, 0);
  // The two copies differ in path and in the last version number, so choosing the system one would
  // show up in the record for row 15.
  WriteVersioned(machine.System("ZLIB.DLL"), 1, 2, 3, 1);
  // Row 16: no note, and none required.
  WriteUnversioned(machine.System("VBABDX.DLL"));
  // Row 17: a folder by the library's name.
  machine.program().MakeDir("cwd/GDI32.DLL");
  // Row 18: a relative registered value; the working folder has the file.
  ASSERT_TRUE(store.SetDefault(clsidKey("0000002F-0000-0000-C000-000000000046"), "OLEAUT32.DLL"));
  // The registered value is a bare name that would resolve to this very file from the working
  // folder. It still counts as unregistered, so the row ends with Registered 0, Found 1 and
  // REGISTRAR.
  WriteVersioned(machine.Cwd("OLEAUT32.DLL"), 6, 1, 7601, 18640);
  // Row 20: a FIFO without a writer.
  ASSERT_EQ(mkfifo(machine.Cwd("WINMM.DLL").c_str(), 0644), 0);
  // Row 26: the type-library key stored in lower case without its last backslash.
  WriteVersioned(machine.System("msstdfmt.dll"), 6, 1, 98, 39);
  // The row is still expected to be OK, so the key lookup must ignore both letter case and the
  // missing final backslash.
  ASSERT_TRUE(store.SetDefault("typelib\\{6b263850-900b-11d0-9484-00a0c91110ed}\\1.0\\0\\win32",
                               machine.System("msstdfmt.dll")));
  // Rows 1 and 27 share a type library: 6.0 registered, 5.0 not.
  WriteVersioned(machine.System("MSVBVM60.DLL"), 6, 0, 98, 21);
  // Only the version part of the key tells the two rows apart. Row 27 must stay at Registered 0
  // and not borrow the 6.0 entry.
  ASSERT_TRUE(store.SetDefault("TypeLib\\{000204EF-0000-0000-C000-000000000046}\\6.0\\9\\win32",
                               machine.System("MSVBVM60.DLL")));

  // This call must also return: opening the FIFO of row 20 for a plain blocking read would wait
  // forever for a writer.
  const std::vector<std::string> lines = Build();
  std::vector<std::string> expected;
  // Every row starts as DESCARGAR and only the exceptions are overwritten below. Rows 17 and 20
  // keep it, because a folder or a FIFO with the right name is not a library file.
  for (const char* name : kNames) expected.push_back(std::string(name) + " - \xA1" "DESCARGAR!");
  expected[0] = "MSVBVM60.DLL - \xA1" "OK!";
  expected[1] = "MSINET.OCX - \xA1" "OK!";
  expected[2] = "RICHTX32.OCX - \xA1" "REGISTRAR!";
  expected[4] = "MSWINSCK.OCX - \xA1" "ACTUALIZAR!";
  expected[11] = "ZEMD532.DLL - \xA1" "ACTUALIZAR!";
  expected[13] = "IJL11.DLL - \xA1" "OK!";
  expected[14] = "ZLIB.DLL - \xA1" "OK!";
  expected[15] = "VBABDX.DLL - \xA1" "OK!";
  expected[17] = "OLEAUT32.DLL - \xA1" "REGISTRAR!";
  expected[25] = "MSSTDFMT.DLL - \xA1" "OK!";
  EXPECT_EQ(lines, expected);

  // Found is 1 only when the file also meets the version, so rows 5 and 12 have a path but Found
  // 0. Registered is 1 for rows that need no key, even when no file exists, as in rows 17 and 20.
  const struct {
    int row;
    std::string path;
    int registered;
    int found;
  } records[] = {
      {1, machine.System("MSVBVM60.DLL"), 1, 1},
      {2, machine.System("MSINET.OCX"), 1, 1},
      {3, machine.Cwd("RICHTX32.OCX"), 0, 1},
      {5, machine.program().Abs("elsewhere/MSWINSCK.OCX"), 1, 0},
      {12, machine.Cwd("ZEMD532.DLL"), 1, 0},
      {14, machine.Cwd("ijl11.dll"), 1, 1},
      {15, machine.Cwd("ZLIB.DLL"), 1, 1},
      {16, machine.System("VBABDX.DLL"), 1, 1},
      {17, "", 1, 0},
      {18, machine.Cwd("OLEAUT32.DLL"), 0, 1},
      {20, "", 1, 0},
      {26, machine.System("msstdfmt.dll"), 1, 1},
      {27, "", 0, 0},
      {4, "", 0, 0},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(State.Row(r.row).Path, r.path);
    EXPECT_EQ(State.Row(r.row).Registered, r.registered);
    EXPECT_EQ(State.Row(r.row).Found, r.found);
  }
  EXPECT_EQ(State.Row(5).Version, "6.1.98.18");
  // A file without a note yields zeros, whereas a row without a file has an empty version, as row
  // 2 shows after the removal below.
  EXPECT_EQ(State.Row(12).Version, "0.0.0.0");

  // Every refresh starts again from the table.
  std::filesystem::remove(machine.System("MSINET.OCX"));
  // The key for MSINET.OCX is still in the store and only its file is gone. Path, version and
  // Registered must all be cleared, or values from the first listing would survive.
  const std::vector<std::string> again = Build();
  EXPECT_EQ(again[1], "MSINET.OCX - \xA1" "DESCARGAR!");
  EXPECT_EQ(State.Row(2).Path, "");
  EXPECT_EQ(State.Row(2).Version, "");
  EXPECT_EQ(State.Row(2).Registered, 0);
}

TEST(Librerias, FindLibraryFile) {
  installertest::Machine machine;
  machine.MakeSystemFolder();
  EXPECT_EQ(Librerias::FindLibraryFile("MSINET.OCX"), "");
  WriteUnversioned(machine.System("msinet.ocx"));
  // The result carries the spelling found on disk, not the one asked for, so it can be opened on a
  // case-sensitive file system.
  EXPECT_EQ(Librerias::FindLibraryFile("MSINET.OCX"), machine.System("msinet.ocx"));
  // An exact spelling wins over another spelling in the same folder.
  WriteUnversioned(machine.System("MSINET.OCX"));
  EXPECT_EQ(Librerias::FindLibraryFile("MSINET.OCX"), machine.System("MSINET.OCX"));
  WriteUnversioned(machine.Cwd("Msinet.Ocx"));
  // Folder order outranks spelling: an inexact match in the working folder beats the exact one in
  // the system folder.
  EXPECT_EQ(Librerias::FindLibraryFile("MSINET.OCX"), machine.Cwd("Msinet.Ocx"));

  // A working folder that no longer exists is skipped.
  machine.program().MakeDir("doomed");
  // The process must enter the folder before it is deleted; that leaves it with a working folder
  // that has no path, and the search has to go on to the system folder.
  installertest::ScopedWorkingFolder inDoomed(machine.program().Abs("doomed"));
  std::filesystem::remove(machine.program().Abs("doomed"));
  EXPECT_EQ(Librerias::FindLibraryFile("MSINET.OCX"), machine.System("MSINET.OCX"));
}

// The service pack matters for 4.10, where only " A" with its leading space means Second Edition.
// Unlisted versions keep their numbers in the text, so 9x 4.20 gives "Desconocido 9x (v4.20)",
// while the other platforms ignore the version.
TEST(Librerias, WindowsNameFromReport) {
  using Librerias::WindowsPlatform;
  const struct {
    WindowsPlatform platform;
    int major, minor;
    const char* servicePack;
    const char* name;
  } cases[] = {
      {WindowsPlatform::kWin9x, 4, 0, "", "Windows 95"},
      {WindowsPlatform::kWin9x, 4, 10, " A", "Windows 98 Second Edition"},
      {WindowsPlatform::kWin9x, 4, 10, "", "Windows 98"},
      {WindowsPlatform::kWin9x, 4, 10, "A", "Windows 98"},
      {WindowsPlatform::kWin9x, 4, 90, "", "Windows Millenium"},
      {WindowsPlatform::kWin9x, 4, 20, "", "Desconocido 9x (v4.20)"},
      {WindowsPlatform::kNT, 3, 51, "", "Windows NT"},
      {WindowsPlatform::kNT, 4, 0, "", "Windows NT"},
      {WindowsPlatform::kNT, 5, 0, "", "Windows 2000"},
      {WindowsPlatform::kNT, 5, 1, "", "Windows XP"},
      {WindowsPlatform::kNT, 5, 2, "", "Windows Server 2003"},
      {WindowsPlatform::kNT, 6, 0, "", "Windows Vista"},
      {WindowsPlatform::kNT, 6, 1, "", "Windows 7"},
      {WindowsPlatform::kNT, 6, 2, "", "Windows 8"},
      {WindowsPlatform::kNT, 6, 3, "", "Desconocido NT (v6.3)"},
      {WindowsPlatform::kOther, 6, 1, "", "Desconocido"},
      {WindowsPlatform::kNone, 0, 0, "", "Desconocido"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Librerias::WindowsNameFromReport(c.platform, c.major, c.minor, c.servicePack),
              c.name);
  }
}

TEST(Librerias, WindowsNameOnLinux) {
  testsupport::TempClientFolder folder;
  struct Reset {
    // These overrides outlive the test body, so they are undone in a destructor. Otherwise the
    // next test, which reads the machine's own os-release, would see the paths set here.
    ~Reset() {
      sys::SetOsReleasePathsForTests({});
      sys::SetRunsAs32BitOn64BitSystemForTests(std::nullopt);
    }
  } reset;
  // Fixed to false so that the " (64 bits)" suffix does not depend on the machine running the
  // test.
  sys::SetRunsAs32BitOn64BitSystemForTests(false);
  const std::string etc = folder.Abs("etc-os-release");
  const std::string lib = folder.Abs("lib-os-release");
  sys::SetOsReleasePathsForTests({etc, lib});

  EXPECT_EQ(Librerias::GetWindowsName(), "Desconocido");  // neither file
  folder.WriteFile("lib-os-release", "NAME=Other\nPRETTY_NAME='From lib'\n");
  // The same process now sees the new file, so the name is read afresh on each call and not
  // cached. The single quotes are removed.
  EXPECT_EQ(Librerias::GetWindowsName(), "From lib");
  folder.WriteFile("etc-os-release",
                   "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                   "ID=debian\n");
  EXPECT_EQ(Librerias::GetWindowsName(), "Debian GNU/Linux 12 (bookworm)");
  // Escapes resolved; characters Windows-1252 lacks dropped, the others converted.
  folder.WriteFile("etc-os-release",
                   "PRETTY_NAME=\"Caf\xC3\xA9 \\\"OS\\\" \xE2\x9C\x93 \xE6\x97\xA5 1\"\n");
  // The two UTF-8 bytes of the accented e become the single byte E9. The check mark and the
  // ideograph vanish, but the spaces before, between and after them stay, which makes three in a
  // row.
  EXPECT_EQ(Librerias::GetWindowsName(), "Caf\xE9 \"OS\"   1");
  sys::SetRunsAs32BitOn64BitSystemForTests(true);
  EXPECT_EQ(Librerias::GetWindowsName(), "Caf\xE9 \"OS\"   1 (64 bits)");
  folder.WriteFile("etc-os-release", "ID=none\n");
  // The first file that exists decides: this one has no PRETTY_NAME, and the name still present in
  // the second file is not used. The suffix is added to the unknown name too.
  EXPECT_EQ(Librerias::GetWindowsName(), "Desconocido (64 bits)");
}

TEST(Librerias, OsPrettyNameMatchesPython) {
  // The machine's own os-release, read independently.
  const std::string python = testsupport::RunCommand(
      "python3 -c 'import platform; print(platform.freedesktop_os_release()[\"PRETTY_NAME\"], "
      "end=\"\")' 2>/dev/null");
  // Empty output also covers a machine without python3 or with one that lacks this function, since
  // the error text is discarded.
  if (python.empty()) GTEST_SKIP() << "no os-release on this machine";
  // Python prints UTF-8 while OsPrettyName returns Windows-1252, so the reference is converted
  // first. The empty end in the print call keeps a newline out of the comparison.
  EXPECT_EQ(sys::OsPrettyName(), cp1252::FromUtf8(python));
}

}  // namespace
