// The world's ambient sounds: the rain loop inside or outside, and the campfire nearby.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Mod_TileEngine {

// The two audio calls the ambient sounds need (a handle back, and a stop by handle). They go
// to the engine audio unless a test puts recorders in their place.
struct AmbientAudioHooks {
  // A non-positional effect; its handle, 0 when nothing plays.
  std::function<int32_t(const std::string& Name, bool Loop)> PlayEffect;
  std::function<void(int32_t Handle)> StopSound;

  // Back to the engine audio.
  void Reset();
};
extern AmbientAudioHooks AmbientAudio;

struct AmbientSoundState {
  int32_t FireSoundHandle = 0;  // "fuego.wav" once per approach; 0 = none

  void Reset() { *this = AmbientSoundState{}; }
};
extern AmbientSoundState Ambient;

// Once per main-loop turn: the rain loop for inside or outside, then the campfire.
void UpdateAmbientSounds();
void UpdateFireSound();
// A campfire (floor object 1521) within 8 columns and 6 rows of the user.
bool IsNearCampfire();

}  // namespace Mod_TileEngine
