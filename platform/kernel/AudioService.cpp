// The kernel's audio service on the process's mixer: three categories with their volumes and the
// master volume, handles of (generation, slot), and sounds placed around the listener by their
// emitters. Music goes through the one music owner as the engine's path.
#include <cmath>
#include <optional>

#include "platform/audio/Mixer.h"
#include "platform/audio/MusicOwner.h"
#include "platform/audio/Position.h"
#include "platform/kernel/Audio.h"
#include "platform/kernel/Resources.h"

namespace aveloth {
namespace {

// A handle is (generation << kSlotBits) | slot: slots 1..kChannels are the channels 0..31, the
// slot after them is the music stream. Positive and never 0.
constexpr int kSlotBits = 6;
constexpr int32_t kSlotMask = (1 << kSlotBits) - 1;
constexpr int kMusicSlot = audio::kChannels + 1;
constexpr uint32_t kMaxGeneration = (1u << (31 - kSlotBits)) - 1;
constexpr int kStopFadeMs = 200;

int32_t Pack(uint32_t generation, int slot) {
  return static_cast<int32_t>((generation << kSlotBits) | static_cast<uint32_t>(slot));
}

uint32_t NextGeneration(uint32_t generation) {
  return generation >= kMaxGeneration ? 1 : generation + 1;
}

bool ValidCategory(int32_t category) {
  return category >= kAvAudioMusic && category <= kAvAudioInterface;
}

// A volume kept within 0..1; false for NaN.
bool Clamped(float volume, float* out) {
  if (std::isnan(volume)) return false;
  *out = volume < 0 ? 0.0f : (volume > 1 ? 1.0f : volume);
  return true;
}

// The kernel's own object behind an interface pointer, or null for another implementation.
template <class T>
Ref<T> Own(IAvUnknown* object, const AvGuid& iid) {
  if (object == nullptr) return {};
  void* out = nullptr;
  if (object->QueryInterface(&iid, &out) != S_OK || out == nullptr) return {};
  return Ref<T>::Adopt(static_cast<T*>(out));
}

class AudioServiceObject final : public IKernelAudio, public RefCounted<AudioServiceObject> {
 public:
  AudioServiceObject() {
    audio::Open();
    ApplyMasterVolume();
  }
  ~AudioServiceObject() { Shutdown(); }
  AudioServiceObject(const AudioServiceObject&) = delete;
  AudioServiceObject& operator=(const AudioServiceObject&) = delete;

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IAudioService>(this, IID_IAudioService, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }

  // The listener stands at (x, 0, y) in tiles.
  int32_t SetListener(float x, float /*y*/, float z) noexcept override {
    if (x != listenerX_ || z != listenerY_) listenerMoved_ = true;
    listenerX_ = x;
    listenerY_ = z;
    return S_OK;
  }

  int32_t SetMasterVolume(float volume) noexcept override {
    if (!Clamped(volume, &master_)) return E_INVALIDARG;
    return Guarded([&] {
      ApplyMasterVolume();
      return S_OK;
    });
  }
  int32_t GetMasterVolume(float* volume) noexcept override {
    if (volume == nullptr) return E_POINTER;
    *volume = master_;
    return S_OK;
  }

  int32_t SetCategoryVolume(int32_t category, float volume) noexcept override {
    if (!ValidCategory(category)) return E_INVALIDARG;
    if (!Clamped(volume, &categories_[category])) return E_INVALIDARG;
    return Guarded([&] {
      if (category == kAvAudioMusic) {
        if (!shut_) audio::TheMusicOwner().SetVolume(categories_[kAvAudioMusic], master_);
        return S_OK;
      }
      for (ChannelSlot& slot : channels_) {
        if (slot.item && slot.category == category) {
          audio::SetChunkVolume(slot.play, audio::MixerVolume(categories_[category]));
        }
      }
      return S_OK;
    });
  }
  int32_t GetCategoryVolume(int32_t category, float* volume) noexcept override {
    if (volume == nullptr) return E_POINTER;
    if (!ValidCategory(category)) return E_INVALIDARG;
    *volume = categories_[category];
    return S_OK;
  }

