// What the engine-audio unit tests share: an in-process kernel playing into a recording mixer,
// recorders in front of its audio and resource services, DxAudio started on the same mixer, and
// a client folder with sound files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/modNetwork.h"
#include "platform/audio/FakeMixer.h"
#include "platform/audio/Mixer.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/client/AvelothClient.h"
#include "platform/paths/Paths.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace engineaudiotest {

// Lives on the test's stack: counting references never frees it.
template <class I>
class StackObject : public I {
 public:
  int32_t QueryInterface(const AvGuid*, void** out) noexcept override {
    // A caller that ignores the status then finds null here and not a stale pointer.
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  // AddRef and Release answer fixed counts that never reach 0, so no caller can take the object
  // for freed. The owner must therefore drop every reference before the object goes out of scope.
  uint32_t AddRef() noexcept override { return 2; }
  uint32_t Release() noexcept override { return 1; }
};

// The kernel's resource service with every address asked for written down.
class CountingResources final : public StackObject<IResourceService> {
 public:
  // The pointer is borrowed without AddRef. The fixture's realResources_ keeps the service alive,
  // so nothing may call through this object once TearDown has cleared that member.
  explicit CountingResources(IResourceService* real) : real_(real) {}
  std::vector<std::string> loads;

  int32_t Mount(const char* name, uint32_t nameLength, const char* folder,
                uint32_t folderLength) noexcept override {
    return real_->Mount(name, nameLength, folder, folderLength);
  }
  int32_t Load(const char* address, uint32_t length, int32_t type, int32_t flags,
               IResourceItem** item) noexcept override {
    // The address comes with a length, so the copy relies on that and not on a terminator. It is
    // noted before the real call, so a load that fails is listed too.
    loads.emplace_back(address, length);
    return real_->Load(address, length, type, flags, item);
  }

 private:
  IResourceService* real_;
};

// The kernel's audio service with every call written down ("Play 1 loop", "Resume 65",
// "Stop 65 -1", "ReleaseEmitter 0", "Category 0 0.70", ...).
class RecordingAudio final : public StackObject<IAudioService> {
 public:
  explicit RecordingAudio(IAudioService* real) : real_(real) {}
  std::vector<std::string> calls;

  // The match is on plain text from the start of the entry, not on whole words: "Stop 6" also
  // counts "Stop 65 -1", and "Stop" also counts "StopAll 0". End the prefix with a space to pin
  // down a name or number.
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }

  int32_t SetListener(float x, float y, float z) noexcept override {
    calls.push_back("Listener " + Num(x) + " " + Num(y) + " " + Num(z));
    return real_->SetListener(x, y, z);
  }
  int32_t SetMasterVolume(float volume) noexcept override {
    calls.push_back("Master " + Num(volume));
    return real_->SetMasterVolume(volume);
  }
  // The two getters are forwarded without an entry, so reading a volume does not disturb tests
  // that compare the whole call list.
  int32_t GetMasterVolume(float* volume) noexcept override {
    return real_->GetMasterVolume(volume);
  }
  int32_t SetCategoryVolume(int32_t category, float volume) noexcept override {
    calls.push_back("Category " + std::to_string(category) + " " + Num(volume));
    return real_->SetCategoryVolume(category, volume);
  }
  int32_t GetCategoryVolume(int32_t category, float* volume) noexcept override {
    return real_->GetCategoryVolume(category, volume);
  }
  int32_t Play(int32_t category, IResourceItem* sound, ISoundEmitter* emitter, bool loop,
               int32_t* handle) noexcept override {
    // Unlike the other calls, this one is forwarded first, because the entry includes the handle
    // the real service writes. The handle pointer must not be null.
    const int32_t status = real_->Play(category, sound, emitter, loop, handle);
    // A looping sound in category 1 with an emitter that gets handle 65 is noted as "Play 1 loop
    // emitter -> 65".
    calls.push_back("Play " + std::to_string(category) + (loop ? " loop" : " once") +
                    (emitter != nullptr ? " emitter" : "") + " -> " + std::to_string(*handle));
    return status;
  }
  int32_t Resume(int32_t handle) noexcept override {
    calls.push_back("Resume " + std::to_string(handle));
    return real_->Resume(handle);
  }
  int32_t Pause(int32_t handle) noexcept override {
    calls.push_back("Pause " + std::to_string(handle));
    return real_->Pause(handle);
  }
  int32_t Stop(int32_t handle, int32_t fade) noexcept override {
    calls.push_back("Stop " + std::to_string(handle) + " " + std::to_string(fade));
    return real_->Stop(handle, fade);
  }
  int32_t ReleaseEmitter(ISoundEmitter* emitter, int32_t stopSounds) noexcept override {
    calls.push_back("ReleaseEmitter " + std::to_string(stopSounds));
    return real_->ReleaseEmitter(emitter, stopSounds);
  }
  int32_t StopAll(int32_t fade) noexcept override {
    calls.push_back("StopAll " + std::to_string(fade));
    return real_->StopAll(fade);
  }

