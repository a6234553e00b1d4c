// regsvr-helper: loads one library by absolute path and calls one entry point, so that the
// caller can time it out and survive its crash.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/registration/Registration.h"

namespace {

int Usage() {
  fputs(
      "usage: regsvr-helper register <absolute path>\n"
      "       regsvr-helper unregister <absolute path>\n"
      "       regsvr-helper create <{CLSID}> <{IID}>\n",
      stderr);
  return reg::kHelperUsage;
}

// Callers that time only the entry point start their clock at this line.
void Ready() {
  puts(reg::kHelperReadyLine);
  fflush(stdout);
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
  const int32_t status = entry();
  if (status != S_OK) {
    printf("0x%08X\n", static_cast<uint32_t>(status));
    return reg::kHelperEntryFailed;
  }
  return reg::kHelperOk;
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
  const reg::CreationOutcome created = reg::CreateFromLibrary(handle, *clsid, *iid, &object);
  if (created.status != S_OK) {
    fprintf(stderr, "%s\n", created.failure.c_str());
    return reg::kHelperCreateFailed;
  }
  static_cast<IAvUnknown*>(object)->Release();
  return reg::kHelperOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view verb = argv[1];
  if (argc == 3 && verb == "register") return CallEntryPoint(argv[2], "DllRegisterServer");
  if (argc == 3 && verb == "unregister") return CallEntryPoint(argv[2], "DllUnregisterServer");
  if (argc == 4 && verb == "create") return Create(argv[2], argv[3]);
  return Usage();
}
