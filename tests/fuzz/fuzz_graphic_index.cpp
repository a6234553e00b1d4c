// Fuzzes the "graficos.ind" parser on raw bytes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "client/core/GrhTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    int64_t offset = 0;
    Mod_TileEngine::ParseGraphicIndex(std::string_view(reinterpret_cast<const char*>(data), size),
                                      &offset);
  } catch (const std::exception&) {
    // A short head, a negative count or an absurd one raise; nothing else may escape.
  }
  return 0;
}
