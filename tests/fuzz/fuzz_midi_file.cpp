// libFuzzer target: the MIDI file check the music owner runs before the synthesizer sees a
// file. Any bytes give an answer without reading outside them, and a file it passes starts
// with a whole header chunk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/audio/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string fault = audio::MidiFileFault(bytes);
  if (fault.empty() && (size < 14 || bytes.substr(0, 8) != std::string_view("MThd\0\0\0\x06", 8))) {
    abort();
  }
  return 0;
}
