// The kernel's audio service on the recording mixer: handles and their generations, channels,
// emitters and the listener, categories and volumes, music through the music owner; the loaded
// kernel library sharing this program's mixer; and SDL's disk driver, where a sound to the west
// is heard on the left.
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/FakeMixer.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MusicOwner.h"
#include "platform/kernel/Audio.h"
#include "platform/registration/Registration.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/support/StoreFixture.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

using aveloth::Ref;
using Calls = std::vector<std::string>;

// Every kernel made in this program plays into a recording mixer unless a test installs its
// own: no kernel test reaches a sound device.
audio::FakeMixer g_programMixer;
audio::ScopedMixer g_programScope(g_programMixer);

template <class T>
Ref<T> Adopt(T* p) {
  return Ref<T>::Adopt(p);
}

// A kernel with its audio and resource services, "Resources" mounted on a client folder that
// holds a wave, a MIDI file and a file that is no sound.
class KernelAudioTest : public testing::Test {
 protected:
  KernelAudioTest() {
    testsupport::MakeSoundFolders(folder);
    folder.WriteFile("resources/WAV/Click.WAV", testsupport::PcmWav(100));
    folder.WriteFile("resources/WAV/Step.wav", testsupport::PcmWav(150, 660));
    folder.WriteFile("resources/WAV/Notes.txt", "plain text");
    folder.WriteFile("resources/Midi/Town.mid", testsupport::OneNoteMidi());
    folder.WriteFile("resources/music/Battle.mid", testsupport::OneNoteMidi(64));
  }

  // Makes the kernel: after the test has set up the fake's device.
  void Start() {
    kernel.emplace();
    IAudioService* a = nullptr;
    ASSERT_EQ(kernel->kernel()->GetAudio(&a), S_OK);
    audioService = Adopt(a);
    IResourceService* r = nullptr;
    ASSERT_EQ(kernel->kernel()->GetResources(&r), S_OK);
    resources = Adopt(r);
    ASSERT_EQ(resources->Mount("Resources", 9, "Resources", 9), S_OK);
  }
  void SetUp() override { Start(); }

  Ref<IResourceItem> Item(const std::string& address) {
    IResourceItem* item = nullptr;
    EXPECT_EQ(resources->Load(address.data(), static_cast<uint32_t>(address.size()),
                              kAvResourceTypeSound, 0, &item),
              S_OK);
    return Adopt(item);
  }

  Ref<ISoundEmitter> Emitter(float x, float y) {
    ISoundEmitter* e = nullptr;
    EXPECT_EQ(kernel->kernel()->CreateSoundEmitter(&e), S_OK);
    // The client's parameters, in its order.
    e->SetNearDistance(2.0f);
    e->SetSpread(0.785f);
    e->SetFarDistance(12.25f);
    e->SetPosition(x, 0, y);
    return Adopt(e);
  }

  int32_t Play(int32_t category, const std::string& address, ISoundEmitter* emitter = nullptr,
               bool loop = false) {
    int32_t handle = -1;
    EXPECT_EQ(audioService->Play(category, Item(address).get(), emitter, loop, &handle), S_OK);
    return handle;
  }

  void Poll() { EXPECT_EQ(kernel->kernel()->Poll(), S_OK); }

  audio::FakeMixer fake;
  audio::ScopedMixer scope{fake};
  testsupport::TempClientFolder folder;
  std::optional<kerneltest::KernelUnderTest> kernel;
  Ref<IAudioService> audioService;
  Ref<IResourceService> resources;
};

TEST_F(KernelAudioTest, PlacesAnEmitterSoundBeforeItPlaysAndScalesByItsCategory) {
  ASSERT_EQ(audioService->SetListener(10, 0, 10), S_OK);
  Ref<ISoundEmitter> west = Emitter(7, 10);
  ASSERT_EQ(audioService->SetCategoryVolume(kAvAudioInterface, 0.5f), S_OK);
  fake.ClearCalls();

  const int32_t placed = Play(kAvAudioEffects, "Resources://Wav/Click.wav", west.get());
  const int32_t plain = Play(kAvAudioEffects, "Resources://Wav/Click.wav");
  const int32_t looped = Play(kAvAudioInterface, "Resources://Wav/Step.wav", nullptr, true);
  EXPECT_GT(placed, 0);
  EXPECT_GT(plain, 0);
  EXPECT_GT(looped, 0);
  EXPECT_NE(placed, plain);
  // The chunk is decoded once, at its first play, and kept on the item.
  EXPECT_EQ(fake.calls(),
            (Calls{"LoadChunk #1", "Volume 0 128", "Position 0 270 72", "Play 0 #1 0",
                   "Volume 1 128", "Play 1 #1 0", "LoadChunk #2", "Volume 2 64", "Play 2 #2 -1"}));
}

