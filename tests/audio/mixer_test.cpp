// The counted opening of the mixer and the playing of chunks, on the recording mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/FakeMixer.h"
#include "platform/audio/Mixer.h"
#include "tests/support/AudioFixtures.h"

namespace {

using Calls = std::vector<std::string>;

// The tests reach the mixer through free functions, so the count of openings is not a member of
// this fixture. Each test therefore closes as often as it opened, so that the next one starts from
// a closed mixer.
class AudioMixer : public testing::Test {
 protected:
  // Must be declared before `scope`, which is built with it: members are destroyed in reverse
  // order, so the scope ends while the recording mixer still exists.
  audio::FakeMixer fake;
  audio::ScopedMixer scope{fake};
};

// The count goes 1, 2, 1, 0. Only the step from 0 to 1 opens the device and only the step from 1
// to 0 closes it, and the third Close leaves the count at 0 instead of taking it to -1.
TEST_F(AudioMixer, OpensOnceForAllUsersAndClosesWithTheLast) {
  EXPECT_TRUE(audio::Open());  // the kernel
  EXPECT_TRUE(audio::Open());  // the DirectX-audio class reuses it
  EXPECT_EQ(audio::OpenCount(), 2);
  audio::Close();
  EXPECT_TRUE(audio::IsOpen());
  audio::Close();
  EXPECT_FALSE(audio::IsOpen());
  audio::Close();  // one too many changes nothing
  EXPECT_EQ(audio::OpenCount(), 0);
  EXPECT_EQ(fake.calls(), (Calls{"OpenDevice", "MusicVolume 128", "CloseDevice"}));
}

// The kernel and the DirectX-audio class both open the mixer: a missing device is tried once
// for the two, and again only by an opening after both have closed.
TEST_F(AudioMixer, WithoutADeviceNothingPlaysAndTheDeviceIsTriedOncePerOpening) {
  // A failed Open still counts as a use, so it needs its own Close.
  fake.deviceAvailable = false;
  EXPECT_FALSE(audio::Open());
  const audio::ChunkRef chunk = fake.LoadChunk(testsupport::PcmWav());
  EXPECT_EQ(chunk, nullptr);  // nothing decodes for a closed device
  // The device is there from now on, so the next false can come only from the remembered failure.
  fake.deviceAvailable = true;
  EXPECT_FALSE(audio::Open());  // the second user of the same opening does not try again
  // Two Opens returned false, and both must be given back before a new opening tries the device
  // again.
  audio::Close();
  audio::Close();
  EXPECT_FALSE(audio::IsOpen());
  EXPECT_TRUE(audio::Open());
  // The two Closes left no CloseDevice, because no device had been opened.
  EXPECT_EQ(fake.calls(),
            (Calls{"OpenDevice failed", "LoadChunk failed", "OpenDevice", "MusicVolume 128"}));
  audio::Close();
  EXPECT_FALSE(audio::IsOpen());
}

TEST_F(AudioMixer, AClosedMixerPlaysNothing) {
  ASSERT_TRUE(audio::Open());
  // Loaded while the mixer is open, since a closed one gives no chunk. The check for null comes
  // before the chunk is dereferenced below.
  const audio::ChunkRef chunk = fake.LoadChunk(testsupport::PcmWav());
  ASSERT_NE(chunk, nullptr);
  audio::Close();
  fake.ClearCalls();
  EXPECT_FALSE(audio::PlayChunk(*chunk, 128, std::nullopt, false));
  EXPECT_TRUE(fake.calls().empty());
}

TEST_F(AudioMixer, SetsVolumeAndPositionOnTheChosenChannelBeforePlaying) {
  ASSERT_TRUE(audio::Open());
  const audio::ChunkRef chunk = fake.LoadChunk(testsupport::PcmWav());
  fake.ClearCalls();
  const audio::ChunkPlay placed = audio::PlayChunk(*chunk, 64, audio::Placement{270, 72}, false);
  const audio::ChunkPlay looped = audio::PlayChunk(*chunk, 200, std::nullopt, true);
  ASSERT_TRUE(placed);
  ASSERT_TRUE(looped);
  // Volume and position come before Play, so a sound does not start with what the channel was last
  // set to. Volume 200 is limited to 128, a single play is passed as 0 and a loop as -1, and a
  // sound without a placement makes no Position call.
  EXPECT_EQ(fake.calls(), (Calls{"Volume 0 64", "Position 0 270 72", "Play 0 #1 0", "Volume 1 128",
                                 "Play 1 #1 -1"}));
  EXPECT_EQ(fake.channel(0).placement, (audio::Placement{270, 72}));
  EXPECT_FALSE(fake.channel(1).placement.has_value());
  audio::Close();
}

TEST_F(AudioMixer, WhenEveryChannelIsBusyTheSoundIsNotPlayed) {
  ASSERT_TRUE(audio::Open());
  const audio::ChunkRef chunk = fake.LoadChunk(testsupport::PcmWav());
  for (int i = 0; i < audio::kChannels; ++i) {
    const audio::ChunkPlay play = audio::PlayChunk(*chunk, 128, std::nullopt, false);
    // Free channels are taken from 0 upwards, so after the loop none is left.
    ASSERT_EQ(play.channel, i);
  }
  fake.ClearCalls();
  EXPECT_FALSE(audio::PlayChunk(*chunk, 128, audio::Placement{90, 10}, false));
  EXPECT_TRUE(fake.calls().empty());  // no channel's volume or position was touched
  // Channel 7 is now the only free one, so the next sound must land there.
  fake.FinishChannel(7);
  EXPECT_EQ(audio::PlayChunk(*chunk, 128, std::nullopt, false).channel, 7);
  audio::Close();
}

TEST_F(AudioMixer, AnEndedSoundsPlayNoLongerReachesItsChannel) {
  ASSERT_TRUE(audio::Open());
  const audio::ChunkRef chunk = fake.LoadChunk(testsupport::PcmWav());
  const audio::ChunkPlay first = audio::PlayChunk(*chunk, 128, std::nullopt, false);
  fake.ClearCalls();
  // While the sound plays, its ChunkPlay does reach the channel, so the silence further down is
  // due to its end.
  audio::PauseChunk(first);
  EXPECT_TRUE(fake.channel(0).paused);
  audio::ResumeChunk(first);
  audio::ResumeChunk(first);  // not paused: no call
  EXPECT_EQ(fake.calls(), (Calls{"Pause 0", "Resume 0"}));
  fake.FinishChannel(0);
  EXPECT_FALSE(audio::StillPlaying(first));
  const audio::ChunkPlay second = audio::PlayChunk(*chunk, 128, std::nullopt, false);
  // Both plays have channel 0, so the channel number alone cannot tell the ended sound from the
  // new one. Without a further check, the five calls on `first` would halt, pause, fade or change
  // the second sound.
  ASSERT_EQ(second.channel, 0);
  fake.ClearCalls();
  audio::HaltChunk(first);
  audio::PauseChunk(first);
  audio::FadeOutChunk(first, 200);
  audio::SetChunkVolume(first, 5);
  audio::SetChunkPlacement(first, audio::Placement{90, 1});
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_TRUE(audio::StillPlaying(second));
  audio::FadeOutChunk(second, 200);
  audio::HaltChunk(second);
  EXPECT_EQ(fake.calls(), (Calls{"FadeOut 0 200", "Halt 0"}));
  audio::Close();
}

TEST(AudioMixerVolume, MapsZeroToOneOnto0To128) {
  EXPECT_EQ(audio::MixerVolume(0), 0);
  EXPECT_EQ(audio::MixerVolume(0.5), 64);
  EXPECT_EQ(audio::MixerVolume(0.3), 38);  // 38.4
  EXPECT_EQ(audio::MixerVolume(1), 128);
  EXPECT_EQ(audio::MixerVolume(7), 128);
  EXPECT_EQ(audio::MixerVolume(-1), 0);
  // NaN fails every ordered comparison, so a clamp built from < and > can let it through, and
  // converting it to an integer is undefined. It must come out as 0.
  EXPECT_EQ(audio::MixerVolume(std::nan("")), 0);
}

}  // namespace
