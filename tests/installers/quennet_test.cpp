// Quennet in process: the registration step against the real regsvr-helper and hostile
// fixture libraries, and the installer rounds with fixture installers.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installers/quennet/m_Aveloth.h"
#include "installers/quennet/m_Reg.h"
#include "platform/kernel/include/AvelothAbi.h"
#include "platform/registration/Registration.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MsgBox.h"
#include "tests/installers/InstallerMachine.h"
#include "tests/support/InstallerScripts.h"

namespace {

const std::string kLibrary = "Aveloth.Network.so";
const std::string kKernelKey = "CLSID\\{805B1811-A6F9-440D-AD78-6E0FF100D854}\\InprocServer32";
const std::string kMissing = "El archivo Aveloth.Network.so no existe.";
const std::string kLoad = "Ocurri\xF3 un error al cargar el archivo: Aveloth.Network.so";
const std::string kEntry =
    "Ocurri\xF3 un error al ubicar el punto de entrada para el archivo: \r\nAveloth.Network.so";
const std::string kRegister =
    "Ocurri\xF3 un error al intentar registrar el archivo: \r\nAveloth.Network.so";
const std::string kThread = "Ocurri\xF3 un error al intentar crear un nuevo hilo.";
const std::string kAlready =
    "La libreria Aveloth.Network, ya se encuentra registrada correctamente.";
const std::string kRegistered = "La libreria Aveloth.Network, ha sido registrada correctamente.";

// The argument lines as the fixture installers record them, in order.
const std::vector<std::string> kInstallerLines = {
    "vcredist2015_2017_2019_2022_x86.exe /passive /norestart",
    "vcredist2013_x86.exe /passive /norestart",
    "vcredist2012_x86.exe /passive /norestart",
    "vcredist2010_x86.exe /passive /norestart",
    "vcredist2008_x86.exe /qb",
    "vcredist2005_x86.exe /q",
};

// A headless toolkit, the seams put back afterwards, and no helper left behind.
class Quennet : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(400, 160);
    ui::SetProgramTitle("Quennet");
    m_Reg::State.Reset();
    m_Aveloth::State.Reset();
  }
  void TearDown() override {
    reg::SetHelperPathForTests("");
    sys::SetRunsAs32BitOn64BitSystemForTests(std::nullopt);
    ui::App::Get().Shutdown();
    // Every helper and installer was reaped: the process has no child left.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }

  // The six installers (and their x64 twins) in "dlls/", each logging its line.
  void WriteInstallers(const testsupport::FixtureInstaller& first = {},
                       const testsupport::FixtureInstaller& second = {}) {
    for (size_t i = 0; i < kInstallerLines.size(); ++i) {
      const std::string x86 = kInstallerLines[i].substr(0, kInstallerLines[i].find(' '));
      const testsupport::FixtureInstaller& behaviour = i == 0 ? first : i == 1 ? second : none_;
      testsupport::WriteInstallerScript(machine_.Dlls(x86), machine_.Log(), behaviour);
      testsupport::WriteInstallerScript(machine_.Dlls(m_Aveloth::X64Twin(x86)), machine_.Log());
    }
  }

  std::vector<std::string> Log() const { return testsupport::InstallerLog(machine_.Log()); }

  installertest::Machine machine_;
  testsupport::FixtureInstaller none_;
};

std::vector<std::string> Texts(const ui::DialogScript& script) {
  std::vector<std::string> texts;
  for (const auto& shown : script.shown()) texts.push_back(shown.text);
  return texts;
}

