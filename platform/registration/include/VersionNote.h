/* A program's or library's file version, carried as an ELF note that readelf -n shows as owner
   "Brannoch", type NT_VERSION (1), with four 16-bit numbers (major, minor, release, build) in
   the file's byte order. Valid C and C++; use it once per linked file, at file scope.

   The section name starts with ".note", so the assembler gives it the note type and the linker
   puts it in a PT_NOTE segment, where reg::ReadFileVersion finds it without section headers. */
#ifndef BRANNOCH_VERSION_NOTE_H
#define BRANNOCH_VERSION_NOTE_H

#include <stdint.h>

/* The note entry: header, name padded to 4 bytes, descriptor; 32 bytes. */
struct BrannochVersionNote {
  uint32_t namesz; /* 9: "Brannoch" and its NUL */
  uint32_t descsz; /* 8 */
  uint32_t type;   /* 1 */
  char name[12];
  uint16_t numbers[4];
};

/* AddressSanitizer would pad the note with a red zone and raise its alignment. */
#if defined(__clang__)
#define BRANNOCH_VERSION_NOTE_UNSANITIZED __attribute__((no_sanitize("address")))
#else
#define BRANNOCH_VERSION_NOTE_UNSANITIZED
#endif

#define BRANNOCH_VERSION_NOTE(major, minor, release, build)                                  \
  __attribute__((section(".note.brannoch.version"), aligned(4), used))                       \
  BRANNOCH_VERSION_NOTE_UNSANITIZED                                                           \
  static const struct BrannochVersionNote brannoch_version_note = {                          \
      9, 8, 1, "Brannoch", {(uint16_t)(major), (uint16_t)(minor), (uint16_t)(release),      \
                            (uint16_t)(build)}};

#endif
