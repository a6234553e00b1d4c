// The mixer on SDL_mixer: the device opened with the sound font set first, chunks, channels and
// the music stream.
#pragma once

#include <string>

#include "platform/audio/Mixer.h"

namespace audio {

class SdlMixer final : public Mixer {
 public:
  // 1. the audio subsystem; 2. the sound font, then the decoders; 3. the device (44100 Hz,
  // 16-bit, stereo, 1024 frames) with kChannels channels. On failure nothing stays open.
  bool OpenDevice() override;
  void CloseDevice() override;
  MixerFormat Granted() const override { return granted_; }
  bool MidiReady() const override { return midiReady_; }
  // The sound font in use, "" when none.
  const std::string& SoundFont() const { return font_; }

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
  bool PlayingMusic() const override;
  bool PausedMusic() const override;
  void SetMusicVolume(int volume) override;

 private:
  bool open_ = false;
  bool midiReady_ = false;
  std::string font_;
  MixerFormat granted_;
};

}  // namespace audio
