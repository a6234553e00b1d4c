// The animated cursor file reader (".ani", a RIFF "ACON" container of ICO/CUR frames).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/Picture.h"

namespace ui {

struct AniFrame {
  Rgba32Image image;
  int hotX = 0;
  int hotY = 0;
};

// A parsed animated cursor. steps[i] is the frame shown during step i, for durationsMs[i]
// milliseconds; the steps repeat for ever.
struct AniData {
  std::vector<AniFrame> frames;
  std::vector<int> steps;
  std::vector<int> durationsMs;

  // One cycle through every step, in milliseconds (at least 1 for a non-empty cursor).
  int64_t CycleMs() const;
  // The step and the frame showing `elapsedMs` after the animation started (negative counts
  // as 0). 0 for a cursor without steps.
  int StepAt(int64_t elapsedMs) const;
  int FrameAt(int64_t elapsedMs) const;
};

struct AniError {
  std::string reason;  // for logs and tests; never shown to the player
};

// Limits of the reader: larger files, or more frames or steps, are errors.
inline constexpr size_t kAniMaxFileBytes = 1u << 20;
inline constexpr uint32_t kAniMaxFrames = 256;
inline constexpr uint32_t kAniMaxSteps = 256;

// Parses an ".ani" file image. Every length and index is checked against the bytes and the
// limits above; anything malformed is an AniError, never a read outside `bytes`.
std::variant<AniData, AniError> ParseAni(std::string_view bytes);

// The milliseconds a step of `jiffies` sixtieths of a second lasts: round(j * 1000 / 60),
// with 0 counted as 1.
int AniJiffiesToMs(uint32_t jiffies);

}  // namespace ui
