// SDL_mixer behind the mixer interface. Every call is from the main thread; nothing here hooks
// the audio thread (no channel-finished or music-finished callbacks) but the MIDI
// synthesizer's log, which keeps a failed track's complaint. A MIDI file is read once by a
// synthesizer of our own before SDL_mixer gets it.
#include "platform/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/audio/MixerLibrary.h"

namespace audio {
namespace {

// The library's calls; only reached once a device opened, so the library is loaded.
const MixerCalls& Mix() {
  return *MixerLibrary();
}

class SdlChunk final : public Chunk {
 public:
  explicit SdlChunk(Mix_Chunk* chunk) : chunk_(chunk) {}
  ~SdlChunk() override { Mix().FreeChunk(chunk_); }
  SdlChunk(const SdlChunk&) = delete;
  SdlChunk& operator=(const SdlChunk&) = delete;
  Mix_Chunk* get() const { return chunk_; }

 private:
  Mix_Chunk* chunk_;
};

// The decoder reads from the bytes for as long as the track lives, so they live in it.
class SdlMusic final : public Music {
 public:
  explicit SdlMusic(std::string bytes) : bytes_(std::move(bytes)) {}
  ~SdlMusic() override {
    if (music_ != nullptr) Mix().FreeMusic(music_);
  }
  SdlMusic(const SdlMusic&) = delete;
  SdlMusic& operator=(const SdlMusic&) = delete;

  bool Decode() {
    SDL_RWops* source = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    if (source == nullptr) return false;
    music_ = Mix().LoadMUS_RW(source, 1);
    return music_ != nullptr;
  }
  Mix_Music* get() const { return music_; }

 private:
  std::string bytes_;
  Mix_Music* music_ = nullptr;
};

bool ValidChannel(int channel) {
  return channel >= 0 && channel < kChannels;
}

void Silent(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes every failed probe of a missing card to standard error itself, eight lines a try;
// its library is given a handler that keeps quiet (SDL loads the same library, and the handler
// is the library's own global). A device that cannot open is reported once, in one line.
void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;  // kept loaded: the handler must outlive every use
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&Silent);
  }
}

// The first complaint about a track since the last one was taken.
struct Complaint {
  std::mutex mutex;
  std::string first;
};

Complaint& MusicComplaint() {
  static auto* complaint = new Complaint;  // never destroyed: the device thread may log late
  return *complaint;
}

void Complain(const char* why) {
  Complaint& c = MusicComplaint();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (c.first.empty()) c.first = why != nullptr && *why != '\0' ? why : "no reason given";
}

// The MIDI synthesizer SDL_mixer is linked to, reached through its handle; all null when it
// cannot be.
struct Synth {
  decltype(&fluid_set_log_function) setLog = nullptr;
  decltype(&new_fluid_settings) newSettings = nullptr;
  decltype(&delete_fluid_settings) deleteSettings = nullptr;
  decltype(&new_fluid_synth) newSynth = nullptr;
  decltype(&delete_fluid_synth) deleteSynth = nullptr;
  decltype(&new_fluid_player) newPlayer = nullptr;
  decltype(&delete_fluid_player) deletePlayer = nullptr;
  decltype(&fluid_player_add_mem) addMem = nullptr;
  decltype(&fluid_player_set_loop) setLoop = nullptr;
  decltype(&fluid_player_play) play = nullptr;
  decltype(&fluid_player_get_status) status = nullptr;
  decltype(&fluid_synth_write_s16) writeS16 = nullptr;
  bool canRead = false;  // everything a trial reading needs was found
};

template <class F>
bool Find(const char* name, F& call) {
  call = reinterpret_cast<F>(MixerLibrarySymbol(name));
  return call != nullptr;
}

