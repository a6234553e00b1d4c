// The DirectX audio object on the recording mixer: MIDI not restarted, music off only
// remembering, a damaged tune logged once and left out, the volume knob read back as set, the
// tempo range, no device or no sound font, wave buffers, and the one music stream shared with
// the engine's music.
#include <gtest/gtest.h>

#include <string>

#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "platform/audio/FakeMixer.h"
#include "tests/engineaudio/EngineAudioHarness.h"

namespace {

using engineaudiotest::EngineAudioTest;

TEST_F(EngineAudioTest, TheSameMidiAskedForTwiceIsLoadedAndStartedOnce) {
  ASSERT_TRUE(startedDx);
  ASSERT_TRUE(DxAudio().DirectMusicReady);
  EXPECT_TRUE(DxAudio().PlayMIDI("6.MID", -1));  // "6.mid" on disk
  EXPECT_FALSE(DxAudio().PlayMIDI("6.MID", -1));
  EXPECT_EQ(MixerCount("LoadMusic #"), 1);
  EXPECT_EQ(MixerCount("PlayMusic "), 1);
  EXPECT_EQ(mixer.musicLoops(), -1);
  EXPECT_TRUE(DxAudio().PlayingMusic());
  EXPECT_EQ(DxAudio().CurrentMusic, "6.MID");
}

TEST_F(EngineAudioTest, RepeatCountsBecomeStreamLoops) {
  // n repeats play n + 1 times; -1 stays endless.
  EXPECT_TRUE(DxAudio().PlayMIDI("6.mid", 2));
  EXPECT_EQ(mixer.musicLoops(), 3);
  mixer.FinishMusic();
  EXPECT_FALSE(DxAudio().PlayingMusic());
  EXPECT_TRUE(DxAudio().PlayMIDI("Town.mid", 0));
  EXPECT_EQ(mixer.musicLoops(), 1);
}

TEST_F(EngineAudioTest, WithMusicOffPlayMidiOnlyRemembersAndSwitchingOnPlaysEndlessly) {
  DxAudio().MusicActivated(false);
  EXPECT_FALSE(DxAudio().PlayMIDI("Town.mid", 0));
  EXPECT_EQ(DxAudio().CurrentMusic, "Town.mid");
  EXPECT_EQ(MixerCount("LoadMusic"), 0);
  EXPECT_EQ(mixer.musicPlaying(), 0);

  DxAudio().MusicActivated(true);
  EXPECT_EQ(MixerCount("PlayMusic "), 1);
  EXPECT_EQ(mixer.musicLoops(), -1);
  EXPECT_TRUE(DxAudio().PlayingMusic());

  // Off stops it; on again replays the same tune.
  DxAudio().MusicActivated(false);
  EXPECT_EQ(mixer.musicPlaying(), 0);
  DxAudio().MusicActivated(true);
  EXPECT_NE(mixer.musicPlaying(), 0);
  EXPECT_EQ(MixerCount("PlayMusic "), 2);
}

TEST_F(EngineAudioTest, ADamagedTuneIsOneRecordInTheErrorLogAndIsLeftOut) {
  const std::string good = testsupport::NotesMidi({60, 64, 67}, 100, 96);
  const std::string cut = good.substr(0, good.size() / 2);
  folder.WriteFile("resources/Midi/Cut.mid", cut);
  folder.WriteFile("resources/music/Cut.mid", cut);
  folder.MakeDir("logs");
  for (int ask = 0; ask < 3; ++ask) EXPECT_FALSE(DxAudio().PlayMIDI("Cut.mid", -1));
  EXPECT_FALSE(DxAudio().PlayingMusic());
  std::string log = folder.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("Error: 13\r\nDescripcion: " + folder.path()), std::string::npos) << log;
  EXPECT_NE(log.find("/Midi/Cut.mid: no se puede reproducir (track 1 of 1 of 28 bytes at byte 14, "
                     "with 3 left in the file)\r\nComponente: clsAudio.PlayMIDI\r\n"),
            std::string::npos)
      << log;
  // The engine's copy is another file: named by its address, logged once too.
  for (int ask = 0; ask < 3; ++ask) modEngine_Audio::PlayMusic("Cut.mid", true);
  EXPECT_EQ(modEngine_Audio::State.MusicHandle, 0);
  log = folder.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("Descripcion: Resources://Music/Cut.mid: no se puede reproducir (track 1 of "
                     "1 of 28 bytes at byte 14, with 3 left in the file)\r\nComponente: "
                     "modEngine_Audio.PlayMusic\r\n"),
            std::string::npos)
      << log;
  size_t records = 0;
  for (size_t at = log.find("Error: "); at != std::string::npos; at = log.find("Error: ", at + 1)) {
    ++records;
  }
  EXPECT_EQ(records, 2u) << log;
  EXPECT_EQ(MixerCount("LoadMusic"), 0);
  // The game goes on with its other tunes.
  EXPECT_TRUE(DxAudio().PlayMIDI("Town.mid", -1));
}

