// The recording mixer: channel and stream state kept as SDL_mixer would keep it, nothing heard.
#include "platform/audio/FakeMixer.h"

#include <memory>
#include <utility>

namespace audio {
namespace {

// Stands in for a sound device by keeping state: loading hands out numbered chunks and music,
// playing stores those numbers, and the finish methods end a sound. Channels can be reached only
// while the device is open. No sound here runs out by itself, so a channel stays playing until it
// is finished, halted or the device is closed. Most calls are recorded before they are checked, so
// refused ones are recorded too.
class FakeChunk final : public Chunk {
 public:
  explicit FakeChunk(int id) : id(id) {}
  const int id;
};

class FakeMusic final : public Music {
 public:
  explicit FakeMusic(int id) : id(id) {}
  const int id;
};

std::string Str(int n) {
  return std::to_string(n);
}

}  // namespace

// Gives 0 for a chunk of another class, which Play then refuses.
int FakeMixer::IdOf(const Chunk& chunk) {
  const auto* own = dynamic_cast<const FakeChunk*>(&chunk);
  return own != nullptr ? own->id : 0;
}

int FakeMixer::IdOf(const Music& music) {
  const auto* own = dynamic_cast<const FakeMusic*>(&music);
  return own != nullptr ? own->id : 0;
}

// Null for a closed device or a channel outside 0 to kChannels - 1, so the -1 from FreeChannel
// falls through callers harmlessly.
FakeMixer::Channel* FakeMixer::At(int channel) {
  return open_ && channel >= 0 && channel < kChannels ? &channels_[static_cast<size_t>(channel)]
                                                      : nullptr;
}

void FakeMixer::FinishChannel(int channel) {
  if (Channel* c = At(channel)) {
    c->playing = c->paused = c->fading = false;
    c->placement.reset();  // SDL_mixer drops a channel's effects when its sound ends
  }
}

void FakeMixer::FinishMusic() {
  music_ = 0;
  musicPaused_ = false;
}

// The first reason is kept until TakeMusicError collects it: failing with "a" and then "b" reports
// "a". The music stops either way.
void FakeMixer::FailMusic(const std::string& why) {
  if (musicError_.empty()) musicError_ = why;
  FinishMusic();
}

std::string FakeMixer::TakeMusicError() {
  return std::exchange(musicError_, std::string());
}

bool FakeMixer::OpenDevice() {
  Record(deviceAvailable ? "OpenDevice" : "OpenDevice failed");
  open_ = deviceAvailable;
  return open_;
}

// The load counters are not reset, so numbers handed out after reopening differ from earlier ones.
void FakeMixer::CloseDevice() {
  Record("CloseDevice");
  open_ = false;
  channels_ = {};
  music_ = 0;
  musicPaused_ = false;
}

MixerFormat FakeMixer::Granted() const {
  return open_ ? MixerFormat{kFrequency, 0x8010 /* AUDIO_S16LSB */, kOutputChannels} : MixerFormat{};
}

ChunkRef FakeMixer::LoadChunk(std::string_view bytes) {
  // The length test must come before substr(8, 4), which throws on fewer than 8 bytes. The size
  // field in bytes 4 to 7 is not checked.
  if (!open_ || bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    Record("LoadChunk failed");
    return nullptr;
  }
  Record("LoadChunk #" + Str(++lastChunk_));
  return std::make_shared<FakeChunk>(lastChunk_);
}

// Picks the lowest channel not playing. Paused and fading channels still count as playing, so they
// are not handed out.
int FakeMixer::FreeChannel() {
  if (!open_) return -1;
  for (int i = 0; i < kChannels; ++i) {
    if (!channels_[static_cast<size_t>(i)].playing) return i;
  }
  return -1;
}

void FakeMixer::SetVolume(int channel, int volume) {
  Record("Volume " + Str(channel) + " " + Str(volume));
  if (Channel* c = At(channel)) c->volume = volume;
}

void FakeMixer::SetPosition(int channel, Placement placement) {
  Record("Position " + Str(channel) + " " + Str(placement.angle) + " " + Str(placement.distance));
  if (Channel* c = At(channel)) {
    // A default placement is stored as no placement at all, the same state FinishChannel leaves.
    if (placement == Placement{}) {
      c->placement.reset();
    } else {
      c->placement = placement;
    }
  }
}

bool FakeMixer::Play(int channel, const Chunk& chunk, int loops) {
  Record("Play " + Str(channel) + " #" + Str(IdOf(chunk)) + " " + Str(loops));
  Channel* c = At(channel);
  // A refused call leaves the channel untouched. A successful one replaces the current sound but
  // keeps volume and placement, so both may be set beforehand.
  if (c == nullptr || IdOf(chunk) == 0) return false;
  c->chunk = IdOf(chunk);
  c->playing = true;
  c->paused = c->fading = false;
  c->loops = loops;
  return true;
}

void FakeMixer::Pause(int channel) {
  Record("Pause " + Str(channel));
  if (Channel* c = At(channel); c != nullptr && c->playing) c->paused = true;
}

void FakeMixer::Resume(int channel) {
  Record("Resume " + Str(channel));
  if (Channel* c = At(channel)) c->paused = false;
}

void FakeMixer::Halt(int channel) {
  Record("Halt " + Str(channel));
  FinishChannel(channel);
}

// The duration is only recorded; the channel keeps playing, marked as fading, until something
// finishes it.
void FakeMixer::FadeOut(int channel, int ms) {
  Record("FadeOut " + Str(channel) + " " + Str(ms));
  if (Channel* c = At(channel); c != nullptr && c->playing) c->fading = true;
}

bool FakeMixer::Playing(int channel) const {
  return open_ && channel >= 0 && channel < kChannels &&
         channels_[static_cast<size_t>(channel)].playing;
}

bool FakeMixer::Paused(int channel) const {
  return Playing(channel) && channels_[static_cast<size_t>(channel)].paused;
}

void FakeMixer::SetMasterVolume(int volume) {
  Record("MasterVolume " + Str(volume));
  masterVolume_ = volume;
}

MusicRef FakeMixer::LoadMusic(std::string bytes) {
  const std::string_view b(bytes);
  // The last test accepts a bare MPEG audio frame, whose first eleven bits are set: FF FB passes
  // since FB & E0 is E0, while FF 1B gives 0. The casts matter where char is signed, as FF would
  // otherwise compare as -1.
  const bool known = b.substr(0, 4) == "MThd" || b.substr(0, 3) == "ID3" ||
                     b.substr(0, 4) == "OggS" || b.substr(0, 4) == "RIFF" ||
                     (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
                      (static_cast<unsigned char>(b[1]) & 0xE0) == 0xE0);
  if (!open_ || !known) {
    Record("LoadMusic failed");
    return nullptr;
  }
  Record("LoadMusic #" + Str(++lastMusic_));
  return std::make_shared<FakeMusic>(lastMusic_);
}

bool FakeMixer::PlayMusic(Music& music, int loops) {
  Record("PlayMusic #" + Str(IdOf(music)) + " " + Str(loops));
  if (!open_ || IdOf(music) == 0) return false;
  // One piece plays at a time, so a new one simply replaces the old; 0 stands for none.
  music_ = IdOf(music);
  musicLoops_ = loops;
  musicPaused_ = false;
  return true;
}

void FakeMixer::HaltMusic() {
  Record("HaltMusic");
  FinishMusic();
}

void FakeMixer::PauseMusic() {
  Record("PauseMusic");
  if (music_ != 0) musicPaused_ = true;
}

void FakeMixer::ResumeMusic() {
  Record("ResumeMusic");
  musicPaused_ = false;
}

void FakeMixer::SetMusicVolume(int volume) {
  Record("MusicVolume " + Str(volume));
  musicVolume_ = volume;
}

}  // namespace audio
