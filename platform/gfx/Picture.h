// Decoding a picture held in memory into ARGB8888 pixels, with the opaque-black colour key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Rows of ARGB8888 pixels, top row first, no padding: width x height values.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// The key: exactly this value becomes fully transparent; everything else is kept as it is.
inline constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Decodes a BMP, PNG or JPEG file image. A BMP is opaque whatever its fourth byte holds (its
// alpha is forced to 255 before keying); then every pixel exactly kOpaqueBlack becomes
// 0x00000000. nullopt when the bytes are no picture, with the reason in *error when given.
std::optional<Picture> DecodePicture(std::string_view bytes, std::string* error = nullptr);

// The key alone, in place (for pixels that did not come through DecodePicture).
void ApplyColourKey(std::vector<uint32_t>& argb);

}  // namespace gfx
