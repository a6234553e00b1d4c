// Whole-file replacement through a sibling temporary file and a rename.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/sys/Sys.h"

namespace sys {

namespace {

// Replaces a file by filling a new one in the same folder and renaming it over the target, so
// readers see the old or the new content but no mixture. Errors travel as errno values with 0 for
// success, and the first one is kept through the cleanup. Reading is the counterpart for small
// regular files and reports only success or failure.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

int ReplaceFile(const std::string& path, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp;
  int fd = -1;
  // O_EXCL refuses a name already in use; each retry takes the next counter value, and other
  // errors end at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "." + name + ".tmp-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int err = 0;
  struct stat old;
  // A rewrite keeps the permissions of the file it replaces (a private store stays private).
  if (stat(path.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  if (err == 0) err = WriteAll(fd, data);
  // The data is flushed before the rename, so the final name is not given to content still
  // unwritten.
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) unlink(temp.c_str());
  return err;
}

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string* bytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the fstat check then
  // rejects it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) <= maxBytes;
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank after fstat ends early and counts as a failure.
    ok = done == bytes->size();
  }
  close(fd);
  if (!ok) bytes->clear();
  return ok;
}

}  // namespace sys
