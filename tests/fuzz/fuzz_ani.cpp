// libFuzzer target: the ".ani" cursor reader must reject or accept any bytes without reading
// outside them, and what it accepts must be consistent.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/ui/Ani.h"
#include "platform/ui/Cursor.h"

// Parses the input, checks the accepted tables, then builds a cursor from them and queries it; a
// broken rule traps, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto result = ui::ParseAni(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto* ani = std::get_if<ui::AniData>(&result);
  if (ani == nullptr) return 0;
  // Equal sizes let the loop below index both lists with one counter.
  if (ani->frames.empty() || ani->steps.empty() || ani->steps.size() != ani->durationsMs.size())
    __builtin_trap();
  for (size_t i = 0; i < ani->steps.size(); ++i) {
    // A step is an index into the frames: with 3 frames, 2 passes and 3 traps.
    if (ani->steps[i] < 0 || static_cast<size_t>(ani->steps[i]) >= ani->frames.size())
      __builtin_trap();
    if (ani->durationsMs[i] < 1) __builtin_trap();
  }
  for (const ui::AniFrame& f : ani->frames) {
    if (f.image.Empty() || !f.image.Contains(f.hotX, f.hotY)) __builtin_trap();
  }
  const ui::Cursor cursor = ui::Cursor::FromAni(*ani, "fuzz.ani");
  if (cursor.Empty()) __builtin_trap();
  // For a 100 ms cycle these are 0, 17, 99 and 305, so times beyond the first cycle must also give
  // a valid frame.
  for (int64_t t : {int64_t{0}, int64_t{17}, ani->CycleMs() - 1, ani->CycleMs() * 3 + 5}) {
    const int frame = cursor.FrameAt(t);
    if (frame < 0 || static_cast<size_t>(frame) >= ani->frames.size()) __builtin_trap();
    if (cursor.FrameImage(frame).Empty()) __builtin_trap();
  }
  return 0;
}