TEST_F(KernelAudioTest, AStaleHandleLeavesTheNewSoundOnItsChannelAlone) {
  const int32_t a = Play(kAvAudioEffects, "Resources://Wav/Click.wav");
  fake.FinishChannel(0);
  const int32_t b = Play(kAvAudioEffects, "Resources://Wav/Step.wav");
  ASSERT_EQ(fake.channel(0).chunk, 2);  // b took a's channel
  ASSERT_NE(a, b);
  fake.ClearCalls();
  for (int32_t code : {0, 1}) EXPECT_EQ(audioService->Stop(a, code), S_OK);
  EXPECT_EQ(audioService->Pause(a), S_OK);
  EXPECT_EQ(audioService->Resume(a), S_OK);
  // Handles nobody gave out are ignored the same way.
  for (int32_t h : {0, -1, b + 1, b ^ (1 << 6), 0x7FFFFFFF}) {
    EXPECT_EQ(audioService->Stop(h, 0), S_OK);
  }
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_TRUE(fake.channel(0).playing);

  EXPECT_EQ(audioService->Stop(b, 0), S_OK);
  EXPECT_EQ(audioService->Stop(b, 0), S_OK);  // already stopped: nothing more
  EXPECT_EQ(fake.calls(), (Calls{"Halt 0"}));
}

TEST_F(KernelAudioTest, PauseResumeAndAFadingStop) {
  const int32_t h = Play(kAvAudioEffects, "Resources://Wav/Click.wav");
  fake.ClearCalls();
  EXPECT_EQ(audioService->Resume(h), S_OK);  // play, then resume: plays once, no call
  EXPECT_EQ(audioService->Pause(h), S_OK);
  EXPECT_EQ(audioService->Resume(h), S_OK);
  EXPECT_EQ(audioService->Stop(h, 1), S_OK);
  EXPECT_EQ(fake.calls(), (Calls{"Pause 0", "Resume 0", "FadeOut 0 200"}));
  // The fade ends; from then on the handle names nothing.
  fake.FinishChannel(0);
  Poll();
  fake.ClearCalls();
  EXPECT_EQ(audioService->Pause(h), S_OK);
  EXPECT_TRUE(fake.calls().empty());
}

TEST_F(KernelAudioTest, WithEveryChannelBusyTheHandleIsZero) {
  for (int i = 0; i < audio::kChannels; ++i) {
    ASSERT_GT(Play(kAvAudioEffects, "Resources://Wav/Click.wav"), 0) << i;
  }
  EXPECT_EQ(Play(kAvAudioEffects, "Resources://Wav/Click.wav"), 0);
}

TEST_F(KernelAudioTest, ReleasingAnEmitterStopsOrUnbindsItsSounds) {
  struct Case {
    int32_t code;
    bool playsOn;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.code);
    Ref<ISoundEmitter> emitter = Emitter(3, 0);
    Ref<ISoundEmitter> other = Emitter(-3, 0);
    const int32_t bound = Play(kAvAudioEffects, "Resources://Wav/Click.wav", emitter.get());
    const int32_t elsewhere = Play(kAvAudioEffects, "Resources://Wav/Click.wav", other.get());
    const int ch = (bound & 63) - 1;
    const int otherCh = (elsewhere & 63) - 1;
    ASSERT_EQ(fake.channel(ch).placement, (audio::Placement{90, 72}));
    fake.ClearCalls();

    EXPECT_EQ(audioService->ReleaseEmitter(emitter.get(), c.code), S_OK);
    EXPECT_EQ(fake.channel(ch).playing, c.playsOn);
    EXPECT_EQ(fake.calls(), c.playsOn ? Calls{} : Calls{"Halt " + std::to_string(ch)});
    // Moving the listener re-places only the sounds still bound to an emitter.
    fake.ClearCalls();
    ASSERT_EQ(audioService->SetListener(0, 0, 3), S_OK);
    Poll();
    // (-3, 0) seen from (0, 3): atan2(-3, 3) = -45 -> 315; d = 4.24 -> byte 119.
    EXPECT_EQ(fake.calls(), (Calls{"Position " + std::to_string(otherCh) + " 315 119"}));
    if (c.playsOn) {
      EXPECT_EQ(fake.channel(ch).placement, (audio::Placement{90, 72}));
    }
    ASSERT_EQ(audioService->StopAll(0), S_OK);
    ASSERT_EQ(audioService->SetListener(0, 0, 0), S_OK);
  }
  EXPECT_EQ(audioService->ReleaseEmitter(nullptr, 1), E_POINTER);
}

