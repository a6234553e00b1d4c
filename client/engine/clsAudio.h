// The DirectX audio object: MIDI and MP3 music through the one music owner, and thirty wave
// buffers on mixer channels; the one instance DxAudio.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/audio/Mixer.h"

// One wave buffer: the sound it holds and where it sounds from.
struct WaveBufferSlot {
  std::string FileName;  // upper case, "" for an empty slot
  bool Looping = false;
  uint8_t SourceX = 0;  // tile
  uint8_t SourceY = 0;
  int32_t BaseFrequency = 0;  // Hz of the decoded sound; kept, SDL_mixer cannot change it
  int32_t Frequency = 0;      // what placing in space asked for (bookkeeping)
  audio::ChunkRef Buffer;     // the decoded sound; null for an empty slot
  audio::ChunkPlay Play;      // the channel it last started on
};

class clsAudio {
 public:
  static constexpr int kBuffers = 30;
  static constexpr int32_t kMinDb = -10000;        // silence, in millibels
  static constexpr int32_t kMusicFloorDb = -3200;  // the quietest music knob position

  clsAudio() = default;
  // The Terminate event: every buffer and the music stopped, the mixer opening handed back.
  ~clsAudio();
  clsAudio(const clsAudio&) = delete;
  clsAudio& operator=(const clsAudio&) = delete;

  // False when already initialised or DX is 0 (no DirectX root), or when the mixer has no
  // device: the client then runs silent. The paths end in a separator and are resolved letter
  // case aside. The window handle is stored, not used.
  bool Initialize(int32_t DX, uint64_t hWnd, const std::string& sound_path,
                  const std::string& music_path);
  // Forgets the current music and stops the MP3.
  void ResetMidi();

  // ---- Wave buffers (kept ready; no client code starts one).
  // The buffer number 1..30 the file plays in, 0 when not played. LoopSound 2 loops.
  int32_t PlayWave(const std::string& FileName, uint8_t srcX, uint8_t srcY, int32_t LoopSound);
  // Re-places the playing positional buffers around the new listener tile.
  void MoveListener(int32_t x, int32_t y);
  // 0 stops every buffer, 1..30 that one; anything else does nothing.
  void StopWave(int32_t BufferIndex);
  bool PlayingSound() const;
  int32_t SoundVolume() const { return soundVolume_; }
  // 0..100 (anything else ignored), applied to the playing buffers.
  void SoundVolume(int32_t Volume);
  void SetSound(int32_t Volume) { SoundVolume(Volume); }
  int32_t SoundVolumeDb() const { return soundVolumeDb_; }
  const WaveBufferSlot& WaveBuffer(int index) const { return buffers_.at(Slot(index)); }

  // ---- Music.
  // Plays "<music_path><File>" with Loops repeats (-1 endless). False when File is the music
  // this object plays already (it is not restarted), when music is off (the name is still
  // remembered), or when the file is missing or does not decode. "" replays the current music.
  bool PlayMIDI(const std::string& File, int32_t Loops);
  // Drops this object's claim on the music stream.
  void StopMidi();
  // 0.25..2 only (anything else ignored). Kept: SDL_mixer cannot change a MIDI tempo.
  void MusicTempo(float Tempo);
  float MusicTempo() const { return DirectMusicReady ? tempo_ : 0.0f; }
  // The knob position 0..100 as last set (100 before any); anything else ignored.
  void MusicVolume(int32_t Volume);
  int32_t MusicVolume() const { return musicVolume_; }
  void SetMusic(int32_t Volume) { MusicVolume(Volume); }
  // The DirectMusic master volume the knob stands for, -3200..0 (no audible effect: the stream
  // follows the engine's music volume).
  int32_t MusicVolumeDb() const { return musicVolumeDb_; }
  // This object holds the track on the music stream and it has not ended.
  bool PlayingMusic() const;
  // 0: SDL_mixer does not tell the length of a MIDI song.
  int32_t Musiclength() const { return 0; }

  // ---- MP3 player (kept ready; only MusicActivated replays an MP3 that was played).
  void MusicMP3Empty();
  // Remembers the file with its volume (-4000..0) and balance (-5000..5000) when it exists.
  bool MusicMP3Load(const std::string& FilePath, int32_t Volume = 0, int32_t Balance = 0);
  // "" plays the file loaded last.
  bool MusicMP3Play(const std::string& FilePath = "");
  void MusicMP3GetLoop() {}
  void MusicMP3Stop();
  void MusicMP3Pause();
  void MusicMP3VolumeSet(int32_t Volume);

  // ---- Switches.
  bool MusicActivated() const { return musicActivated_; }
  // On replays the current music endlessly; off stops it.
  void MusicActivated(bool Value);
  bool SoundActivated() const { return soundActivated_; }
  // Off stops every buffer.
  void SoundActivated(bool Value);
  bool SoundEffectsActivated() const { return soundEffectsActivated_; }
  // Off puts every buffer back to its centre, volume and frequency.
  void SoundEffectsActivated(bool Value);

  // Public state of the class.
  bool Initialized = false;
  bool DirectMusicReady = false;
  std::string SoundPath;
  std::string MusicPath;
  std::string CurrentMusic;
  bool IsMp3 = false;
  int32_t ListenerX = 0;
  int32_t ListenerY = 0;

 private:
  static size_t Slot(int index) { return static_cast<size_t>(index - 1); }
  // A buffer's mixer volume and position around the listener; sets its frequency.
  struct BufferPlace {
    int volume = 0;
    audio::Placement placement;
  };
  BufferPlace PlaceOf(WaveBufferSlot& slot, int32_t dx, int32_t dy);
  bool OpenMidiSegment(const std::string& File);
  int32_t AcquireWaveBuffer(const std::string& FileName, int32_t LoopSound);
  void PlaceBufferInSpace(int index, int32_t dx, int32_t dy);
  void RestoreBufferDefaults();
  void StopAllBuffers();
  void Terminate();

  std::array<WaveBufferSlot, kBuffers> buffers_;
  bool mixerOpened_ = false;
  bool musicActivated_ = false;
  bool soundActivated_ = false;
  bool soundEffectsActivated_ = false;
  int32_t soundVolume_ = 100;
  int32_t soundVolumeDb_ = 0;
  int32_t musicVolume_ = 100;
  int32_t musicVolumeDb_ = 0;
  float tempo_ = 1.0f;
  std::string segmentFile_;  // the on-disk MIDI file opened last
  uint64_t track_ = 0;       // the music owner's serial of what this object started or joined
  std::string mp3File_;      // the on-disk MP3 file loaded last
  int32_t mp3Volume_ = 0;
  int32_t mp3Balance_ = 0;
};

// The one instance, made on first use (start-up step 7), released at shutdown.
clsAudio& DxAudio();
bool DxAudioExists();
void ReleaseDxAudio();
