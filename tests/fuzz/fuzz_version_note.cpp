// libFuzzer target: the version-note reader over arbitrary file bytes, read both from memory
// and through the positioned-read source. Nothing may be read outside the bytes, and a version
// found in memory is the one found through the source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/registration/FileVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<reg::FileVersionNumbers> inMemory = reg::ParseFileVersion(bytes);
  const std::optional<reg::FileVersionNumbers> throughReads =
      reg::ParseFileVersion(size, [&](uint64_t offset, size_t n, void* out) {
        if (offset > size || n > size - offset) abort();  // asked outside the file
        std::memcpy(out, data + offset, n);
        return true;
      });
  if (inMemory != throughReads) abort();
  return 0;
}
