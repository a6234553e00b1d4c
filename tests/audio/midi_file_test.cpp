// The MIDI file check on hand-made files: sound files pass, and each kind of damage is refused
// with its reason, before any device thread reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/MidiFile.h"
#include "tests/support/AudioFixtures.h"

namespace {

// Gives the low `bytes` bytes of the value, most significant first, the order in which MIDI files
// store numbers. The loop starts at the highest shift: Be(100, 4) gives 00 00 00 64 and Be(0xE728,
// 2) gives E7 28. Higher bytes that do not fit are dropped silently.
std::string Be(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// Takes ints so that values above 0x7F, such as 0x90 or 0xFF, can stand in a braced list without a
// narrowing error. The bytes are pushed one by one, so zeros stay in the string; one made from a
// plain literal would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Fourteen bytes: the name, the length 6 and three two-byte fields. The first chunk's name is
// therefore at byte 14, its length at 18 and its body at 22; the overwritten lengths and the byte
// numbers in the expected reasons rely on this. The arguments are not checked, so a case can ask
// for format 3 or for no tracks.
std::string Header(uint32_t format, uint32_t tracks, uint32_t division = 96) {
  return "MThd" + Be(6, 4) + Be(format, 2) + Be(tracks, 2) + Be(division, 2);
}

// The length is counted from the body, so a chunk built here agrees with itself. A case that needs
// a wrong length overwrites it later or joins name, length and body by hand.
std::string Chunk(const std::string& name, const std::string& body) {
  return name + Be(static_cast<uint32_t>(body.size()), 4) + body;
}

// Delta 0 note on, delta 96 note off, delta 0 end of track.
const std::string kNote = Bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64, 0x00, 0xFF, 0x2F, 0x00});

// With the body at byte 22, a one-byte delta puts the first event at byte 23, the place named for
// the data byte with no status.
std::string OneTrack(const std::string& body) {
  return Header(0, 1) + Chunk("MTrk", body);
}

struct Case {
  const char* what;
  std::string file;
  const char* fault;  // part of the reason; nullptr for a sound file
};

