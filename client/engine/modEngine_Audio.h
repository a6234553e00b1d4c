// The engine audio: the music, effects, interface and master switches with their volumes,
// sounds loaded by address from the kernel and played in their category, emitters, the
// listener, and the owning emitter handle of a character slot.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/kernel/client/AvelothClient.h"

namespace modEngine_Audio {

inline constexpr int32_t kCategoryMusic = kAvAudioMusic;
inline constexpr int32_t kCategoryEffects = kAvAudioEffects;
inline constexpr int32_t kCategoryInterface = kAvAudioInterface;

struct AudioSwitch {
  bool Enabled = true;
  int32_t Volume = 50;  // 0..100
};

// The module's state. The kernel's audio service itself is modNetwork::State.EngineAudio,
// taken when the kernel starts.
struct EngineAudioState {
  AudioSwitch Music;
  AudioSwitch Effects;
  AudioSwitch Interface;
  AudioSwitch Master;
  Aveloth::ResourceService EngineResources;
  int32_t MusicHandle = 0;  // the engine music playing, 0 none

  // The state Initialize gives, without the resource service.
  void Reset() { *this = EngineAudioState{}; }
};
extern EngineAudioState State;

// Takes the kernel's resource service; every switch on at 50. The kernel's volumes are left
// as they are until a setter runs.
void Initialize();

// Each gives the sound's handle, 0 when nothing plays (switched off, not loaded, no channel).
int32_t PlayEffect(const std::string& Name, const Aveloth::SoundEmitter& Emitter, bool LoopSound);
int32_t PlayInterfaceSound(const std::string& Name);
// "Resources://Wav/" + Name in the category, on the emitter when it is not Nothing.
int32_t PlayWavResource(int32_t Category, const std::string& Name,
                        const Aveloth::SoundEmitter& Emitter, bool LoopSound);
// Replaces the engine music with "Resources://Music/" + Name while music is on.
void PlayMusic(const std::string& Name, bool LoopSound);
// Stops a non-zero handle (Fade not 0 fades a sound out) and sets it to 0.
void StopSound(int32_t& Handle, int32_t Fade);
// Every engine sound faded out and the engine's music dropped.
void StopAll();

// At (X, 0, Y) with the three distance parameters 2.0, 0.785 and 12.25.
Aveloth::SoundEmitter CreateEmitter(float X, float Y);
void MoveEmitter(const Aveloth::SoundEmitter& Emitter, float X, float Y);
// Releases the emitter (StopSounds halts what plays on it; otherwise it plays on where it is)
// and sets it to Nothing. Nothing is left alone.
void DeleteEmitter(Aveloth::SoundEmitter& Emitter, bool StopSounds);
void SetListener(float X, float Y);

void SetMusicEnabled(bool Value);
void SetEffectsEnabled(bool Value);
void SetInterfaceEnabled(bool Value);
void SetMasterEnabled(bool Value);
// 0..100; anything else is refused.
void SetMusicVolume(int32_t Value);
void SetEffectsVolume(int32_t Value);
void SetInterfaceVolume(int32_t Value);
void SetMasterVolume(int32_t Value);

bool GetMusicEnabled();
bool GetEffectsEnabled();
bool GetInterfaceEnabled();
bool GetMasterEnabled();
int32_t GetMusicVolume();
// Read back from the kernel: category volume x 100, rounded half to even (0 while off).
int32_t GetEffectsVolume();
int32_t GetInterfaceVolume();
// Stores the kernel's master volume x 100.
void RefreshMasterVolume();

// Owns one emitter: resetting it, assigning over it or destroying it releases the emitter
// through DeleteEmitter(e, False), so the sounds on it play on where they were.
class EmitterHandle {
 public:
  EmitterHandle() = default;
  explicit EmitterHandle(Aveloth::SoundEmitter Emitter) : emitter_(std::move(Emitter)) {}
  EmitterHandle(EmitterHandle&& other) noexcept : emitter_(std::move(other.emitter_)) {}
  EmitterHandle& operator=(EmitterHandle&& other) noexcept;
  EmitterHandle(const EmitterHandle&) = delete;
  EmitterHandle& operator=(const EmitterHandle&) = delete;
  ~EmitterHandle() { Reset(); }

  // Releases the emitter now; Nothing afterwards.
  void Reset() noexcept;
  // Takes a new emitter, releasing the one held.
  void Reset(Aveloth::SoundEmitter Emitter) noexcept;
  const Aveloth::SoundEmitter& Get() const { return emitter_; }
  bool IsNothing() const { return emitter_.IsNothing(); }

 private:
  Aveloth::SoundEmitter emitter_;
};

}  // namespace modEngine_Audio
