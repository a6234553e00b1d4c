// The DirectX audio object on the process's mixer: MIDI and MP3 through the music owner's
// DxAudio path, wave buffers on chunk channels, and the switches the engine audio forwards.
#include "client/engine/clsAudio.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "client/core/Application.h"
#include "platform/audio/MusicOwner.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"

namespace {

using audio::MusicPath;

constexpr uint64_t kMaxWaveFile = 32u << 20;
constexpr double kHearingTiles = 150;  // beyond this a buffer is silent
constexpr double kDopplerTiles = 75;
constexpr int32_t kMinFrequency = 100;

// Millibels (-10000..0) as a mixer volume: amplitude 10^(mB / 2000).
int BufferVolume(int32_t millibels) {
  return audio::MixerVolume(std::pow(10.0, millibels / 2000.0));
}

// A pan of -10000 (left) .. 10000 (right) as the position effect; centre clears it.
audio::Placement PanPlacement(int32_t pan) {
  const int angle = static_cast<int>(std::lround(90.0 * std::clamp(pan, -10000, 10000) / 10000));
  if (angle == 0) return {};
  return {static_cast<int16_t>(angle < 0 ? angle + 360 : angle), 0};
}

// The file of `name` under `folder`, when the name is a plain file name and the file exists.
std::optional<std::string> FileUnder(const std::string& folder, const std::string& name) {
  if (!paths::IsSafeDataName(name, false)) return std::nullopt;
  return paths::Resolve(folder + name, paths::Mode::Read);
}

// A music file that cannot be played is one record in the error log, naming the file; the tune
// is left out and the game goes on. The engine's music is named by its address.
void LogMusicFailure(audio::MusicPath path, const std::string& name, const std::string& why) {
  const bool engine = path == audio::MusicPath::Engine;
  const std::string file = engine ? "Resources://Music/" + name : cp1252::FromUtf8(name);
  Application::RegistrarError(vb::kErrTypeMismatch, file + ": no se puede reproducir (" + why + ")",
                              engine ? "modEngine_Audio.PlayMusic" : "clsAudio.PlayMIDI", 0);
}

}  // namespace

clsAudio::~clsAudio() {
  try {
    Terminate();
  } catch (...) {  // releasing at the end never fails the caller
  }
}

void clsAudio::Terminate() {
  StopAllBuffers();
  for (WaveBufferSlot& slot : buffers_) slot = WaveBufferSlot{};
  if (Initialized) audio::TheMusicOwner().Stop(MusicPath::DxAudio);
  if (mixerOpened_) audio::Close();
  mixerOpened_ = false;
  Initialized = false;
  DirectMusicReady = false;
}

