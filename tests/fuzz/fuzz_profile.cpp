// libFuzzer target: profile lookups over arbitrary file text. The first bytes choose the
// section, the key, the value to write and the buffer size; the rest is the file. A lookup
// stays inside its buffer, and a key just written reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sys/Sys.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes up to `n` bytes off the front of `input`.
std::string Take(std::string_view& input, size_t n) {
  n = std::min(n, input.size());
  std::string out(input.substr(0, n));
  input.remove_prefix(n);
  return out;
}

bool Writable(const std::string& s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 4) return 0;
  const size_t sectionLength = static_cast<uint8_t>(input[0]) % 16;
  const size_t keyLength = static_cast<uint8_t>(input[1]) % 16;
  const size_t valueLength = static_cast<uint8_t>(input[2]) % 16;
  const size_t bufferSize = static_cast<uint8_t>(input[3]);
  input.remove_prefix(4);
  const std::string section = Take(input, sectionLength);
  const std::string key = Take(input, keyLength);
  const std::string value = Take(input, valueLength);

  const std::string def = "default";
  const std::string got = sys::ProfileLookup(input, section, key, def, bufferSize);
  if (bufferSize == 0 ? !got.empty() : got.size() > bufferSize - 1) abort();
  if (got.find('\0') != std::string::npos) abort();

  // Names the writer can spell unambiguously: a key line that is no section line and holds no
  // "=" in its name, a section name without "]".
  const std::string_view trimmedKey = Trim(key);
  if (!Writable(section) || !Writable(key) || !Writable(value)) return 0;
  if (trimmedKey.empty() || trimmedKey.front() == '[' || key.find('=') != std::string::npos) {
    return 0;
  }
  if (section.find(']') != std::string::npos) return 0;
  const std::string edited = sys::ProfileEdit(input, section, key, value);
  const std::string back = sys::ProfileLookup(edited, section, key, def, 1024);
  if (back != std::string(Trim(value))) abort();
  return 0;
}
