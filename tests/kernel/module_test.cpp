// The built kernel library: registered by regsvr-helper into a temporary class store, then
// created through the store the way the client creates it.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/include/AvelothAbi.h"
#include "platform/registration/Registration.h"
#include "tests/support/StoreFixture.h"

namespace {

// Runs the helper process to register the built library in a temporary class store, creates the
// kernel through that store, initializes and polls it once, then unregisters it. Creation is
// expected to work only between those two helper runs, so the steps depend on their order. The
// status codes tell an unknown class from a known class that lacks the requested interface.
constexpr int kHelperTimeoutMs = 20'000;
const char* const kKernelKey = "CLSID\\{805B1811-A6F9-440D-AD78-6E0FF100D854}\\InprocServer32";

reg::HelperRun Helper(const std::vector<std::string>& args) {
  return reg::RunRegistrationHelper(REGSVR_HELPER_PATH, args, kHelperTimeoutMs);
}

TEST(KernelModule, RegistersItselfAndIsCreatedThroughTheClassStore) {
  regtest::TempStore store;
  const reg::HelperRun registered = Helper({"register", AVELOTH_MODULE_PATH});
  ASSERT_EQ(registered.exitCode, reg::kHelperOk) << registered.stderrText;
  EXPECT_EQ(regtest::PythonValue(store.path(), kKernelKey),
            regtest::Canonical(AVELOTH_MODULE_PATH));

  // The helper's own creation loads, creates and releases without doing anything else.
  const reg::HelperRun created = Helper({"create", "{805B1811-A6F9-440D-AD78-6E0FF100D854}",
                                         "{25DEA4F0-4C5B-4674-B357-2C6FFE8ABF46}"});
  EXPECT_EQ(created.exitCode, reg::kHelperOk) << created.stderrText;

  int checked = 0;
  void* out = nullptr;
  // The callback gets the new object before this call returns, and its status is its verdict on
  // the object; the counter proves that it ran exactly once.
  const reg::CreationOutcome outcome = reg::CreateRegisteredInstance(
      CLSID_AvelothKernel, IID_IAvelothKernel, &out, [&](IAvUnknown* object) {
        ++checked;
        uint32_t version = 0;
        const int32_t status = static_cast<IAvelothKernel*>(object)->GetAbiVersion(&version);
        return status == S_OK && version == kAvelothAbiVersion ? S_OK : E_FAIL;
      });
  ASSERT_EQ(outcome.status, S_OK) << outcome.failure;
  EXPECT_EQ(checked, 1);
  auto* kernel = static_cast<IAvelothKernel*>(out);
  uint32_t version = 0;
  EXPECT_EQ(kernel->GetAbiVersion(&version), S_OK);
  EXPECT_EQ(version, kAvelothAbiVersion);
  AvKernelConfig config{sizeof(AvKernelConfig), 0, "Morvane", 544, 416, 0, ""};
  EXPECT_EQ(kernel->Initialize(0, &config), S_OK);
  EXPECT_EQ(kernel->Poll(), S_OK);
  // The creation handed over a reference in a raw pointer, so it is given back by hand, before the
  // library is unregistered.
  kernel->Release();

  // The class object answers only its class, and makes only the kernel's interfaces.
  void* factory = nullptr;
  const AvGuid other = *ParseGuid("{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(reg::CreateRegisteredInstance(other, IID_IAvelothKernel, &factory).status,
            REGDB_E_CLASSNOTREG);
  // Here the class is found and only the interface is refused, hence a different status from the
  // unregistered class above.
  EXPECT_EQ(reg::CreateRegisteredInstance(CLSID_AvelothKernel, IID_IConnection, &factory).status,
            E_NOINTERFACE);

  const reg::HelperRun removed = Helper({"unregister", AVELOTH_MODULE_PATH});
  ASSERT_EQ(removed.exitCode, reg::kHelperOk) << removed.stderrText;
  EXPECT_EQ(regtest::PythonValue(store.path(), kKernelKey), "<absent>");
  // The same status as for a class that was never registered: nothing that creation looks up is
  // left behind.
  EXPECT_EQ(reg::CreateRegisteredInstance(CLSID_AvelothKernel, IID_IAvelothKernel, &out).status,
            REGDB_E_CLASSNOTREG);
}

}  // namespace
