// The process's mixer state: which mixer, how many users opened it, the channel serials, and
// the music owner; never destroyed, so nothing touches SDL_mixer while the process ends.
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/MusicOwner.h"
#include "platform/audio/SdlMixer.h"

namespace audio {
namespace {

// Holds a value whose destructor never runs.
template <class T>
union Lasting {
  T value;
  Lasting() : value() {}
  ~Lasting() {}
};

struct State {
  Mixer* mixer = nullptr;  // null: SDL_mixer
  int openCount = 0;
  bool open = false;
  bool failed = false;  // the device failed for the users holding the opening
  uint64_t channelSerial[kChannels] = {};
  MusicOwner owner;
  std::string soundFontSetting;
};

State& St() {
  static Lasting<State> state;
  return state.value;
}

uint64_t g_lastSerial = 0;  // across mixers, so a serial never repeats

bool ValidChannel(int channel) {
  return channel >= 0 && channel < kChannels;
}

}  // namespace

Mixer& SystemMixer() {
  static Lasting<SdlMixer> sdl;
  return sdl.value;
}

Mixer& CurrentMixer() {
  State& s = St();
  return s.mixer != nullptr ? *s.mixer : SystemMixer();
}

MusicOwner& TheMusicOwner() {
  return St().owner;
}

bool Open() {
  State& s = St();
  ++s.openCount;
  // The device is tried once for the users holding the opening: each try of a missing device
  // costs time and the system's complaints. Once every user has closed, the next tries again.
  if (!s.open && !s.failed) {
    s.open = CurrentMixer().OpenDevice();
    s.failed = !s.open;
    if (s.open) s.owner.ApplyVolume();
  }
  return s.open;
}

void Close() {
  State& s = St();
  if (s.openCount == 0) return;
  if (--s.openCount > 0) return;
  s.failed = false;
  if (!s.open) return;
  // The track is freed while the device it was decoded for still exists.
  s.owner.Forget();
  CurrentMixer().CloseDevice();
  s.open = false;
}

bool IsOpen() {
  return St().open;
}

int OpenCount() {
  return St().openCount;
}

int MixerVolume(double volume) {
  if (std::isnan(volume)) return 0;
  return static_cast<int>(std::lround(kMaxVolume * std::clamp(volume, 0.0, 1.0)));
}

ChunkPlay PlayChunk(const Chunk& chunk, int volume, const std::optional<Placement>& placement,
                    bool loop) {
  State& s = St();
  if (!s.open) return {};
  Mixer& mixer = CurrentMixer();
  const int channel = mixer.FreeChannel();
  if (!ValidChannel(channel)) return {};
  mixer.SetVolume(channel, std::clamp(volume, 0, kMaxVolume));
  if (placement) mixer.SetPosition(channel, *placement);
  if (!mixer.Play(channel, chunk, loop ? -1 : 0)) {
    // The effect stays on an idle channel: the next sound there must start centred.
    if (placement) mixer.SetPosition(channel, Placement{});
    return {};
  }
  s.channelSerial[channel] = ++g_lastSerial;
  return {channel, g_lastSerial};
}

bool StillPlaying(const ChunkPlay& play) {
  const State& s = St();
  return s.open && ValidChannel(play.channel) && play.serial != 0 &&
         s.channelSerial[play.channel] == play.serial && CurrentMixer().Playing(play.channel);
}

void PauseChunk(const ChunkPlay& play) {
  if (StillPlaying(play)) CurrentMixer().Pause(play.channel);
}

void ResumeChunk(const ChunkPlay& play) {
  if (StillPlaying(play) && CurrentMixer().Paused(play.channel)) {
    CurrentMixer().Resume(play.channel);
  }
}

void HaltChunk(const ChunkPlay& play) {
  if (StillPlaying(play)) CurrentMixer().Halt(play.channel);
}

void FadeOutChunk(const ChunkPlay& play, int ms) {
  if (StillPlaying(play)) CurrentMixer().FadeOut(play.channel, ms);
}

void SetChunkVolume(const ChunkPlay& play, int volume) {
  if (StillPlaying(play)) CurrentMixer().SetVolume(play.channel, std::clamp(volume, 0, kMaxVolume));
}

void SetChunkPlacement(const ChunkPlay& play, Placement placement) {
  if (StillPlaying(play)) CurrentMixer().SetPosition(play.channel, placement);
}

void SetSoundFontSetting(std::string path) {
  St().soundFontSetting = std::move(path);
}

const std::string& SoundFontSetting() {
  return St().soundFontSetting;
}

struct ScopedMixer::Saved {
  Mixer* mixer = nullptr;
  int openCount = 0;
  bool open = false;
  bool failed = false;  // the device failed for the users holding the opening
  uint64_t channelSerial[kChannels] = {};
  MusicOwner owner;
};

ScopedMixer::ScopedMixer(Mixer& mixer) : saved_(std::make_unique<Saved>()) {
  State& s = St();
  saved_->mixer = std::exchange(s.mixer, &mixer);
  saved_->openCount = std::exchange(s.openCount, 0);
  saved_->open = std::exchange(s.open, false);
  std::copy(std::begin(s.channelSerial), std::end(s.channelSerial), saved_->channelSerial);
  std::fill(std::begin(s.channelSerial), std::end(s.channelSerial), 0);
  saved_->owner = std::exchange(s.owner, MusicOwner());
}

ScopedMixer::~ScopedMixer() {
  State& s = St();
  s.owner = std::move(saved_->owner);
  s.mixer = saved_->mixer;
  s.openCount = saved_->openCount;
  s.open = saved_->open;
  std::copy(std::begin(saved_->channelSerial), std::end(saved_->channelSerial), s.channelSerial);
}

}  // namespace audio
