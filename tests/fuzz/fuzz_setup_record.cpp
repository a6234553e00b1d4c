// libFuzzer target: the setup record reader over arbitrary bytes of any length, and the image
// written back from what it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/core/ClientConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const SetupRecord record = ParseSetupRecord(bytes);
  const std::string image = SerializeSetupRecord(record);
  if (image.size() != kSetupRecordSize) abort();
  // Every byte read comes back where it was; bytes past the end read as zeros, and the last
  // byte of the image is always 0.
  for (size_t i = 0; i < kSetupRecordSize; ++i) {
    const char expected = (i + 1 == kSetupRecordSize || i >= size) ? '\0' : bytes[i];
    if (image[i] != expected) abort();
  }
  return 0;
}
