// Fuzzes the bitmap font descriptor parser, then measures text with the result.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "client/engine/Mod_TileEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    Mod_TileEngine::BitmapFont font;
    Mod_TileEngine::ParseFontDescriptor(std::string_view(reinterpret_cast<const char*>(data), size),
                                        font);
    const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
    Mod_TileEngine::BitmapTextWidth(font, text);
  } catch (const std::exception&) {
    // Bad sizes raise their VbError; nothing else may escape.
  }
  return 0;
}
