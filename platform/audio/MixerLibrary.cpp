// Loading SDL_mixer with dlopen, once, on the first thread that asks or on the preload thread.
#include "platform/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <thread>

namespace audio {
namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct LibraryState {
  std::mutex mutex;
  std::thread preload;
  bool loaded = false;
  void* handle = nullptr;
  MixerCalls calls{};
  bool complete = false;  // every call resolved
};

LibraryState& St() {
  // Never destroyed: the library stays mapped for the process, and a preload thread still
  // running at exit must not find its state gone.
  static auto* state = new LibraryState;
  return *state;
}

template <class F>
bool Resolve(void* handle, const char* name, F*& out) {
  out = reinterpret_cast<F*>(dlsym(handle, name));
  return out != nullptr;
}

// Under the state's lock.
void Load(LibraryState& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (s.handle == nullptr) return;
  MixerCalls& c = s.calls;
  void* h = s.handle;
  s.complete =
      Resolve(h, "Mix_Init", c.Init) && Resolve(h, "Mix_Quit", c.Quit) &&
      Resolve(h, "Mix_SetSoundFonts", c.SetSoundFonts) &&
      Resolve(h, "Mix_OpenAudio", c.OpenAudio) && Resolve(h, "Mix_CloseAudio", c.CloseAudio) &&
      Resolve(h, "Mix_AllocateChannels", c.AllocateChannels) &&
      Resolve(h, "Mix_QuerySpec", c.QuerySpec) &&
      Resolve(h, "Mix_HasMusicDecoder", c.HasMusicDecoder) &&
      Resolve(h, "Mix_LoadWAV_RW", c.LoadWAV_RW) && Resolve(h, "Mix_FreeChunk", c.FreeChunk) &&
      Resolve(h, "Mix_LoadMUS_RW", c.LoadMUS_RW) && Resolve(h, "Mix_FreeMusic", c.FreeMusic) &&
      Resolve(h, "Mix_GroupAvailable", c.GroupAvailable) && Resolve(h, "Mix_Volume", c.Volume) &&
      Resolve(h, "Mix_SetPosition", c.SetPosition) &&
      Resolve(h, "Mix_PlayChannelTimed", c.PlayChannelTimed) && Resolve(h, "Mix_Pause", c.Pause) &&
      Resolve(h, "Mix_Resume", c.Resume) && Resolve(h, "Mix_HaltChannel", c.HaltChannel) &&
      Resolve(h, "Mix_FadeOutChannel", c.FadeOutChannel) && Resolve(h, "Mix_Playing", c.Playing) &&
      Resolve(h, "Mix_Paused", c.Paused) && Resolve(h, "Mix_MasterVolume", c.MasterVolume) &&
      Resolve(h, "Mix_PlayMusic", c.PlayMusic) && Resolve(h, "Mix_HaltMusic", c.HaltMusic) &&
      Resolve(h, "Mix_PauseMusic", c.PauseMusic) && Resolve(h, "Mix_ResumeMusic", c.ResumeMusic) &&
      Resolve(h, "Mix_PlayingMusic", c.PlayingMusic) &&
      Resolve(h, "Mix_PausedMusic", c.PausedMusic) && Resolve(h, "Mix_VolumeMusic", c.VolumeMusic);
}

}  // namespace

void PreloadMixerLibrary() {
  LibraryState& s = St();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.loaded || s.preload.joinable()) return;
  s.preload = std::thread([&s] {
    std::lock_guard<std::mutex> inner(s.mutex);
    Load(s);
  });
}

void* MixerLibrarySymbol(const char* name) {
  LibraryState& s = St();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A handle's lookup reaches the libraries it was linked to, as well as its own symbols.
  return s.complete ? dlsym(s.handle, name) : nullptr;
}

const MixerCalls* MixerLibrary() {
  LibraryState& s = St();
  std::thread preload;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    preload = std::move(s.preload);
  }
  if (preload.joinable()) preload.join();
  std::lock_guard<std::mutex> lock(s.mutex);
  Load(s);
  return s.complete ? &s.calls : nullptr;
}

}  // namespace audio
