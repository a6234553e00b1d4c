// SDL_mixer itself: no device at all, MIDI through the sound font into the disk driver's
// output file, and damaged MIDI files on a running device. Each test sets SDL's audio variables
// before the mixer opens.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/MusicOwner.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/Seams.h"

namespace {

using audio::MusicPath;

constexpr uint16_t kS16System = 0x8010;  // AUDIO_S16SYS on a little-endian machine

// Waits for the device thread (real time, bounded): false after 10 s.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    poll(nullptr, 0, 5);
  }
  return true;
}

TEST(AudioSdlMixer, WithoutAnAudioDeviceEverythingIsNotPlayedAndNothingFails) {
  testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_FALSE(audio::Open());
  EXPECT_FALSE(audio::IsOpen());
  EXPECT_EQ(audio::CurrentMixer().LoadChunk(testsupport::PcmWav()), nullptr);
  EXPECT_EQ(
      audio::TheMusicOwner().Play(MusicPath::Engine, "Town.mid", testsupport::OneNoteMidi(), -1),
      0u);
  audio::Close();
  EXPECT_EQ(audio::OpenCount(), 0);
}

// Needs the package timgm6mb-soundfont: without it this fails, it does not skip.
TEST(AudioSdlMixer, AMidiFilePlaysThroughTheSoundFontIntoTheOutput) {
  testsupport::TempClientFolder folder;
  testsupport::MakeSoundFolders(folder);
  folder.WriteFile("resources/Midi/Town.mid", testsupport::OneNoteMidi(60, 110, 96));
  testsupport::ScopedEnv noOverride(audio::kSoundFontVariable, std::nullopt);
  testsupport::ScopedDiskAudio disk(folder.Abs("output.raw"));

  ASSERT_TRUE(audio::Open());
  const audio::MixerFormat granted = audio::CurrentMixer().Granted();
  EXPECT_EQ(granted.frequency, audio::kFrequency);
  EXPECT_EQ(granted.format, kS16System);
  EXPECT_EQ(granted.channels, 2);
  EXPECT_TRUE(audio::CurrentMixer().MidiReady())
      << "no General-MIDI sound font: install timgm6mb-soundfont";

  audio::MusicOwner& owner = audio::TheMusicOwner();
  const uint64_t track =
      owner.PlayFile(MusicPath::DxAudio, folder.Abs("resources/Midi/Town.mid"), 0);
  ASSERT_NE(track, 0u);
  // Asked for again while it plays: joined, not started twice.
  EXPECT_EQ(owner.Play(MusicPath::Engine, "TOWN.MID", "", audio::EngineLoops(false)), track);
  EXPECT_TRUE(WaitFor([] { return !audio::CurrentMixer().PlayingMusic(); }));
  audio::Close();  // the device thread ends and the file is complete

  const testsupport::StereoEnergy energy =
      testsupport::EnergyOfStereoS16(folder.ReadFile("output.raw"));
  // Half a second of a note at velocity 110: far above rounding noise on either side.
  EXPECT_GT(energy.left, 1e9);
  EXPECT_GT(energy.right, 1e9);
}

// The real mixer with its music starts counted.
class CountingMixer final : public audio::Mixer {
 public:
  int musicStarts = 0;

  bool OpenDevice() override { return real().OpenDevice(); }
  void CloseDevice() override { real().CloseDevice(); }
  audio::MixerFormat Granted() const override { return real().Granted(); }
  bool MidiReady() const override { return real().MidiReady(); }
  audio::ChunkRef LoadChunk(std::string_view bytes) override { return real().LoadChunk(bytes); }
  int FreeChannel() override { return real().FreeChannel(); }
  void SetVolume(int channel, int volume) override { real().SetVolume(channel, volume); }
  void SetPosition(int channel, audio::Placement placement) override {
    real().SetPosition(channel, placement);
  }
  bool Play(int channel, const audio::Chunk& chunk, int loops) override {
    return real().Play(channel, chunk, loops);
  }
  void Pause(int channel) override { real().Pause(channel); }
  void Resume(int channel) override { real().Resume(channel); }
  void Halt(int channel) override { real().Halt(channel); }
  void FadeOut(int channel, int ms) override { real().FadeOut(channel, ms); }
  bool Playing(int channel) const override { return real().Playing(channel); }
  bool Paused(int channel) const override { return real().Paused(channel); }
  void SetMasterVolume(int volume) override { real().SetMasterVolume(volume); }
  audio::MusicRef LoadMusic(std::string bytes) override {
    return real().LoadMusic(std::move(bytes));
  }
  bool PlayMusic(audio::Music& music, int loops) override {
    ++musicStarts;
    return real().PlayMusic(music, loops);
  }
  std::string TakeMusicError() override { return real().TakeMusicError(); }
  void HaltMusic() override { real().HaltMusic(); }
  void PauseMusic() override { real().PauseMusic(); }
  void ResumeMusic() override { real().ResumeMusic(); }
  bool PlayingMusic() const override { return real().PlayingMusic(); }
  bool PausedMusic() const override { return real().PausedMusic(); }
  void SetMusicVolume(int volume) override { real().SetMusicVolume(volume); }