TEST_F(KernelAudioTest, PlacesAgainOnlyWhenTheListenerOrTheEmitterMoved) {
  Ref<ISoundEmitter> emitter = Emitter(0, -5);  // north, 5 tiles
  Play(kAvAudioEffects, "Resources://Wav/Click.wav", emitter.get());
  ASSERT_EQ(fake.channel(0).placement, (audio::Placement{0, 138}));
  fake.ClearCalls();
  Poll();
  ASSERT_EQ(audioService->SetListener(0, 0, 0), S_OK);  // where it was
  Poll();
  EXPECT_TRUE(fake.calls().empty());
  emitter->SetPosition(0, 0, -3);
  Poll();
  EXPECT_EQ(fake.calls(), (Calls{"Position 0 0 72"}));
  ASSERT_EQ(audioService->SetListener(0, 0, -3), S_OK);  // onto the emitter: no effect
  Poll();
  EXPECT_EQ(fake.calls(), (Calls{"Position 0 0 72", "Position 0 0 0"}));
  EXPECT_FALSE(fake.channel(0).placement.has_value());
}

TEST_F(KernelAudioTest, VolumesAreClampedAndReachThePlayingChannelsOfTheirCategory) {
  Play(kAvAudioEffects, "Resources://Wav/Click.wav");
  Play(kAvAudioInterface, "Resources://Wav/Click.wav");
  Play(kAvAudioMusic, "Resources://Midi/Town.mid");
  fake.ClearCalls();
  EXPECT_EQ(audioService->SetCategoryVolume(kAvAudioEffects, 0.25f), S_OK);
  EXPECT_EQ(audioService->SetMasterVolume(0.5f), S_OK);
  EXPECT_EQ(audioService->SetCategoryVolume(kAvAudioMusic, 0.75f), S_OK);
  EXPECT_EQ(audioService->SetCategoryVolume(kAvAudioInterface, 3.0f), S_OK);
  EXPECT_EQ(audioService->SetCategoryVolume(kAvAudioEffects, std::nanf("")), E_INVALIDARG);
  EXPECT_EQ(audioService->SetMasterVolume(-1.0f), S_OK);
  // 128 x 0.25; master 64 with music 128 x 1 x 0.5; music 128 x 0.75 x 0.5 = 48;
  // interface clamped to 1; master 0 silences the stream too.
  EXPECT_EQ(fake.calls(),
            (Calls{"Volume 0 32", "MasterVolume 64", "MusicVolume 64", "MusicVolume 48",
                   "Volume 1 128", "MasterVolume 0", "MusicVolume 0"}));
  float v = -1;
  EXPECT_EQ(audioService->GetCategoryVolume(kAvAudioEffects, &v), S_OK);
  EXPECT_EQ(v, 0.25f);
  EXPECT_EQ(audioService->GetMasterVolume(&v), S_OK);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(audioService->SetCategoryVolume(3, 0.5f), E_INVALIDARG);
  int32_t handle = -1;
  EXPECT_EQ(audioService->Play(-1, nullptr, nullptr, false, &handle), E_INVALIDARG);
  EXPECT_EQ(handle, 0);
}