TEST_F(EngineAudioTest, MusicVolumeReadsBackAsSetAndKeepsItsMillibels) {
  struct Row {
    int set;
    int get;
    int millibels;
  };
  // Volume / 100 x 3200 - 3200; values outside 0..100 change nothing.
  const Row rows[] = {{50, 50, -1600}, {0, 0, -3200},    {100, 100, 0},
                      {37, 37, -2016}, {101, 37, -2016}, {-1, 37, -2016}};
  EXPECT_EQ(DxAudio().MusicVolume(), 100);  // before any
  for (const Row& row : rows) {
    DxAudio().MusicVolume(row.set);
    EXPECT_EQ(DxAudio().MusicVolume(), row.get) << row.set;
    EXPECT_EQ(DxAudio().MusicVolumeDb(), row.millibels) << row.set;
  }
}

TEST_F(EngineAudioTest, TempoOutsideAQuarterToTwiceIsRefused) {
  EXPECT_EQ(DxAudio().MusicTempo(), 1.0f);
  DxAudio().MusicTempo(3);
  EXPECT_EQ(DxAudio().MusicTempo(), 1.0f);
  DxAudio().MusicTempo(0.2f);
  EXPECT_EQ(DxAudio().MusicTempo(), 1.0f);
  DxAudio().MusicTempo(0.5f);
  EXPECT_EQ(DxAudio().MusicTempo(), 0.5f);
  EXPECT_EQ(DxAudio().Musiclength(), 0);
}

TEST_F(EngineAudioTest, AMissingOrUnsafeFileIsNotPlayedAndNothingIsLoaded) {
  folder.WriteFile("secret.mid", testsupport::OneNoteMidi());
  for (const char* name : {"Missing.mid", "../../secret.mid", "/etc/passwd", "Sub/6.mid"}) {
    EXPECT_FALSE(DxAudio().PlayMIDI(name, -1)) << name;
  }
  EXPECT_EQ(MixerCount("LoadMusic"), 0);
  // A file that is no music: read, refused by the decoder, nothing plays.
  folder.WriteFile("resources/Midi/Notes.mid", "plain text");
  EXPECT_FALSE(DxAudio().PlayMIDI("Notes.mid", -1));
  EXPECT_EQ(mixer.musicPlaying(), 0);
}

class DxAudioWithoutFontTest : public EngineAudioTest {
 protected:
  DxAudioWithoutFontTest() { mixer.midiReady = false; }
};

TEST_F(DxAudioWithoutFontTest, MidiIsUnavailableAndTheTempoReadsZero) {
  ASSERT_TRUE(startedDx);
  EXPECT_FALSE(DxAudio().DirectMusicReady);
  EXPECT_FALSE(DxAudio().PlayMIDI("6.mid", -1));
  EXPECT_EQ(DxAudio().MusicTempo(), 0.0f);
  EXPECT_EQ(MixerCount("LoadMusic"), 0);
}

class DxAudioWithoutDeviceTest : public EngineAudioTest {
 protected:
  DxAudioWithoutDeviceTest() { mixer.deviceAvailable = false; }
};

TEST_F(DxAudioWithoutDeviceTest, InitializeFailsAndEveryCallIsQuietlyNotPlayed) {
  EXPECT_FALSE(startedDx);
  EXPECT_FALSE(DxAudio().PlayMIDI("6.mid", -1));
  EXPECT_EQ(DxAudio().PlayWave("Click.wav", 0, 0, 0), 0);
  EXPECT_FALSE(DxAudio().PlayingMusic());
  // The engine side is silent too, and nothing fails.
  EXPECT_EQ(modEngine_Audio::PlayEffect("Click.wav", {}, false), 0);
  modEngine_Audio::PlayMusic("6.MID", true);
  EXPECT_EQ(modEngine_Audio::State.MusicHandle, 0);
  EXPECT_EQ(MixerCount("Play"), 0);
}

