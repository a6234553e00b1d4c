// The resource service over a temporary client folder, and the silent audio service.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/kernel/Audio.h"
#include "platform/kernel/Resources.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

using aveloth::Ref;
using kerneltest::KernelUnderTest;

// Loads files from a temporary folder through a mounted name and checks the state, bytes and
// identity of the items. A test fills the folder, builds the kernel, mounts, then loads; the
// folder is declared first, so it outlives the kernel. Load expects S_OK even for a bad address,
// because the failure shows in the item's state, read with StateOf. Comparing item pointers tells
// a cached item from a fresh one. The last test swaps in another audio factory instead.
Ref<IResourceService> Resources(KernelUnderTest& k) {
  IResourceService* resources = nullptr;
  EXPECT_EQ(k.kernel()->GetResources(&resources), S_OK);
  return Ref<IResourceService>::Adopt(resources);
}

// ASSERT_EQ returns from this helper only, so after a failed mount the calling test still runs on.
void Mount(IResourceService* r, const std::string& name, const std::string& folder) {
  ASSERT_EQ(r->Mount(name.data(), static_cast<uint32_t>(name.size()), folder.data(),
                     static_cast<uint32_t>(folder.size())),
            S_OK);
}

Ref<IResourceItem> Load(IResourceService* r, const std::string& address,
                        int32_t type = kAvResourceTypeSound) {
  IResourceItem* item = nullptr;
  EXPECT_EQ(r->Load(address.data(), static_cast<uint32_t>(address.size()), type, 0, &item), S_OK);
  return Ref<IResourceItem>::Adopt(item);
}

int32_t StateOf(const Ref<IResourceItem>& item) {
  int32_t state = -1;
  EXPECT_EQ(item->GetState(&state), S_OK);
  return state;
}

// The cast is unchecked, so the item must really be a ResourceItemObject. Callers keep their Ref
// while they use the returned reference.
const std::string& BytesOf(const Ref<IResourceItem>& item) {
  return static_cast<aveloth::ResourceItemObject*>(item.get())->bytes();
}

TEST(KernelResources, LoadsMountedAddressesIgnoringLetterCaseAndRefusesTheRest) {
  testsupport::TempClientFolder folder;
  const std::string wav("RIFF\x24\x00\x00\x00WAVE", 12);
  folder.MakeDir("resources/WAV");
  folder.WriteFile("resources/WAV/Click.WAV", wav);
  folder.MakeDir("resources/WAV/Folder.wav");
  folder.WriteFile("outside.wav", "x");
  KernelUnderTest k;
  Ref<IResourceService> r = Resources(k);
  // The folder on disk is "resources", so letter case is ignored in the mounted path as well as in
  // addresses.
  Mount(r.get(), "Resources", "Resources");

  // Both spellings lead to resources/WAV/Click.WAV; the second also shows that a backslash
  // separates folders.
  for (const std::string address : {"Resources://Wav/Click.wav", "RESOURCES://wav\\CLICK.WAV"}) {
    SCOPED_TRACE(address);
    Ref<IResourceItem> item = Load(r.get(), address);
    EXPECT_EQ(StateOf(item), kAvResourceLoaded);
    EXPECT_EQ(BytesOf(item), wav);
  }
  // The address is a std::string so that the row with an embedded NUL keeps all its 27 bytes. Cut
  // at the NUL, it would name the existing Click.WAV.
  struct Refused {
    std::string address;
    int32_t type;
  };
  // The rows cover a missing file, paths that climb out or start at the root, an embedded NUL, a
  // folder named like a sound, an unmounted name, an address without a mount, and an existing file
  // asked for as another type.
  for (const Refused& tc : std::initializer_list<Refused>{
           {"Resources://Wav/Missing.wav", kAvResourceTypeSound},
           {"Resources://Wav/../x", kAvResourceTypeSound},
           {"Resources://../outside.wav", kAvResourceTypeSound},
           {"Resources:///etc/hostname", kAvResourceTypeSound},
           {std::string("Resources://Wav/Click.wav\0x", 27), kAvResourceTypeSound},
           {"Resources://Wav/Folder.wav", kAvResourceTypeSound},
           {"Sounds://Wav/Click.wav", kAvResourceTypeSound},
           {"Wav/Click.wav", kAvResourceTypeSound},
           {"Resources://Wav/Click.wav", 1},
       }) {
    SCOPED_TRACE(tc.address);
    EXPECT_EQ(StateOf(Load(r.get(), tc.address, tc.type)), kAvResourceFailed);
  }
}