TEST_F(KernelAudioTest, MusicGoesThroughTheOwnerAndStopAllKeepsAnotherPathsTrack) {
  fake.ClearCalls();
  const int32_t town = Play(kAvAudioMusic, "Resources://Midi/Town.mid", nullptr, true);
  ASSERT_GT(town, 0);
  EXPECT_EQ(Play(kAvAudioMusic, "Resources://Music/../Midi/Town.mid"), 0);  // refused address
  EXPECT_EQ(Play(kAvAudioMusic, "Resources://Midi/TOWN.MID"), town);        // joined
  EXPECT_EQ(audioService->Pause(town), S_OK);
  EXPECT_EQ(audioService->Resume(town), S_OK);
  EXPECT_EQ(audioService->Stop(town, 1), S_OK);  // at once, never a fade
  EXPECT_EQ(fake.calls(),
            (Calls{"LoadMusic #1", "PlayMusic #1 -1", "PauseMusic", "ResumeMusic", "HaltMusic"}));

  // The other path joins the engine's track; the engine's StopAll leaves it playing.
  const int32_t battle = Play(kAvAudioMusic, "Resources://Music/Battle.mid");
  ASSERT_GT(battle, 0);
  EXPECT_NE(battle, town);
  EXPECT_EQ(fake.musicLoops(), 1);
  ASSERT_NE(audio::TheMusicOwner().Play(audio::MusicPath::DxAudio, "battle.mid", "", 1), 0u);
  fake.ClearCalls();
  EXPECT_EQ(audioService->StopAll(0), S_OK);
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_EQ(fake.musicPlaying(), 2);
  // And the engine's stale handle does nothing to it.
  EXPECT_EQ(audioService->Pause(battle), S_OK);
  EXPECT_TRUE(fake.calls().empty());
  audio::TheMusicOwner().Stop(audio::MusicPath::DxAudio);
  EXPECT_EQ(fake.calls(), (Calls{"HaltMusic"}));
}

TEST_F(KernelAudioTest, WhatIsNoPlayableSoundGivesHandleZero) {
  EXPECT_EQ(Play(kAvAudioEffects, "Resources://Wav/Missing.wav"), 0);
  EXPECT_EQ(Play(kAvAudioEffects, "Resources://Wav/Notes.txt"), 0);  // state 3
  EXPECT_EQ(Play(kAvAudioEffects, "Resources://Midi/Town.mid"), 0);  // no wave
  EXPECT_EQ(Play(kAvAudioEffects, "Resources://Midi/Town.mid"), 0);  // not decoded again
  EXPECT_EQ(Play(kAvAudioMusic, "Resources://Wav/Notes.txt"), 0);
  EXPECT_EQ(fake.calls(), (Calls{"OpenDevice", "MusicVolume 128", "MasterVolume 128",
                                 "MusicVolume 128", "LoadChunk failed"}));
  int32_t handle = -1;
  EXPECT_EQ(audioService->Play(kAvAudioEffects, nullptr, nullptr, false, &handle), S_OK);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(audioService->Play(kAvAudioEffects, nullptr, nullptr, false, nullptr), E_POINTER);
}

TEST_F(KernelAudioTest, ForeignItemsAndEmittersAreRefused) {
  struct Foreign final : IResourceItem, ISoundEmitter {
    int32_t QueryInterface(const AvGuid*, void** out) noexcept override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    uint32_t AddRef() noexcept override { return 1; }
    uint32_t Release() noexcept override { return 1; }
    int32_t GetState(int32_t* state) noexcept override {
      *state = kAvResourceLoaded;
      return S_OK;
    }
    int32_t SetPosition(float, float, float) noexcept override { return S_OK; }
    int32_t SetVelocity(float, float, float) noexcept override { return S_OK; }
    int32_t SetNearDistance(float) noexcept override { return S_OK; }
    int32_t SetSpread(float) noexcept override { return S_OK; }
    int32_t SetFarDistance(float) noexcept override { return S_OK; }
  } foreign;
  int32_t handle = -1;
  EXPECT_EQ(audioService->Play(kAvAudioEffects, &foreign, nullptr, false, &handle), E_INVALIDARG);
  EXPECT_EQ(handle, 0);
  Ref<IResourceItem> click = Item("Resources://Wav/Click.wav");
  EXPECT_EQ(audioService->Play(kAvAudioEffects, click.get(), &foreign, false, &handle),
            E_INVALIDARG);
  EXPECT_EQ(audioService->ReleaseEmitter(&foreign, 1), E_INVALIDARG);
}