TEST_F(EngineAudioTest, InitializeRefusesASecondStartAndAMissingDirectXRoot) {
  EXPECT_FALSE(DxAudio().Initialize(1, 0, "a", "b"));
  clsAudio other;
  EXPECT_FALSE(other.Initialize(0, 0, "a", "b"));
  EXPECT_FALSE(other.Initialized);
}

// ---- Wave buffers.

TEST_F(EngineAudioTest, WaveBuffersPlayStopAndFollowTheSoundSwitch) {
  const int32_t first = DxAudio().PlayWave("click.wav", 0, 0, 0);
  const int32_t second = DxAudio().PlayWave("RAIN.WAV", 0, 0, 2);
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  EXPECT_EQ(DxAudio().WaveBuffer(1).FileName, "CLICK.WAV");
  EXPECT_TRUE(DxAudio().WaveBuffer(2).Looping);
  EXPECT_EQ(mixer.channel(1).loops, -1);
  EXPECT_TRUE(DxAudio().PlayingSound());

  DxAudio().StopWave(31);
  DxAudio().StopWave(-1);
  EXPECT_EQ(MixerCount("Halt "), 0);
  DxAudio().StopWave(1);
  EXPECT_FALSE(mixer.channel(0).playing);
  EXPECT_TRUE(mixer.channel(1).playing);

  DxAudio().SoundActivated(false);
  EXPECT_FALSE(mixer.channel(1).playing);
  EXPECT_FALSE(DxAudio().PlayingSound());
  EXPECT_EQ(DxAudio().PlayWave("click.wav", 0, 0, 0), 0);
  EXPECT_EQ(DxAudio().PlayWave("Missing.wav", 0, 0, 0), 0);
}

TEST_F(EngineAudioTest, AStoppedBufferHoldingTheSoundIsReusedWithoutDecodingAgain) {
  ASSERT_EQ(DxAudio().PlayWave("click.wav", 0, 0, 0), 1);
  mixer.FinishChannel(0);
  EXPECT_EQ(DxAudio().PlayWave("CLICK.wav", 0, 0, 0), 1);
  EXPECT_EQ(MixerCount("LoadChunk #"), 1);
}

TEST_F(EngineAudioTest, SoundVolumeScalesThePlayingBuffersByItsMillibels) {
  ASSERT_EQ(DxAudio().PlayWave("rain.wav", 0, 0, 2), 1);
  struct Row {
    int set;
    int millibels;
    int mixerVolume;  // round(128 x 10^(mB / 2000)), worked out by hand
  };
  const Row rows[] = {{100, 0, 128}, {90, -1000, 40}, {80, -2000, 13}, {0, -10000, 0}};
  for (const Row& row : rows) {
    DxAudio().SoundVolume(row.set);
    EXPECT_EQ(DxAudio().SoundVolumeDb(), row.millibels);
    EXPECT_EQ(mixer.channel(0).volume, row.mixerVolume) << row.set;
  }
  DxAudio().SoundVolume(101);  // ignored
  EXPECT_EQ(DxAudio().SoundVolume(), 0);
}

TEST_F(EngineAudioTest, APositionalBufferIsPlacedBeforeItPlaysAndFollowsTheListener) {
  DxAudio().SoundEffectsActivated(true);
  DxAudio().MoveListener(50, 50);
  ASSERT_EQ(DxAudio().PlayWave("rain.wav", 47, 50, 2), 1);
  // 3 tiles west: full left; -10000 x 3 / 150 = -200 mB, 128 x 10^-0.1 = 101.7.
  const int position = MixerIndex("Position 0 270 0");
  ASSERT_GE(position, 0);
  EXPECT_LT(position, MixerIndex("Play 0 "));
  EXPECT_EQ(mixer.channel(0).volume, 102);

  // The listener moves onto the source's tile: centred, full volume.
  DxAudio().MoveListener(47, 50);
  EXPECT_FALSE(mixer.channel(0).placement.has_value());
  EXPECT_EQ(mixer.channel(0).volume, 128);
  // East of it now: right.
  DxAudio().MoveListener(40, 50);
  ASSERT_TRUE(mixer.channel(0).placement.has_value());
  EXPECT_EQ(mixer.channel(0).placement->angle, 90);

  // Effects off: back to centre and the plain volume.
  DxAudio().SoundEffectsActivated(false);
  EXPECT_FALSE(mixer.channel(0).placement.has_value());
  EXPECT_EQ(mixer.channel(0).volume, 128);
}

