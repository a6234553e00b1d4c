// Finding the sound font: the environment's override, the setting, the package's usual paths.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/audio/Mixer.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

TEST(AudioSoundFont, TheOverrideWinsThenTheSettingThenThePackagePaths) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("mine.sf2", "sfbk");
  folder.WriteFile("empty.sf2", "");
  folder.MakeDir("folder.sf2");
  {
    testsupport::ScopedEnv forced(audio::kSoundFontVariable, folder.Abs("mine.sf2"));
    EXPECT_EQ(audio::FindSoundFont(folder.Abs("empty.sf2")), folder.Abs("mine.sf2"));
  }
  for (const char* unusable : {"missing.sf2", "empty.sf2", "folder.sf2"}) {
    // An override naming no usable font means no MIDI, even with the package installed.
    testsupport::ScopedEnv forced(audio::kSoundFontVariable, folder.Abs(unusable));
    EXPECT_EQ(audio::FindSoundFont(folder.Abs("mine.sf2")), "") << unusable;
  }
  testsupport::ScopedEnv none(audio::kSoundFontVariable, std::nullopt);
  EXPECT_EQ(audio::FindSoundFont(folder.Abs("mine.sf2")), folder.Abs("mine.sf2"));
  // The package timgm6mb-soundfont must be installed (scripts/setup installs it): its font is
  // the first default.
  EXPECT_EQ(audio::FindSoundFont(folder.Abs("missing.sf2")), "/usr/share/sounds/sf2/TimGM6mb.sf2");
  EXPECT_EQ(audio::FindSoundFont(""), "/usr/share/sounds/sf2/TimGM6mb.sf2");
}

}  // namespace
