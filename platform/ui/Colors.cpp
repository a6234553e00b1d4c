// Colour numbers to RGB, with the fixed system-colour palette.
#include "platform/ui/Colors.h"

#include <array>

namespace ui {

namespace {

struct SystemColor {
  uint8_t index;  // low byte of &H800000xx
  Color color;
};

// The system colours the windows use, in the classic scheme.
constexpr std::array<SystemColor, 12> kSystemColors = {{
    {0x0F, {212, 208, 200}},  // button face
    {0x12, {0, 0, 0}},        // button text
    {0x10, {128, 128, 128}},  // button shadow
    {0x14, {255, 255, 255}},  // 3-D highlight
    {0x05, {255, 255, 255}},  // window
    {0x08, {0, 0, 0}},        // window text
    {0x0D, {10, 36, 106}},    // highlight
    {0x0E, {255, 255, 255}},  // highlight text
    {0x02, {10, 36, 106}},    // active caption
    {0x03, {128, 128, 128}},  // inactive caption
    {0x09, {255, 255, 255}},  // caption text
    {0x11, {128, 128, 128}},  // grey (disabled) text
}};

}  // namespace

Color FromColorLong(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  if (value < 0) {
    // Only &H80000000 + index names a system colour; anything else negative is no colour.
    if ((bits & 0x7FFFFF00u) != 0) return Color{};
    for (const SystemColor& s : kSystemColors)
      if (s.index == (bits & 0xFFu)) return s.color;
    return Color{};
  }
  return Color{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
               static_cast<uint8_t>(bits >> 16)};
}

int32_t ToColorLong(Color c) {
  return static_cast<int32_t>(uint32_t{c.r} | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16));
}

}  // namespace ui
