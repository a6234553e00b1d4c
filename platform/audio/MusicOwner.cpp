// The music owner: claims of the two paths on the one track, joining by file name, replacing,
// halting when the last claim goes.
#include "platform/audio/MusicOwner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#include "platform/audio/MidiFile.h"
#include "platform/sys/Sys.h"

namespace audio {
namespace {

constexpr size_t kMaxMusicFile = 32u << 20;

uint64_t g_lastTrack = 0;  // across owners, so a serial never repeats

int Index(MusicPath path) {
  return path == MusicPath::Engine ? 0 : 1;
}

std::string_view FileNameOf(std::string_view name) {
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// Lower case in Windows-1252, where file names are compared.
std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
      c = static_cast<char>(b + 0x20);
    } else if (b == 0x8A || b == 0x8C || b == 0x8E) {
      c = static_cast<char>(b + 0x10);
    } else if (b == 0x9F) {
      c = static_cast<char>(0xFF);
    }
  }
  return out;
}

bool IsMidi(std::string_view bytes) {
  return bytes.substr(0, 4) == "MThd";
}

bool ReadMusicFile(const std::string& path, std::string* bytes) {
  return sys::ReadRegularFile(path, kMaxMusicFile, bytes);
}

MusicFailureHandler& FailureHandler() {
  static auto* handler = new MusicFailureHandler;  // never destroyed
  return *handler;
}

void Report(MusicPath path, const std::string& name, const std::string& why) {
  if (const MusicFailureHandler& handler = FailureHandler()) {
    handler(path, name, why);
    return;
  }
  std::fprintf(stderr, "Brannoch: the music file %s cannot be played (%s); it is left out.\n",
               name.c_str(), why.c_str());
}

}  // namespace

void SetMusicFailureHandler(MusicFailureHandler handler) {
  FailureHandler() = std::move(handler);
}

int EngineLoops(bool loop) {
  return loop ? -1 : 1;
}

int DxAudioLoops(int repeats) {
  if (repeats < 0) return -1;
  return repeats == INT_MAX ? INT_MAX : repeats + 1;
}

uint64_t MusicOwner::Play(MusicPath path, std::string_view name, std::string_view bytes,
                          int loops) {
  if (!IsOpen()) return 0;
  Refresh();
  const std::string folded = Fold(FileNameOf(name));
  if (folded.empty()) return 0;
  if (music_ && folded == folded_) {
    if (serial_ != 0) {
      claims_[Index(path)] = true;
      return serial_;
    }
    // The same track ended or was stopped: it starts again without being decoded again.
    return Start(path, name, music_, loops, key_);
  }
  const std::string key(name);
  if (failed_.contains(key)) return 0;
  Mixer& mixer = CurrentMixer();
  if (IsMidi(bytes)) {
    if (!mixer.MidiReady()) return 0;
    if (const std::string fault = MidiFileFault(bytes); !fault.empty()) {
      Fail(path, key, fault);
      return 0;
    }
  }
  mixer.TakeMusicError();  // an earlier track's, already dealt with
  MusicRef music = mixer.LoadMusic(std::string(bytes));
  if (!music) {
    const std::string why = mixer.TakeMusicError();
    Fail(path, key, why.empty() ? "the mixer does not decode it" : why);
    return 0;
  }
  return Start(path, name, std::move(music), loops, key);
}

uint64_t MusicOwner::PlayFile(MusicPath path, const std::string& file, int loops) {
  if (!IsOpen()) return 0;
  Refresh();
  if (music_ && Fold(FileNameOf(file)) == folded_) return Play(path, file, {}, loops);
  if (failed_.contains(file)) return 0;
  std::string bytes;
  if (!ReadMusicFile(file, &bytes)) return 0;
  return Play(path, file, bytes, loops);
}

uint64_t MusicOwner::Start(MusicPath path, std::string_view name, MusicRef music, int loops,
                           std::string key) {
  Mixer& mixer = CurrentMixer();
  if (serial_ != 0) mixer.HaltMusic();
  serial_ = 0;
  claims_[0] = claims_[1] = false;
  music_ = std::move(music);  // the track replaced is freed only after its halt
  name_ = std::string(FileNameOf(name));
  folded_ = Fold(name_);
  key_ = std::move(key);
  mixer.TakeMusicError();
  if (!mixer.PlayMusic(*music_, loops)) {
    mixer.TakeMusicError();
    return 0;
  }
  startedBy_ = path;
  serial_ = ++g_lastTrack;
  claims_[Index(path)] = true;
  return serial_;
}

void MusicOwner::Refresh() {
  if (serial_ == 0) return;
  Mixer& mixer = CurrentMixer();
  if (IsOpen() && (mixer.PlayingMusic() || mixer.PausedMusic())) return;
  // The track ended by itself; its decoder may have given up on it.
  if (IsOpen()) {
    if (const std::string why = mixer.TakeMusicError(); !why.empty()) {
      Fail(startedBy_, key_, why);
      return;
    }
  }
  Drop();
}

void MusicOwner::Drop() {
  serial_ = 0;
  claims_[0] = claims_[1] = false;
}

void MusicOwner::Fail(MusicPath path, std::string key, const std::string& why) {
  failed_.insert(key);
  // The decoded track goes too: a request for its name from another file decodes that one.
  if (music_ && key == key_) Forget();
  Report(path, key, why);
}

bool MusicOwner::Holds(MusicPath path, uint64_t serial) {
  Refresh();
  return serial != 0 && serial == serial_ && claims_[Index(path)];
}

void MusicOwner::Stop(MusicPath path) {
  Refresh();
  if (!claims_[Index(path)]) return;
  claims_[Index(path)] = false;
  if (!claims_[0] && !claims_[1]) {
    CurrentMixer().HaltMusic();
    serial_ = 0;
  }
}

void MusicOwner::Pause(MusicPath path) {
  Refresh();
  if (serial_ != 0 && claims_[Index(path)]) CurrentMixer().PauseMusic();
}

void MusicOwner::Resume(MusicPath path) {
  Refresh();
  if (serial_ != 0 && claims_[Index(path)] && CurrentMixer().PausedMusic()) {
    CurrentMixer().ResumeMusic();
  }
}

void MusicOwner::SetVolume(double music, double master) {
  // Clamped one by one: a master above 1 must not lift a quiet music volume.
  const auto unit = [](double v) { return v > 0 ? (v < 1 ? v : 1.0) : 0.0; };  // NaN gives 0
  volume_ = MixerVolume(unit(music) * unit(master));
  ApplyVolume();
}

void MusicOwner::ApplyVolume() {
  if (IsOpen()) CurrentMixer().SetMusicVolume(volume_);
}

std::string MusicOwner::CurrentName() {
  Refresh();
  return serial_ != 0 ? name_ : std::string();
}

void MusicOwner::Forget() {
  Drop();
  music_.reset();
  name_.clear();
  folded_.clear();
  key_.clear();
}

}  // namespace audio
