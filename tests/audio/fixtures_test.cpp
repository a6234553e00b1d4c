// The sound files the audio tests write, read back by Python's own wave reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

TEST(AudioFixtures, TheWaveIsSixteenBitMonoPcmOfTheAskedToneAndLength) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("tone.wav", testsupport::PcmWav(200, 440.0, 44100, 0.5));
  // Channels, sample width, rate, frames, then the zero crossings of the samples (a 440 Hz sine
  // crosses zero 2 x 440 x 0.2 = 176 times in 200 ms) and the peak (0.5 of full scale).
  const std::string script =
      "import wave, struct\n"
      "w = wave.open('" +
      folder.Abs("tone.wav") +
      "')\n"
      "n = w.getnframes()\n"
      "s = struct.unpack('<%dh' % n, w.readframes(n))\n"
      "x = sum(1 for a, b in zip(s, s[1:]) if (a < 0) != (b < 0))\n"
      "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), n, x, max(s))\n";
  folder.WriteFile("check.py", script);
  int status = -1;
  const std::string out = testsupport::RunCommand("python3 " + folder.Abs("check.py"), &status);
  ASSERT_EQ(status, 0);
  std::istringstream fields(out);
  int channels = 0, width = 0, rate = 0, frames = 0, crossings = 0, peak = 0;
  fields >> channels >> width >> rate >> frames >> crossings >> peak;
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(frames, 8820);
  EXPECT_NEAR(crossings, 176, 2);
  EXPECT_NEAR(peak, 16384, 40);
}

TEST(AudioFixtures, TheMidiFileIsOneTrackOfOneNote) {
  // Written out by hand: header (format 0, one track, 96 ticks a quarter), then the track: note
  // on 60 at 100, 96 ticks later note off, end of track.
  const std::string expected(
      "MThd\0\0\0\x06\0\0\0\x01\0\x60"
      "MTrk\0\0\0\x0C"
      "\0\x90\x3C\x64"
      "\x60\x80\x3C\x40"
      "\0\xFF\x2F\0",
      34);
  EXPECT_EQ(testsupport::OneNoteMidi(60, 100, 96), expected);
  // Longer notes need a two-byte delta: 200 ticks is 0x81 0x48.
  EXPECT_EQ(testsupport::OneNoteMidi(60, 100, 200).substr(26, 2), "\x81\x48");
}

}  // namespace
