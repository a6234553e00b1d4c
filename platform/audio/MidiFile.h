// Checking a Standard MIDI File before the synthesizer gets it: the synthesizer reads a file only
// when its tune starts, on the device's thread, and a damaged one there fails without an end.
#pragma once

#include <string>
#include <string_view>

namespace audio {

// The shortest tune a file may hold: the synthesizer repeats an endless tune that takes no time
// again and again without an end.
inline constexpr double kShortestTuneMs = 10;

// "" when the bytes are a sound MIDI file: a header chunk of length 6 with format 0, 1 or 2, at
// least one track and a non-zero division; every announced track present, each chunk (tracks
// and any other, which are skipped) within the file and named in ASCII; every event of a track
// complete within it (delta times of at most four bytes, a status or a running status before
// data, lengths of meta and system-exclusive events within the track, no real-time or common
// status, no tempo of 0); and a tune that lasts at least kShortestTuneMs at its fastest tempo.
// Otherwise why not, in a few words naming the byte or track at fault.
std::string MidiFileFault(std::string_view bytes);

}  // namespace audio
