// The one owner of the mixer's single music stream, shared by the engine's music and the
// DirectX-audio music: whichever asks for the track playing joins it, another track replaces it.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/Mixer.h"

namespace audio {

enum class MusicPath { Engine = 0, DxAudio = 1 };

// Told once for each music file that cannot be played (a damaged MIDI file, bytes the mixer
// does not decode, a track its decoder gave up on): the path that asked, the name as asked for
// (a file's path, or a resource's name) and why. Without a handler, one line on standard error.
// Called on the thread that plays music.
using MusicFailureHandler =
    std::function<void(MusicPath path, const std::string& name, const std::string& why)>;
void SetMusicFailureHandler(MusicFailureHandler handler);

// The stream's loop count for the engine's loop flag: endless or once.
int EngineLoops(bool loop);
// The stream's loop count for a DirectX-audio repeat count: -1 stays endless, n plays n + 1 times.
int DxAudioLoops(int repeats);

class MusicOwner {
 public:
  // Plays the track `name` (its file name tells tracks apart, in any letter case and whatever
  // the folder) for `path`. The track already playing is joined: no reload, no restart.
  // Another name is decoded from `bytes` and replaces it, dropping every claim. The track's
  // serial, or 0 when not played (closed mixer, bytes that do not decode, MIDI without a sound
  // font); not played changes nothing. MIDI bytes are checked first (MidiFileFault), since the
  // synthesizer, asked to repeat a file it cannot read, reads it again and again on the device's
  // thread without an end. A name that failed once (reported to the failure handler) is not
  // tried again.
  uint64_t Play(MusicPath path, std::string_view name, std::string_view bytes, int loops);
  // The same with the track read from a file (at most 32 MiB), read only when not joined.
  uint64_t PlayFile(MusicPath path, const std::string& file, int loops);

  // `path` holds a claim on the track `serial`, and it has not ended.
  bool Holds(MusicPath path, uint64_t serial);
  // Removes the path's claim; the stream halts when no claim is left.
  void Stop(MusicPath path);
  // Act on the stream only while `path` holds a claim.
  void Pause(MusicPath path);
  void Resume(MusicPath path);

  // The stream's volume: round(128 x music volume x master volume), both 0..1.
  void SetVolume(double music, double master);
  int Volume() const { return volume_; }
  // Sets the stream's volume on the mixer (after it opened).
  void ApplyVolume();

  // The current track's file name as asked for, "" when none plays.
  std::string CurrentName();
  // Drops the track and every claim, keeping the volume (the device is closing).
  void Forget();

 private:
  // Forgets a track that ended by itself; one its decoder gave up on is a failed file.
  void Refresh();
  uint64_t Start(MusicPath path, std::string_view name, MusicRef music, int loops, std::string key);
  // Remembers `key` as a file that cannot be played and tells the failure handler.
  void Fail(MusicPath path, std::string key, const std::string& why);
  void Drop();

  MusicRef music_;
  std::string name_;    // file name as asked for
  std::string folded_;  // the same, lower case: the key for joining
  std::string key_;     // the name the track was decoded for, as asked for
  MusicPath startedBy_ = MusicPath::Engine;
  uint64_t serial_ = 0;  // of the track playing, 0 when none
  bool claims_[2] = {false, false};
  int volume_ = kMaxVolume;
  std::set<std::string> failed_;  // names that cannot be played, as asked for
};

// The process's one music owner (a test's own while a ScopedMixer lives).
MusicOwner& TheMusicOwner();

}  // namespace audio
