// The music owner on the recording mixer: joining, replacing, claims and their stops, volume,
// and files that cannot be played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/audio/FakeMixer.h"
#include "platform/audio/MusicOwner.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

using audio::MusicPath;
using Calls = std::vector<std::string>;

// Each test gets its own recording mixer, opened once in SetUp and closed once in TearDown; a test
// that closes the mixer itself must open it again. The owner is not a member but is fetched
// through TheMusicOwner().
class AudioMusicOwner : public testing::Test {
 protected:
  // Keeps copies of the strings, because the handler is given only references.
  struct Failure {
    MusicPath path;
    std::string name, why;
  };

  void SetUp() override {
    ASSERT_TRUE(audio::Open());
    // Drops the calls made by the opening, so the lists the tests compare begin with their own
    // first LoadMusic.
    fake.ClearCalls();
    // The handler captures this fixture, so it must be removed before the fixture is destroyed;
    // TearDown does that.
    audio::SetMusicFailureHandler(
        [this](MusicPath path, const std::string& name, const std::string& why) {
          failures.push_back({path, name, why});
        });
  }
  void TearDown() override {
    // Removed before the closing, so nothing that happens there can add to `failures`. The mixer
    // members still exist at this point, since they are destroyed only after TearDown.
    audio::SetMusicFailureHandler(nullptr);
    audio::Close();
  }

  audio::MusicOwner& owner() { return audio::TheMusicOwner(); }

  audio::FakeMixer fake;
  audio::ScopedMixer scope{fake};
  const std::string midi = testsupport::OneNoteMidi();
  std::vector<Failure> failures;
};

// Tracks are matched by the part after the last slash or backslash, ignoring case:
// "Music/Town.mid", the path ending in "\\TOWN.MID" and "town.mid" are one track. A joining caller
// gets the same track number and a claim of its own.
TEST_F(AudioMusicOwner, TheSameNameJoinsTheTrackWithoutReloadOrRestart) {
  const uint64_t track = owner().Play(MusicPath::Engine, "Music/Town.mid", midi, -1);
  ASSERT_NE(track, 0u);
  // Any folder, any letter case; the bytes are not even looked at.
  EXPECT_EQ(owner().Play(MusicPath::DxAudio, "C:\\Game\\Resources\\Midi\\TOWN.MID", "", 3), track);
  EXPECT_EQ(owner().Play(MusicPath::Engine, "town.mid", midi, 1), track);
  // The loop counts 3 and 1 of the joining calls are ignored; the track keeps the -1 it was
  // started with.
  EXPECT_EQ(fake.calls(), (Calls{"LoadMusic #1", "PlayMusic #1 -1"}));
  EXPECT_TRUE(owner().Holds(MusicPath::Engine, track));
  EXPECT_TRUE(owner().Holds(MusicPath::DxAudio, track));
  // The folder is cut off, and the letter case is that of the call that started the track.
  EXPECT_EQ(owner().CurrentName(), "Town.mid");
}

TEST_F(AudioMusicOwner, AnotherNameReplacesTheTrackAndDropsEveryClaim) {
  const uint64_t town = owner().Play(MusicPath::Engine, "Town.mid", midi, -1);
  ASSERT_EQ(owner().Play(MusicPath::DxAudio, "town.mid", midi, -1), town);
  const uint64_t battle = owner().Play(MusicPath::DxAudio, "Battle.mid", midi, 2);
  ASSERT_NE(battle, 0u);
  EXPECT_NE(battle, town);
  // The new file is loaded before the old track is halted. In the other order, a file that fails
  // to decode would already have silenced the music.
  EXPECT_EQ(fake.calls(), (Calls{"LoadMusic #1", "PlayMusic #1 -1", "LoadMusic #2", "HaltMusic",
                                 "PlayMusic #2 2"}));
  EXPECT_FALSE(owner().Holds(MusicPath::Engine, town));
  EXPECT_FALSE(owner().Holds(MusicPath::Engine, battle));
  EXPECT_TRUE(owner().Holds(MusicPath::DxAudio, battle));
  // The engine lost its claim, so its stop leaves the new track alone.
  fake.ClearCalls();
  owner().Stop(MusicPath::Engine);
  EXPECT_TRUE(fake.calls().empty());
  // This is the number of the loaded music, #2, not its loop count, which happens to be 2 as well.
  EXPECT_EQ(fake.musicPlaying(), 2);
}

