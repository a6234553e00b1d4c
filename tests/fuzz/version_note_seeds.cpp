// Writes seed files for fuzz_version_note into a folder: ELF files of both classes and byte
// orders with version notes, other notes and several segments, and copies of built files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/ElfWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: version_note_seeds [file to copy...] <folder>\n");
    return 2;
  }
  using namespace testsupport;
  const std::string folder = argv[argc - 1];
  for (int i = 1; i + 1 < argc; ++i) {
    std::filesystem::copy_file(argv[i], folder + "/built-" + std::to_string(i),
                               std::filesystem::copy_options::overwrite_existing);
  }
  int n = 0;
  auto write = [&](const ElfLayout& layout) {
    WriteBytes(folder + "/seed-" + std::to_string(++n), ElfBytes(layout));
  };
  for (int elfClass : {1, 2}) {
    for (bool bigEndian : {false, true}) {
      ElfLayout layout;
      layout.elfClass = elfClass;
      layout.bigEndian = bigEndian;
      layout.segments.push_back({8, {{"GNU", 5, std::string(16, '\x01')}}});
      layout.segments.push_back({4,
                               {{"GNU", 3, std::string(20, '\x02')},
                                {"Brannoch", 1, VersionDesc(6, 1, 98, 16, bigEndian)}}});
      write(layout);
    }
  }
  write(VersionedElf(65535, 0, 0, 1));
  write(ElfLayout{});
  return 0;
}
