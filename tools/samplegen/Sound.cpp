// The sample sounds: tones through the shared WAV writer, and a MIDI writer for a few piano
// notes (the shared one writes a single note).
#include "tests/support/AudioFixtures.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

void Be(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A MIDI variable-length quantity.
void Vlq(std::string& out, uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while ((value >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  out += bytes;
}

constexpr int kTicksPerQuarter = 96;
constexpr int kVelocity = 90;

}  // namespace

std::string ToneWav(int ms, double hz) {
  return testsupport::PcmWav(ms, hz, 22050, 0.4);
}

std::string PianoMidi(const std::vector<int>& notes, int ticksPerNote) {
  std::string track;
  Vlq(track, 0);
  track += {static_cast<char>(0xC0), 0};  // program 0: acoustic grand piano
  for (int note : notes) {
    Vlq(track, 0);
    track += {static_cast<char>(0x90), static_cast<char>(note), static_cast<char>(kVelocity)};
    Vlq(track, static_cast<uint32_t>(ticksPerNote));
    track += {static_cast<char>(0x80), static_cast<char>(note), static_cast<char>(0x40)};
  }
  Vlq(track, 0);
  track += {static_cast<char>(0xFF), static_cast<char>(0x2F), 0};

  std::string out = "MThd";
  Be(out, 6, 4);
  Be(out, 0, 2);  // format 0
  Be(out, 1, 2);  // one track
  Be(out, kTicksPerQuarter, 2);
  out += "MTrk";
  Be(out, static_cast<uint32_t>(track.size()), 4);
  return out + track;
}

}  // namespace samplegen
