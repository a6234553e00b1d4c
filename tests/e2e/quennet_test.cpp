// Quennet as a whole program: fixture installers in its program folder, a copy of the built
// kernel in its working folder, a private class store; its box answered through the automation
// channel. Also a library that ends the registration helper from inside its entry point, and
// class stores that are a FIFO, not TOML, or in a folder that refuses changes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/include/AvelothAbi.h"
#include "platform/registration/Registration.h"
#include "tests/e2e/ProgramHarness.h"
#include "tests/support/InstallerScripts.h"
#include "tests/support/StoreFixture.h"

namespace {

using e2e::Millis;

const std::vector<std::string> kInstallers = {"vcredist2015_2017_2019_2022_x86.exe",
                                              "vcredist2013_x86.exe",
                                              "vcredist2012_x86.exe",
                                              "vcredist2010_x86.exe",
                                              "vcredist2008_x86.exe",
                                              "vcredist2005_x86.exe"};
const std::string kKernelKey = "CLSID\\{805B1811-A6F9-440D-AD78-6E0FF100D854}\\InprocServer32";
// Six rounds of two helper runs each: on a loaded machine, well beyond one wait's usual bound.
constexpr Millis kAllRounds{60'000};

class QuennetProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(harness_.Error(), "");
    program_ = harness_.Root() + "/program";
    work_ = harness_.Root() + "/work";
    store_ = harness_.Root() + "/classes.toml";
    log_ = harness_.Root() + "/installers.log";
    std::filesystem::create_directories(program_ + "/dlls");
    std::filesystem::create_directories(work_);
    for (const std::string& name : kInstallers) {
      testsupport::WriteInstallerScript(program_ + "/dlls/" + name, log_);
    }
    std::filesystem::copy_file(AVELOTH_MODULE_PATH, work_ + "/Aveloth.Network.so");
  }

  bool Start(const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env = {{"BRANNOCH_CLIENT_DIR", program_},
                                              {"BRANNOCH_CLASS_STORE", store_}};
    for (const auto& [name, value] : extra) env[name] = value;
    return harness_.StartProgram(QUENNET_PROGRAM_PATH, env, work_);
  }

  // Waits for the box, answers it and waits for the end.
  void AnswerAndExit(const std::string& text) {
    ASSERT_TRUE(harness_.WaitForLine("msgbox Quennet\t" + text)) << harness_.ErrorOutput();
    harness_.Send("answer Aceptar");
    EXPECT_TRUE(harness_.WaitForLine("exit 0"));
    EXPECT_EQ(harness_.WaitExit(), 0);
  }

  e2e::ProgramHarness harness_;
  std::string program_, work_, store_, log_;
};

TEST_F(QuennetProgram, RegistersTheKernelOnceAndThenFindsItRegistered) {
  ASSERT_TRUE(Start()) << harness_.Error();
  AnswerAndExit("La libreria Aveloth.Network, ha sido registrada correctamente.");
  EXPECT_EQ(testsupport::InstallerLog(log_),
            std::vector<std::string>{"vcredist2015_2017_2019_2022_x86.exe /passive /norestart"});
  EXPECT_EQ(regtest::PythonValue(store_, kKernelKey),
            regtest::Canonical(work_ + "/Aveloth.Network.so"));

  // The client's own creation path, with its interface-version check, on that store.
  {
    regtest::ScopedEnv storeEnv(reg::kClassStoreVariable, store_);
    void* out = nullptr;
    const reg::CreationOutcome created = reg::CreateRegisteredInstance(
        CLSID_AvelothKernel, IID_IAvelothKernel, &out, [](IAvUnknown* object) {
          uint32_t version = 0;
          const int32_t status = static_cast<IAvelothKernel*>(object)->GetAbiVersion(&version);
          return status < 0 ? status : version == kAvelothAbiVersion ? S_OK : E_FAIL;
        });
    EXPECT_EQ(created.status, S_OK) << created.failure;
    ASSERT_NE(out, nullptr);
    static_cast<IAvUnknown*>(out)->Release();
  }

  harness_.Stop();
  ASSERT_TRUE(Start()) << harness_.Error();
  AnswerAndExit("La libreria Aveloth.Network, ya se encuentra registrada correctamente.");
  EXPECT_EQ(testsupport::InstallerLog(log_).size(), 1u);
}

