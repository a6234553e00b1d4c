// SDL_mixer is loaded by the mixer when it is first needed, not by the dynamic loader at the
// program's start.
#include <link.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/MixerLibrary.h"

namespace {

struct Loaded {
  std::vector<std::string> objects;   // every loaded object's path
  std::vector<std::string> audioNeeds;  // the NEEDED entries of libBrannochAudio.so
};

int Visit(dl_phdr_info* info, size_t, void* data) {
  auto* loaded = static_cast<Loaded*>(data);
  const std::string name = info->dlpi_name ? info->dlpi_name : "";
  loaded->objects.push_back(name);
  if (name.find("libBrannochAudio.so") == std::string::npos) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
    const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    const char* strings = nullptr;
    for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d) {
      if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    }
    if (strings == nullptr) continue;
    for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d) {
      if (d->d_tag == DT_NEEDED) loaded->audioNeeds.push_back(strings + d->d_un.d_val);
    }
  }
  return 0;
}

Loaded Inspect() {
  Loaded loaded;
  dl_iterate_phdr(Visit, &loaded);
  return loaded;
}

bool Has(const std::vector<std::string>& names, const std::string& part) {
  for (const std::string& n : names)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

TEST(AudioMixerLibrary, IsNotLinkedAndLoadsOnFirstUse) {
  const Loaded before = Inspect();
  ASSERT_TRUE(Has(before.objects, "libBrannochAudio.so"));
  ASSERT_FALSE(before.audioNeeds.empty());
  EXPECT_TRUE(Has(before.audioNeeds, "libSDL2-2.0"));
  EXPECT_FALSE(Has(before.audioNeeds, "SDL2_mixer"));

  audio::PreloadMixerLibrary();
  audio::PreloadMixerLibrary();  // a second request starts nothing more
  const audio::MixerCalls* calls = audio::MixerLibrary();
  ASSERT_NE(calls, nullptr);
  EXPECT_EQ(audio::MixerLibrary(), calls);
  EXPECT_TRUE(Has(Inspect().objects, "libSDL2_mixer-2.0.so"));
  // A call through the table reaches the library (no device needed for this one).
  EXPECT_EQ(calls->HasMusicDecoder("NO SUCH DECODER"), SDL_FALSE);
}

}  // namespace