TEST_F(KernelAudioTest, ShutdownStopsItsSoundsAndClosesTheMixer) {
  Play(kAvAudioEffects, "Resources://Wav/Click.wav");
  Play(kAvAudioMusic, "Resources://Midi/Town.mid");
  Ref<IResourceItem> click = Item("Resources://Wav/Click.wav");
  fake.ClearCalls();
  resources.Reset();  // it holds the kernel
  kernel.reset();     // the kernel goes; the client still holds the audio service
  EXPECT_EQ(fake.calls(), (Calls{"Halt 0", "HaltMusic", "CloseDevice"}));
  EXPECT_EQ(audio::OpenCount(), 0);
  int32_t handle = -1;
  EXPECT_EQ(audioService->Play(kAvAudioEffects, click.get(), nullptr, false, &handle), S_OK);
  EXPECT_EQ(handle, 0);
}

class KernelAudioWithoutDevice : public KernelAudioTest {
 protected:
  void SetUp() override {
    fake.deviceAvailable = false;
    Start();
  }
};

TEST_F(KernelAudioWithoutDevice, PlaysNothingAndNothingFails) {
  Ref<ISoundEmitter> emitter = Emitter(1, 0);
  EXPECT_EQ(Play(kAvAudioEffects, "Resources://Wav/Click.wav", emitter.get()), 0);
  EXPECT_EQ(Play(kAvAudioMusic, "Resources://Midi/Town.mid"), 0);
  EXPECT_EQ(audioService->SetMasterVolume(0.5f), S_OK);
  EXPECT_EQ(audioService->StopAll(1), S_OK);
  Poll();
  EXPECT_EQ(fake.calls(), (Calls{"OpenDevice failed"}));
}

// ---- The loaded kernel library.

TEST(KernelAudioModule, TheLoadedLibraryPlaysThroughThisProgramsOneMixerAndMusicOwner) {
  audio::FakeMixer fake;
  audio::ScopedMixer scope(fake);
  regtest::TempStore store;
  testsupport::MakeSoundFolders(store.folder());
  store.folder().WriteFile("resources/Midi/Town.mid", testsupport::OneNoteMidi());
  const reg::HelperRun registered =
      reg::RunRegistrationHelper(REGSVR_HELPER_PATH, {"register", AVELOTH_MODULE_PATH}, 20'000);
  ASSERT_EQ(registered.exitCode, reg::kHelperOk) << registered.stderrText;
  void* out = nullptr;
  ASSERT_EQ(reg::CreateRegisteredInstance(CLSID_AvelothKernel, IID_IAvelothKernel, &out).status,
            S_OK);
  Ref<IAvelothKernel> kernel = Adopt(static_cast<IAvelothKernel*>(out));
  AvKernelConfig config{sizeof(AvKernelConfig), 0, "Morvane", 544, 416, 0, ""};
  ASSERT_EQ(kernel->Initialize(0, &config), S_OK);
  {
    IAudioService* rawAudio = nullptr;
    IResourceService* rawResources = nullptr;
    ASSERT_EQ(kernel->GetAudio(&rawAudio), S_OK);
    ASSERT_EQ(kernel->GetResources(&rawResources), S_OK);
    Ref<IAudioService> service = Adopt(rawAudio);
    Ref<IResourceService> resources = Adopt(rawResources);
    ASSERT_EQ(resources->Mount("Resources", 9, "Resources", 9), S_OK);
    IResourceItem* rawItem = nullptr;
    ASSERT_EQ(resources->Load("Resources://Midi/Town.mid", 25, kAvResourceTypeSound, 0, &rawItem),
              S_OK);
    Ref<IResourceItem> town = Adopt(rawItem);
    int32_t handle = 0;
    ASSERT_EQ(service->Play(kAvAudioMusic, town.get(), nullptr, false, &handle), S_OK);
    EXPECT_GT(handle, 0);
  }
  // The library opened the mixer installed here, and its track is the one this program's owner
  // knows: the other path joins it instead of starting the stream a second time.
  EXPECT_EQ(audio::OpenCount(), 1);
  EXPECT_EQ(audio::TheMusicOwner().CurrentName(), "Town.mid");
  EXPECT_NE(audio::TheMusicOwner().Play(audio::MusicPath::DxAudio, "TOWN.MID", "", 1), 0u);
  EXPECT_EQ(fake.calls(), (Calls{"OpenDevice", "MusicVolume 128", "MasterVolume 128",
                                 "MusicVolume 128", "LoadMusic #1", "PlayMusic #1 1"}));
  kernel.Reset();
  EXPECT_EQ(audio::OpenCount(), 0);
  EXPECT_EQ(
      reg::RunRegistrationHelper(REGSVR_HELPER_PATH, {"unregister", AVELOTH_MODULE_PATH}, 20'000)
          .exitCode,
      reg::kHelperOk);
}

// ---- SDL's disk driver.

// Waits for the device thread (real time, bounded): false after 10 s.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    poll(nullptr, 0, 5);
  }
  return true;
}