bool clsAudio::Initialize(int32_t DX, uint64_t /*hWnd*/, const std::string& sound_path,
                          const std::string& music_path) {
  // Both music paths share the mixer's music owner, which reports through the log from now on.
  audio::SetMusicFailureHandler(LogMusicFailure);
  if (Initialized || DX == 0) return false;
  try {
    // Reuses the opening the kernel made; without a device the client stays silent.
    const bool open = audio::Open();
    mixerOpened_ = true;
    if (!open) {
      audio::Close();
      mixerOpened_ = false;
      return false;
    }
    SoundPath = sound_path;
    soundVolumeDb_ = 0;
    DirectMusicReady = audio::CurrentMixer().MidiReady();
    tempo_ = 1.0f;
    MusicPath = music_path;
    musicActivated_ = true;
    soundActivated_ = true;
    CurrentMusic.clear();
    MusicTempo(0);  // refused, as at every start: the tempo stays 1
    Initialized = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void clsAudio::ResetMidi() {
  CurrentMusic.clear();
  MusicMP3Stop();
}

// ---- Wave buffers.

int32_t clsAudio::PlayWave(const std::string& FileName, uint8_t srcX, uint8_t srcY,
                           int32_t LoopSound) {
  try {
    if (!Initialized || !soundActivated_) return 0;
    const int32_t index = AcquireWaveBuffer(FileName, LoopSound);
    if (index == 0) return 0;
    WaveBufferSlot& slot = buffers_[Slot(index)];
    slot.SourceX = srcX;
    slot.SourceY = srcY;
    slot.Frequency = slot.BaseFrequency;
    BufferPlace place{BufferVolume(soundVolumeDb_), {}};
    if (soundEffectsActivated_ && srcX != 0 && srcY != 0) place = PlaceOf(slot, 0, 0);
    // Volume and position are set before the first sample.
    std::optional<audio::Placement> placement;
    if (place.placement != audio::Placement{}) placement = place.placement;
    slot.Play = audio::PlayChunk(*slot.Buffer, place.volume, placement, slot.Looping);
    if (!slot.Play) return 0;
    return index;
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t clsAudio::AcquireWaveBuffer(const std::string& FileName, int32_t LoopSound) {
  const std::string name = vb::UCase(FileName);
  const std::optional<std::string> file = FileUnder(SoundPath, FileName);
  if (!file) return 0;
  // The buffer already holding this sound, when it is free.
  for (int i = 1; i <= kBuffers; ++i) {
    WaveBufferSlot& slot = buffers_[Slot(i)];
    if (slot.Buffer && slot.FileName == name && !audio::StillPlaying(slot.Play)) {
      if (LoopSound != 0) slot.Looping = LoopSound == 2;
      slot.Frequency = slot.BaseFrequency;
      return i;
    }
  }
  int chosen = 0;
  for (int i = 1; i <= kBuffers && chosen == 0; ++i) {
    if (!buffers_[Slot(i)].Buffer) chosen = i;
  }
  for (int i = 1; i <= kBuffers && chosen == 0; ++i) {
    if (!audio::StillPlaying(buffers_[Slot(i)].Play)) chosen = i;
  }
  if (chosen == 0) chosen = 1;
  std::string bytes;
  if (!sys::ReadRegularFile(*file, kMaxWaveFile, &bytes)) return 0;
  audio::ChunkRef chunk = audio::CurrentMixer().LoadChunk(bytes);
  if (!chunk) return 0;
  WaveBufferSlot& slot = buffers_[Slot(chosen)];
  audio::HaltChunk(slot.Play);  // a chunk is freed only after it stopped
  slot = WaveBufferSlot{};
  slot.FileName = name;
  slot.Looping = LoopSound == 2;
  slot.BaseFrequency = audio::CurrentMixer().Granted().frequency;
  slot.Frequency = slot.BaseFrequency;
  slot.Buffer = std::move(chunk);
  return chosen;
}

clsAudio::BufferPlace clsAudio::PlaceOf(WaveBufferSlot& slot, int32_t dx, int32_t dy) {
  const double ox = static_cast<double>(slot.SourceX) - ListenerX;
  const double oy = static_cast<double>(slot.SourceY) - ListenerY;
  const double d0 = std::hypot(ox, oy);
  const double x = ox + dx;
  const double d = std::hypot(x, oy + dy);
  const double frequency = slot.BaseFrequency * (1 - (d - d0) / kDopplerTiles);
  slot.Frequency = std::max(kMinFrequency, static_cast<int32_t>(std::lround(frequency)));
  int32_t volume = kMinDb;
  if (d <= kHearingTiles) {
    volume = static_cast<int32_t>(
        std::lround(soundVolumeDb_ + d / kHearingTiles * (-soundVolumeDb_ + kMinDb)));
  }
  // A source on the listener's tile sounds from the centre.
  const int32_t pan = d == 0 ? 0 : static_cast<int32_t>(std::lround(x / d * 10000));
  return {BufferVolume(volume), PanPlacement(pan)};
}

void clsAudio::PlaceBufferInSpace(int index, int32_t dx, int32_t dy) {
  WaveBufferSlot& slot = buffers_[Slot(index)];
  const BufferPlace place = PlaceOf(slot, dx, dy);
  audio::SetChunkVolume(slot.Play, place.volume);
  audio::SetChunkPlacement(slot.Play, place.placement);
}

void clsAudio::RestoreBufferDefaults() {
  for (WaveBufferSlot& slot : buffers_) {
    if (!slot.Buffer) continue;
    slot.Frequency = slot.BaseFrequency;
    audio::SetChunkVolume(slot.Play, BufferVolume(soundVolumeDb_));
    audio::SetChunkPlacement(slot.Play, {});
  }
}

void clsAudio::MoveListener(int32_t x, int32_t y) {
  ListenerX = x;
  ListenerY = y;
  if (!soundEffectsActivated_) return;
  for (int i = 1; i <= kBuffers; ++i) {
    const WaveBufferSlot& slot = buffers_[Slot(i)];
    if (slot.SourceX != 0 && slot.SourceY != 0 && audio::StillPlaying(slot.Play)) {
      PlaceBufferInSpace(i, 0, 0);
    }
  }
}

void clsAudio::StopAllBuffers() {
  for (const WaveBufferSlot& slot : buffers_) audio::HaltChunk(slot.Play);
}

void clsAudio::StopWave(int32_t BufferIndex) {
  if (BufferIndex == 0) {
    StopAllBuffers();
  } else if (BufferIndex >= 1 && BufferIndex <= kBuffers) {
    audio::HaltChunk(buffers_[Slot(BufferIndex)].Play);
  }
}

bool clsAudio::PlayingSound() const {
  return std::any_of(buffers_.begin(), buffers_.end(),
                     [](const WaveBufferSlot& slot) { return audio::StillPlaying(slot.Play); });
}

void clsAudio::SoundVolume(int32_t Volume) {
  if (Volume < 0 || Volume > 100) return;
  soundVolume_ = Volume;
  soundVolumeDb_ = Volume * 100 + kMinDb;
  for (const WaveBufferSlot& slot : buffers_) {
    audio::SetChunkVolume(slot.Play, BufferVolume(soundVolumeDb_));
  }
}

// ---- Music.

bool clsAudio::OpenMidiSegment(const std::string& File) {
  const std::optional<std::string> file = FileUnder(MusicPath, File);
  if (!file) return false;
  segmentFile_ = *file;
  return true;
}

bool clsAudio::PlayMIDI(const std::string& File, int32_t Loops) {
  try {
    if (File == CurrentMusic && PlayingMusic()) return false;
    if (!File.empty()) CurrentMusic = File;
    IsMp3 = false;
    if (!musicActivated_ || !DirectMusicReady) return false;
    if (File.empty() ? segmentFile_.empty() : !OpenMidiSegment(File)) return false;
    // The music owner joins the tune when the engine already plays it.
    const uint64_t track = audio::TheMusicOwner().PlayFile(MusicPath::DxAudio, segmentFile_,
                                                           audio::DxAudioLoops(Loops));
    if (track == 0) return false;
    track_ = track;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void clsAudio::StopMidi() {
  // One claim for this object: the MIDI and the MP3 share it.
  if (Initialized) audio::TheMusicOwner().Stop(MusicPath::DxAudio);
}

void clsAudio::MusicTempo(float Tempo) {
  if (Tempo >= 0.25f && Tempo <= 2.0f) tempo_ = Tempo;
}

void clsAudio::MusicVolume(int32_t Volume) {
  if (Volume < 0 || Volume > 100) return;
  musicVolume_ = Volume;
  musicVolumeDb_ = Volume * 32 + kMusicFloorDb;
}

bool clsAudio::PlayingMusic() const {
  return Initialized && track_ != 0 && audio::TheMusicOwner().Holds(MusicPath::DxAudio, track_);
}

// ---- MP3 player.

void clsAudio::MusicMP3Empty() {
  try {
    MusicMP3Stop();
    mp3File_.clear();
  } catch (const std::exception& e) {
    // Logged and passed over: ending the process here would lose the setup record.
    Application::LogTrap(e, "MusicMP3Empty", 0);
  }
}

bool clsAudio::MusicMP3Load(const std::string& FilePath, int32_t Volume, int32_t Balance) {
  try {
    const std::optional<std::string> file = paths::Resolve(FilePath, paths::Mode::Read);
    if (!file) return false;
    MusicMP3Empty();
    mp3File_ = *file;
    mp3Volume_ = std::clamp(Volume, -4000, 0);
    mp3Balance_ = std::clamp(Balance, -5000, 5000);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool clsAudio::MusicMP3Play(const std::string& FilePath) {
  try {
    if (!FilePath.empty()) CurrentMusic = FilePath;
    IsMp3 = true;
    if (!musicActivated_ || !DirectMusicReady) return false;
    if (!FilePath.empty() && !MusicMP3Load(FilePath, mp3Volume_, mp3Balance_)) return false;
    if (mp3File_.empty()) return false;
    const uint64_t track =
        audio::TheMusicOwner().PlayFile(MusicPath::DxAudio, mp3File_, audio::DxAudioLoops(0));
    if (track == 0) return false;
    track_ = track;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void clsAudio::MusicMP3Stop() {
  if (IsMp3) StopMidi();
}

void clsAudio::MusicMP3Pause() {
  if (IsMp3 && Initialized) audio::TheMusicOwner().Pause(MusicPath::DxAudio);
}

void clsAudio::MusicMP3VolumeSet(int32_t Volume) {
  mp3Volume_ = std::clamp(Volume, -4000, 0);
}

// ---- Switches.

void clsAudio::MusicActivated(bool Value) {
  if (Value == musicActivated_) return;
  musicActivated_ = Value;
  if (Value) {
    if (IsMp3) {
      MusicMP3Play();
    } else {
      PlayMIDI(CurrentMusic, -1);
    }
  } else if (IsMp3) {
    MusicMP3Stop();
  } else {
    StopMidi();
  }
}

void clsAudio::SoundActivated(bool Value) {
  if (Value == soundActivated_) return;
  soundActivated_ = Value;
  if (!Value) StopAllBuffers();
}

void clsAudio::SoundEffectsActivated(bool Value) {
  soundEffectsActivated_ = Value;
  if (!Value) RestoreBufferDefaults();
}

// ---- The one instance.

namespace {
// Never destroyed: the process ends with the mixer open, never closing it from a static
// destructor.
struct Holder {
  Holder() { std::construct_at(&value); }
  ~Holder() {}
  union {
    std::optional<clsAudio> value;
  };
};

std::optional<clsAudio>& Instance() {
  static Holder holder;
  return holder.value;
}
}  // namespace

clsAudio& DxAudio() {
  std::optional<clsAudio>& instance = Instance();
  if (!instance) instance.emplace();
  return *instance;
}

bool DxAudioExists() {
  return Instance().has_value();
}

void ReleaseDxAudio() {
  Instance().reset();
}
