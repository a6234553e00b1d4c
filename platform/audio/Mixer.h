// The mixer interface over SDL_mixer, the process's one counted opening of it, and playing a
// chunk on a channel with its volume and position set before the first sample.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace audio {

// Channels 0..kChannels-1 play chunks; the music stream is separate.
inline constexpr int kChannels = 32;
inline constexpr int kFrequency = 44100;
inline constexpr int kOutputChannels = 2;  // stereo: the position effect needs it
inline constexpr int kBufferFrames = 1024;
inline constexpr int kMaxVolume = 128;

// A decoded sound, in the format of the open device. Freeing one stops any channel playing it,
// so whoever plays a chunk keeps it alive while it plays.
class Chunk {
 public:
  virtual ~Chunk() = default;
};
using ChunkRef = std::shared_ptr<const Chunk>;

// A decoded track for the music stream; it keeps its own copy of the file's bytes.
class Music {
 public:
  virtual ~Music() = default;
};
using MusicRef = std::shared_ptr<Music>;

// What the device granted.
struct MixerFormat {
  int frequency = 0;
  uint16_t format = 0;  // an SDL audio format
  int channels = 0;
};

// Where a chunk sounds: the angle in degrees (0 north, 90 right, 180 south, 270 left) and the
// distance byte (0 near, 255 far). {0, 0} clears the effect.
struct Placement {
  int16_t angle = 0;
  uint8_t distance = 0;
  bool operator==(const Placement&) const = default;
};

// The calls this system makes on SDL_mixer. All from the main thread.
class Mixer {
 public:
  virtual ~Mixer() = default;

  // The device: false when it cannot be opened (the mixer then stays closed).
  virtual bool OpenDevice() = 0;
  virtual void CloseDevice() = 0;
  virtual MixerFormat Granted() const = 0;
  // MIDI files can be played (a usable sound font was found and its decoder opened).
  virtual bool MidiReady() const = 0;

  // Null when the bytes do not decode.
  virtual ChunkRef LoadChunk(std::string_view bytes) = 0;
  // A channel playing nothing, or -1.
  virtual int FreeChannel() = 0;
  virtual void SetVolume(int channel, int volume) = 0;
  virtual void SetPosition(int channel, Placement placement) = 0;
  // loops: 0 once, -1 endless.
  virtual bool Play(int channel, const Chunk& chunk, int loops) = 0;
  virtual void Pause(int channel) = 0;
  virtual void Resume(int channel) = 0;
  virtual void Halt(int channel) = 0;
  virtual void FadeOut(int channel, int ms) = 0;
  // True also while paused.
  virtual bool Playing(int channel) const = 0;
  virtual bool Paused(int channel) const = 0;
  // Scales every channel (not the music stream).
  virtual void SetMasterVolume(int volume) = 0;

  // Null when the bytes do not decode.
  virtual MusicRef LoadMusic(std::string bytes) = 0;
  // loops: -1 endless, n > 0 that many times.
  virtual bool PlayMusic(Music& music, int loops) = 0;
  // What the mixer or its decoder said about a track that failed (one that would not load, or
  // that the decoder could not play once started) since the last call, which forgets it; ""
  // when nothing failed. The first complaint is kept, later ones are dropped.
  virtual std::string TakeMusicError() = 0;
  virtual void HaltMusic() = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  // True also while paused.
  virtual bool PlayingMusic() const = 0;
  virtual bool PausedMusic() const = 0;
  virtual void SetMusicVolume(int volume) = 0;
};

// The mixer every call goes to: SDL_mixer, or the one a test installed.
Mixer& CurrentMixer();
// SDL_mixer itself, whatever a test installed (for tests that install it over a fake).
Mixer& SystemMixer();

// Counted: the first Open opens the device, the last Close closes it. True when the device is
// open. Nothing closes it at process end.
bool Open();
void Close();
bool IsOpen();
int OpenCount();

// A volume of 0..1 (clamped; NaN is 0) as a mixer volume 0..128.
int MixerVolume(double volume);

// One chunk started on a channel. The serial tells this sound from a later one on the same
// channel.
struct ChunkPlay {
  int channel = -1;
  uint64_t serial = 0;
  explicit operator bool() const { return channel >= 0; }
};

// Picks a free channel, sets its volume and (when given) its position, then plays: no sample
// escapes unplaced. Not played (false) when the mixer is closed or every channel is busy.
ChunkPlay PlayChunk(const Chunk& chunk, int volume, const std::optional<Placement>& placement,
                    bool loop);
// The sound still plays (or is paused) on its channel, and nothing else was started there since.
bool StillPlaying(const ChunkPlay& play);
// These act only while StillPlaying holds.
void PauseChunk(const ChunkPlay& play);
void ResumeChunk(const ChunkPlay& play);  // only when paused
void HaltChunk(const ChunkPlay& play);
void FadeOutChunk(const ChunkPlay& play, int ms);
void SetChunkVolume(const ChunkPlay& play, int volume);
void SetChunkPlacement(const ChunkPlay& play, Placement placement);

// The sound font for MIDI: the environment variable BRANNOCH_SOUNDFONT when set (and then only
// it), else the setting when not empty, else the General-MIDI font's two usual paths. The first
// readable file, or "" when none is.
inline constexpr const char* kSoundFontVariable = "BRANNOCH_SOUNDFONT";
inline constexpr const char* kSoundFontPaths[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                  "/usr/share/sounds/sf2/default-GM.sf2"};
std::string FindSoundFont(const std::string& setting);
// The setting read at the next opening of the device.
void SetSoundFontSetting(std::string path);
const std::string& SoundFontSetting();

// Test hook: every call goes to `mixer` while this lives, with its own open count and its own
// music owner; the previous mixer and owner come back afterwards.
class ScopedMixer {
 public:
  explicit ScopedMixer(Mixer& mixer);
  ~ScopedMixer();
  ScopedMixer(const ScopedMixer&) = delete;
  ScopedMixer& operator=(const ScopedMixer&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace audio
