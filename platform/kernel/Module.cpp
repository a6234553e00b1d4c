// The kernel library's four exports: self-registration in the class store and the class object
// that creates kernels.
#include "platform/kernel/Kernel.h"
#include "platform/kernel/include/AvelothAbi.h"
#include "platform/registration/Registration.h"

namespace {

// The one class object; it lives as long as the library (which is never unloaded), so its
// count only informs.
class KernelFactory final : public IAvClassFactory {
 public:
  constexpr KernelFactory() = default;

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == nullptr) return E_POINTER;
    if (!(*iid == IID_IAvUnknown) && !(*iid == IID_IAvClassFactory)) return E_NOINTERFACE;
    AddRef();
    *out = this;
    return S_OK;
  }
  uint32_t AddRef() noexcept override { return 2; }
  uint32_t Release() noexcept override { return 1; }

  int32_t CreateInstance(const AvGuid* iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == nullptr) return E_POINTER;
    if (!(*iid == IID_IAvUnknown) && !(*iid == IID_IAvelothKernel)) return E_NOINTERFACE;
    IAvelothKernel* kernel = aveloth::CreateKernel();
    if (kernel == nullptr) return E_OUTOFMEMORY;
    *out = kernel;  // its one reference goes to the caller, as either interface
    return S_OK;
  }
};

constinit KernelFactory g_factory;

}  // namespace

extern "C" int32_t DllRegisterServer(void) {
  return reg::RegisterInprocServer(CLSID_AvelothKernel,
                                   reinterpret_cast<const void*>(&DllRegisterServer));
}

extern "C" int32_t DllUnregisterServer(void) {
  return reg::UnregisterInprocServer(CLSID_AvelothKernel);
}

extern "C" int32_t DllGetClassObject(const AvGuid* clsid, const AvGuid* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid == nullptr || iid == nullptr) return E_POINTER;
  if (!(*clsid == CLSID_AvelothKernel)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

// The kernel's sockets, threads and callbacks may outlive any count, so it stays loaded.
extern "C" int32_t DllCanUnloadNow(void) {
  return S_FALSE;
}