// ---- The one music stream, shared with the engine's music.

TEST_F(EngineAudioTest, BothPathsShareOneStreamAndTheNewestTuneWins) {
  ASSERT_TRUE(DxAudio().PlayMIDI("6.mid", -1));
  modEngine_Audio::PlayMusic("6.MID", true);  // the engine finds the same tune: joined
  EXPECT_EQ(MixerCount("PlayMusic "), 1);
  ASSERT_NE(modEngine_Audio::State.MusicHandle, 0);

  // The engine lets go (with a fade asked for): DxAudio still holds the tune.
  modEngine_Audio::StopSound(modEngine_Audio::State.MusicHandle, -1);
  EXPECT_NE(mixer.musicPlaying(), 0);
  EXPECT_TRUE(DxAudio().PlayingMusic());

  DxAudio().StopMidi();
  EXPECT_EQ(mixer.musicPlaying(), 0);
  EXPECT_EQ(MixerCount("HaltMusic"), 1);

  // Another tune from the engine replaces the one DxAudio plays.
  ASSERT_TRUE(DxAudio().PlayMIDI("Town.mid", -1));
  modEngine_Audio::PlayMusic("12.mid", true);
  EXPECT_FALSE(DxAudio().PlayingMusic());
  EXPECT_EQ(MixerCount("PlayMusic "), 3);
  // Asking DxAudio for its tune again starts it again, replacing the engine's.
  EXPECT_TRUE(DxAudio().PlayMIDI("Town.mid", -1));
  EXPECT_TRUE(DxAudio().PlayingMusic());
  EXPECT_EQ(MixerCount("PlayMusic "), 4);
}

TEST_F(EngineAudioTest, MusicStopsHaltTheStreamAndNeverFadeIt) {
  modEngine_Audio::PlayMusic("12.mid", true);
  const int32_t handle = modEngine_Audio::State.MusicHandle;
  ASSERT_NE(handle, 0);
  mixer.ClearCalls();
  modEngine_Audio::StopSound(modEngine_Audio::State.MusicHandle, -1);
  EXPECT_EQ(modEngine_Audio::State.MusicHandle, 0);
  EXPECT_EQ(mixer.calls(), std::vector<std::string>{"HaltMusic"});
}

TEST_F(EngineAudioTest, ResetMidiForgetsTheTuneAndReleasingStopsWhatItHeld) {
  ASSERT_TRUE(DxAudio().PlayMIDI("Town.mid", -1));
  DxAudio().ResetMidi();
  EXPECT_EQ(DxAudio().CurrentMusic, "");
  EXPECT_NE(mixer.musicPlaying(), 0);  // a MIDI tune is not the MP3 player's to stop
  ASSERT_EQ(DxAudio().PlayWave("rain.wav", 0, 0, 2), 1);
  ReleaseDxAudio();
  EXPECT_EQ(mixer.musicPlaying(), 0);
  EXPECT_FALSE(mixer.channel(0).playing);
  EXPECT_TRUE(mixer.open());  // the kernel's opening stays
}

TEST_F(EngineAudioTest, TheMp3PlayerGoesThroughTheSameStream) {
  // An MPEG audio frame header is enough for the recording mixer.
  folder.WriteFile("resources/music/Theme.mp3", std::string("\xFF\xFB\x90\x00", 4) + "....");
  const std::string path = App::Path() + "\\Resources\\Music\\Theme.mp3";
  EXPECT_TRUE(DxAudio().MusicMP3Play(path));
  EXPECT_TRUE(DxAudio().IsMp3);
  EXPECT_EQ(mixer.musicLoops(), 1);
  DxAudio().MusicMP3Pause();
  EXPECT_EQ(MixerCount("PauseMusic"), 1);
  // Music off stops the MP3; on replays it.
  DxAudio().MusicActivated(false);
  EXPECT_EQ(mixer.musicPlaying(), 0);
  DxAudio().MusicActivated(true);
  EXPECT_NE(mixer.musicPlaying(), 0);
  DxAudio().MusicMP3Empty();
  EXPECT_EQ(mixer.musicPlaying(), 0);
  EXPECT_FALSE(DxAudio().MusicMP3Play());  // nothing loaded any more
}

}  // namespace