TEST_F(AudioMusicOwner, ANameThatCannotBeFoundOrDecodedChangesNothing) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("Town.mid", midi);
  folder.WriteFile("Broken.mid", "not music at all");
  const uint64_t track = owner().PlayFile(MusicPath::DxAudio, folder.Abs("Town.mid"), 0);
  ASSERT_NE(track, 0u);
  fake.ClearCalls();
  EXPECT_EQ(owner().PlayFile(MusicPath::Engine, folder.Abs("Missing.mid"), -1), 0u);
  EXPECT_EQ(owner().PlayFile(MusicPath::Engine, folder.Abs("Broken.mid"), -1), 0u);
  EXPECT_EQ(owner().Play(MusicPath::Engine, "Broken.mid", "not music", -1), 0u);
  EXPECT_EQ(owner().Play(MusicPath::Engine, "", midi, -1), 0u);
  // Four refusals but only two loads: the missing file and the empty name are turned away before
  // the mixer. Broken.mid does reach it in spite of its extension, and is tried again when it
  // comes as bytes under its bare name.
  EXPECT_EQ(fake.calls(), (Calls{"LoadMusic failed", "LoadMusic failed"}));
  // A refused Play neither takes the other path's claim away nor gives the caller one.
  EXPECT_TRUE(owner().Holds(MusicPath::DxAudio, track));
  EXPECT_FALSE(owner().Holds(MusicPath::Engine, track));
  EXPECT_EQ(fake.musicPlaying(), 1);
  // The file of the track playing is not read again to join it, even when it is gone.
  ASSERT_EQ(unlink(folder.Abs("Town.mid").c_str()), 0);
  EXPECT_EQ(owner().PlayFile(MusicPath::Engine, folder.Abs("TOWN.mid"), -1), track);
}

TEST_F(AudioMusicOwner, TheTrackHaltsWhenTheLastClaimStops) {
  const uint64_t track = owner().Play(MusicPath::Engine, "Town.mid", midi, -1);
  owner().Play(MusicPath::DxAudio, "Town.mid", midi, -1);
  fake.ClearCalls();
  owner().Stop(MusicPath::DxAudio);
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_TRUE(owner().Holds(MusicPath::Engine, track));
  // Claims belong to a path. If a stop merely counted down, this second one would use up the
  // engine's claim and halt its music.
  owner().Stop(MusicPath::DxAudio);  // no claim left to drop
  EXPECT_TRUE(fake.calls().empty());
  owner().Stop(MusicPath::Engine);
  EXPECT_EQ(fake.calls(), (Calls{"HaltMusic"}));
  EXPECT_FALSE(owner().Holds(MusicPath::Engine, track));
  EXPECT_EQ(owner().CurrentName(), "");
}

// An ended track is not joined like a playing one but started anew from the music already decoded:
// one LoadMusic, two PlayMusic. The new start gets a new number, so a caller that kept the old one
// cannot take the new run for its own.
TEST_F(AudioMusicOwner, ATrackThatEndedStartsAgainWithoutBeingDecodedAgain) {
  const uint64_t first = owner().Play(MusicPath::Engine, "Fanfare.mid", midi, 1);
  fake.FinishMusic();
  EXPECT_FALSE(owner().Holds(MusicPath::Engine, first));
  const uint64_t again = owner().Play(MusicPath::Engine, "Fanfare.mid", midi, 1);
  EXPECT_NE(again, 0u);
  EXPECT_NE(again, first);
  EXPECT_EQ(fake.calls(), (Calls{"LoadMusic #1", "PlayMusic #1 1", "PlayMusic #1 1"}));
}

TEST_F(AudioMusicOwner, ADamagedMidiFileIsReportedOnceAndNeverReachesTheMixer) {
  testsupport::TempClientFolder folder;
  const std::string good = testsupport::NotesMidi({60, 64, 67}, 100, 96);
  folder.WriteFile("Town.mid", good);
  // Half the file keeps its MIDI header but lacks part of the track it announces, so the file
  // check finds the fault before any load.
  folder.WriteFile("Cut.mid", good.substr(0, good.size() / 2));
  const uint64_t town = owner().PlayFile(MusicPath::Engine, folder.Abs("Town.mid"), -1);
  ASSERT_NE(town, 0u);
  fake.ClearCalls();

  for (int ask = 0; ask < 3; ++ask) {
    EXPECT_EQ(owner().PlayFile(MusicPath::DxAudio, folder.Abs("Cut.mid"), -1), 0u);
  }
  // Not even a "LoadMusic failed" is recorded, so the refusal comes before the mixer, and there is
  // no HaltMusic for the tune that is playing.
  EXPECT_TRUE(fake.calls().empty());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].path, MusicPath::DxAudio);
  // The report carries the name as the caller gave it, folder included, unlike CurrentName().
  EXPECT_EQ(failures[0].name, folder.Abs("Cut.mid"));
  EXPECT_NE(failures[0].why.find("track 1 of 1"), std::string::npos) << failures[0].why;
  // The tune that played goes on.
  EXPECT_TRUE(owner().Holds(MusicPath::Engine, town));
}

