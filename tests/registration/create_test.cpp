// Creating a registered class inside this process, and a library registering itself from the
// path it was loaded by.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/registration/ClassStore.h"
#include "platform/registration/Registration.h"
#include "tests/support/StoreFixture.h"
#include "tests/registration/fixtures/FixtureProbe.h"

namespace {

using regtest::Canonical;
using regtest::PythonValue;
using regtest::TempStore;

// Puts library paths into a temporary class store, creates objects through
// reg::CreateRegisteredInstance and lets the objects themselves report what is still alive.
// RegisterAs writes the path under the class's server key, creation looks it up there, and the
// probe handed back tells its tag and the live counts, which is how leaks show. A TempStore has to
// exist before RegisterAs is called, because both sides find the store without being given its
// path. The last tests go the other way and let code register the file it was loaded from.
void RegisterAs(const AvGuid& clsid, const std::string& value) {
  ASSERT_TRUE(reg::ClassStore().SetDefault(reg::InprocServerKey(clsid), value));
}

// Both start at -1, which no real count reaches, so a call that fills in nothing is noticed.
struct Counts {
  int32_t objects = -1;
  int32_t factoryRefs = -1;
};

// Needs a live probe, which counts itself: 1 is the lowest number of objects it can report, and
// more than that means a leak.
Counts CountsOf(fixture::IProbe* probe) {
  Counts c;
  EXPECT_EQ(probe->GetLiveCounts(&c.objects, &c.factoryRefs), S_OK);
  return c;
}

TEST(CreateRegisteredInstance, CreatesTheRegisteredClassAndReleasesItsFactory) {
  TempStore temp;
  RegisterAs(fixture::kClsidA, Canonical(REG_FIXTURE_A));
  RegisterAs(fixture::kClsidB, Canonical(REG_FIXTURE_B));

  void* out = nullptr;
  const reg::CreationOutcome a =
      reg::CreateRegisteredInstance(fixture::kClsidA, fixture::kIidProbe, &out);
  ASSERT_EQ(a.status, S_OK) << a.failure;
  EXPECT_EQ(a.failure, "");
  // The cast from void* is right only because kIidProbe was the interface asked for.
  auto* probeA = static_cast<fixture::IProbe*>(out);
  int32_t tag = 0;
  EXPECT_EQ(probeA->GetTag(&tag), S_OK);
  EXPECT_EQ(tag, 1);
  const Counts afterCreate = CountsOf(probeA);
  EXPECT_EQ(afterCreate.objects, 1);
  EXPECT_EQ(afterCreate.factoryRefs, 0);  // the factory was released

  // "out" is reused while the first object is still alive, so probeA is by now the only pointer to
  // it. The different tag shows that the second class came from the other library.
  ASSERT_EQ(reg::CreateRegisteredInstance(fixture::kClsidB, fixture::kIidProbe, &out).status, S_OK);
  auto* probeB = static_cast<fixture::IProbe*>(out);
  EXPECT_EQ(probeB->GetTag(&tag), S_OK);
  EXPECT_EQ(tag, 2);

  // Release returns the references left. Zero on the first call means that creation handed over
  // exactly one.
  EXPECT_EQ(probeA->Release(), 0u);
  EXPECT_EQ(probeB->Release(), 0u);
}

TEST(CreateRegisteredInstance, PassesOnWhatTheServerRefuses) {
  TempStore temp;
  // Class B's entry leads to library A, which does not serve class B.
  RegisterAs(fixture::kClsidA, Canonical(REG_FIXTURE_A));
  RegisterAs(fixture::kClsidB, Canonical(REG_FIXTURE_A));
  // Starts as a non-null pointer so that the null found after the failure must have been written
  // by the call.
  void* out = reinterpret_cast<void*>(1);
  reg::CreationOutcome r =
      reg::CreateRegisteredInstance(fixture::kClsidB, fixture::kIidProbe, &out);
  // The entry exists and the library loads, so the refusal comes from the server. Its own status
  // has to come through, not the E_FAIL used for unusable entries.
  EXPECT_EQ(r.status, CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_NE(r.failure.find("0x80040111"), std::string::npos) << r.failure;
  EXPECT_EQ(out, nullptr);

  const AvGuid unknownIid = *ParseGuid("{11111111-2222-3333-4444-555555555555}");
  r = reg::CreateRegisteredInstance(fixture::kClsidA, unknownIid, &out);
  EXPECT_EQ(r.status, E_NOINTERFACE);
  EXPECT_NE(r.failure.find("0x80004002"), std::string::npos) << r.failure;
  EXPECT_EQ(out, nullptr);

  // Neither failure left an object or a factory reference behind.
  ASSERT_EQ(reg::CreateRegisteredInstance(fixture::kClsidA, fixture::kIidProbe, &out).status, S_OK);
  auto* probe = static_cast<fixture::IProbe*>(out);
  const Counts c = CountsOf(probe);
  EXPECT_EQ(c.objects, 1);
  EXPECT_EQ(c.factoryRefs, 0);
  probe->Release();
}

TEST(CreateRegisteredInstance, ACheckCanRefuseTheObjectWhichIsThenReleased) {
  TempStore temp;
  RegisterAs(fixture::kClsidA, Canonical(REG_FIXTURE_A));
  // The literal is too large for a positive int32_t, hence the unsigned suffix and the cast. The
  // result is negative, which marks a failure. Finding this very value in the outcome shows that
  // the check's answer is passed on unchanged.
  constexpr int32_t kStale = static_cast<int32_t>(0x8004A0FFu);
  int32_t seenTag = 0;
  void* out = nullptr;
  const reg::CreationOutcome r = reg::CreateRegisteredInstance(
      fixture::kClsidA, fixture::kIidProbe, &out, [&](IAvUnknown* object) {
        void* probe = nullptr;
        // The check is given the base interface and has to ask for the probe. That adds a
        // reference, which the Release below gives back; without it the refused object would live
        // on and the later count would be 2.
        if (object->QueryInterface(&fixture::kIidProbe, &probe) != S_OK) return E_FAIL;
        static_cast<fixture::IProbe*>(probe)->GetTag(&seenTag);
        static_cast<fixture::IProbe*>(probe)->Release();
        return kStale;
      });
  EXPECT_EQ(r.status, kStale);
  EXPECT_NE(r.failure.find("0x8004A0FF"), std::string::npos) << r.failure;
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(seenTag, 1);

  ASSERT_EQ(reg::CreateRegisteredInstance(fixture::kClsidA, fixture::kIidProbe, &out,
                                          [](IAvUnknown*) { return S_OK; })
                .status,
            S_OK);
  auto* probe = static_cast<fixture::IProbe*>(out);
  EXPECT_EQ(CountsOf(probe).objects, 1);  // the refused one is gone
  probe->Release();
}

TEST(CreateRegisteredInstance, RefusesMissingAndUnusableEntries) {
  TempStore temp;
  temp.folder().MakeDir("folder.so");
  temp.folder().WriteFile("text.so", "not a library\n");
  const std::string text = temp.folder().Abs("text.so");
  ASSERT_EQ(dlopen(text.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
  // dlerror hands out the text of the latest failure and clears it, so it must be read before
  // another loader call.
  const std::string loaderText = dlerror();
  // Names a library that does exist, so the missing folder part is the only reason to refuse it.
  const std::string relative = std::filesystem::path(REG_FIXTURE_A).filename().string();

  struct Case {
    std::optional<std::string> value;  // nullopt: not registered at all
    int32_t status;
    std::string saying;
  };
  const Case cases[] = {
      {std::nullopt, REGDB_E_CLASSNOTREG, "not registered (0x80040154)"},
      {relative, E_FAIL, "not an absolute path: " + relative},
      {"", E_FAIL, "not an absolute path"},
      {temp.folder().Abs("folder.so"), E_FAIL, "not a regular file"},
      {temp.folder().Abs("missing.so"), E_FAIL, "not a regular file"},
      {text, E_FAIL, loaderText},
  };
  for (const Case& c : cases) {
    // Removes what the row before stored. The row without a value relies on finding no entry at
    // all.
    reg::ClassStore().DeleteTree(reg::ClassKey(fixture::kClsidA));
    if (c.value) RegisterAs(fixture::kClsidA, *c.value);
    void* out = reinterpret_cast<void*>(1);
    const reg::CreationOutcome r =
        reg::CreateRegisteredInstance(fixture::kClsidA, fixture::kIidProbe, &out);
    EXPECT_EQ(r.status, c.status) << c.saying;
    EXPECT_NE(r.failure.find(c.saying), std::string::npos) << r.failure;
    EXPECT_EQ(out, nullptr);
  }
}

TEST(RegisterInprocServer, StoresTheRealPathOfTheLibraryAsItWasLoaded) {
  TempStore temp;
  // A copy of its own, loaded through a link and "..", so the loader keeps that unresolved name.
  temp.folder().MakeDir("lib");
  temp.folder().MakeDir("links/sub");
  std::filesystem::copy_file(REG_FIXTURE_A, temp.folder().Abs("lib/copy.so"));
  std::filesystem::create_symlink(temp.folder().Abs("lib/copy.so"),
                                  temp.folder().Abs("links/alias.so"));
  // "links/sub/.." is "links", and alias.so there points to lib/copy.so. The store must end up
  // with that last path, although the loader was given this one.
  const std::string loadedAs = temp.folder().Abs("links/sub/../alias.so");
  void* handle = dlopen(loadedAs.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto registerServer = reinterpret_cast<AvDllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
  auto unregisterServer =
      reinterpret_cast<AvDllUnregisterServerFn>(dlsym(handle, "DllUnregisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_NE(unregisterServer, nullptr);

  EXPECT_EQ(registerServer(), S_OK);
  const std::string key = reg::InprocServerKey(fixture::kClsidA);
  EXPECT_EQ(PythonValue(temp.path(), key), Canonical(temp.folder().Abs("lib/copy.so")));

  // A second entry below the class key, which registration did not make. It has to vanish as well,
  // so unregistering removes the whole branch and not just the server path.
  ASSERT_TRUE(reg::ClassStore().SetDefault(reg::ClassKey(fixture::kClsidA) + "\\ProgID", "x"));
  EXPECT_EQ(unregisterServer(), S_OK);
  EXPECT_EQ(PythonValue(temp.path(), key), "<absent>");
  EXPECT_EQ(PythonValue(temp.path(), reg::ClassKey(fixture::kClsidA) + "\\ProgID"), "<absent>");
}

TEST(RegisterInprocServer, FailsWhenTheStoreCannotBeWritten) {
  TempStore temp;
  // An address inside this program: it registers like any library.
  const void* here = reinterpret_cast<const void*>(&RegisterAs);
  const AvGuid clsid = fixture::kClsidB;
  // The store's folder is a file, so nothing can be written under it.
  temp.folder().WriteFile("store", "in the way");
  EXPECT_EQ(reg::RegisterInprocServer(clsid, here), SELFREG_E_CLASS);
  EXPECT_EQ(reg::UnregisterInprocServer(clsid), SELFREG_E_CLASS);

  // With the obstacle gone the same two calls succeed, so the failures above came from the store
  // and not from the address or the class.
  std::filesystem::remove(temp.folder().Abs("store"));
  EXPECT_EQ(reg::RegisterInprocServer(clsid, here), S_OK);
  // On Linux /proc/self/exe links to the running program, the file that holds the address of
  // RegisterAs.
  EXPECT_EQ(PythonValue(temp.path(), reg::InprocServerKey(clsid)), Canonical("/proc/self/exe"));
  EXPECT_EQ(reg::UnregisterInprocServer(clsid), S_OK);
  EXPECT_EQ(PythonValue(temp.path(), reg::InprocServerKey(clsid)), "<absent>");
}

}  // namespace
