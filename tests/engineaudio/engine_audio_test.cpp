// The engine audio over the kernel's real audio service on the recording mixer: switches that
// keep sounds from loading, the setters against the kernel's volumes and DxAudio's flags,
// effects and music by address, emitters, and the owning emitter handle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "platform/kernel/Audio.h"
#include "tests/engineaudio/EngineAudioHarness.h"

namespace {

using engineaudiotest::EngineAudioTest;
namespace ea = modEngine_Audio;

// Later expectations build on these values: switching music off and on again sends the stored 50
// back to the kernel, which then reads 0.5.
TEST_F(EngineAudioTest, InitializeSwitchesEverythingOnAtFifty) {
  for (const ea::AudioSwitch* s :
       {&ea::State.Music, &ea::State.Effects, &ea::State.Interface, &ea::State.Master}) {
    EXPECT_TRUE(s->Enabled);
    EXPECT_EQ(s->Volume, 50);
  }
  EXPECT_FALSE(ea::State.EngineResources.IsNothing());
  EXPECT_EQ(ea::State.MusicHandle, 0);
}

// Other tests play Click.wav and 6.MID successfully, so the zeros here come from the switches and
// not from missing files.
TEST_F(EngineAudioTest, SwitchedOffSoundsAreNeitherLoadedNorPlayed) {
  ea::SetEffectsEnabled(false);
  ea::SetInterfaceEnabled(false);
  ea::SetMusicEnabled(false);
  EXPECT_EQ(ea::PlayEffect("Click.wav", {}, false), 0);
  EXPECT_EQ(ea::PlayInterfaceSound("Click.wav"), 0);
  ea::PlayMusic("6.MID", true);
  EXPECT_EQ(ea::State.MusicHandle, 0);
  // An empty load list shows that the switch is checked before the resources are asked for
  // anything, so a silent client does no file work.
  EXPECT_TRUE(resources->loads.empty());
  EXPECT_EQ(audio->Count("Play"), 0);
}

TEST_F(EngineAudioTest, EffectsAndInterfaceSoundsPlayInTheirCategoryAndAreResumed) {
  ea::SetEffectsVolume(40);
  ea::SetInterfaceVolume(20);
  const int32_t effect = ea::PlayEffect("Click.wav", {}, false);
  const int32_t click = ea::PlayInterfaceSound("click.WAV");
  ASSERT_NE(effect, 0);
  ASSERT_NE(click, 0);
  // Both spellings reach a file, and the address keeps the caller's letter case unchanged.
  EXPECT_EQ(resources->loads,
            (std::vector<std::string>{"Resources://Wav/Click.wav", "Resources://Wav/click.WAV"}));
  const std::vector<std::string> expected = {
      "Category 1 0.40",
      "Category 2 0.20",
      "Play 1 once -> " + std::to_string(effect),
      "Resume " + std::to_string(effect),
      "Play 2 once -> " + std::to_string(click),
      "Resume " + std::to_string(click),
  };
  // The whole list is compared, so an extra or reordered call fails. Each Play must be followed by
  // a Resume of the handle it returned.
  EXPECT_EQ(audio->calls, expected);
  // round(128 x 0.4) and round(128 x 0.2).
  EXPECT_EQ(mixer.channel(0).volume, 51);
  // 128 x 0.2 is 25.6, which rounds up to 26; cutting off the fraction would give 25.
  EXPECT_EQ(mixer.channel(1).volume, 26);
}

TEST_F(EngineAudioTest, AMissingWaveGivesZeroAndIsNotResumed) {
  EXPECT_EQ(ea::PlayEffect("x.wav", {}, false), 0);
  // Unlike a switched-off sound, a missing one does get as far as the resources; the failed load
  // then ends the call before Play and Resume.
  EXPECT_EQ(resources->loads, std::vector<std::string>{"Resources://Wav/x.wav"});
  EXPECT_EQ(audio->Count("Play"), 0);
  EXPECT_EQ(audio->Count("Resume"), 0);
  // An address leaving the folder is refused the same way.
  EXPECT_EQ(ea::PlayEffect("../../Configuration.toml", {}, false), 0);
  EXPECT_EQ(audio->Count("Play"), 0);
}

TEST_F(EngineAudioTest, SettersAgainstTheKernelAndDxAudio) {
  struct Row {
    const char* name;
    void (*call)();
    // As the rows use them, 0 is music, 1 effects and 2 interface sounds.
    int32_t category;  // -1: the master volume
    // A call that is ignored leaves the kernel's 1.0. Volume -5 is therefore refused rather than
    // clamped to 0.0, and switching on what is already on does not send the stored 50.
    float volume;      // the kernel's afterwards
    bool dxMusic;      // DxAudio.MusicActivated afterwards
    // Effects and interface sounds share this one flag, so switching either off clears it. The
    // master rows leave both DxAudio flags true.
    bool dxSound;      // DxAudio.SoundActivated afterwards
  };
  // The kernel starts at 1.0 everywhere; the switch table at on / 50.
  const Row rows[] = {
      {"music off", [] { ea::SetMusicEnabled(false); }, 0, 0.0f, false, true},
      {"music off, volume 70",
       [] {
         ea::SetMusicEnabled(false);
         // A volume set while music is off still goes to the kernel: 70 / 100 = 0.7 replaces the
         // 0.0 left by switching off, while DxAudio stays off.
         ea::SetMusicVolume(70);
       },
       0, 0.7f, false, true},
      {"music off then on",
       [] {
         ea::SetMusicEnabled(false);
         ea::SetMusicEnabled(true);
       },
       0, 0.5f, true, true},
      {"music on unchanged", [] { ea::SetMusicEnabled(true); }, 0, 1.0f, true, true},
      {"effects off", [] { ea::SetEffectsEnabled(false); }, 1, 0.0f, true, false},
      {"effects on unchanged", [] { ea::SetEffectsEnabled(true); }, 1, 1.0f, true, true},
      {"effects volume 30", [] { ea::SetEffectsVolume(30); }, 1, 0.3f, true, true},
      {"effects volume -5", [] { ea::SetEffectsVolume(-5); }, 1, 1.0f, true, true},
      {"effects volume 101", [] { ea::SetEffectsVolume(101); }, 1, 1.0f, true, true},
      {"interface off", [] { ea::SetInterfaceEnabled(false); }, 2, 0.0f, true, false},
      {"interface off then on",
       [] {
         ea::SetInterfaceEnabled(false);
         ea::SetInterfaceEnabled(true);
       },
       2, 0.5f, true, true},
      {"master off", [] { ea::SetMasterEnabled(false); }, -1, 0.0f, true, true},
      {"master volume 80", [] { ea::SetMasterVolume(80); }, -1, 0.8f, true, true},
      {"master volume 101", [] { ea::SetMasterVolume(101); }, -1, 1.0f, true, true},
      {"master off, volume 80, on",
       [] {
         ea::SetMasterEnabled(false);
         // The 80 set while off must be remembered, since switching on has to give 0.8 and not the
         // starting 50.
         ea::SetMasterVolume(80);
         ea::SetMasterEnabled(true);
       },
       -1, 0.8f, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs fresh state. The framework has already run SetUp once and will run TearDown
    // after the last row, so tearing down first keeps the pairs balanced.
    TearDown();
    SetUp();
    row.call();
    const float volume =
        row.category < 0 ? Aveloth::Kernel().GetAudio().GetMasterVolume() : Category(row.category);
    EXPECT_FLOAT_EQ(volume, row.volume);
    EXPECT_EQ(DxAudio().MusicActivated(), row.dxMusic);
    EXPECT_EQ(DxAudio().SoundActivated(), row.dxSound);
  }
}

TEST_F(EngineAudioTest, VolumeSettersReachDxAudioAndTheGettersReadTheKernel) {
  ea::SetMusicEnabled(false);
  ea::SetMusicVolume(70);
  EXPECT_FLOAT_EQ(Category(0), 0.7f);
  EXPECT_EQ(DxAudio().MusicVolume(), 70);
  EXPECT_EQ(ea::GetMusicVolume(), 70);

  ea::SetEffectsVolume(35);
  // This has to be checked before the interface volume is set, because that call overwrites the
  // same DirectX volume with 65.
  EXPECT_EQ(DxAudio().SoundVolume(), 35);
  EXPECT_EQ(ea::GetEffectsVolume(), 35);
  ea::SetInterfaceVolume(65);
  EXPECT_EQ(DxAudio().SoundVolume(), 65);  // one DirectX volume for both
  EXPECT_EQ(ea::GetInterfaceVolume(), 65);
  ea::SetEffectsEnabled(false);
  EXPECT_EQ(ea::GetEffectsVolume(), 0);  // read back from the kernel while off

  ea::SetMasterVolume(30);
  // The kernel is changed directly, so the engine's table still holds 30 until the refresh copies
  // the new value back. 0.125 is exact in binary, which makes 12.5 a true tie.
  Aveloth::Kernel().GetAudio().SetMasterVolume(0.125f);
  ea::RefreshMasterVolume();
  EXPECT_EQ(ea::State.Master.Volume, 12);  // 12.5 rounds half to even
}

TEST_F(EngineAudioTest, MusicOffPausesTheEngineTuneAndOnResumesIt) {
  ea::PlayMusic("12.mid", true);
  const int32_t handle = ea::State.MusicHandle;
  ASSERT_NE(handle, 0);
  EXPECT_EQ(mixer.musicLoops(), -1);
  ea::SetMusicEnabled(false);
  EXPECT_TRUE(mixer.PausedMusic());
  // The tune is paused under its own handle and not stopped, so switching music on can resume it.
  EXPECT_EQ(audio->Count("Pause " + std::to_string(handle)), 1);
  ea::SetMusicEnabled(true);
  EXPECT_FALSE(mixer.PausedMusic());
  EXPECT_NE(mixer.musicPlaying(), 0);
}

TEST_F(EngineAudioTest, PlayMusicRestartsATuneOnlyTheEngineHolds) {
  ea::PlayMusic("6.MID", false);
  // DxAudio has no claim on this tune, so the second request restarts it instead of joining it.
  ea::PlayMusic("6.MID", false);
  EXPECT_EQ(resources->loads,
            (std::vector<std::string>{"Resources://Music/6.MID", "Resources://Music/6.MID"}));
  // Stopped, then started again from the tune already decoded; "once" is one pass.
  std::vector<std::string> music;
  // Only loading, starting and halting matter here; other mixer calls, such as volume changes, are
  // left out of the comparison.
  for (const std::string& call : mixer.calls()) {
    if (call.find("Music #") != std::string::npos || call == "HaltMusic") music.push_back(call);
  }
  EXPECT_EQ(music, (std::vector<std::string>{"LoadMusic #1", "PlayMusic #1 1", "HaltMusic",
                                             "PlayMusic #1 1"}));
  EXPECT_NE(ea::State.MusicHandle, 0);
  // A tune that is not there leaves nothing playing and no handle.
  ea::PlayMusic("Missing.mid", true);
  // The failed request still ended 6.MID, which was playing until then.
  EXPECT_EQ(ea::State.MusicHandle, 0);
  EXPECT_EQ(mixer.musicPlaying(), 0);
}

TEST_F(EngineAudioTest, StopAllFadesTheRainLoopAndDropsTheEngineMusic) {
  const int32_t rain = ea::PlayEffect("rain.wav", {}, true);
  ASSERT_NE(rain, 0);
  EXPECT_EQ(mixer.channel(0).loops, -1);
  ea::PlayMusic("12.mid", true);
  ea::StopAll();
  EXPECT_EQ(audio->Count("StopAll 1"), 1);
  // The looping effect fades out on its channel, whereas the music has already stopped by the time
  // StopAll returns.
  EXPECT_TRUE(mixer.channel(0).fading);
  EXPECT_EQ(mixer.musicPlaying(), 0);
}

TEST_F(EngineAudioTest, AnEmitterWestOfTheListenerPlacesTheEffectBeforeItPlays) {
  Aveloth::SoundEmitter emitter = ea::CreateEmitter(47, 50);
  ea::SetListener(50, 50);
  EXPECT_EQ(audio->calls.back(), "Listener 50.00 0.00 50.00");
  // The kernel's own emitter: position (X, 0, Y), no velocity, the three parameters.
  void* raw = nullptr;
  // A successful QueryInterface adds a reference, which the Release below gives back. The cast is
  // valid only because this interface id identifies the kernel's own emitter class.
  ASSERT_EQ(emitter.Raw()->QueryInterface(&aveloth::IID_KernelSoundEmitter, &raw), S_OK);
  const auto* own = static_cast<aveloth::SoundEmitterObject*>(raw);
  EXPECT_EQ(own->position().x, 47.0f);
  EXPECT_EQ(own->position().y, 0.0f);
  EXPECT_EQ(own->position().z, 50.0f);
  EXPECT_EQ(own->velocity().x + own->velocity().y + own->velocity().z, 0.0f);
  EXPECT_EQ(own->nearDistance(), 2.0f);
  EXPECT_EQ(own->spread(), 0.785f);
  EXPECT_EQ(own->farDistance(), 12.25f);
  emitter.Raw()->Release();

  // The near distance is 2, so of the 3 tiles only 3 - 2 = 1 counts towards the falloff.
  ASSERT_NE(ea::PlayEffect("rain.wav", emitter, true), 0);
  // 3 tiles west: angle 270; gain 2 / (2 + 0.785 x 1) = 0.718, byte round(255 x 0.282) = 72.
  const int position = MixerIndex("Position 0 270 72");
  // The order check below means nothing unless the placement call was found, so this one has to
  // stop the test.
  ASSERT_GE(position, 0);
  EXPECT_LT(position, MixerIndex("Play 0 "));

  ea::MoveEmitter(emitter, 53, 50);
  Aveloth::Kernel().Poll();  // the service re-places moved emitters once per poll
  ASSERT_TRUE(mixer.channel(0).placement.has_value());
  EXPECT_EQ(mixer.channel(0).placement->angle, 90);

  // Passing true also stops the sound attached to the emitter, and the caller's variable is
  // cleared, which makes the repeated call harmless.
  ea::DeleteEmitter(emitter, true);
  EXPECT_TRUE(emitter.IsNothing());
  EXPECT_FALSE(mixer.channel(0).playing);
  ea::DeleteEmitter(emitter, true);  // Nothing: left alone
  EXPECT_EQ(audio->Count("ReleaseEmitter"), 1);
}

TEST_F(EngineAudioTest, TheOwningHandleReleasesItsEmitterAndTheSoundPlaysOn) {
  {
    ea::EmitterHandle handle(ea::CreateEmitter(47, 50));
    // Get lends the emitter for the call; the handle remains its owner.
    ASSERT_NE(ea::PlayEffect("rain.wav", handle.Get(), true), 0);
    ea::EmitterHandle moved = std::move(handle);
    EXPECT_TRUE(handle.IsNothing());
    EXPECT_EQ(audio->Count("ReleaseEmitter"), 0);  // moving is not releasing
    moved.Reset();
    EXPECT_TRUE(moved.IsNothing());
    EXPECT_EQ(audio->calls.back(), "ReleaseEmitter 0");
    EXPECT_TRUE(mixer.channel(0).playing);

    moved.Reset(ea::CreateEmitter(1, 1));
    ea::EmitterHandle other(ea::CreateEmitter(2, 2));
    // This is the second release: the first came from moved.Reset() above, and this one is for the
    // emitter at (2, 2). The one at (1, 1) changes owner without being released.
    other = std::move(moved);  // the one `other` held is released
    EXPECT_EQ(audio->Count("ReleaseEmitter 0"), 2);
  }
  // Leaving the scope released the last one.
  EXPECT_EQ(audio->Count("ReleaseEmitter 0"), 3);
  // The rain loop outlives its emitter, in contrast to DeleteEmitter with true, which silences the
  // channel.
  EXPECT_TRUE(mixer.channel(0).playing);
}

}  // namespace
