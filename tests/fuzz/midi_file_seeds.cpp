// Writes seed files for fuzz_midi_file into a folder: sound tunes from the fixture writer (one
// note, several with a program change) and the same cut short.
#include <cstdio>
#include <string>

#include "tests/support/AudioFixtures.h"
#include "tests/support/ElfWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: midi_file_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string one = testsupport::OneNoteMidi();
  const std::string tune = testsupport::NotesMidi({60, 64, 67, 72}, 90, 48, 5);
  testsupport::WriteBytes(folder + "/one-note", one);
  testsupport::WriteBytes(folder + "/tune", tune);
  testsupport::WriteBytes(folder + "/tune-cut", tune.substr(0, tune.size() / 2));
  return 0;
}
