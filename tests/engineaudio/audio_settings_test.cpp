// "Configuration.toml" read into the audio settings record through the kernel's TOML document,
// the file the option writer leaves behind, and start-up applying the record in its order.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/mod_GameLoad.h"
#include "client/engine/AudioSettings.h"
#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "tests/engineaudio/EngineAudioHarness.h"

namespace {

using engineaudiotest::EngineAudioTest;
using modEngine_Properties::EngineSettings;
namespace ea = modEngine_Audio;

struct Expected {
  bool musicOn = true;
  int music = 100;
  bool effectOn = true;
  int effect = 100;
  bool interfaceOn = true;
  int interface = 100;
  bool fullscreen = false;
};

void ExpectSettings(const Expected& e) {
  EXPECT_EQ(EngineSettings.MusicEnabled, e.musicOn);
  EXPECT_EQ(EngineSettings.MusicVolume, e.music);
  EXPECT_EQ(EngineSettings.EffectEnabled, e.effectOn);
  EXPECT_EQ(EngineSettings.EffectVolume, e.effect);
  EXPECT_EQ(EngineSettings.InterfaceEnabled, e.interfaceOn);
  EXPECT_EQ(EngineSettings.InterfaceVolume, e.interface);
  EXPECT_EQ(EngineSettings.Fullscreen, e.fullscreen);
}

using AudioSettingsTest = EngineAudioTest;

TEST_F(AudioSettingsTest, TheFileAgainstTheRecord) {
  struct Row {
    const char* name;
    const char* file;  // null: no file
    const char* text;
    Expected expected;
  };
  const Row rows[] = {
      {"no file", nullptr, "", {}},
      {"no Audio table",
       "Configuration.toml",
       "[Graphics]\nFullscreen = true\n",
       {true, 100, true, 100, true, 100, true}},
      {"only the music volume, as the option writer leaves it",
       "Configuration.toml",
       "[Audio]\nMusicVolume=30\n",
       {true, 30, true, 100, true, 100, false}},
      {"the option writer's lines with CR LF, effects chosen silent",
       "Configuration.toml",
       "[Audio]\r\nEffectVolume=0\r\nMusicVolume=70\r\n",
       {true, 70, true, 0, true, 100, false}},
      {"a volume written as text", "Configuration.toml", "[Audio]\nMusicVolume = \"50\"\n", {}},
      {"a switch written as a number", "Configuration.toml", "[Audio]\nMusicEnabled = 0\n", {}},
      {"a volume beyond a Long", "Configuration.toml", "[Audio]\nMusicVolume = 99999999999\n", {}},
      {"malformed text", "Configuration.toml", "[Audio\nMusicVolume=30\n", {}},
      {"Audio is not a table", "Configuration.toml", "Audio = 5\n", {}},
      {"every key, the name in another letter case",
       "CONFIGURATION.TOML",
       "[Audio]\nMusicEnabled = false\nMusicVolume = 20\nEffectEnabled = false\n"
       "EffectVolume = 0\nInterfaceEnabled = false\nInterfaceVolume = 75\n"
       "[Graphics]\nFullscreen = true\n",
       {false, 20, false, 0, false, 75, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char* stale : {"Configuration.toml", "CONFIGURATION.TOML"}) {
      if (folder.Exists(stale)) unlink(folder.Abs(stale).c_str());
    }
    if (row.file != nullptr) folder.WriteFile(row.file, row.text);
    EngineSettings = AudioSettings{false, 1, false, 2, false, 3, true};  // not the defaults
    modEngine_Properties::LoadConfiguration();
    ExpectSettings(row.expected);
  }
}

TEST_F(AudioSettingsTest, TheFileIsReadFromTheClientFolderWhateverTheCurrentFolder) {
  folder.WriteFile("Configuration.toml", "[Audio]\nMusicVolume = 40\n");
  folder.MakeDir("elsewhere");
  folder.WriteFile("elsewhere/Configuration.toml", "[Audio]\nMusicVolume = 10\n");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.Abs("elsewhere").c_str()), 0);
  modEngine_Properties::LoadConfiguration();
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(EngineSettings.MusicVolume, 40);
}

