// Music through SDL_mixer itself into the disk driver's output file: a MIDI tune from
// "Resources/Midi" (DxAudio) and one from "Resources/Music" (the engine) are each heard, and the
// other path asking for the same tune joins it instead of starting it again. Each test opens
// the real mixer once; without the General-MIDI sound font these fail, they do not skip.
#include <poll.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/modNetwork.h"
#include "platform/audio/Mixer.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/client/AvelothClient.h"
#include "platform/paths/Paths.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

namespace ea = modEngine_Audio;

// Waits for the device thread (real time, bounded): false after 10 s.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    poll(nullptr, 0, 5);
  }
  return true;
}

// Start-up's audio over the disk driver: the kernel opens the mixer, DxAudio joins it.
class DiskMusicTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::MakeSoundFolders(folder);
    folder.WriteFile("resources/Midi/Town.MID", testsupport::OneNoteMidi(60, 110, 96));
    folder.WriteFile("resources/music/12.mid", testsupport::OneNoteMidi(67, 110, 96));
    folder.WriteFile("resources/Midi/12.mid", testsupport::OneNoteMidi(67, 110, 96));
    noOverride_.emplace(audio::kSoundFontVariable, std::nullopt);
    disk_.emplace(folder.Abs("output.raw"));

    IAvelothKernel* core = aveloth::CreateKernel();
    ASSERT_NE(core, nullptr);
    Aveloth::AvelothKernel::UseInstanceForTests(core);
    core->Release();
    Aveloth::KernelConfig config;
    config.Title = "Morvane";
    Aveloth::Kernel().Initialize(0, config);
    modNetwork::State.EngineAudio = Aveloth::Kernel().GetAudio();
    modNetwork::State.EngineResources = Aveloth::Kernel().GetResources();
    modNetwork::State.EngineResources.Mount("Resources", "Resources");
    ea::Initialize();
    ea::SetMusicVolume(100);
    ASSERT_TRUE(DxAudio().Initialize(1, 0, App::Path() + "\\Resources\\Wav\\",
                                     App::Path() + "\\Resources\\Midi\\"));
    ASSERT_EQ(audio::OpenCount(), 2);  // one device, opened once and shared
    ASSERT_TRUE(DxAudio().DirectMusicReady)
        << "no General-MIDI sound font: install timgm6mb-soundfont";
  }

  // Everything closed, so the driver has written the whole output.
  testsupport::StereoEnergy CloseAndMeasure() {
    ReleaseDxAudio();
    ea::State.Reset();
    modNetwork::State = modNetwork::NetworkState{};
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
    EXPECT_FALSE(audio::IsOpen());
    return testsupport::EnergyOfStereoS16(folder.ReadFile("output.raw"));
  }

  void TearDown() override {
    ReleaseDxAudio();
    ea::State.Reset();
    modNetwork::State = modNetwork::NetworkState{};
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
    disk_.reset();
    noOverride_.reset();
  }

  testsupport::TempClientFolder folder;

 private:
  std::optional<testsupport::ScopedEnv> noOverride_;
  std::optional<testsupport::ScopedDiskAudio> disk_;
};

TEST_F(DiskMusicTest, ATuneFromTheMidiFolderIsHeardAndNotStartedTwice) {
  ASSERT_TRUE(DxAudio().PlayMIDI("town.mid", 0));
  EXPECT_FALSE(DxAudio().PlayMIDI("town.mid", 0));
  // The engine asking for the same name joins the tune: a restart would take DxAudio's claim.
  folder.WriteFile("resources/music/Town.mid", testsupport::OneNoteMidi(60, 110, 96));
  ea::PlayMusic("TOWN.MID", false);
  EXPECT_NE(ea::State.MusicHandle, 0);
  EXPECT_TRUE(DxAudio().PlayingMusic());
  EXPECT_TRUE(WaitFor([] { return !audio::CurrentMixer().PlayingMusic(); }));

  const testsupport::StereoEnergy energy = CloseAndMeasure();
  // Half a second of a note at velocity 110: far above rounding noise on either side.
  EXPECT_GT(energy.left, 1e9);
  EXPECT_GT(energy.right, 1e9);
}

TEST_F(DiskMusicTest, ATuneFromTheMusicFolderIsHeardAndJoinedByDxAudio) {
  ea::PlayMusic("12.mid", false);
  const int32_t handle = ea::State.MusicHandle;
  ASSERT_NE(handle, 0);
  EXPECT_TRUE(DxAudio().PlayMIDI("12.MID", 0));
  // The engine's handle still names the stream: it was joined, not started again.
  modNetwork::State.EngineAudio.Pause(handle);
  EXPECT_TRUE(audio::CurrentMixer().PausedMusic());
  modNetwork::State.EngineAudio.Resume(handle);
  EXPECT_FALSE(audio::CurrentMixer().PausedMusic());
  EXPECT_TRUE(WaitFor([] { return !audio::CurrentMixer().PlayingMusic(); }));

  const testsupport::StereoEnergy energy = CloseAndMeasure();
  EXPECT_GT(energy.left, 1e9);
  EXPECT_GT(energy.right, 1e9);
}

}  // namespace
