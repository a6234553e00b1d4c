// SDL_mixer, loaded when the first mixer device opens instead of with the program: the library
// and what it pulls in (the MIDI synthesiser, the codecs, the sound servers' clients) are most
// of the shared libraries the client would otherwise map before its first statement.
#pragma once

#include <SDL_mixer.h>

namespace audio {

// The SDL_mixer calls the mixer makes, resolved from the loaded library.
struct MixerCalls {
  int (*Init)(int flags);
  void (*Quit)();
  int (*SetSoundFonts)(const char* paths);
  int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunksize);
  void (*CloseAudio)();
  int (*AllocateChannels)(int numchans);
  int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
  SDL_bool (*HasMusicDecoder)(const char* name);
  Mix_Chunk* (*LoadWAV_RW)(SDL_RWops* src, int freesrc);
  void (*FreeChunk)(Mix_Chunk* chunk);
  Mix_Music* (*LoadMUS_RW)(SDL_RWops* src, int freesrc);
  void (*FreeMusic)(Mix_Music* music);
  int (*GroupAvailable)(int tag);
  int (*Volume)(int channel, int volume);
  int (*SetPosition)(int channel, Sint16 angle, Uint8 distance);
  int (*PlayChannelTimed)(int channel, Mix_Chunk* chunk, int loops, int ticks);
  void (*Pause)(int channel);
  void (*Resume)(int channel);
  int (*HaltChannel)(int channel);
  int (*FadeOutChannel)(int which, int ms);
  int (*Playing)(int channel);
  int (*Paused)(int channel);
  int (*MasterVolume)(int volume);
  int (*PlayMusic)(Mix_Music* music, int loops);
  int (*HaltMusic)();
  void (*PauseMusic)();
  void (*ResumeMusic)();
  int (*PlayingMusic)();
  int (*PausedMusic)();
  int (*VolumeMusic)(int volume);
};

// Starts loading the library on a thread of its own, so that the loading overlaps the
// program's start-up; the first MixerLibrary() waits for it. Harmless when called again.
void PreloadMixerLibrary();

// The loaded library's calls, loading it now when nobody preloaded it; null when the library
// or one of its calls cannot be had (the mixer then cannot open, as without a device).
const MixerCalls* MixerLibrary();

// A symbol of the loaded library or of a library it is linked to (the MIDI synthesizer's);
// null when there is none or the library is not loaded.
void* MixerLibrarySymbol(const char* name);

}  // namespace audio