TEST_F(AudioSettingsTest, AFreshInstallSavesFullVolumeAndAChosenVolumeReadsBack) {
  // No option files at all: the option writer saves what it read, and no volume becomes 0.
  mod_GameLoad::LoadClientConfig();
  mod_GameLoad::SaveClientConfig();
  modEngine_Properties::LoadConfiguration();
  EXPECT_EQ(EngineSettings.MusicVolume, 100);
  EXPECT_EQ(EngineSettings.EffectVolume, 100);

  // The player chose these: they read back as set, silence included.
  ClientOptions.MusicVolume = 70;
  ClientOptions.EffectVolume = 0;
  mod_GameLoad::SaveClientConfig();
  modEngine_Properties::LoadConfiguration();
  EXPECT_EQ(EngineSettings.MusicVolume, 70);
  EXPECT_EQ(EngineSettings.EffectVolume, 0);
  EXPECT_TRUE(EngineSettings.MusicEnabled);

  // Through the TOML document and back: the text it writes reads the same, and a key it
  // changes is the only change.
  const Aveloth::TomlSettingsDoc document = Aveloth::Kernel().CreateTomlSettingsDoc();
  ASSERT_TRUE(document.Parse(folder.ReadFile("Configuration.toml")));
  document.Table("Audio", true).SetInt("InterfaceVolume", 55);
  document.Table("Audio", true).SetBool("MusicEnabled", false);
  folder.WriteFile("Configuration.toml", document.ToText());
  modEngine_Properties::LoadConfiguration();
  ExpectSettings({false, 70, true, 0, true, 55, false});
}

// Something of each kind playing, as when the settings are applied again.
class AppliedSettingsTest : public EngineAudioTest {
 protected:
  void StartSounds() {
    ASSERT_TRUE(DxAudio().PlayMIDI("6.mid", -1));
    ea::PlayMusic("6.MID", true);  // the same tune: joined
    ASSERT_NE(ea::State.MusicHandle, 0);
    ASSERT_NE(ea::PlayEffect("rain.wav", {}, true), 0);      // channel 0
    ASSERT_EQ(DxAudio().PlayWave("click.wav", 0, 0, 2), 1);  // channel 1
    audio->calls.clear();
  }
};

TEST_F(AppliedSettingsTest, MusicAndEffectsOffSilenceWhatPlaysAndStartNothingNew) {
  StartSounds();
  folder.WriteFile("Configuration.toml", "[Audio]\nMusicEnabled = false\nEffectEnabled = false\n");
  modEngine_Properties::LoadConfiguration();
  modEngine_Properties::ApplyAudioSettings();

  const std::string handle = std::to_string(ea::State.MusicHandle);
  // Start-up's order: music volume, (DxAudio's music off), effects volume, effects off, music
  // off, effects off again (unchanged), interface volume, interface on (unchanged).
  EXPECT_EQ(audio->calls,
            (std::vector<std::string>{"Category 0 1.00", "Category 1 1.00", "Category 1 0.00",
                                      "Category 0 0.00", "Pause " + handle, "Category 2 1.00"}));
  EXPECT_TRUE(mixer.PausedMusic());
  EXPECT_EQ(mixer.musicVolume(), 0);
  EXPECT_FALSE(DxAudio().PlayingMusic());  // DxAudio let go of the tune
  EXPECT_EQ(mixer.channel(0).volume, 0);   // the rain loop is silent
  EXPECT_FALSE(mixer.channel(1).playing);  // the wave buffer stopped

  mixer.ClearCalls();
  resources->loads.clear();
  EXPECT_EQ(ea::PlayEffect("Click.wav", {}, false), 0);
  EXPECT_EQ(DxAudio().PlayWave("click.wav", 0, 0, 0), 0);
  EXPECT_FALSE(DxAudio().PlayMIDI("Town.mid", -1));
  ea::PlayMusic("12.mid", true);
  EXPECT_TRUE(resources->loads.empty());
  EXPECT_EQ(MixerCount("Play"), 0);
  EXPECT_EQ(MixerCount("LoadMusic"), 0);
  EXPECT_EQ(DxAudio().CurrentMusic, "Town.mid");  // remembered for when music comes back on
}

TEST_F(AppliedSettingsTest, VolumesAndTheInterfaceSwitchAreAppliedInOrder) {
  folder.WriteFile("Configuration.toml",
                   "[Audio]\nMusicVolume = 30\nEffectVolume = 60\nInterfaceEnabled = false\n"
                   "InterfaceVolume = 80\n");
  modEngine_Properties::LoadConfiguration();
  audio->calls.clear();
  modEngine_Properties::ApplyAudioSettings();
  EXPECT_EQ(audio->calls, (std::vector<std::string>{"Category 0 0.30", "Category 1 0.60",
                                                    "Category 2 0.80", "Category 2 0.00"}));
  EXPECT_EQ(mixer.musicVolume(), 38);  // round(128 x 0.3)
  EXPECT_EQ(DxAudio().MusicVolume(), 30);
  EXPECT_EQ(DxAudio().SoundVolume(), 80);  // the interface volume came last
  EXPECT_TRUE(DxAudio().MusicActivated());
  // The interface switch drives DxAudio's one sound switch too.
  EXPECT_FALSE(DxAudio().SoundActivated());

  modEngine_Properties::ApplyMusicSwitchToDxAudio();
  modEngine_Properties::ApplySoundEffectsSwitchToDxAudio();
  EXPECT_TRUE(DxAudio().MusicActivated());
  EXPECT_TRUE(DxAudio().SoundEffectsActivated());
}

}  // namespace
