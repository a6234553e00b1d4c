// Colours as the windows give them: RGB triples, the original's colour numbers and the fixed
// system-colour palette.
#pragma once

#include <cstdint>

namespace ui {

struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return Color{r, g, b};
}

// A colour number with red in the low byte (&H00004080& is RGB(128, 64, 0)). A negative number
// is a system colour (&H8000000F button face ...) from the fixed palette; an unknown one is
// black. The top byte of a positive number is ignored.
Color FromColorLong(int32_t value);
// The colour number of an RGB colour: r | g << 8 | b << 16.
int32_t ToColorLong(Color c);
// Opaque (or `alpha`) 0xAARRGGBB, the pixel layout of Rgba32Image.
constexpr uint32_t ToArgb(Color c, uint8_t alpha = 255) {
  return (uint32_t{alpha} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}
constexpr Color FromArgb(uint32_t argb) {
  return Color{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
               static_cast<uint8_t>(argb)};
}

// System colour numbers the windows use.
inline constexpr int32_t kSysButtonFace = static_cast<int32_t>(0x8000000F);
inline constexpr int32_t kSysButtonText = static_cast<int32_t>(0x80000012);
inline constexpr int32_t kSysButtonShadow = static_cast<int32_t>(0x80000010);
inline constexpr int32_t kSys3dHighlight = static_cast<int32_t>(0x80000014);
inline constexpr int32_t kSysWindow = static_cast<int32_t>(0x80000005);
inline constexpr int32_t kSysWindowText = static_cast<int32_t>(0x80000008);
inline constexpr int32_t kSysHighlight = static_cast<int32_t>(0x8000000D);
inline constexpr int32_t kSysHighlightText = static_cast<int32_t>(0x8000000E);
inline constexpr int32_t kSysActiveCaption = static_cast<int32_t>(0x80000002);
inline constexpr int32_t kSysInactiveCaption = static_cast<int32_t>(0x80000003);
inline constexpr int32_t kSysCaptionText = static_cast<int32_t>(0x80000009);
inline constexpr int32_t kSysGrayText = static_cast<int32_t>(0x80000011);

}  // namespace ui
