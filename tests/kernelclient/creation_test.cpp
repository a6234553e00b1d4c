// Creating the process's kernel through the class store: the built library after regsvr-helper
// registered it, no registration, a library of another interface version, and a store that is
// a FIFO or not TOML.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/kernel/client/AvelothClient.h"
#include "platform/registration/Registration.h"
#include "tests/support/StoreFixture.h"

namespace {

constexpr int kHelperTimeoutMs = 20'000;
constexpr const char* kCannotCreate = "ActiveX component can't create object: ";

void Register(const std::string& module) {
  const reg::HelperRun run =
      reg::RunRegistrationHelper(REGSVR_HELPER_PATH, {"register", module}, kHelperTimeoutMs);
  ASSERT_EQ(run.exitCode, reg::kHelperOk) << run.stdoutText << run.stderrText;
}

// The error CreateKernelFromStore raises; number 0 when it raises none.
VbError CreationError() {
  try {
    Aveloth::CreateKernelFromStore();
  } catch (const VbError& e) {
    return e;
  }
  return VbError(0, "");
}

class KernelFromStore : public ::testing::Test {
 protected:
  void SetUp() override { Aveloth::AvelothKernel::UseInstanceForTests(nullptr); }
  void TearDown() override { Aveloth::AvelothKernel::UseInstanceForTests(nullptr); }

  regtest::TempStore store_;
};

TEST_F(KernelFromStore, NoRegistrationRaises429AndIsNotTriedAgain) {
  const VbError first = CreationError();
  EXPECT_EQ(first.number(), 429);
  EXPECT_EQ(first.description().rfind(kCannotCreate, 0), 0u) << first.description();
  EXPECT_NE(first.description().find("0x80040154"), std::string::npos) << first.description();
  EXPECT_TRUE(Aveloth::Kernel().IsNothing());

  // Registered now, but the process keeps its first failure.
  Register(AVELOTH_MODULE_PATH);
  const VbError second = CreationError();
  EXPECT_EQ(second.number(), 429);
  EXPECT_EQ(second.description(), first.description());
  EXPECT_TRUE(Aveloth::Kernel().IsNothing());

  // A process starting afresh finds the registration.
  Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
  EXPECT_EQ(CreationError().number(), 0);
  EXPECT_FALSE(Aveloth::Kernel().IsNothing());
}

TEST_F(KernelFromStore, TheRegisteredLibraryMakesTheOneKernel) {
  Register(AVELOTH_MODULE_PATH);
  Aveloth::AvelothKernel& kernel = Aveloth::CreateKernelFromStore();
  EXPECT_EQ(&kernel, &Aveloth::Kernel());
  ASSERT_FALSE(kernel.IsNothing());
  IAvelothKernel* const made = kernel.Raw();

  // Nothing is usable before Initialize; afterwards the services are there.
  EXPECT_EQ(testsupport::RaisedError([&] { kernel.GetNetwork(); }), 91);
  kernel.Initialize(0, Aveloth::KernelConfig{0, "Morvane", 544, 416, 0, ""});
  kernel.Poll();
  EXPECT_FALSE(kernel.GetNetwork().IsNothing());
  EXPECT_FALSE(kernel.GetResources().IsNothing());
  EXPECT_FALSE(kernel.GetAudio().IsNothing());

  // A second call gives the same kernel instead of making another.
  EXPECT_EQ(Aveloth::CreateKernelFromStore().Raw(), made);
}

TEST_F(KernelFromStore, AKernelOfAnotherInterfaceVersionIsRefused) {
  Register(AVELOTH_STALE_MODULE_PATH);
  const VbError error = CreationError();
  EXPECT_EQ(error.number(), 429);
  EXPECT_EQ(error.description().rfind(kCannotCreate, 0), 0u) << error.description();
  const std::string versions = "interface version " + std::to_string(kAvelothAbiVersion + 1) +
                               ", this client needs " + std::to_string(kAvelothAbiVersion);
  EXPECT_NE(error.description().find(versions), std::string::npos) << error.description();
  EXPECT_TRUE(Aveloth::Kernel().IsNothing());
}

TEST_F(KernelFromStore, AStoreThatIsAFifoOrNotTomlIsNamedInTheError) {
  store_.folder().MakeDir("store");
  ASSERT_EQ(mkfifo(store_.path().c_str(), 0600), 0);
  VbError error(0, "");
  EXPECT_TRUE(regtest::ReturnsWithoutAWriter(store_.path(), [&] { error = CreationError(); }));
  EXPECT_EQ(error.number(), 429);
  EXPECT_NE(error.description().find("class store: " + store_.path() +
                                     " is not a regular file; left alone"),
            std::string::npos)
      << error.description();
  EXPECT_TRUE(Aveloth::Kernel().IsNothing());

  Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
  ASSERT_EQ(unlink(store_.path().c_str()), 0);
  store_.folder().WriteFile("store/classes.toml", "[keys\n");
  error = CreationError();
  EXPECT_EQ(error.number(), 429);
  EXPECT_NE(error.description().find("class store: " + store_.path() + " is not TOML"),
            std::string::npos)
      << error.description();
  EXPECT_EQ(store_.Read(), "[keys\n");  // a reader never moves it aside
}

}  // namespace
