// The audio fixture writers: little-endian RIFF/WAVE headers, big-endian MIDI chunks.
#include "tests/support/AudioFixtures.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace testsupport {
namespace {

// Builds WAV and MIDI fixtures as byte strings, measures raw mixed output and points SDL at a file
// instead of a sound card. Each format is assembled by appending integers in its own byte order:
// PcmWav through the little-endian helper, NotesMidi through the big-endian one and the
// variable-length one. ScopedDiskAudio has to exist before SDL's audio starts, because SDL takes
// its driver from the environment then.
void Le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Be(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A MIDI variable-length quantity.
void Vlq(std::string& out, uint32_t value) {
  // The lowest seven bits form the last byte, its top bit clear to end the number; higher groups
  // are inserted in front with the top bit set. 200 becomes 0x81 0x48, and zero still gives one
  // byte.
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  out += bytes;
}

}  // namespace

std::string PcmWav(int ms, double hz, int rate, double amplitude) {
  // The product is taken in 64 bits so that a long sound at a high rate cannot overflow. 200 ms at
  // 44100 gives 8820 frames, hence 17640 data bytes.
  const uint32_t frames = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
  const uint32_t dataBytes = frames * 2;
  std::string out = "RIFF";
  // The RIFF size leaves out its own eight leading bytes, so it is the other 36 header bytes plus
  // the samples.
  Le(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  Le(out, 16, 4);
  Le(out, 1, 2);         // PCM
  Le(out, 1, 2);         // mono
  Le(out, rate, 4);      // frames per second
  Le(out, rate * 2, 4);  // bytes per second
  Le(out, 2, 2);         // bytes per frame
  Le(out, 16, 2);        // bits per sample
  out += "data";
  Le(out, dataBytes, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2 * std::numbers::pi * hz * i / rate);
    Le(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767))), 2);
  }
  return out;
}

std::string NotesMidi(const std::vector<int>& notes, int velocity, int ticks,
                      std::optional<int> program) {
  std::string track;
  if (program) {
    Vlq(track, 0);
    track += {static_cast<char>(0xC0), static_cast<char>(*program)};
  }
  for (int note : notes) {
    // The zero delta starts each note at the moment the previous one ends; the length of a note
    // lies wholly in the delta before its note-off.
    Vlq(track, 0);
    track += {static_cast<char>(0x90), static_cast<char>(note), static_cast<char>(velocity)};
    Vlq(track, static_cast<uint32_t>(ticks));
    track += {static_cast<char>(0x80), static_cast<char>(note), static_cast<char>(0x40)};
  }
  Vlq(track, 0);
  track += {static_cast<char>(0xFF), static_cast<char>(0x2F), static_cast<char>(0x00)};

  std::string out = "MThd";
  Be(out, 6, 4);
  Be(out, 0, 2);   // format 0
  Be(out, 1, 2);   // one track
  Be(out, 96, 2);  // ticks per quarter note
  out += "MTrk";
  // The chunk length comes before the events, which is why the track is built completely first.
  Be(out, static_cast<uint32_t>(track.size()), 4);
  return out + track;
}

std::string OneNoteMidi(int note, int velocity, int ticks) {
  return NotesMidi({note}, velocity, ticks);
}

StereoEnergy EnergyOfStereoS16(const std::string& raw) {
  StereoEnergy e;
  // A trailing piece shorter than one four-byte frame is ignored: ten bytes count as two frames.
  for (size_t at = 0; at + 4 <= raw.size(); at += 4) {
    const auto sample = [&](size_t i) {
      return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(
          static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8))));
    };
    e.left += sample(at) * sample(at);
    e.right += sample(at + 2) * sample(at + 2);
  }
  return e;
}

ScopedDiskAudio::ScopedDiskAudio(const std::string& file) {
  // 1024 frames every 2 ms instead of every 23 ms.
  const std::pair<const char*, std::string> settings[] = {
      {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file}, {"SDL_DISKAUDIODELAY", "2"}};
  for (const auto& [name, value] : settings) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate getenv's pointer. An empty
    // optional marks a variable that was unset, so the destructor removes it rather than leaving
    // it empty.
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value.c_str(), 1);
  }
}

ScopedDiskAudio::~ScopedDiskAudio() {
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

void MakeSoundFolders(const TempClientFolder& folder) {
  folder.MakeDir("resources/WAV");
  folder.MakeDir("resources/Midi");
  folder.MakeDir("resources/music");
}

}  // namespace testsupport
