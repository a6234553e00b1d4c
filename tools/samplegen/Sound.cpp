// The sample sounds: tones and piano notes through the shared WAV and MIDI writers.
#include "tests/support/AudioFixtures.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

constexpr int kVelocity = 90;
constexpr int kPiano = 0;  // program 0: acoustic grand piano

}  // namespace

std::string ToneWav(int ms, double hz) {
  return testsupport::PcmWav(ms, hz, 22050, 0.4);
}

std::string PianoMidi(const std::vector<int>& notes, int ticksPerNote) {
  return testsupport::NotesMidi(notes, kVelocity, ticksPerNote, kPiano);
}

}  // namespace samplegen
