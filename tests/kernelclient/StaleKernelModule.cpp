// A stand-in kernel library of another interface version: registers itself for the kernel's
// class and hands out a kernel object that reports version kAvelothAbiVersion + 1.
#include "platform/kernel/include/AvelothAbi.h"
#include "platform/registration/Registration.h"
#include "tests/support/FixtureLibrary.h"

namespace {

// Presents a kernel whose version the client must refuse. Registration ties CLSID_AvelothKernel to
// this library, and DllGetClassObject passes class requests to g_factory, which is built around
// StaleKernel. The object answers QueryInterface for its two interfaces and GetAbiVersion
// succeeds, so a client can get as far as comparing versions. Initialize, Poll and the calls that
// would hand out services or objects return E_FAIL, so a client that goes on regardless gets
// nothing to work with.
class StaleKernel final : public IAvelothKernel {
 public:
  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!(*iid == IID_IAvUnknown) && !(*iid == IID_IAvelothKernel)) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
  }
  uint32_t AddRef() noexcept override { return ++refs_; }
  // Reaching zero deletes nothing: the count is plain bookkeeping, and the object can be acquired
  // again afterwards.
  uint32_t Release() noexcept override { return --refs_; }
  int32_t GetAbiVersion(uint32_t* version) noexcept override {
    *version = kAvelothAbiVersion + 1;
    return S_OK;
  }
  int32_t Initialize(int32_t, const AvKernelConfig*) noexcept override { return E_FAIL; }
  int32_t Poll() noexcept override { return E_FAIL; }
  int32_t GetAudio(IAudioService**) noexcept override { return E_FAIL; }
  int32_t GetResources(IResourceService**) noexcept override { return E_FAIL; }
  int32_t GetNetwork(INetworkService**) noexcept override { return E_FAIL; }
  int32_t CreateConnectionHandler(IConnectionHandler**) noexcept override { return E_FAIL; }
  int32_t CreateMessageWriter(IMessageWriter**) noexcept override { return E_FAIL; }
  int32_t CreateSoundEmitter(ISoundEmitter**) noexcept override { return E_FAIL; }
  int32_t CreateTomlSettingsDoc(ITomlSettingsDoc**) noexcept override { return E_FAIL; }

 private:
  uint32_t refs_ = 0;
};

testsupport::SingleObjectFactory<StaleKernel> g_factory;

}  // namespace

extern "C" int32_t DllRegisterServer(void) {
  return reg::RegisterInprocServer(CLSID_AvelothKernel,
                                   reinterpret_cast<const void*>(&DllRegisterServer));
}

extern "C" int32_t DllUnregisterServer(void) {
  return reg::UnregisterInprocServer(CLSID_AvelothKernel);
}

extern "C" int32_t DllGetClassObject(const AvGuid* clsid, const AvGuid* iid, void** out) {
  return testsupport::ClassObjectOf(CLSID_AvelothKernel, g_factory, clsid, iid, out);
}

extern "C" int32_t DllCanUnloadNow(void) {
  // S_FALSE refuses unloading, so this library's code and g_factory stay in place whatever the
  // reference count says.
  return S_FALSE;
}