 private:
  static std::string Num(float v) {
    char text[32];
    // Two decimals give the tests stable text to compare: 0.3f is noted as "0.30". Volumes that
    // differ only beyond the second decimal look the same in the list.
    snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    return text;
  }
  IAudioService* real_;
};

// Start-up's steps 1, 3 and 7 over the recording mixer: the kernel with "Resources" mounted,
// the engine audio initialised, DxAudio started on the client's Wav and Midi folders.
class EngineAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    scope_.emplace(mixer);
    testsupport::MakeSoundFolders(folder);
    // The letter case differs on purpose between the files here, the folders given to DxAudio and
    // the names the tests ask for: "click.wav" has to find "WAV/Click.WAV".
    folder.WriteFile("resources/WAV/Click.WAV", testsupport::PcmWav(100));
    folder.WriteFile("resources/WAV/rain.wav", testsupport::PcmWav(300, 220));
    folder.WriteFile("resources/Midi/6.mid", testsupport::OneNoteMidi(60));
    folder.WriteFile("resources/Midi/Town.MID", testsupport::OneNoteMidi(62));
    // This has the same note as Midi/6.mid, so DxAudio and the engine's PlayMusic can be given one
    // tune from their separate folders. Town.MID and 12.mid carry other notes.
    folder.WriteFile("resources/music/6.MID", testsupport::OneNoteMidi(60));
    folder.WriteFile("resources/music/12.mid", testsupport::OneNoteMidi(67));
    StartKernel();
    // StartKernel has already put the recorders into modNetwork::State, so calls made through it
    // from here on are noted. Tests clear audio->calls when only later ones matter.
    modEngine_Audio::Initialize();
    startedDx = DxAudio().Initialize(1, 0, App::Path() + "\\Resources\\Wav\\",
                                     App::Path() + "\\Resources\\Midi\\");
  }

  void StartKernel() {
    IAvelothKernel* core = aveloth::CreateKernel();
    ASSERT_NE(core, nullptr);
    Aveloth::AvelothKernel::UseInstanceForTests(core);
    // This gives up the reference from CreateKernel. The instance installed above is what keeps
    // the kernel in use until TearDown passes null.
    core->Release();
    Aveloth::KernelConfig config;
    config.Title = "Morvane";
    config.ViewWidth = 544;
    config.ViewHeight = 416;
    Aveloth::Kernel().Initialize(0, config);
    realAudio_ = Aveloth::Kernel().GetAudio();
    realResources_ = Aveloth::Kernel().GetResources();
    audio.emplace(realAudio_.Raw());
    resources.emplace(realResources_.Raw());
    // The wrapper points at the object inside the optional, so audio must not be emplaced again or
    // reset while modNetwork::State still holds it.
    modNetwork::State.EngineAudio = Aveloth::AudioService(&*audio);
    modNetwork::State.EngineResources = Aveloth::ResourceService(&*resources);
    modNetwork::State.EngineResources.Mount("Resources", "Resources");
  }

  void TearDown() override {
    // Teardown runs from the users down to what they use: DxAudio and the engine audio first, then
    // the wrappers around the recorders, then the real services, the kernel and the mixer scope.
    ReleaseDxAudio();
    modEngine_Audio::State.Reset();
    modNetwork::State = modNetwork::NetworkState{};
    realAudio_ = {};
    realResources_ = {};
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);  // the kernel closes its mixer
    scope_.reset();
  }

  // The mixer calls starting with `prefix`.
  int MixerCount(const std::string& prefix) const {
    const auto& calls = mixer.calls();
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  // Index of the first mixer call starting with `prefix`, -1 when none.
  int MixerIndex(const std::string& prefix) const {
    // Comparing two indexes shows which call came first. Rule out -1 beforehand, since a missing
    // call would otherwise seem to precede every real one.
    const auto& calls = mixer.calls();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  float Category(int32_t category) const { return realAudio_.GetCategoryVolume(category); }

  // Members are destroyed in reverse order, so being declared first lets the mixer outlive scope_
  // and the service wrappers.
  audio::FakeMixer mixer;
  testsupport::TempClientFolder folder;
  // The recorders are optional because the services they wrap exist only once StartKernel has run.
  std::optional<RecordingAudio> audio;
  std::optional<CountingResources> resources;
  bool startedDx = false;

 private:
  std::optional<audio::ScopedMixer> scope_;
  Aveloth::AudioService realAudio_;
  Aveloth::ResourceService realResources_;
};

}  // namespace engineaudiotest