  int32_t Play(int32_t category, IResourceItem* sound, ISoundEmitter* emitter, bool loop,
               int32_t* handle) noexcept override {
    if (handle == nullptr) return E_POINTER;
    *handle = 0;
    if (!ValidCategory(category)) return E_INVALIDARG;
    return Guarded([&] {
      const Ref<ResourceItemObject> item = Own<ResourceItemObject>(sound, IID_KernelResourceItem);
      const Ref<SoundEmitterObject> place =
          Own<SoundEmitterObject>(emitter, IID_KernelSoundEmitter);
      if ((sound != nullptr && !item) || (emitter != nullptr && !place)) return E_INVALIDARG;
      if (shut_ || !item || item->state() != kAvResourceLoaded) return S_OK;
      *handle = category == kAvAudioMusic ? PlayMusic(*item.get(), loop)
                                          : PlayChunk(category, item, place, loop);
      return S_OK;
    });
  }

  // Resume of a sound that is not paused does nothing, so play-then-resume plays once.
  int32_t Resume(int32_t handle) noexcept override {
    return Guarded([&] {
      if (ChannelSlot* slot = Current(handle)) audio::ResumeChunk(slot->play);
      if (MusicCurrent(handle)) audio::TheMusicOwner().Resume(audio::MusicPath::Engine);
      return S_OK;
    });
  }

  int32_t Pause(int32_t handle) noexcept override {
    return Guarded([&] {
      if (ChannelSlot* slot = Current(handle)) audio::PauseChunk(slot->play);
      if (MusicCurrent(handle)) audio::TheMusicOwner().Pause(audio::MusicPath::Engine);
      return S_OK;
    });
  }

  // fade != 0 fades a sound out over 200 ms; the music stream always halts at once.
  int32_t Stop(int32_t handle, int32_t fade) noexcept override {
    return Guarded([&] {
      if (ChannelSlot* slot = Current(handle)) StopChannel(*slot, fade);
      if (MusicCurrent(handle)) DropMusic();
      return S_OK;
    });
  }

  // stopSounds != 0 halts the sounds bound to the emitter; 0 lets them play on where they are.
  int32_t ReleaseEmitter(ISoundEmitter* emitter, int32_t stopSounds) noexcept override {
    if (emitter == nullptr) return E_POINTER;
    return Guarded([&] {
      const Ref<SoundEmitterObject> own = Own<SoundEmitterObject>(emitter, IID_KernelSoundEmitter);
      if (!own) return E_INVALIDARG;
      for (ChannelSlot& slot : channels_) {
        if (!slot.item || slot.emitter.get() != own.get()) continue;
        if (stopSounds != 0) {
          audio::HaltChunk(slot.play);
          Free(slot);
        } else {
          slot.emitter.Reset();
        }
      }
      return S_OK;
    });
  }

  // Stops every sound this service started and drops the engine's claim on the music (a track
  // the DirectX-audio path also claims plays on).
  int32_t StopAll(int32_t fade) noexcept override {
    return Guarded([&] {
      for (ChannelSlot& slot : channels_) {
        if (slot.item) StopChannel(slot, fade);
      }
      DropMusic();
      return S_OK;
    });
  }

  void Pump() noexcept override {
    Guarded([&] {
      for (ChannelSlot& slot : channels_) {
        if (!slot.item) continue;
        if (!audio::StillPlaying(slot.play)) {
          Free(slot);
          continue;
        }
        if (slot.emitter && (listenerMoved_ || slot.emitter->revision() != slot.revision)) {
          slot.revision = slot.emitter->revision();
          const audio::Placement placement = PlacementOf(*slot.emitter.get());
          if (placement != slot.placed) {
            audio::SetChunkPlacement(slot.play, placement);
            slot.placed = placement;
          }
        }
      }
      listenerMoved_ = false;
      if (music_.active && !audio::TheMusicOwner().Holds(audio::MusicPath::Engine, music_.track)) {
        music_.active = false;
      }
      return S_OK;
    });
  }

  void Shutdown() noexcept override {
    if (shut_) return;
    Guarded([&] {
      StopAll(0);
      return S_OK;
    });
    shut_ = true;
    audio::Close();
  }

 private:
  struct ChannelSlot {
    uint32_t generation = 0;
    audio::ChunkPlay play;
    int32_t category = 0;
    Ref<ResourceItemObject> item;  // keeps the decoded chunk while it plays; null: slot free
    Ref<SoundEmitterObject> emitter;
    uint64_t revision = 0;  // of the emitter when last placed
    audio::Placement placed;
  };
  struct MusicSlot {
    uint32_t generation = 0;
    uint64_t track = 0;
    bool active = false;
  };

