// A mixer for tests that plays nothing and records every call: loads, plays with channel and
// loops, volumes, positions, pause, resume, halt, fades and the music stream. A test ends a
// sound or the track by marking it finished.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace audio {

class FakeMixer final : public Mixer {
 public:
  struct Channel {
    int chunk = 0;  // id of the chunk last played, 0 never
    bool playing = false;
    bool paused = false;
    bool fading = false;
    int loops = 0;
    int volume = kMaxVolume;
    std::optional<Placement> placement;  // the effect on the channel, none when cleared
  };

  // Set before opening: a missing device, or MIDI without a sound font.
  bool deviceAvailable = true;
  bool midiReady = true;

  // Every call in order, e.g. "Volume 0 64", "Position 0 270 72", "Play 0 #1 0".
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // The sound on a channel, or the track, ends by itself.
  void FinishChannel(int channel);
  void FinishMusic();
  // The track ends at once as the decoder gives up on it, saying `why` (kept until taken, the
  // first complaint only).
  void FailMusic(const std::string& why);

  const Channel& channel(int index) const { return channels_.at(static_cast<size_t>(index)); }
  int masterVolume() const { return masterVolume_; }
  int musicVolume() const { return musicVolume_; }
  int musicPlaying() const { return music_; }  // id of the track on the stream, 0 none
  int musicLoops() const { return musicLoops_; }
  bool open() const { return open_; }
  // The id a chunk or track was given when it was loaded.
  static int IdOf(const Chunk& chunk);
  static int IdOf(const Music& music);

  // Chunks decode from bytes starting "RIFF....WAVE"; tracks from bytes starting "MThd", "ID3",
  // "OggS", an MPEG frame sync or "RIFF". Ids count from 1 in load order, tracks and chunks
  // apart.
  bool OpenDevice() override;
  void CloseDevice() override;
  MixerFormat Granted() const override;
  bool MidiReady() const override { return open_ && midiReady; }

  ChunkRef LoadChunk(std::string_view bytes) override;
  int FreeChannel() override;
  void SetVolume(int channel, int volume) override;
  void SetPosition(int channel, Placement placement) override;
  bool Play(int channel, const Chunk& chunk, int loops) override;
  void Pause(int channel) override;
  void Resume(int channel) override;
  void Halt(int channel) override;
  void FadeOut(int channel, int ms) override;
  bool Playing(int channel) const override;
  bool Paused(int channel) const override;
  void SetMasterVolume(int volume) override;

  MusicRef LoadMusic(std::string bytes) override;
  bool PlayMusic(Music& music, int loops) override;
  std::string TakeMusicError() override;
  void HaltMusic() override;
  void PauseMusic() override;
  void ResumeMusic() override;
  bool PlayingMusic() const override { return music_ != 0; }
  bool PausedMusic() const override { return music_ != 0 && musicPaused_; }
  void SetMusicVolume(int volume) override;

 private:
  Channel* At(int channel);
  void Record(std::string call) { calls_.push_back(std::move(call)); }

  bool open_ = false;
  std::array<Channel, kChannels> channels_{};
  std::vector<std::string> calls_;
  int lastChunk_ = 0;
  int lastMusic_ = 0;
  int masterVolume_ = kMaxVolume;
  int musicVolume_ = kMaxVolume;
  int music_ = 0;
  int musicLoops_ = 0;
  bool musicPaused_ = false;
  std::string musicError_;
};

}  // namespace audio
