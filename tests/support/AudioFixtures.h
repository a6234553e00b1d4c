// Sound files written by code for the audio tests: a 16-bit PCM WAV sine, a Format-0 MIDI file
// with one note, and a client folder with the three sound folders in mixed letter case.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Seams.h"

namespace testsupport {

// A RIFF/WAVE file of 16-bit PCM, mono, `rate` frames per second: a sine of `hz` lasting `ms`
// milliseconds at `amplitude` (0..1) of full scale.
std::string PcmWav(int ms = 200, double hz = 440.0, int rate = 44100, double amplitude = 0.5);

// A Format-0 MIDI file of one track: one note on, the note off `ticks` later (96 ticks to the
// quarter note at the default 120 beats a minute), end of track. 34 bytes.
std::string OneNoteMidi(int note = 60, int velocity = 100, int ticks = 96);

// The same with several notes one after another, each `ticks` long, after a program change
// when `program` is given.
std::string NotesMidi(const std::vector<int>& notes, int velocity, int ticks,
                      std::optional<int> program = std::nullopt);

// "resources/WAV", "resources/Midi" and "resources/music" under the folder; the resolver finds
// them as "Resources/Wav", "Resources/Midi" and "Resources/Music".
void MakeSoundFolders(const TempClientFolder& folder);

// The energy (sum of squared samples) of each side of raw 16-bit little-endian stereo frames,
// the format the mixer asks the device for.
struct StereoEnergy {
  double left = 0;
  double right = 0;
};
StereoEnergy EnergyOfStereoS16(const std::string& raw);

// While it lives, SDL's audio goes to the disk driver: raw mixed output written to `file`,
// about ten times faster than real time. The variables it changes come back afterwards.
class ScopedDiskAudio {
 public:
  explicit ScopedDiskAudio(const std::string& file);
  ~ScopedDiskAudio();
  ScopedDiskAudio(const ScopedDiskAudio&) = delete;
  ScopedDiskAudio& operator=(const ScopedDiskAudio&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
