// The rain loop and the campfire sound, driven from the user's tile every main-loop turn.
#include "client/engine/AmbientSounds.h"

#include <algorithm>

#include "client/core/GameIni_Index.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/engine/modEngine_Audio.h"

namespace Mod_TileEngine {

namespace {

AmbientAudioHooks EngineAmbientAudio() {
  AmbientAudioHooks h;
  h.PlayEffect = [](const std::string& name, bool loop) {
    return modEngine_Audio::PlayEffect(name, Aveloth::SoundEmitter{}, loop);
  };
  h.StopSound = [](int32_t handle) { modEngine_Audio::StopSound(handle, 0); };
  return h;
}

int32_t Play(const std::string& name, bool loop) {
  return AmbientAudio.PlayEffect ? AmbientAudio.PlayEffect(name, loop) : 0;
}

void Stop(int32_t handle) {
  if (handle != 0 && AmbientAudio.StopSound) AmbientAudio.StopSound(handle);
}

// The rain loop for one side of the roof; IsPlaying records the side even when nothing
// played, so a silenced effects channel is not asked again every turn.
void SwitchRainLoop(const char* name, uint8_t side) {
  Stop(View.RainSoundHandle);
  View.RainSoundHandle = Play(name, true);
  View.IsPlaying = side;
}

}  // namespace

AmbientAudioHooks AmbientAudio = EngineAmbientAudio();
AmbientSoundState Ambient;

void AmbientAudioHooks::Reset() {
  *this = EngineAmbientAudio();
}

void UpdateAmbientSounds() {
  // A map outside the rain table counts as a map without rain.
  if (GameIni::MapRainFlag(UserStatus.CurrentMap) == 1 && Session.Raining) {
    if (View.UnderRoof) {
      if (View.IsPlaying != 1) SwitchRainLoop("lluviain.wav", 1);
    } else if (View.IsPlaying != 2) {
      SwitchRainLoop("lluviaout.wav", 2);
    }
  }
  UpdateFireSound();
}

void UpdateFireSound() {
  if (Session.NearCampfire) {
    Session.NearCampfire = IsNearCampfire();
    if (!Session.NearCampfire) {
      Stop(Ambient.FireSoundHandle);
      Ambient.FireSoundHandle = 0;
    }
    return;
  }
  Session.NearCampfire = IsNearCampfire();
  if (Session.NearCampfire && Ambient.FireSoundHandle == 0) {
    Ambient.FireSoundHandle = Play("fuego.wav", false);
  }
}

bool IsNearCampfire() {
  const TilePos own = View.OwnTilePos;
  const int32_t x0 = std::max(1, own.X - 8);
  const int32_t x1 = std::min(kMapSize, own.X + 8);
  const int32_t y0 = std::max(1, own.Y - 6);
  const int32_t y1 = std::min(kMapSize, own.Y + 6);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      if (MapCells(x, y).FloorObject.GrhIndex == 1521) return true;
    }
  }
  return false;
}

}  // namespace Mod_TileEngine
