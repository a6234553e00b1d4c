// Loading libcurl with dlopen, once, on the first transfer.
#include "platform/http/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace http {
namespace {

// Finds libcurl's functions at run time and offers them as one table of pointers. The first call
// to CurlLibrary runs Load, which opens the library, fills the table and initialises libcurl
// before any caller gets the pointer. The outcome is kept, null included, so a failed load is not
// tried again.
constexpr const char* kLibrary = "libcurl.so.4";

// F is deduced from the table field, so each symbol is cast to the type its field declares.
template <class F>
bool Resolve(void* handle, const char* name, F*& out) {
  out = reinterpret_cast<F*>(dlsym(handle, name));
  return out != nullptr;
}

// The library stays mapped for the process; null when it or a call is missing.
const CurlCalls* Load() {
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
  void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return nullptr;
  static CurlCalls c{};
  const bool complete = Resolve(h, "curl_global_init", c.global_init) &&
                        Resolve(h, "curl_multi_init", c.multi_init) &&
                        Resolve(h, "curl_multi_add_handle", c.multi_add_handle) &&
                        Resolve(h, "curl_multi_remove_handle", c.multi_remove_handle) &&
                        Resolve(h, "curl_multi_perform", c.multi_perform) &&
                        Resolve(h, "curl_multi_poll", c.multi_poll) &&
                        Resolve(h, "curl_multi_info_read", c.multi_info_read) &&
                        Resolve(h, "curl_multi_cleanup", c.multi_cleanup) &&
                        Resolve(h, "curl_easy_init", c.easy_init) &&
                        Resolve(h, "curl_easy_setopt", c.easy_setopt) &&
                        Resolve(h, "curl_easy_getinfo", c.easy_getinfo) &&
                        Resolve(h, "curl_easy_strerror", c.easy_strerror) &&
                        Resolve(h, "curl_easy_cleanup", c.easy_cleanup);
  // Completeness is tested first because global_init itself may be null after a failed lookup.
  if (!complete || c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &c;
}

}  // namespace

const CurlCalls* CurlLibrary() {
  static const CurlCalls* const calls = Load();  // once, whichever thread comes first
  return calls;
}

}  // namespace http
