// The graphic table: still and animated graphics by number, and the running state of one use.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/runtime/VbArray.h"

namespace Mod_TileEngine {

// One graphic. A still graphic lists itself as its only frame; an animation lists its frames,
// which are still graphics earlier in the table, and borrows the sizes of its first frame.
struct GrhEntry {
  int16_t FrameCount = 0;      // 0: the number is unused
  VbArray<int32_t> FrameList;  // 1..FrameCount
  int32_t TextureNum = 0;      // the picture file number (still graphics only)
  int16_t TexX = 0;            // top-left of the cell in the picture, in pixels
  int16_t TexY = 0;
  int16_t WidthPx = 0;
  int16_t HeightPx = 0;
  float WidthTiles = 0;   // WidthPx / 32
  float HeightTiles = 0;  // HeightPx / 32
  float Duration = 0;     // one pass of the animation, in milliseconds
};

// One use of a graphic (a floor object, a body, an effect): each copy advances on its own.
struct GrhAnim {
  int32_t GrhIndex = 0;
  float FramePos = 0;     // 1-based, fractional
  float Duration = 0;     // copied from the entry
  uint8_t Running = 0;    // 1 advances; anything else holds the frame
  int16_t LoopsLeft = 0;  // -1: for ever
};

// Indexed 0..count once loaded; empty (unsized) before.
extern VbArray<GrhEntry> GrhTable;
// Multiplies every animation's speed (1 by default).
extern float AnimSpeedFactor;

// True when n names an entry of the loaded table (0..count). Inline: every graphic the frame
// draws asks it twice.
inline bool GrhInTable(int64_t n) {
  return GrhTable.InBounds(n);
}

// Points Anim at a graphic and rewinds it. Started 2 means "run if it has frames to run";
// one-frame graphics never run. A number outside the table is stored and nothing else.
// Started outside 0..255 raises VbError 6.
void SetGrhAnimation(GrhAnim& Anim, int32_t GrhIndex, int16_t Started);

// The "graficos.ind" parser on a byte image into GrhTable. False on the first bad record
// (entries before it kept), with *badOffset set to that record's byte offset when given.
// Raises VbError 62 when the image is shorter than its 8-byte head, and 7 for a count above
// kMaxGraphicCount (no table that size fits in memory).
inline constexpr int32_t kMaxGraphicCount = 1 << 20;
bool ParseGraphicIndex(std::string_view bytes, int64_t* badOffset = nullptr);

// Reads "graficos.ind" from the INITs archive into GrhTable; never raises. False, logged once,
// on a bad record (the entries before it kept) and on a file shorter than its head; false,
// logged, with a message box naming the file when the archive lacks it or holds it damaged.
// When the archive itself is missing or damaged only the log names it: the other tables of the
// view set-up fail on it too, and the start-up's end names it.
bool LoadGraphicIndex();

}  // namespace Mod_TileEngine
