// Small helpers the client holders share: text lengths and taking over returned references.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/kernel/client/AvelothClient.h"

namespace Aveloth::detail {

// The length of a text for the binary interface; 5 when it does not fit.
inline uint32_t Length(const std::string& text) {
  if (text.size() > std::numeric_limits<uint32_t>::max()) throw VbError(vb::kErrInvalidCall);
  return static_cast<uint32_t>(text.size());
}

// A holder of type W taking over the reference `object` came with (null: Nothing).
template <class W, class I>
W Adopted(I* object) {
  W held(object);  // adds its own reference
  if (object != nullptr) object->Release();
  return held;
}

// Calls a method that hands out an object through its one out parameter.
template <class W, class K, class I>
W Fetch(K* object, int32_t (K::*get)(I**) noexcept) {
  I* out = nullptr;
  CheckStatus((object->*get)(&out));
  return Adopted<W>(out);
}

}  // namespace Aveloth::detail
