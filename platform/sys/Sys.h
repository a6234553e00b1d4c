// Clocks, process end, per-user settings, process start, links, machine number, disk space, temp
// folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Vb.h"

namespace sys {

// ---- Clocks: one monotonic, process-relative source, replaceable in tests.
struct FakeClock {
  int64_t micros = 0;
  void AdvanceMs(int64_t ms) { micros += ms * 1000; }
  void AdvanceMicros(int64_t us) { micros += us; }
};
// nullptr puts the real clock back.
void SetClockForTests(FakeClock* clock);

// Microseconds since process start (or the fake clock's value).
int64_t NowMicros();
// A stamp still at 0 counts as long ago, as with a boot-relative counter.
inline constexpr int64_t kTickOrigin = 86'400'000;
// Milliseconds: kTickOrigin + NowMicros() / 1000. Never wraps.
int64_t TickCount();
// Microseconds from the same source; frequency 1,000,000.
int64_t HighResCounter();
inline constexpr int64_t kHighResFrequency = 1'000'000;
// Sleeps `ms` milliseconds; with a fake clock installed it advances that clock instead, so
// waits in tests take no time.
void SleepMs(int64_t ms);
void TimeBeginPeriod(int ms);  // nothing to do on Linux; kept where the design calls it
void TimeEndPeriod(int ms);

// Local wall clock (for the log date); replaceable in tests (an empty function restores it).
vb::DateTime LocalNow();
void SetWallClockForTests(std::function<vb::DateTime()> clock);

// ---- Ending the process: flush stdio, remove the private temp folder, _exit(code).
// Tests install a terminator that throws instead; it must not derive from std::exception.
[[noreturn]] void Terminate(int code);
void SetTerminatorForTests(std::function<void(int)> terminator);

// ---- Private-profile INI calls (also used for "Configuration.toml").
// The value of [section] key, trimmed, cut to bufferSize - 1 characters and at the first NUL;
// def when the file, section or key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, size_t bufferSize,
                                    const std::string& file);
// Sets [section] key=value (atomic rewrite). False, file untouched, when a name or the value
// holds CR, LF or NUL, or the file cannot be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);
// Parses profile text in memory (the same rules as the file call); for the fuzzer and tests.
std::string ProfileLookup(std::string_view content, const std::string& section,
                          const std::string& key, const std::string& def, size_t bufferSize);
// Profile text after setting [section] key=value by the write call's rules; for the fuzzer.
std::string ProfileEdit(std::string_view content, const std::string& section,
                        const std::string& key, const std::string& value);

// ---- Whole-file replacement: the data goes to a new file beside `path` (whose folder must
// exist), which is then renamed over it, so a crash leaves the old bytes or the new ones, never
// a mix. The replaced file's permissions are kept. Returns 0, or the errno of the failure.
int ReplaceFile(const std::string& path, std::string_view data);
// The whole content of a regular file of at most maxBytes bytes into *bytes. False for a
// missing or unreadable file, anything but a regular file, or a larger one. Opened without
// blocking, so a FIFO or device in its place cannot stall the caller.
bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string* bytes);
// Makes an absolute `folder` and its missing parents with `mode` (existing ones are left as they
// are). Whether the folder exists afterwards; errno tells why not.
bool MakeFolders(const std::string& folder, unsigned mode);

// ---- Per-user application settings: ${XDG_CONFIG_HOME:-$HOME/.config}/<app>/settings.ini.
// Failures are silent.
void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                 const std::string& value);
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& def);

// ---- Process start: argv, never a shell; detached; does not wait. A path with "/" is run as
// it is, a bare name through PATH. False when it cannot be started.
bool StartProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& workdir);
// Tests replace the spawner to record argv (an empty function restores the real one).
using Spawner = std::function<bool(const std::string& path, const std::vector<std::string>& args,
                                   const std::string& workdir)>;
void SetSpawnerForTests(Spawner spawner);

// ---- A started program that the caller waits for: argv, never a shell, not detached, stdin
// from /dev/null, stdout and stderr inherited, run in the caller's working folder.
class WatchedProgram {
 public:
  WatchedProgram() = default;
  WatchedProgram(WatchedProgram&& other) noexcept;
  WatchedProgram& operator=(WatchedProgram&& other) noexcept;
  WatchedProgram(const WatchedProgram&) = delete;
  WatchedProgram& operator=(const WatchedProgram&) = delete;
  // A program still running when this goes (an early exit of the caller) is killed and reaped.
  ~WatchedProgram();

  // False when it could not be started; StartError() then holds the errno.
  bool Started() const { return pid_ > 0; }
  int StartError() const { return error_; }
  // Without blocking: the exit code once it has ended (128 + n after signal n), else nullopt.
  // Also nullopt for a program that never started.
  std::optional<int> Poll();

 private:
  friend WatchedProgram StartWatched(const std::string& path, const std::vector<std::string>& args);
  int pid_ = -1;
  int error_ = 0;
  std::optional<int> exitCode_;
};
// A path with "/" is run as it is, a bare name through PATH.
WatchedProgram StartWatched(const std::string& path, const std::vector<std::string>& args);

// Opens an http://, https:// or www. link (any letter case) with xdg-open; refuses anything
// else and any control character. Returns whether it started anything. xdg-open is looked up
// once, at the first link, in the absolute folders of PATH only, and run by its full path.
bool OpenLink(const std::string& text1252);
// Forgets the looked-up xdg-open, so the next link searches PATH again.
void ResetLinksForTests();

// ---- Machine number: HMAC-SHA256 of the machine id, first four bytes as a little-endian i32;
// 0 when the file is missing, unreadable or empty.
int32_t MachineNumber();
int32_t MachineNumber(const std::string& machineIdPath);
void SetMachineIdPathForTests(std::string path);  // "" restores /etc/machine-id

// ---- The operating system.
// Whether this process is 32-bit code on a 64-bit machine. Tests inject the answer (nullopt
// restores the real one).
bool RunsAs32BitOn64BitSystem();
void SetRunsAs32BitOn64BitSystemForTests(std::optional<bool> answer);
// PRETTY_NAME of os-release ("/etc/os-release", else "/usr/lib/os-release"; 64 KiB at most),
// unquoted and unescaped, in Windows-1252 with unmappable characters dropped; "" when there is
// none. Tests replace the files looked at (an empty list restores them).
std::string OsPrettyName();
void SetOsReleasePathsForTests(std::vector<std::string> paths);

// ---- Free space in bytes at a path (statvfs f_bavail * f_frsize), 0 on failure.
uint64_t FreeDiskSpace(const std::string& path);
void SetFreeDiskSpaceForTests(std::function<uint64_t(const std::string&)> probe);

// ---- Private temporary folder, mode 0700, made on first use; path ends in "/", "" on failure.
// Removed with its contents by Terminate and at normal exit.
std::string PrivateTempFolder();
void RemovePrivateTempFolder();

}  // namespace sys