TEST(AudioMidiFile, SoundFilesPassAndDamagedOnesAreRefusedWithTheirReason) {
  const std::string good = testsupport::NotesMidi({60, 62, 64, 65, 67}, 100, 96);
  std::string headerLength = good;
  // Bytes 4 to 7 hold the header's length. With the largest 32-bit value, an end computed as
  // offset plus length in 32 bits would wrap round and seem to fit.
  headerLength.replace(4, 4, "\xFF\xFF\xFF\xFF");
  std::string trackLength = good;
  // Bytes 18 to 21 hold the first track's length; this is the largest positive signed 32-bit
  // number.
  trackLength.replace(18, 4, "\x7F\xFF\xFF\xFF");
  // A complete track follows the badly named chunk, so the name is the one thing wrong with the
  // file.
  std::string notAscii = Header(0, 1) + Chunk("\xE9tc.", "xy") + Chunk("MTrk", kNote);

  // The times follow from kNote's 96 ticks, one quarter note at the default division. Tempo 01 86
  // A0 is 100000 microseconds, so the note lasts 100 ms; tempo 1 makes it one microsecond, under
  // the 10 ms limit. In division E728 the high byte is -25 as a signed byte and 0x28 is 40: 25 x
  // 40 = 1000 ticks a second, so 96 ms.
  const std::vector<Case> cases = {
      {"the fixture writer's tune", good, nullptr},
      {"a tempo track and a note track",
       Header(1, 2) +
           Chunk("MTrk",
                 Bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00})) +
           Chunk("MTrk", kNote),
       nullptr},
      {"an unknown chunk before the track is skipped",
       Header(0, 1) + Chunk("XFIH", "anything") + Chunk("MTrk", kNote), nullptr},
      {"a system-exclusive message, then notes in running status",
       OneTrack(Bytes({0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0x90, 60,   100,  0x30, 64,
                       100,  0x60, 60,   0,    0x00, 64,   0,    0x00, 0xFF, 0x2F, 0x00})),
       nullptr},
      {"a program change takes one data byte",
       OneTrack(Bytes({0x00, 0xC0, 5, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0})), nullptr},
      {"no end-of-track event, the chunk's end ends it",
       OneTrack(Bytes({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 64})), nullptr},
      {"bytes after the end of track are not read", OneTrack(kNote + Bytes({0x93, 0xFF})), nullptr},
      {"a delta time of four bytes", OneTrack(Bytes({0x81, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00})),
       nullptr},
      {"time-code division: 25 frames of 40 ticks a second, 96 ms",
       Header(0, 1, 0xE728) + Chunk("MTrk", kNote), nullptr},
      {"a quarter note of 0.1 s: 96 ticks last 100 ms",
       OneTrack(Bytes({0x00, 0xFF, 0x51, 0x03, 0x01, 0x86, 0xA0}) + kNote), nullptr},

      {"cut to half its length", good.substr(0, good.size() / 2), "track 1 of 1 of"},
      {"header length FF FF FF FF", headerLength, "a header of 4294967295 bytes"},
      {"first track length 7F FF FF FF", trackLength, "track 1 of 1 of 2147483647 bytes"},
      {"no header", "RIFF" + good.substr(4), "no complete MIDI header"},
      {"header cut short", good.substr(0, 13), "no complete MIDI header"},
      {"format 3", Header(3, 1) + Chunk("MTrk", kNote), "format 3"},
      {"no tracks", Header(0, 0), "no tracks"},
      {"division 0", Header(0, 1, 0) + Chunk("MTrk", kNote), "division of 0"},
      {"an announced track is missing", Header(1, 2) + Chunk("MTrk", kNote),
       "track 2 of 2 missing"},
      {"an unknown chunk runs past the end", Header(0, 1) + "XFIH" + Be(100, 4) + "short",
       "a chunk of 100 bytes"},
      {"a chunk name that is not text", notAscii, "a chunk with no name at byte 14"},
      {"a data byte with no status", OneTrack(Bytes({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})),
       "a data byte with no status before it at byte 23"},
      {"a delta time of five bytes",
       OneTrack(Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00})),
       "a number longer than four bytes at byte 22"},
      {"a meta event longer than its track", OneTrack(Bytes({0x00, 0xFF, 0x01, 0x10, 'a', 'b'})),
       "an event runs past its track"},
      {"a note cut at the track's end", OneTrack(Bytes({0x00, 0x90, 60})), "an event cut short"},
      {"a delta time with no event", OneTrack(Bytes({0x00, 0x90, 60, 100, 0x60})),
       "an event cut short"},
      {"a real-time status", OneTrack(Bytes({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00})),
       "a status the file cannot hold"},
      {"only an end of track", OneTrack(Bytes({0x00, 0xFF, 0x2F, 0x00})), "a tune with no length"},
      {"a note that starts and never ends, all at tick 0", OneTrack(Bytes({0x00, 0x90, 60, 100})),
       "a tune with no length"},
      {"a tempo of 0", OneTrack(Bytes({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}) + kNote),
       "a tempo of 0 at byte 22"},
      {"a quarter note of one microsecond: 96 ticks last a thousandth of a millisecond",
       OneTrack(Bytes({0x00, 0xFF, 0x51, 0x03, 0, 0, 1}) + kNote), "a tune of less than 10 ms"},
      {"the fastest tempo counts, in any track",
       Header(1, 2) + Chunk("MTrk", kNote) +
           Chunk("MTrk", Bytes({0x00, 0xFF, 0x51, 0x03, 0, 0, 1, 0x00, 0xFF, 0x2F, 0x00})),
       "a tune of less than 10 ms"},
      {"a time-code division of no ticks a frame", Header(0, 1, 0xE700) + Chunk("MTrk", kNote),
       "a division of 0"},
  };
  for (const Case& c : cases) {
    const std::string fault = audio::MidiFileFault(c.file);
    // The null check must come first, because find() may not be given a null pointer.
    if (c.fault == nullptr) {
      EXPECT_EQ(fault, "") << c.what;
    } else {
      // Only a part of the reason is compared. A damaged file that passes gives an empty reason,
      // in which no part is found, so it fails here too.
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
  }
}

}  // namespace
