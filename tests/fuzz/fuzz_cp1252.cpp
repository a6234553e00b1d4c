// libFuzzer target: cp1252::FromUtf8 over arbitrary bytes. Whatever comes out is
// Windows-1252 text that survives a trip through UTF-8 unchanged, and the UTF-8 written by
// ToUtf8 is well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/Cp1252.h"

namespace {

// True when s is well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool WellFormed(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    int len;
    char32_t cp, min;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const uint8_t c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // Arbitrary bytes read as UTF-8.
  const std::string text = cp1252::FromUtf8(input);
  if (text.size() > size) abort();
  const std::string utf8 = cp1252::ToUtf8(text);
  if (!WellFormed(utf8)) abort();
  if (cp1252::FromUtf8(utf8) != text) abort();
  // Well-formed input made only of characters the code page has comes back unchanged.
  if (WellFormed(input) && utf8.size() == size && utf8 != input) abort();

  // The same bytes read as Windows-1252 text.
  const std::string asUtf8 = cp1252::ToUtf8(input);
  if (!WellFormed(asUtf8)) abort();
  if (cp1252::FromUtf8(asUtf8) != input) abort();

  // The case tables stay inside the code page and agree with each other.
  for (char c : text) {
    const uint8_t b = static_cast<uint8_t>(c);
    const uint8_t up = cp1252::ToUpper(b), lo = cp1252::ToLower(b);
    if (cp1252::ToUpper(up) != up || cp1252::ToLower(lo) != lo) abort();
    if (cp1252::ToLower(up) != lo || cp1252::ToUpper(lo) != up) abort();
  }
  return 0;
}
