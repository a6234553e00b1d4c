// Finding the General-MIDI sound font: the environment's override, the setting, the usual paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/audio/Mixer.h"

namespace audio {
namespace {

bool ReadableFile(const std::string& path) {
  if (path.empty()) return false;
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the fstat below then
  // turns down everything but a non-empty regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
  close(fd);
  return regular;
}

}  // namespace

std::string FindSoundFont(const std::string& setting) {
  // Once the variable is set its answer is final: an unreadable path gives "", and neither the
  // setting nor the usual paths are tried.
  if (const char* forced = std::getenv(kSoundFontVariable); forced != nullptr) {
    return ReadableFile(forced) ? std::string(forced) : std::string();
  }
  if (ReadableFile(setting)) return setting;
  for (const char* path : kSoundFontPaths) {
    if (ReadableFile(path)) return path;
  }
  return {};
}

}  // namespace audio