 private:
  static audio::Mixer& real() { return audio::SystemMixer(); }
};

// What a child process printed and how it ended.
struct ChildRun {
  bool ended = false;  // false: killed at the bound
  int status = 0;
  std::string out, err;
};

// Runs `body` in a child process whose standard output and error are captured; its exit code
// is what `body` returns. A child still running after a minute is killed: a device thread that
// never lets go of the audio lock keeps the child's main thread waiting for ever.
ChildRun RunInChild(const std::function<int()>& body) {
  ChildRun run;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    const int code = body();
    std::fflush(nullptr);
    _exit(code);
  }
  close(out[1]);
  close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        // Kept to a bound: a flood is a failure, not a reason to run out of memory.
        if (sinks[i]->size() < (1u << 20)) sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(child, &run.status, WNOHANG) == child) {
      run.ended = true;
      return run;
    }
    poll(nullptr, 0, 20);
  }
  kill(child, SIGKILL);
  waitpid(child, &run.status, 0);
  return run;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Damage found in the field; a file the check lets through that the synthesizer refuses with
// a complaint (a tempo event of two bytes instead of three), and one it refuses without a word
// (256 tracks, more than it reads). Beside them the sound tune, which plays.
TEST(AudioSdlMixer, ADamagedMidiFileIsLeftOutOnceWhileTheDeviceRunsAndTheCloseReturns) {
  const std::string good = testsupport::NotesMidi({60, 62, 64, 65, 67, 69, 71, 72}, 100, 96);
  std::string longHeader = good;
  longHeader.replace(4, 4, "\xFF\xFF\xFF\xFF");
  std::string longTrack = good;
  longTrack.replace(18, 4, "\x7F\xFF\xFF\xFF");
  // A format-0 file: the tempo event first (FF 51 02, two bytes), then the notes.
  std::string shortTempo = good;
  shortTempo.insert(22, std::string("\x00\xFF\x51\x02\x07\xA1", 6));
  shortTempo.replace(18, 4,
                     std::string("\x00\x00\x00", 3) + static_cast<char>(good.size() - 22 + 6));
  std::string manyTracks = good.substr(0, 22);
  manyTracks.replace(8, 4, std::string("\x00\x01\x01\x00", 4));  // format 1, 256 tracks
  manyTracks.resize(14);
  for (int i = 0; i < 256; ++i) manyTracks += good.substr(14);
  struct Case {
    const char* file;
    std::string bytes;
    bool plays;
  };
  const std::vector<Case> cases = {{"Half.mid", good.substr(0, good.size() / 2), false},
                                   {"LongHeader.mid", longHeader, false},
                                   {"LongTrack.mid", longTrack, false},
                                   {"ShortTempo.mid", shortTempo, false},
                                   {"ManyTracks.mid", manyTracks, false},
                                   {"Town.mid", good, true}};
  testsupport::TempClientFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    folder.WriteFile(c.file, c.bytes);
    const std::string path = folder.Abs(c.file);
    const ChildRun run = RunInChild([&] {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv(audio::kSoundFontVariable);
      CountingMixer counting;
      audio::ScopedMixer scope(counting);
      if (!audio::Open() || !audio::CurrentMixer().MidiReady()) return 10;
      audio::MusicOwner& owner = audio::TheMusicOwner();
      // Timed from the request on: decoding the sound font is no part of it.
      const uint64_t track = owner.PlayFile(MusicPath::DxAudio, path, -1);
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = CpuSeconds();
      // Two seconds of a running game: the stream looked at every turn, the file asked for again.
      while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        owner.Holds(MusicPath::DxAudio, track);
        owner.PlayFile(MusicPath::DxAudio, path, -1);
        poll(nullptr, 0, 10);
      }
      const double cpu = CpuSeconds() - cpuStart;
      const double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const bool holds = owner.Holds(MusicPath::DxAudio, track);
      audio::Close();
      std::printf("starts=%d holds=%d cpu=%.3f wall=%.3f\n", counting.musicStarts, holds ? 1 : 0,
                  cpu, wall);
      return 0;
    });
    ASSERT_TRUE(run.ended) << "still running after a minute: the close never returned";
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << "no device or no sound font\n" << run.err;
    int starts = -1, holds = -1;
    double cpu = -1, wall = -1;
    ASSERT_EQ(std::sscanf(run.out.c_str(), "starts=%d holds=%d cpu=%lf wall=%lf", &starts, &holds,
                          &cpu, &wall),
              4)
        << run.out;
    EXPECT_EQ(starts, c.plays ? 1 : 0);
    EXPECT_EQ(holds, c.plays ? 1 : 0);
    // Far below one core: nothing replays the file on the device's thread.
    EXPECT_LT(cpu, wall / 2) << "cpu " << cpu << " s over " << wall << " s";
    // One line naming a file left out, none for the tune; nothing of the synthesizer's own.
    std::vector<std::string> lines;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    if (c.plays) {
      EXPECT_TRUE(lines.empty()) << run.err.substr(0, 2000);
    } else {
      ASSERT_EQ(lines.size(), 1u) << run.err.substr(0, 2000);
      EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    }
  }
}

}  // namespace
