// libFuzzer target: clsIniManager and clsIniReader parsing arbitrary bytes. The first bytes
// choose a section, a key and a value; the rest is the file. Both classes give the same
// lookup, and a value just changed reads back in any letter case.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/core/clsIniManager.h"
#include "client/core/clsIniReader.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

namespace {

// Takes up to `n` bytes off the front of `input`.
std::string Take(std::string_view& input, size_t n) {
  n = std::min(n, input.size());
  std::string out(input.substr(0, n));
  input.remove_prefix(n);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.size() < 3) return 0;
  const size_t sectionLength = static_cast<uint8_t>(input[0]) % 16;
  const size_t keyLength = static_cast<uint8_t>(input[1]) % 16;
  const size_t valueLength = static_cast<uint8_t>(input[2]) % 16;
  input.remove_prefix(3);
  const std::string section = Take(input, sectionLength);
  const std::string key = Take(input, keyLength);
  const std::string value = Take(input, valueLength);

  clsIniManager manager;
  clsIniReader reader;
  try {
    manager.InitializeFromBytes(input);
    reader.InitializeFromBytes(input);
  } catch (const VbError& e) {
    if (e.number() != vb::kErrOverflow) abort();  // only a section with too many keys
    return 0;
  }

  if (manager.GetValue(section, key) != reader.GetValue(section, key)) abort();
  if (manager.KeyExists(section) != (reader.SearchSectionIndex(vb::UCase(section)) >= 0)) abort();

  manager.ChangeValue(section, key, value);
  if (manager.GetValue(vb::LCase(section), vb::UCase(key)) != value) abort();
  if (!manager.KeyExists(section)) abort();
  return 0;
}