  // Forgets the sound, keeping the generation so its handle stays stale.
  static void Free(ChannelSlot& slot) {
    const uint32_t generation = slot.generation;
    slot = ChannelSlot();
    slot.generation = generation;
  }

  audio::Placement PlacementOf(const SoundEmitterObject& emitter) const {
    const audio::EmitterShape shape{emitter.nearDistance(), emitter.spread(),
                                    emitter.farDistance()};
    return audio::PlacementFor(static_cast<double>(emitter.position().x) - listenerX_,
                               static_cast<double>(emitter.position().z) - listenerY_, shape);
  }

  void ApplyMasterVolume() {
    if (shut_) return;
    if (audio::IsOpen()) audio::CurrentMixer().SetMasterVolume(audio::MixerVolume(master_));
    audio::TheMusicOwner().SetVolume(categories_[kAvAudioMusic], master_);
  }

  int32_t PlayMusic(const ResourceItemObject& item, bool loop) {
    const uint64_t track = audio::TheMusicOwner().Play(audio::MusicPath::Engine, item.name(),
                                                       item.bytes(), audio::EngineLoops(loop));
    if (track == 0) return 0;
    // Asking again for the track this path already holds gives the same handle.
    if (!music_.active || music_.track != track) {
      music_.generation = NextGeneration(music_.generation);
      music_.track = track;
      music_.active = true;
    }
    return Pack(music_.generation, kMusicSlot);
  }

  int32_t PlayChunk(int32_t category, const Ref<ResourceItemObject>& item,
                    const Ref<SoundEmitterObject>& emitter, bool loop) {
    if (!audio::IsOpen()) return 0;
    if (!item->chunk()) {
      if (item->undecodable()) return 0;
      audio::ChunkRef chunk = audio::CurrentMixer().LoadChunk(item->bytes());
      if (!chunk) {
        item->SetUndecodable();
        return 0;
      }
      item->SetChunk(std::move(chunk));
    }
    std::optional<audio::Placement> placement;
    if (emitter) placement = PlacementOf(*emitter.get());
    const audio::ChunkPlay play = audio::PlayChunk(
        *item->chunk(), audio::MixerVolume(categories_[category]), placement, loop);
    if (!play) return 0;
    ChannelSlot& slot = channels_[play.channel];
    slot.generation = NextGeneration(slot.generation);
    slot.play = play;
    slot.category = category;
    slot.item = item;
    slot.emitter = emitter;
    slot.revision = emitter ? emitter->revision() : 0;
    slot.placed = placement.value_or(audio::Placement{});
    return Pack(slot.generation, play.channel + 1);
  }

  // The slot of a handle whose sound is still the one it names; null for a stale handle.
  ChannelSlot* Current(int32_t handle) {
    if (handle <= 0) return nullptr;
    const int slotNumber = handle & kSlotMask;
    if (slotNumber < 1 || slotNumber > audio::kChannels) return nullptr;
    ChannelSlot& slot = channels_[slotNumber - 1];
    if (!slot.item || slot.generation != static_cast<uint32_t>(handle >> kSlotBits)) {
      return nullptr;
    }
    if (!audio::StillPlaying(slot.play)) {
      Free(slot);
      return nullptr;
    }
    return &slot;
  }

  bool MusicCurrent(int32_t handle) {
    return handle > 0 && (handle & kSlotMask) == kMusicSlot && music_.active &&
           static_cast<uint32_t>(handle >> kSlotBits) == music_.generation &&
           audio::TheMusicOwner().Holds(audio::MusicPath::Engine, music_.track);
  }

  void StopChannel(ChannelSlot& slot, int32_t fade) {
    if (fade != 0) {
      audio::FadeOutChunk(slot.play, kStopFadeMs);  // the slot frees when the fade ends
    } else {
      audio::HaltChunk(slot.play);
      Free(slot);
    }
  }

  void DropMusic() {
    if (music_.active) audio::TheMusicOwner().Stop(audio::MusicPath::Engine);
    music_.active = false;
  }

  float master_ = 1.0f;
  float categories_[3] = {1.0f, 1.0f, 1.0f};
  float listenerX_ = 0;
  float listenerY_ = 0;
  bool listenerMoved_ = false;
  bool shut_ = false;
  ChannelSlot channels_[audio::kChannels];
  MusicSlot music_;
};

}  // namespace

IKernelAudio* CreateAudioService() noexcept {
  return MakeObject<AudioServiceObject>();
}

}  // namespace aveloth