TEST_F(Quennet, RegisterDllInThread) {
  const std::string notElf = machine_.program().Abs("not-elf");
  machine_.program().WriteFile("not-elf", "MZ this is no library\n");
  const struct {
    const char* name;
    std::string source;  // "" none, "/" a folder
    std::string box;     // "" none
    bool result;
    int boundMs;
  } cases[] = {
      {"none", "", kMissing, false, m_Reg::kRegistrationBoundMs},
      {"a folder", "/", kMissing, false, m_Reg::kRegistrationBoundMs},
      {"not ELF", notElf, kLoad, false, m_Reg::kRegistrationBoundMs},
      {"aborts in a constructor", FIXTURE_CTOR_ABORT, kLoad, false, m_Reg::kRegistrationBoundMs},
      {"no entry point", FIXTURE_ZLIB, kEntry, false, m_Reg::kRegistrationBoundMs},
      {"aborts in the entry point", REG_FIXTURE_ABORT, kRegister, false,
       m_Reg::kRegistrationBoundMs},
      {"hangs in the entry point", REG_FIXTURE_HANG, kRegister, false, 2000},
      {"exit(0) in the entry point", REG_FIXTURE_EXIT, kRegister, false,
       m_Reg::kRegistrationBoundMs},
      {"_exit(0) in the entry point", REG_FIXTURE_QUICK_EXIT, kRegister, false,
       m_Reg::kRegistrationBoundMs},
      {"returns SELFREG_E_CLASS", REG_FIXTURE_FAIL, "", true, m_Reg::kRegistrationBoundMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(machine_.Cwd(kLibrary));
    if (c.source == "/") {
      std::filesystem::create_directory(machine_.Cwd(kLibrary));
    } else if (!c.source.empty()) {
      installertest::CopyFile(c.source, machine_.Cwd(kLibrary));
    }
    m_Reg::State.BoundMs = c.boundMs;
    ui::DialogScript script;
    if (!c.box.empty()) script.Expect(ui::vbOK, c.box);
    EXPECT_EQ(m_Reg::RegisterDllInThread(kLibrary), c.result);
    ASSERT_EQ(script.shown().size(), c.box.empty() ? 0u : 1u);
    if (!c.box.empty()) {
      EXPECT_EQ(script.shown()[0].text, c.box);
      EXPECT_EQ(script.shown()[0].title, "DLL/OCX Register");
      EXPECT_EQ(script.shown()[0].icon, ui::vbCritical);
    }
  }
  EXPECT_EQ(regtest::PythonKeyCount(machine_.store().path()), -1);  // no store written yet
}

TEST_F(Quennet, RegisterDllInThreadRegistersExactlyTheFileFound) {
  // Spelt in another letter case on disk: that file is the one registered.
  installertest::CopyFile(AVELOTH_MODULE_PATH, machine_.Cwd("aveloth.network.so"));
  ui::DialogScript script;
  EXPECT_TRUE(m_Reg::RegisterDllInThread(kLibrary));
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(regtest::PythonValue(machine_.store().path(), kKernelKey),
            regtest::Canonical(machine_.Cwd("aveloth.network.so")));
}

TEST_F(Quennet, HelperThatCannotStart) {
  installertest::CopyFile(AVELOTH_MODULE_PATH, machine_.Cwd(kLibrary));
  reg::SetHelperPathForTests(machine_.program().Abs("no-such-helper"));
  ui::DialogScript script;
  script.Expect(ui::vbOK, kThread);
  EXPECT_FALSE(m_Reg::RegisterDllInThread(kLibrary));
  EXPECT_EQ(Texts(script), std::vector<std::string>{kThread});
  // The creation check that cannot run its helper says "not registered".
  EXPECT_FALSE(m_Aveloth::IsLibraryRegistered());
}

TEST_F(Quennet, MainAlreadyRegistered) {
  installertest::CopyFile(AVELOTH_MODULE_PATH, machine_.Cwd(kLibrary));
  ASSERT_EQ(reg::RunRegistrationHelper(REGSVR_HELPER_PATH, {"register", machine_.Cwd(kLibrary)},
                                       60000)
                .exitCode,
            0);
  WriteInstallers();
  ui::DialogScript script;
  script.Expect(ui::vbOK, kAlready);
  EXPECT_EQ(m_Aveloth::Main(), 0);
  EXPECT_EQ(Texts(script), std::vector<std::string>{kAlready});
  EXPECT_EQ(script.shown()[0].title, "Quennet");
  EXPECT_EQ(script.shown()[0].icon, 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(Quennet, MainRegistersAfterTheFirstInstaller) {
  installertest::CopyFile(AVELOTH_MODULE_PATH, machine_.Cwd(kLibrary));
  WriteInstallers();
  ui::DialogScript script;
  script.Expect(ui::vbOK, kRegistered);
  EXPECT_EQ(m_Aveloth::Main(), 0);
  EXPECT_EQ(Texts(script), std::vector<std::string>{kRegistered});
  EXPECT_EQ(script.shown()[0].title, "Quennet");
  EXPECT_EQ(Log(), std::vector<std::string>{kInstallerLines[0]});
  EXPECT_EQ(regtest::PythonValue(machine_.store().path(), kKernelKey),
            regtest::Canonical(machine_.Cwd(kLibrary)));
}

TEST_F(Quennet, MainWithoutTheLibraryTriesEveryPackage) {
  for (bool is64 : {false, true}) {
    SCOPED_TRACE(is64);
    std::filesystem::remove(machine_.Log());
    sys::SetRunsAs32BitOn64BitSystemForTests(is64);
    WriteInstallers();
    ui::DialogScript script;
    for (int i = 0; i < 6; ++i) script.Expect(ui::vbOK, kMissing);
    EXPECT_EQ(m_Aveloth::Main(), 1);
    EXPECT_EQ(Texts(script), std::vector<std::string>(6, kMissing));
    std::vector<std::string> expected;
    for (const std::string& line : kInstallerLines) {
      expected.push_back(line);
      if (is64) expected.push_back(m_Aveloth::X64Twin(line));
    }
    EXPECT_EQ(Log(), expected);
  }
  EXPECT_EQ(m_Aveloth::X64Twin(kInstallerLines[0]),
            "vcredist2015_2017_2019_2022_x64.exe /passive /norestart");
}

TEST_F(Quennet, MainWithNoInstallersStillRegisters) {
  installertest::CopyFile(AVELOTH_MODULE_PATH, machine_.Cwd(kLibrary));
  ui::DialogScript script;
  script.Expect(ui::vbOK, kRegistered);
  testing::internal::CaptureStderr();
  const int code = m_Aveloth::Main();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Texts(script), std::vector<std::string>{kRegistered});
  EXPECT_TRUE(Log().empty());
  // One line for the one installer that could not be started.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("dlls/vcredist2015_2017_2019_2022_x86.exe"), std::string::npos) << err;
}

TEST_F(Quennet, MainWhoseRegistrationNeverCreatesTheClass) {
  // The entry point fails without writing a key: silent failure in every round.
  installertest::CopyFile(REG_FIXTURE_FAIL, machine_.Cwd(kLibrary));
  WriteInstallers();
  ui::DialogScript script;
  EXPECT_EQ(m_Aveloth::Main(), 1);
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(Log(), kInstallerLines);
}

// Once every round has failed, a last box says why only when the class store refused the
// rounds' registrations. A store that was not TOML is moved aside and replaced by the first
// registration, which is no reason for a failure: rounds that then fail for another reason (a
// library that registers some other class) end silently, as designed.
TEST_F(Quennet, MainEndsWithABoxOnlyWhenTheStoreRefusedTheRounds) {
  const std::string store = machine_.store().path();
  const std::string storeFolder = std::filesystem::path(store).parent_path();
  const struct {
    const char* name;
    bool fifo;  // else a store that is not TOML
    std::string library;
    std::string box;  // "" none
  } cases[] = {
      {"a FIFO refuses every registration", true, AVELOTH_MODULE_PATH,
       "El registro de clases " + store + " no es un archivo regular."},
      {"moved aside, then the kernel's class never registered", false, REG_FIXTURE_A, ""},
  };
  WriteInstallers();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(storeFolder);
    std::filesystem::create_directories(storeFolder);
    std::filesystem::remove(machine_.Log());
    if (c.fifo) {
      ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
    } else {
      std::ofstream(store) << "not = = toml\n";
    }
    installertest::CopyFile(c.library, machine_.Cwd(kLibrary));
    ui::DialogScript script;
    script.Expect(ui::vbOK);  // whatever box comes is recorded, and checked below
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_Aveloth::Main(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Log(), kInstallerLines);
    EXPECT_EQ(Texts(script),
              c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    if (!c.box.empty() && !script.shown().empty()) {
      EXPECT_EQ(script.shown()[0].text, c.box);
      EXPECT_EQ(script.shown()[0].title, "DLL/OCX Register");
      EXPECT_EQ(script.shown()[0].icon, ui::vbCritical);
    } else {
      // The store was moved aside indeed, and said so, before the rounds went on failing.
      EXPECT_TRUE(std::filesystem::exists(store + ".bad"));
      EXPECT_NE(err.find("class store: " + store + " was not TOML; moved aside"), std::string::npos)
          << err;
    }
  }
}

TEST_F(Quennet, MainWaitsForTheInstaller) {
  // The first installer takes its time and only then puts the library in place.
  testsupport::FixtureInstaller slow;
  slow.sleepMs = 200;
  slow.copyFrom = AVELOTH_MODULE_PATH;
  slow.copyTo = machine_.Cwd(kLibrary);
  WriteInstallers(slow);
  ui::DialogScript script;
  script.Expect(ui::vbOK, kRegistered);
  EXPECT_EQ(m_Aveloth::Main(), 0);
  EXPECT_EQ(Texts(script), std::vector<std::string>{kRegistered});
  EXPECT_EQ(Log(), std::vector<std::string>{kInstallerLines[0]});
}

TEST_F(Quennet, MainInstallsTheMissingRuntime) {
  // The library needs a runtime found only through its own folder's "runtime/"; the second
  // installer puts it there.
  installertest::CopyFile(FIXTURE_NEEDS_RUNTIME, machine_.Cwd(kLibrary));
  testsupport::FixtureInstaller installsRuntime;
  installsRuntime.copyFrom = INSTALLER_FIXTURE_RUNTIME;
  installsRuntime.copyTo =
      machine_.Cwd("runtime/" + std::filesystem::path(INSTALLER_FIXTURE_RUNTIME).filename().string());
  WriteInstallers({}, installsRuntime);
  ui::DialogScript script;
  script.Expect(ui::vbOK, kLoad).Expect(ui::vbOK, kRegistered);
  EXPECT_EQ(m_Aveloth::Main(), 0);
  EXPECT_EQ(Texts(script), (std::vector<std::string>{kLoad, kRegistered}));
  EXPECT_EQ(Log(), (std::vector<std::string>{kInstallerLines[0], kInstallerLines[1]}));
}

}  // namespace