TEST(KernelResources, CachesLoadedItemsUpToItsBoundLeastRecentlyUsedFirstOut) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("res");
  // Sparse files of 30 MiB after a wave header: three do not fit in the 64 MiB cache together.
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    const int fd = open(folder.Abs(std::string("res/") + name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(write(fd, "RIFF\0\0\0\0WAVE", 12), 12);
    // Growing the file adds zeros without writing them, so it costs little disk. Two such files
    // take 60 MiB and fit in the cache, three would take 90.
    ASSERT_EQ(ftruncate(fd, 30 << 20), 0);
    close(fd);
  }
  const int fd = open(folder.Abs("res/huge.wav").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_EQ(ftruncate(fd, (32 << 20) + 1), 0);
  close(fd);

  KernelUnderTest k;
  Ref<IResourceService> r = Resources(k);
  Mount(r.get(), "res", "res");
  EXPECT_EQ(StateOf(Load(r.get(), "res://huge.wav")), kAvResourceFailed);  // above 32 MiB

  Ref<IResourceItem> a = Load(r.get(), "res://a.wav");
  Ref<IResourceItem> b = Load(r.get(), "res://b.wav");
  EXPECT_EQ(BytesOf(a).size(), size_t{30} << 20);
  EXPECT_EQ(Load(r.get(), "RES://A.WAV").get(), a.get());  // a is now the most recent
  Ref<IResourceItem> c = Load(r.get(), "res://c.wav");     // b goes out
  // a and c are checked before b, because loading b again needs room and pushes another item out.
  EXPECT_EQ(Load(r.get(), "res://a.wav").get(), a.get());
  EXPECT_EQ(Load(r.get(), "res://c.wav").get(), c.get());
  Ref<IResourceItem> b2 = Load(r.get(), "res://b.wav");
  // b is still held here, so its memory cannot have been reused for b2 and different pointers do
  // mean a second load.
  EXPECT_NE(b2.get(), b.get());
  // The item dropped from the cache is still whole for whoever holds it.
  EXPECT_EQ(StateOf(b), kAvResourceLoaded);
  EXPECT_EQ(BytesOf(b).size(), size_t{30} << 20);
}

TEST(KernelResources, TheStateOfASoundFileComesFromItsSignature) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("resources/music");
  struct Case {
    std::string bytes;
    int32_t state;
  };
  // In the MPEG rows the second byte holds the end of the sync, two version bits, two layer bits
  // and a protection bit: FB is 111 11 01 1, EB is 111 01 01 1. The third byte starts with four
  // bit rate bits and two sample rate bits, so 9C is 1001 11 00. Rows with NUL bytes that matter
  // give their length.
  const std::initializer_list<Case> cases = {
      {testsupport::PcmWav(), kAvResourceLoaded},
      {std::string("OggS\0\x02", 6), kAvResourceLoaded},
      {"ID3\x04\x00", kAvResourceLoaded},
      {"\xFF\xFB\x90\x64", kAvResourceLoaded},  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz
      {"\xFF\xF3\x48\xC4", kAvResourceLoaded},  // MPEG-2 layer III
      {testsupport::OneNoteMidi(), kAvResourceLoaded},
      {"\xFF\xFF\x90\x64", kAvResourceLoaded},  // MPEG-1 layer I
      {std::string("RIFF\x24\0\0\0AVI ", 12), kAvResourceFailed},
      {"\xFF\xEB\x90\x64", kAvResourceFailed},  // version 01 is reserved
      {"\xFF\xF9\x90\x64", kAvResourceFailed},  // layer 00 is reserved
      {"\xFF\xFB\xF0\x64", kAvResourceFailed},  // bit rate 1111 is invalid
      {"\xFF\xFB\x9C\x64", kAvResourceFailed},  // sample rate 11 is reserved
      {"MTh", kAvResourceFailed},
      {"plain text", kAvResourceFailed},
      {"", kAvResourceFailed},
  };
  int n = 0;
  // The files are named by number, without an extension, so only their content can decide the
  // state.
  for (const Case& c : cases) folder.WriteFile("resources/music/" + std::to_string(n++), c.bytes);
  KernelUnderTest k;
  Ref<IResourceService> r = Resources(k);
  Mount(r.get(), "Resources", "Resources");
  // Starts again from 0 so that each case finds the file written for it.
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    Ref<IResourceItem> item = Load(r.get(), "Resources://Music/" + std::to_string(n++));
    EXPECT_EQ(StateOf(item), c.state);
  }
}