// Resolved on the first use, once the library is loaded.
const Synth& SynthCalls() {
  static const Synth synth = [] {
    Synth f;
    Find("fluid_set_log_function", f.setLog);
    f.canRead =
        Find("new_fluid_settings", f.newSettings) &&
        Find("delete_fluid_settings", f.deleteSettings) && Find("new_fluid_synth", f.newSynth) &&
        Find("delete_fluid_synth", f.deleteSynth) && Find("new_fluid_player", f.newPlayer) &&
        Find("delete_fluid_player", f.deletePlayer) && Find("fluid_player_add_mem", f.addMem) &&
        Find("fluid_player_set_loop", f.setLoop) && Find("fluid_player_play", f.play) &&
        Find("fluid_player_get_status", f.status) && Find("fluid_synth_write_s16", f.writeS16);
    return f;
  }();
  return synth;
}

// The synthesizer reads a MIDI file when its tune starts, on the device's thread and under the
// audio lock; a file it cannot read is an error there. Its messages are kept, never written:
// the music owner reports a failed file once. Warnings and chatter are dropped.
void SynthLog(int level, const char* message, void* /*data*/) {
  if (level <= FLUID_ERR) Complain(message);
}

void RouteSynthLog() {
  static bool done = false;
  if (done) return;
  done = true;
  const Synth& f = SynthCalls();
  if (f.setLog == nullptr) return;
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
    f.setLog(level, &SynthLog, nullptr);
}

// Asked to repeat a tune it cannot read, the synthesizer reads the file again and again on the
// device's thread without an end, holding the audio lock. So the file is read here first, as the
// synthesizer will read it: by a throwaway synthesizer (no sound font, no device) for one pass,
// driven for one block of samples, which is when a tune's file is read. "" when it reads; else
// why not (the synthesizer's own complaint is kept first). Without the synthesizer's calls, "".
std::string SynthRefusal(std::string_view bytes) {
  const Synth& f = SynthCalls();
  if (!f.canRead) return "";
  fluid_settings_t* settings = f.newSettings();
  fluid_synth_t* synth = settings != nullptr ? f.newSynth(settings) : nullptr;
  fluid_player_t* player = synth != nullptr ? f.newPlayer(synth) : nullptr;
  std::string why;
  if (player == nullptr) {
    why = "no synthesizer to read it";
  } else if (f.addMem(player, bytes.data(), bytes.size()) != FLUID_OK) {
    why = "the synthesizer does not take it";
  } else {
    f.setLoop(player, 1);
    f.play(player);
    int16_t block[2 * 64];
    f.writeS16(synth, 64, block, 0, 2, block, 1, 2);
    if (f.status(player) != FLUID_PLAYER_PLAYING) why = "the synthesizer cannot read it";
  }
  if (player != nullptr) f.deletePlayer(player);
  if (synth != nullptr) f.deleteSynth(synth);
  if (settings != nullptr) f.deleteSettings(settings);
  return why;
}

bool NoDevice(const char* why) {
  std::fprintf(stderr, "Brannoch: no sound device (%s); the game runs without sound.\n", why);
  return false;
}

}  // namespace

bool SdlMixer::OpenDevice() {
  if (open_) return true;
  // Without the library there is no device to open, as when the system has none.
  if (MixerLibrary() == nullptr) return NoDevice("SDL_mixer cannot be loaded");
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDevice(SDL_GetError());
  // The MIDI decoder opens with the device, and only when the font it is given is readable.
  font_ = FindSoundFont(SoundFontSetting());
  Mix().SetSoundFonts(font_.empty() ? nullptr : font_.c_str());
  Mix().Init(MIX_INIT_MID | MIX_INIT_MP3 | MIX_INIT_OGG);
  RouteSynthLog();
  if (Mix().OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) != 0) {
    const std::string why = SDL_GetError();
    Mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    font_.clear();
    return NoDevice(why.c_str());
  }
  Mix().AllocateChannels(kChannels);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix().QuerySpec(&frequency, &format, &channels);
  granted_ = MixerFormat{frequency, format, channels};
  midiReady_ = !font_.empty() && Mix().HasMusicDecoder("FLUIDSYNTH") == SDL_TRUE;
  open_ = true;
  return true;
}

