// SDL_mixer itself: no device at all, and MIDI through the sound font into the disk driver's
// output file. Each test sets SDL's audio variables before the mixer opens.
#include <poll.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/MusicOwner.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

using audio::MusicPath;

constexpr uint16_t kS16System = 0x8010;  // AUDIO_S16SYS on a little-endian machine

// Waits for the device thread (real time, bounded): false after 10 s.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    poll(nullptr, 0, 5);
  }
  return true;
}

TEST(AudioSdlMixer, WithoutAnAudioDeviceEverythingIsNotPlayedAndNothingFails) {
  testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_FALSE(audio::Open());
  EXPECT_FALSE(audio::IsOpen());
  EXPECT_EQ(audio::CurrentMixer().LoadChunk(testsupport::PcmWav()), nullptr);
  EXPECT_EQ(
      audio::TheMusicOwner().Play(MusicPath::Engine, "Town.mid", testsupport::OneNoteMidi(), -1),
      0u);
  audio::Close();
  EXPECT_EQ(audio::OpenCount(), 0);
}

// Needs the package timgm6mb-soundfont: without it this fails, it does not skip.
TEST(AudioSdlMixer, AMidiFilePlaysThroughTheSoundFontIntoTheOutput) {
  testsupport::TempClientFolder folder;
  testsupport::MakeSoundFolders(folder);
  folder.WriteFile("resources/Midi/Town.mid", testsupport::OneNoteMidi(60, 110, 96));
  testsupport::ScopedEnv noOverride(audio::kSoundFontVariable, std::nullopt);
  testsupport::ScopedDiskAudio disk(folder.Abs("output.raw"));

  ASSERT_TRUE(audio::Open());
  const audio::MixerFormat granted = audio::CurrentMixer().Granted();
  EXPECT_EQ(granted.frequency, audio::kFrequency);
  EXPECT_EQ(granted.format, kS16System);
  EXPECT_EQ(granted.channels, 2);
  EXPECT_TRUE(audio::CurrentMixer().MidiReady())
      << "no General-MIDI sound font: install timgm6mb-soundfont";

  audio::MusicOwner& owner = audio::TheMusicOwner();
  const uint64_t track =
      owner.PlayFile(MusicPath::DxAudio, folder.Abs("resources/Midi/Town.mid"), 0);
  ASSERT_NE(track, 0u);
  // Asked for again while it plays: joined, not started twice.
  EXPECT_EQ(owner.Play(MusicPath::Engine, "TOWN.MID", "", audio::EngineLoops(false)), track);
  EXPECT_TRUE(WaitFor([] { return !audio::CurrentMixer().PlayingMusic(); }));
  audio::Close();  // the device thread ends and the file is complete

  const testsupport::StereoEnergy energy =
      testsupport::EnergyOfStereoS16(folder.ReadFile("output.raw"));
  // Half a second of a note at velocity 110: far above rounding noise on either side.
  EXPECT_GT(energy.left, 1e9);
  EXPECT_GT(energy.right, 1e9);
}

}  // namespace