TEST_F(QuennetProgram, ALibraryThatEndsTheHelperIsReportedInEveryRound) {
  std::filesystem::copy_file(REG_FIXTURE_EXIT, work_ + "/Aveloth.Network.so",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(Start()) << harness_.Error();
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(harness_.WaitForLine(
        "msgbox DLL/OCX Register\tOcurri\xC3\xB3 un error al intentar registrar el archivo: "
        "\\r\\nAveloth.Network.so"))
        << harness_.ErrorOutput();
    harness_.Send("answer Aceptar");
  }
  EXPECT_TRUE(harness_.WaitForLine("exit 1"));
  EXPECT_EQ(harness_.WaitExit(), 1);
  EXPECT_EQ(testsupport::InstallerLog(log_).size(), 6u);
  EXPECT_FALSE(std::filesystem::exists(store_));
}

TEST_F(QuennetProgram, AStoreThatIsAFifoEndsTheRoundsAtOnce) {
  ASSERT_EQ(mkfifo(store_.c_str(), 0600), 0);
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine(
      "msgbox DLL/OCX Register\tEl registro de clases " + store_ + " no es un archivo regular.",
      kAllRounds))
      << harness_.ErrorOutput();
  harness_.Send("answer Aceptar");
  EXPECT_TRUE(harness_.WaitForLine("exit 1")) << harness_.ErrorOutput();
  EXPECT_EQ(harness_.WaitExit(), 1);
  // Once, however often the helpers met it.
  const std::string line =
      "Quennet: class store: " + store_ + " is not a regular file; left alone\n";
  const std::string err = harness_.ErrorOutput();
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << err;
  struct stat st;
  ASSERT_EQ(lstat(store_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// As with a FIFO: every round's registration is refused, the line on standard error names the
// store, and once every round has failed a box says why.
TEST_F(QuennetProgram, AStoreThatRefusesChangesIsNamedOnce) {
  store_ = harness_.Root() + "/store/classes.toml";
  std::filesystem::create_directories(harness_.Root() + "/store");
  regtest::Frozen frozen(harness_.Root() + "/store");
  if (!frozen.Holds()) GTEST_SKIP() << "nothing here makes a folder refuse changes";
  ASSERT_TRUE(Start()) << harness_.Error();
  ASSERT_TRUE(harness_.WaitForLine(
      "msgbox DLL/OCX Register\tEl registro de clases " + store_ + " no se puede escribir.",
      kAllRounds))
      << harness_.ErrorOutput();
  harness_.Send("answer Aceptar");
  EXPECT_TRUE(harness_.WaitForLine("exit 1")) << harness_.ErrorOutput();
  EXPECT_EQ(harness_.WaitExit(), 1);
  const std::string line = "Quennet: class store: " + store_ + " cannot be written; left alone\n";
  const std::string err = harness_.ErrorOutput();
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << err;
  EXPECT_EQ(testsupport::InstallerLog(log_).size(), 6u);
  EXPECT_FALSE(std::filesystem::exists(store_));
}

TEST_F(QuennetProgram, AStoreThatIsNotTomlIsMovedAsideAndSaysSo) {
  std::ofstream(store_) << "not = = toml\n";
  ASSERT_TRUE(Start()) << harness_.Error();
  AnswerAndExit(
      "La libreria Aveloth.Network, ha sido registrada correctamente.\\r\\n"
      "El registro de clases " +
      store_ + " no era TOML y se ha movido a " + store_ + ".bad.");
  EXPECT_EQ(regtest::PythonValue(store_, kKernelKey),
            regtest::Canonical(work_ + "/Aveloth.Network.so"));
  std::ifstream bad(store_ + ".bad");
  std::string badText((std::istreambuf_iterator<char>(bad)), std::istreambuf_iterator<char>());
  EXPECT_EQ(badText, "not = = toml\n");
  EXPECT_NE(harness_.ErrorOutput().find("Quennet: class store: " + store_ +
                                        " was not TOML; moved aside to " + store_ + ".bad\n"),
            std::string::npos)
      << harness_.ErrorOutput();
}

TEST_F(QuennetProgram, WithoutADisplayTheBoxGoesToStandardError) {
  ASSERT_TRUE(Start({{"SDL_VIDEODRIVER", "no-such-driver"}})) << harness_.Error();
  // With no box to wait on, the wait for the end covers the whole round: three helper runs and
  // an installer, which a sanitizer build on a loaded machine can take past one wait's bound.
  EXPECT_TRUE(harness_.WaitForLine("exit 0", kAllRounds));
  EXPECT_EQ(harness_.WaitExit(), 0);
  const std::string err = harness_.ErrorOutput();
  EXPECT_NE(err.find("La libreria Aveloth.Network, ha sido registrada correctamente."),
            std::string::npos)
      << err;
  EXPECT_EQ(regtest::PythonValue(store_, kKernelKey),
            regtest::Canonical(work_ + "/Aveloth.Network.so"));
}

}  // namespace