void SdlMixer::CloseDevice() {
  if (!open_) return;
  Mix().HaltChannel(-1);
  Mix().HaltMusic();
  Mix().CloseAudio();
  Mix().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  midiReady_ = false;
  font_.clear();
  granted_ = MixerFormat{};
}

ChunkRef SdlMixer::LoadChunk(std::string_view bytes) {
  if (!open_ || bytes.empty()) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return nullptr;
  Mix_Chunk* chunk = Mix().LoadWAV_RW(source, 1);
  if (chunk == nullptr) return nullptr;
  return std::make_shared<SdlChunk>(chunk);
}

int SdlMixer::FreeChannel() {
  return open_ ? Mix().GroupAvailable(-1) : -1;
}

void SdlMixer::SetVolume(int channel, int volume) {
  if (open_ && ValidChannel(channel)) Mix().Volume(channel, volume);
}

void SdlMixer::SetPosition(int channel, Placement placement) {
  if (open_ && ValidChannel(channel)) {
    Mix().SetPosition(channel, placement.angle, placement.distance);
  }
}

bool SdlMixer::Play(int channel, const Chunk& chunk, int loops) {
  const auto* own = dynamic_cast<const SdlChunk*>(&chunk);
  if (!open_ || !ValidChannel(channel) || own == nullptr) return false;
  return Mix().PlayChannelTimed(channel, own->get(), loops, -1) == channel;
}

void SdlMixer::Pause(int channel) {
  if (open_ && ValidChannel(channel)) Mix().Pause(channel);
}

void SdlMixer::Resume(int channel) {
  if (open_ && ValidChannel(channel)) Mix().Resume(channel);
}

void SdlMixer::Halt(int channel) {
  if (open_ && ValidChannel(channel)) Mix().HaltChannel(channel);
}

void SdlMixer::FadeOut(int channel, int ms) {
  if (open_ && ValidChannel(channel)) Mix().FadeOutChannel(channel, ms);
}

bool SdlMixer::Playing(int channel) const {
  return open_ && ValidChannel(channel) && Mix().Playing(channel) != 0;
}

bool SdlMixer::Paused(int channel) const {
  return open_ && ValidChannel(channel) && Mix().Paused(channel) != 0;
}

void SdlMixer::SetMasterVolume(int volume) {
  if (open_) Mix().MasterVolume(volume);
}

MusicRef SdlMixer::LoadMusic(std::string bytes) {
  if (!open_ || bytes.empty()) return nullptr;
  if (std::string_view(bytes).substr(0, 4) == "MThd") {
    if (const std::string why = SynthRefusal(bytes); !why.empty()) {
      Complain(why.c_str());
      return nullptr;
    }
  }
  auto music = std::make_shared<SdlMusic>(std::move(bytes));
  if (!music->Decode()) {
    Complain(SDL_GetError());
    return nullptr;
  }
  return music;
}

bool SdlMixer::PlayMusic(Music& music, int loops) {
  auto* own = dynamic_cast<SdlMusic*>(&music);
  if (!open_ || own == nullptr) return false;
  if (Mix().PlayMusic(own->get(), loops) == 0) return true;
  Complain(SDL_GetError());
  return false;
}

std::string SdlMixer::TakeMusicError() {
  Complaint& c = MusicComplaint();
  std::lock_guard<std::mutex> lock(c.mutex);
  return std::exchange(c.first, std::string());
}

// Always a halt: after a fade, the next Mix_PlayMusic would wait for the fade to end.
void SdlMixer::HaltMusic() {
  if (open_) Mix().HaltMusic();
}

void SdlMixer::PauseMusic() {
  if (open_) Mix().PauseMusic();
}

void SdlMixer::ResumeMusic() {
  if (open_) Mix().ResumeMusic();
}

bool SdlMixer::PlayingMusic() const {
  return open_ && Mix().PlayingMusic() != 0;
}

bool SdlMixer::PausedMusic() const {
  return open_ && Mix().PausedMusic() != 0;
}

void SdlMixer::SetMusicVolume(int volume) {
  if (open_) Mix().VolumeMusic(volume);
}

}  // namespace audio
