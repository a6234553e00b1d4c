// libFuzzer target: the address policy over arbitrary bytes. An accepted URL holds no byte that
// could smuggle a second meaning (blank, control, user information, query, fragment), plain
// http stays on loopback, and a normalised base address is itself accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "platform/http/Http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  if (http::CheckUrl(url)) {
    for (unsigned char c : url) {
      if (c <= 0x20 || c >= 0x7f || c == '@' || c == '?' || c == '#' || c == '\\') abort();
    }
    if (strncasecmp(url.c_str(), "http://", 7) == 0) {
      const std::string host = url.substr(7);
      const bool loopback = strncasecmp(host.c_str(), "localhost", 9) == 0 ||
                            host.rfind("127.", 0) == 0 || host.rfind("[::1]", 0) == 0;
      if (!loopback) abort();
    } else if (strncasecmp(url.c_str(), "https://", 8) != 0) {
      abort();
    }
  }
  const std::string base = http::NormalizeBaseAddress(url);
  if (!base.empty() && (base.back() != '/' || !http::CheckUrl(base) || !http::CheckUrl(base + "updater/1.zip")))
    abort();
  return 0;
}