// A 440 Hz tone played once by a kernel on SDL_mixer into the disk driver, from an emitter
// 3 tiles west of the listener; the energy of each side of the output.
testsupport::StereoEnergy ToneFromTheWest(float master, float effects) {
  testsupport::TempClientFolder folder;
  testsupport::MakeSoundFolders(folder);
  folder.WriteFile("resources/WAV/Tone.wav", testsupport::PcmWav(300, 440.0, 44100, 0.5));
  audio::ScopedMixer sdl(audio::SystemMixer());
  testsupport::ScopedDiskAudio disk(folder.Abs("output.raw"));
  {
    kerneltest::KernelUnderTest k;
    EXPECT_TRUE(audio::IsOpen());
    IAudioService* rawAudio = nullptr;
    IResourceService* rawResources = nullptr;
    EXPECT_EQ(k.kernel()->GetAudio(&rawAudio), S_OK);
    EXPECT_EQ(k.kernel()->GetResources(&rawResources), S_OK);
    Ref<IAudioService> service = Adopt(rawAudio);
    Ref<IResourceService> resources = Adopt(rawResources);
    EXPECT_EQ(resources->Mount("Resources", 9, "Resources", 9), S_OK);
    IResourceItem* rawItem = nullptr;
    EXPECT_EQ(resources->Load("Resources://Wav/Tone.wav", 24, kAvResourceTypeSound, 0, &rawItem),
              S_OK);
    Ref<IResourceItem> tone = Adopt(rawItem);
    ISoundEmitter* rawEmitter = nullptr;
    EXPECT_EQ(k.kernel()->CreateSoundEmitter(&rawEmitter), S_OK);
    Ref<ISoundEmitter> emitter = Adopt(rawEmitter);
    emitter->SetPosition(7, 0, 10);
    EXPECT_EQ(service->SetListener(10, 0, 10), S_OK);
    EXPECT_EQ(service->SetMasterVolume(master), S_OK);
    EXPECT_EQ(service->SetCategoryVolume(kAvAudioEffects, effects), S_OK);

    int32_t handle = 0;
    EXPECT_EQ(service->Play(kAvAudioEffects, tone.get(), emitter.get(), false, &handle), S_OK);
    EXPECT_GT(handle, 0);
    const int channel = (handle & 63) - 1;
    EXPECT_TRUE(WaitFor([&] { return !audio::CurrentMixer().Playing(channel); }));
  }  // the kernel goes, the mixer closes, the file is complete
  EXPECT_FALSE(audio::IsOpen());
  return testsupport::EnergyOfStereoS16(folder.ReadFile("output.raw"));
}

TEST(KernelAudioDisk, AToneFromTheWestIsHeardOnTheLeftAndScaledByTheVolumes) {
  const testsupport::StereoEnergy full = ToneFromTheWest(1.0f, 1.0f);
  // 13230 samples of a sine of amplitude 16384 x (255 - 72) / 255: 13230 x 11757^2 / 2 = 9.1e11.
  EXPECT_NEAR(full.left, 9.1e11, 0.5e11);
  EXPECT_LT(full.right, full.left * 1e-3);

  // Half the master or half the category: half the amplitude, a quarter of the energy.
  for (const auto& [master, effects] : {std::pair{0.5f, 1.0f}, std::pair{1.0f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << master << " " << effects);
    const testsupport::StereoEnergy half = ToneFromTheWest(master, effects);
    EXPECT_NEAR(half.left / full.left, 0.25, 0.03);
    EXPECT_LT(half.right, half.left * 1e-3);
  }
}

}  // namespace
