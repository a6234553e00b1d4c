// The character renderer: one character's walk-off, transparency, body, head, helmet, weapon,
// shield, name block, staff marks, dialog anchor and effect.
#pragma once

#include <cstdint>

namespace Mod_TileEngine {

// Draws character CharIndex whose tile's top-left view pixel is (PixelX, PixelY). Numbers
// outside 1..10000, inactive slots and headings outside 0..4 draw nothing.
void RenderCharacter(int32_t CharIndex, int32_t PixelX, int32_t PixelY);

// The staff marks' key: X (virtual key 88) held or toggled.
inline constexpr int16_t kStaffMarksKey = 88;

}  // namespace Mod_TileEngine