TEST(KernelResources, ALoadedAddressIsReadOnce) {
  testsupport::TempClientFolder folder;
  testsupport::MakeSoundFolders(folder);
  const std::string wav = testsupport::PcmWav(100);
  folder.WriteFile("resources/WAV/Click.WAV", wav);
  KernelUnderTest k;
  Ref<IResourceService> r = Resources(k);
  Mount(r.get(), "Resources", "Resources");
  Ref<IResourceItem> first = Load(r.get(), "Resources://Wav/Click.wav");
  ASSERT_EQ(StateOf(first), kAvResourceLoaded);
  // The name is spelled as in the address, not as on disk, where it is Click.WAV.
  EXPECT_EQ(static_cast<aveloth::ResourceItemObject*>(first.get())->name(), "Click.wav");
  // Changed, then gone: the second load is served from what the first read.
  folder.WriteFile("resources/WAV/Click.WAV", "plain text");
  // Reading the file again would give a failed item, since "plain text" has no sound signature.
  Ref<IResourceItem> second = Load(r.get(), "Resources://Wav/Click.wav");
  ASSERT_EQ(unlink(folder.Abs("resources/WAV/Click.WAV").c_str()), 0);
  Ref<IResourceItem> third = Load(r.get(), "resources://WAV/click.WAV");
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(third.get(), first.get());
  EXPECT_EQ(BytesOf(third), wav);
}

TEST(KernelAudio, TheSilentServiceKeepsVolumesAndPlaysNothing) {
  aveloth::KernelOptions options;
  // The service comes from this factory, so the test needs no sound device.
  options.audioFactory = [] { return aveloth::CreateNullAudioService(); };
  KernelUnderTest k(std::move(options));
  IAudioService* raw = nullptr;
  ASSERT_EQ(k.kernel()->GetAudio(&raw), S_OK);
  Ref<IAudioService> audio = Ref<IAudioService>::Adopt(raw);
  float v = -1;
  EXPECT_EQ(audio->GetMasterVolume(&v), S_OK);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(audio->SetMasterVolume(0.25f), S_OK);
  EXPECT_EQ(audio->GetMasterVolume(&v), S_OK);
  EXPECT_EQ(v, 0.25f);
  EXPECT_EQ(audio->SetCategoryVolume(kAvAudioEffects, 0.5f), S_OK);
  // A volume above 1 is accepted, and reads back as 1 below.
  EXPECT_EQ(audio->SetCategoryVolume(kAvAudioInterface, 7.0f), S_OK);
  EXPECT_EQ(audio->GetCategoryVolume(kAvAudioEffects, &v), S_OK);
  EXPECT_EQ(v, 0.5f);
  EXPECT_EQ(audio->GetCategoryVolume(kAvAudioInterface, &v), S_OK);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(audio->GetCategoryVolume(kAvAudioMusic, &v), S_OK);
  EXPECT_EQ(v, 1.0f);
  // Category numbers outside the known ones are refused on both sides, one above the range and one
  // below it.
  EXPECT_EQ(audio->SetCategoryVolume(3, 0.5f), E_INVALIDARG);
  EXPECT_EQ(audio->GetCategoryVolume(-1, &v), E_INVALIDARG);

  ISoundEmitter* emitter = nullptr;
  ASSERT_EQ(k.kernel()->CreateSoundEmitter(&emitter), S_OK);
  EXPECT_EQ(emitter->SetPosition(3, 0, 4), S_OK);
  int32_t handle = -1;
  EXPECT_EQ(audio->Play(kAvAudioEffects, nullptr, emitter, false, &handle), S_OK);
  // Play succeeds yet writes 0 over the -1, so the caller gets a defined handle though nothing
  // plays.
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(audio->ReleaseEmitter(emitter, 1), S_OK);
  // ReleaseEmitter does not take over the test's own reference, which is given back here.
  emitter->Release();
}

}  // namespace