TEST_F(AudioMusicOwner, ATrackItsDecoderGaveUpOnIsReportedOnceAndNotStartedAgain) {
  const std::string file = "/game/Resources/Midi/Town.mid";
  const uint64_t track = owner().Play(MusicPath::DxAudio, file, midi, -1);
  ASSERT_NE(track, 0u);
  // A decoder failure differs from a normal end: after FinishMusic the same request would start
  // the music again, while here it must be refused from now on.
  fake.FailMusic("Unexpected end of file");
  EXPECT_FALSE(owner().Holds(MusicPath::DxAudio, track));
  EXPECT_EQ(owner().CurrentName(), "");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].name, file);
  EXPECT_EQ(failures[0].why, "Unexpected end of file");

  fake.ClearCalls();
  // The owner remembers the failure, so the same request returns 0 without a load, a start or a
  // second report. Otherwise a caller that keeps asking for its music would repeat the failure
  // each time.
  for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(owner().Play(MusicPath::DxAudio, file, midi, -1), 0u);
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_EQ(failures.size(), 1u);

  // The engine's own file of that name is decoded from its bytes, not the failed track rejoined.
  const uint64_t engine = owner().Play(MusicPath::Engine, "town.mid", midi, -1);
  EXPECT_NE(engine, 0u);
  // Load #2 shows a fresh decode. The remembered failure is therefore not tied to the bare file
  // name, which is the same for both requests.
  EXPECT_EQ(fake.calls(), (Calls{"LoadMusic #2", "PlayMusic #2 -1"}));
}

// These bytes are not MIDI, so the mixer is the one to refuse them and the reason is its own. The
// second request is answered from memory: one failed load and one report for two calls.
TEST_F(AudioMusicOwner, BytesTheMixerCannotDecodeAreReportedOnceWithItsReason) {
  EXPECT_EQ(owner().Play(MusicPath::Engine, "Noise.ogg", "OggX", -1), 0u);
  EXPECT_EQ(owner().Play(MusicPath::Engine, "Noise.ogg", "OggX", -1), 0u);
  EXPECT_EQ(fake.calls(), (Calls{"LoadMusic failed"}));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].name, "Noise.ogg");
  EXPECT_EQ(failures[0].why, "the mixer does not decode it");
}

TEST_F(AudioMusicOwner, PauseAndResumeActOnlyForAPathHoldingAClaim) {
  owner().Play(MusicPath::Engine, "Town.mid", midi, -1);
  fake.ClearCalls();
  // DxAudio has no claim on this track, so it may not pause the engine's music.
  owner().Pause(MusicPath::DxAudio);
  owner().Resume(MusicPath::Engine);  // not paused
  EXPECT_TRUE(fake.calls().empty());
  owner().Pause(MusicPath::Engine);
  EXPECT_TRUE(fake.PausedMusic());
  owner().Resume(MusicPath::Engine);
  EXPECT_EQ(fake.calls(), (Calls{"PauseMusic", "ResumeMusic"}));
}

TEST_F(AudioMusicOwner, MidiNeedsTheSoundFontAndAClosedMixerPlaysNoMusic) {
  // Without MIDI support only MIDI is refused; the MP3 bytes below still get a track.
  fake.midiReady = false;
  EXPECT_EQ(owner().Play(MusicPath::Engine, "Town.mid", midi, -1), 0u);
  EXPECT_NE(owner().Play(MusicPath::Engine, "Theme.mp3", "ID3\x03", -1), 0u);
  // Gives back the one opening made in SetUp, so the mixer is really closed. Theme.mp3 was playing
  // until now, yet asking for it by name no longer joins it, and a new name is refused as well.
  audio::Close();
  EXPECT_EQ(owner().Play(MusicPath::DxAudio, "Theme.mp3", "ID3\x03", -1), 0u);
  EXPECT_EQ(owner().Play(MusicPath::DxAudio, "Other.mp3", "ID3\x03", -1), 0u);
  ASSERT_TRUE(audio::Open());  // for TearDown
}

TEST_F(AudioMusicOwner, TheStreamVolumeIsTheMusicVolumeTimesTheMaster) {
  struct Case {
    double music, master;
    int volume;
  };
  // Each factor is limited to 0..1 before they are multiplied: 2 x 0.5 becomes 1 x 0.5 and gives
  // 64, where limiting only the product would give 128. The result is rounded, not cut off: 0.3 x
  // 0.7 x 128 = 26.88 gives 27.
  for (const Case& c : std::initializer_list<Case>{{1, 1, 128},
                                                   {0.5, 0.5, 32},
                                                   {0.5, 1, 64},
                                                   {0.3, 0.7, 27},  // 26.88
                                                   {2, 0.5, 64},
                                                   {0.5, 3, 64},
                                                   {-1, 1, 0},
                                                   {1, 0, 0}}) {
    owner().SetVolume(c.music, c.master);
    EXPECT_EQ(fake.musicVolume(), c.volume) << c.music << " x " << c.master;
  }
}

// The owner's loop count is the number of plays, with -1 for endless. DirectX counts the repeats
// after the first play, so 0 becomes 1 and 2 becomes 3; -1 must be passed through, since adding
// one would turn endless into 0.
TEST(AudioMusicLoops, EngineFlagAndDirectXRepeatCount) {
  EXPECT_EQ(audio::EngineLoops(true), -1);
  EXPECT_EQ(audio::EngineLoops(false), 1);
  EXPECT_EQ(audio::DxAudioLoops(-1), -1);
  EXPECT_EQ(audio::DxAudioLoops(0), 1);
  EXPECT_EQ(audio::DxAudioLoops(2), 3);
}

}  // namespace
