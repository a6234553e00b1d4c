// regsvr-helper: loads one library by absolute path and calls one entry point, so that the
// caller can time it out and survive its crash. On the proof channel the caller hands it, its
// last line says that the call returned and with what status; a caller counts nothing as done
// without it. The library shares the helper's standard output and error, never that channel.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

#include "platform/registration/Registration.h"

namespace {

int Usage() {
  fputs(
      "usage: regsvr-helper [--proof-fd N] register <absolute path>\n"
      "       regsvr-helper [--proof-fd N] unregister <absolute path>\n"
      "       regsvr-helper [--proof-fd N] create <{CLSID}> <{IID}>\n",
      stderr);
  return reg::kHelperUsage;
}

// The caller's proof channel, or -1 when it asked for none.
int g_proofFd = -1;

// An open descriptor above the standard streams, kept from the library's own children.
bool TakeProofFd(std::string_view text) {
  int fd = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (error != std::errc() || end != text.data() + text.size() || fd <= STDERR_FILENO) {
    return false;
  }
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
  g_proofFd = fd;
  return true;
}

void Prove(const std::string& line) {
  if (g_proofFd < 0) return;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(g_proofFd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Callers that time only the entry point start their clock at this line.
void Ready() {
  Prove(std::string(reg::kHelperReadyLine) + "\n");
}

// The proof that the library's call came back: written only after it returned.
void Returned(int32_t status) {
  char line[32];
  snprintf(line, sizeof line, "%s0x%08X\n", reg::kHelperReturnedPrefix,
           static_cast<uint32_t>(status));
  Prove(line);
}

// The library function being called, while it runs. A library that calls exit() from inside it
// passes through here: the process then ends with a code of its own instead of the library's,
// and without the returned line. (_exit() passes nothing; the missing line tells it.)
const char* g_inside = nullptr;

void EndedInsideTheLibrary() {
  if (g_inside == nullptr) return;
  fprintf(stderr, "%s ended the process without returning\n", g_inside);
  _exit(reg::kHelperEntryEnded);
}

int CallEntryPoint(const char* path, const char* entryName) {
  struct stat st;
  if (path[0] != '/') {
    fprintf(stderr, "not an absolute path: %s\n", path);
    return reg::kHelperFileMissing;
  }
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
    fprintf(stderr, "not a regular file: %s\n", path);
    return reg::kHelperFileMissing;
  }
  char resolved[PATH_MAX];
  if (realpath(path, resolved) == nullptr) {
    fprintf(stderr, "cannot resolve: %s\n", path);
    return reg::kHelperFileMissing;
  }
  void* handle = nullptr;
  const reg::CreationOutcome loaded = reg::LoadInprocServer(resolved, &handle);
  if (loaded.status != S_OK) {
    fprintf(stderr, "%s\n", loaded.failure.c_str());
    return reg::kHelperLoadFailed;
  }
  dlerror();
  auto entry = reinterpret_cast<AvDllRegisterServerFn>(dlsym(handle, entryName));
  if (entry == nullptr) {
    fprintf(stderr, "no %s in %s\n", entryName, resolved);
    return reg::kHelperEntryMissing;
  }
  Ready();
  g_inside = entryName;
  const int32_t status = entry();
  g_inside = nullptr;
  Returned(status);
  return status == S_OK ? reg::kHelperOk : reg::kHelperEntryFailed;
}

int Create(const char* clsidText, const char* iidText) {
  const std::optional<AvGuid> clsid = ParseGuid(clsidText);
  const std::optional<AvGuid> iid = ParseGuid(iidText);
  if (!clsid || !iid) return Usage();
  std::string path;
  const reg::CreationOutcome found = reg::FindInprocServer(*clsid, &path);
  if (found.status != S_OK) {
    fprintf(stderr, "%s\n", found.failure.c_str());
    return found.status == REGDB_E_CLASSNOTREG ? reg::kHelperClassNotRegistered
                                               : reg::kHelperCreateFailed;
  }
  void* handle = nullptr;
  const reg::CreationOutcome loaded = reg::LoadInprocServer(path, &handle);
  if (loaded.status != S_OK) {
    fprintf(stderr, "%s\n", loaded.failure.c_str());
    return reg::kHelperCreateFailed;
  }
  Ready();
  void* object = nullptr;
  g_inside = "DllGetClassObject";
  const reg::CreationOutcome created = reg::CreateFromLibrary(handle, *clsid, *iid, &object);
  if (created.status == S_OK) static_cast<IAvUnknown*>(object)->Release();
  g_inside = nullptr;
  Returned(created.status);
  if (created.status != S_OK) {
    fprintf(stderr, "%s\n", created.failure.c_str());
    return reg::kHelperCreateFailed;
  }
  return reg::kHelperOk;
}

}  // namespace

int main(int argc, char** argv) {
  atexit(EndedInsideTheLibrary);
  if (argc >= 3 && std::string_view(argv[1]) == reg::kHelperProofFdOption) {
    if (!TakeProofFd(argv[2])) return Usage();
    argc -= 2;
    argv += 2;
  }
  if (argc < 2) return Usage();
  const std::string_view verb = argv[1];
  if (argc == 3 && verb == "register") return CallEntryPoint(argv[2], "DllRegisterServer");
  if (argc == 3 && verb == "unregister") return CallEntryPoint(argv[2], "DllUnregisterServer");
  if (argc == 4 && verb == "create") return Create(argv[2], argv[3]);
  return Usage();
}
