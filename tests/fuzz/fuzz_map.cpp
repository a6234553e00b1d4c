// Fuzzes the map file parser: any bytes give the 10,000 records or VbError 9, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/engine/Mod_Maps.h"
#include "platform/runtime/VbError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const ParsedMap map =
        Mod_General::ParseMapFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (map.Tiles.size() != 10000) std::abort();
  } catch (const VbError& e) {
    if (e.number() != 9) std::abort();
  }
  return 0;
}
