// The engine audio on the kernel's audio and resource services, with every switch and volume
// also handed to the DirectX audio object so both players follow the same settings.
#include "client/engine/modEngine_Audio.h"

#include <exception>

#include "client/core/Application.h"
#include "client/engine/clsAudio.h"
#include "client/net/modNetwork.h"
#include "platform/runtime/Vb.h"

namespace modEngine_Audio {

// Plays sounds through the kernel and keeps the four switches and their volumes in State.
// Initialize must run once modNetwork holds the resource service, since the play functions load
// through the copy it takes. A play call checks its switch, loads the sound, plays it in its
// category and resumes the handle. The setters update State and the kernel; music, effects and
// interface changes also go to DxAudio, while master changes reach the kernel only.
EngineAudioState State;

namespace {

const Aveloth::AudioService& Audio() {
  // Looked up on every call instead of being kept in State, so State.Reset cannot lose it.
  return modNetwork::State.EngineAudio;
}

bool ValidVolume(int32_t value) {
  return value >= 0 && value <= 100;
}

float Unit(int32_t volume) {
  return static_cast<float>(volume) / 100.0f;
}

int32_t Percent(float volume) {
  // Rounding matters because the kernel's value is a float: 0.29 is held as slightly less, giving
  // 28.999999, which a plain cast would turn into 28 instead of 29.
  return static_cast<int32_t>(vb::RoundHalfEven(static_cast<double>(volume) * 100.0));
}

// Without the kernel's audio (it failed to start) the switches are still kept and handed on.
void SetCategory(int32_t category, float volume) {
  if (!Audio().IsNothing()) Audio().SetCategoryVolume(category, volume);
}

void SetMaster(float volume) {
  if (!Audio().IsNothing()) Audio().SetMasterVolume(volume);
}

}  // namespace

void Initialize() {
  State.Reset();
  // Must follow the reset, which replaces the whole State and would clear the service again.
  State.EngineResources = modNetwork::State.EngineResources;
}

int32_t PlayWavResource(int32_t Category, const std::string& Name,
                        const Aveloth::SoundEmitter& Emitter, bool LoopSound) {
  // A sound that cannot be had plays nothing and reports nothing.
  if (State.EngineResources.IsNothing() || Audio().IsNothing()) return 0;
  const Aveloth::ResourceItem item =
      State.EngineResources.Load("Resources://Wav/" + Name, kAvResourceTypeSound, 0);
  // A sound that is in any other state after Load is given up at once; nothing waits for it or
  // tries again.
  if (item.State() != kAvResourceLoaded) return 0;
  const int32_t handle = Audio().Play(Category, item, Emitter, LoopSound);
  if (handle != 0) Audio().Resume(handle);
  return handle;
}

int32_t PlayEffect(const std::string& Name, const Aveloth::SoundEmitter& Emitter, bool LoopSound) {
  // The switch is tested only when a sound starts. A loop already running is silenced through the
  // category volume in SetEffectsEnabled, not stopped.
  if (!State.Effects.Enabled) return 0;
  return PlayWavResource(kCategoryEffects, Name, Emitter, LoopSound);
}

int32_t PlayInterfaceSound(const std::string& Name) {
  if (!State.Interface.Enabled) return 0;
  return PlayWavResource(kCategoryInterface, Name, Aveloth::SoundEmitter(), false);
}

void PlayMusic(const std::string& Name, bool LoopSound) {
  // A tune asked for while music is off is not remembered: switching music on later resumes the
  // handle already held, if there is one.
  if (!State.Music.Enabled) return;
  // The engine restarts a tune only it holds; a tune DxAudio also holds plays on.
  StopSound(State.MusicHandle, -1);
  // The previous tune is already stopped at this point, so a new one that cannot be loaded leaves
  // silence and MusicHandle at 0.
  if (State.EngineResources.IsNothing() || Audio().IsNothing()) return;
  const Aveloth::ResourceItem item =
      State.EngineResources.Load("Resources://Music/" + Name, kAvResourceTypeSound, 0);
  if (item.State() != kAvResourceLoaded) return;
  State.MusicHandle = Audio().Play(kCategoryMusic, item, Aveloth::SoundEmitter(), LoopSound);
  if (State.MusicHandle != 0) Audio().Resume(State.MusicHandle);
}

void StopSound(int32_t& Handle, int32_t Fade) {
  if (Handle == 0) return;
  if (!Audio().IsNothing()) Audio().Stop(Handle, Fade);
  // Cleared even without the kernel's audio, so a second call with the same variable does nothing.
  Handle = 0;
}

void StopAll() {
  if (!Audio().IsNothing()) Audio().StopAll(1);
}

Aveloth::SoundEmitter CreateEmitter(float X, float Y) {
  Aveloth::SoundEmitter emitter = Aveloth::Kernel().CreateSoundEmitter();
  // The map's Y becomes the third audio coordinate and the middle one stays 0. MoveEmitter and
  // SetListener use the same layout, and all three must agree for distances to be right.
  emitter.SetPosition(X, 0, Y);
  emitter.SetVelocity(0, 0, 0);
  emitter.SetNearDistance(2.0f);
  emitter.SetSpread(0.785f);
  emitter.SetFarDistance(12.25f);
  return emitter;
}

void MoveEmitter(const Aveloth::SoundEmitter& Emitter, float X, float Y) {
  if (!Emitter.IsNothing()) Emitter.SetPosition(X, 0, Y);
}

void DeleteEmitter(Aveloth::SoundEmitter& Emitter, bool StopSounds) {
  if (Emitter.IsNothing()) return;
  const Aveloth::SoundEmitter emitter = std::move(Emitter);
  // The caller's variable is emptied before the release, so if ReleaseEmitter raises, the caller
  // no longer holds the emitter and cannot release it twice.
  Emitter = Aveloth::SoundEmitter();
  if (!Audio().IsNothing()) Audio().ReleaseEmitter(emitter, StopSounds ? 1 : 0);
}

void SetListener(float X, float Y) {
  if (!Audio().IsNothing()) Audio().SetListener(X, 0, Y);
}

// ---- Switches and volumes.

void SetMusicEnabled(bool Value) {
  // Setting the present value again changes nothing, so the tune is not paused or resumed twice
  // and DxAudio is not called.
  if (Value == State.Music.Enabled) return;
  State.Music.Enabled = Value;
  // Off sends 0 to the kernel but leaves State.Music.Volume alone, so a setting of 50 comes back
  // as 0.5 when music is switched on again.
  SetCategory(kCategoryMusic, Value ? Unit(State.Music.Volume) : 0.0f);
  if (State.MusicHandle != 0 && !Audio().IsNothing()) {
    if (Value) {
      Audio().Resume(State.MusicHandle);
    } else {
      // Pausing keeps the handle, which lets the same tune be resumed later.
      Audio().Pause(State.MusicHandle);
    }
  }
  DxAudio().MusicActivated(Value);
}

void SetEffectsEnabled(bool Value) {
  if (Value == State.Effects.Enabled) return;
  State.Effects.Enabled = Value;
  SetCategory(kCategoryEffects, Value ? Unit(State.Effects.Volume) : 0.0f);
  DxAudio().SoundActivated(Value);
}

void SetInterfaceEnabled(bool Value) {
  if (Value == State.Interface.Enabled) return;
  State.Interface.Enabled = Value;
  SetCategory(kCategoryInterface, Value ? Unit(State.Interface.Volume) : 0.0f);
  // Effects and interface sounds share the one DirectX switch.
  DxAudio().SoundActivated(Value);
}

void SetMasterEnabled(bool Value) {
  if (Value == State.Master.Enabled) return;
  State.Master.Enabled = Value;
  SetMaster(Value ? Unit(State.Master.Volume) : 0.0f);
}

// The volume setters act even while the switch is off, as the options screen expects.
void SetMusicVolume(int32_t Value) {
  if (!ValidVolume(Value)) return;
  SetCategory(kCategoryMusic, Unit(Value));
  State.Music.Volume = Value;
  DxAudio().MusicVolume(Value);
}

void SetEffectsVolume(int32_t Value) {
  if (!ValidVolume(Value)) return;
  SetCategory(kCategoryEffects, Unit(Value));
  State.Effects.Volume = Value;
  DxAudio().SoundVolume(Value);
}

void SetInterfaceVolume(int32_t Value) {
  if (!ValidVolume(Value)) return;
  SetCategory(kCategoryInterface, Unit(Value));
  State.Interface.Volume = Value;
  DxAudio().SoundVolume(Value);
}

void SetMasterVolume(int32_t Value) {
  if (!ValidVolume(Value)) return;
  SetMaster(Unit(Value));
  State.Master.Volume = Value;
}

bool GetMusicEnabled() {
  return State.Music.Enabled;
}
bool GetEffectsEnabled() {
  return State.Effects.Enabled;
}
bool GetInterfaceEnabled() {
  return State.Interface.Enabled;
}
bool GetMasterEnabled() {
  return State.Master.Enabled;
}
int32_t GetMusicVolume() {
  // The stored setting, not the kernel's value as for effects and interface: with music switched
  // off at 50 this still gives 50.
  return State.Music.Volume;
}

int32_t GetEffectsVolume() {
  return Percent(Audio().GetCategoryVolume(kCategoryEffects));
}

int32_t GetInterfaceVolume() {
  return Percent(Audio().GetCategoryVolume(kCategoryInterface));
}

void RefreshMasterVolume() {
  State.Master.Volume = Percent(Audio().GetMasterVolume());
}

// ---- The owning emitter handle.

EmitterHandle& EmitterHandle::operator=(EmitterHandle&& other) noexcept {
  // The emitter held here is released, not swapped into the other handle.
  if (this != &other) Reset(std::move(other.emitter_));
  return *this;
}

void EmitterHandle::Reset() noexcept {
  Reset(Aveloth::SoundEmitter());
}

void EmitterHandle::Reset(Aveloth::SoundEmitter Emitter) noexcept {
  // The new emitter is in place before the old one is released, so a failing release still leaves
  // the slot holding the new one.
  Aveloth::SoundEmitter old = std::exchange(emitter_, std::move(Emitter));
  // Both Reset functions are noexcept and the destructor runs through them, so an exception
  // leaving here would end the process.
  try {
    DeleteEmitter(old, false);
  } catch (const std::exception& e) {
    // A slot being cleared must not fail; the release failure is logged.
    Application::LogTrap(e, "modEngine_Audio.DeleteEmitter", 0);
  }
}

}  // namespace modEngine_Audio
