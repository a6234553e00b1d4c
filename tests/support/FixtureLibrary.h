// What the stand-in libraries that tests register and load share: a class factory serving one
// object, and the class-object lookup of a library that serves one class.
#pragma once

#include <cstdint>

#include "platform/registration/include/RegistrationAbi.h"

namespace testsupport {

// A factory living as long as its library (no reference count of its own) whose every instance
// is an interface of its one `Object`.
template <class Object>
class SingleObjectFactory final : public IAvClassFactory {
 public:
  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!(*iid == IID_IAvUnknown) && !(*iid == IID_IAvClassFactory)) return E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  uint32_t AddRef() noexcept override { return 1; }
  uint32_t Release() noexcept override { return 1; }
  int32_t CreateInstance(const AvGuid* iid, void** out) noexcept override {
    return object_.QueryInterface(iid, out);
  }

 private:
  Object object_;
};

// DllGetClassObject of a library serving only `served`, through `factory`.
inline int32_t ClassObjectOf(const AvGuid& served, IAvClassFactory& factory, const AvGuid* clsid,
                             const AvGuid* iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!(*clsid == served)) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(iid, out);
}

}  // namespace testsupport
