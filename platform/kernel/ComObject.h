// Reference counting shared by the kernel's objects: creation, the counted owner, an owning
// pointer, and the status of a caught exception.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "platform/kernel/include/AvelothAbi.h"
#include "platform/runtime/VbError.h"

namespace aveloth {

// A kernel object starts with one reference; the last Release destroys it. The client is one
// thread and every object lives on it, so the count is a plain integer.
template <class Derived>
class RefCounted {
 public:
  uint32_t AddRefImpl() noexcept { return ++refs_; }
  uint32_t ReleaseImpl() noexcept {
    const uint32_t left = --refs_;
    if (left == 0) std::unique_ptr<Derived> last(static_cast<Derived*>(this));
    return left;
  }

 private:
  uint32_t refs_ = 1;
};

// A new object holding one reference (null when memory runs out).
template <class T, class... Args>
T* MakeObject(Args&&... args) noexcept {
  try {
    return std::make_unique<T>(std::forward<Args>(args)...).release();
  } catch (...) {
    return nullptr;
  }
}

// An owning reference: AddRef on copy, Release on reset and destruction.
template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller holds.
  static Ref Adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  // Adds a reference of its own.
  static Ref Share(T* p) {
    if (p != nullptr) p->AddRef();
    return Adopt(p);
  }
  Ref(const Ref& other) : p_(other.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ref() { Reset(); }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Hands the reference to the caller.
  T* Detach() { return std::exchange(p_, nullptr); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// QueryInterface for an object that answers IAvUnknown and one interface id with itself.
template <class Interface>
int32_t QueryOne(Interface* self, const AvGuid& own, const AvGuid* iid, void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == nullptr) return E_POINTER;
  if (!(*iid == IID_IAvUnknown) && !(*iid == own)) return E_NOINTERFACE;
  self->AddRef();
  *out = self;
  return S_OK;
}

// The status for an exception caught at the boundary.
inline int32_t StatusOf(const VbError& e) noexcept {
  switch (e.number()) {
    case vb::kErrTypeMismatch:
      return AV_E_TYPE;
    case vb::kErrPastEnd:
      return AV_E_EOF;
    case vb::kErrInvalidCall:
      return E_INVALIDARG;
    case vb::kErrOutOfMemory:
      return E_OUTOFMEMORY;
    default:
      return E_FAIL;
  }
}

// Runs body, turning any exception into a status so none crosses the boundary.
template <class F>
int32_t Guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const VbError& e) {
    return StatusOf(e);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace aveloth
