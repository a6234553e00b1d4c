// The install-fault shim: mkdir and the renames, counted and failed on request.
#include "tests/support/fault/InstallFault.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

namespace {

// Each replacement below tests the path first and asks FailThisStep only on a match, so calls on
// other paths don't move the count. The four share this one number, so folders and renames are
// numbered together in the order they happen. A step that isn't chosen goes on to the real call,
// found by Next.
int g_steps = 0;

// Whether this step is the one to fail; every counted step moves the count on.
bool FailThisStep() {
  const char* wanted = getenv("BRANNOCH_FAIL_INSTALL_STEP");
  if (wanted == nullptr) return false;
  // Counting goes on past the match: with 3 wanted, the third step fails and a retry, as the
  // fourth, goes through.
  return ++g_steps == atoi(wanted);
}

int FailWith() {
  const char* err = getenv("BRANNOCH_FAIL_INSTALL_ERRNO");
  errno = err != nullptr ? atoi(err) : ENOSPC;
  return -1;
}

// A folder an install makes: inside the client folder, and not the staging folder itself.
bool IsInstallFolder(const char* path) {
  const char* client = getenv("BRANNOCH_CLIENT_DIR");
  if (client == nullptr || path == nullptr) return false;
  const std::string p = path;
  const std::string root = std::string(client) + "/";
  const std::string staging = "/.unzip-staging";
  // The slash at the end of root keeps siblings out: with client /a/b, neither /a/bc/x nor /a/b
  // itself matches.
  if (p.compare(0, root.size(), root) != 0) return false;
  return !(p.size() >= staging.size() &&
           p.compare(p.size() - staging.size(), staging.size(), staging) == 0);
}

bool IsFromStaging(const char* from) {
  // Only the source is tested, so a move into staging isn't a step, nor is renaming the staging
  // folder itself.
  return from != nullptr && strstr(from, "/.unzip-staging/") != nullptr;
}

template <class F>
F Next(const char* name) {
  // RTLD_NEXT searches past this object; a plain lookup could find the replacement itself and
  // recurse without end.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace testsupport {

void ResetInstallFaultCount() {
  g_steps = 0;
}

}  // namespace testsupport

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
  static auto real = Next<int (*)(const char*, mode_t)>("mkdir");
  if (IsInstallFolder(path) && FailThisStep()) return FailWith();
  return real(path, mode);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  if (IsFromStaging(from) && FailThisStep()) return FailWith();
  return real(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
  if (IsFromStaging(from) && FailThisStep()) return FailWith();
  return real(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to,
                         unsigned flags) noexcept {
  static auto real = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  if (flags != 0 && getenv("BRANNOCH_RENAME_FLAGS_UNSUPPORTED") != nullptr) {
    errno = EINVAL;
    return -1;
  }
  if (IsFromStaging(from) && FailThisStep()) return FailWith();
  return real(fromDir, from, toDir, to, flags);
}
