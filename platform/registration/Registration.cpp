// Registering an in-process server and creating a registered class through the class store.
#include "platform/registration/Registration.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/registration/ClassStore.h"

namespace reg {
namespace {

// The cast makes a negative status print as its unsigned bit pattern, so E_FAIL reads
// "0x80004005".
std::string Hex(int32_t status) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(status));
  return text;
}

CreationOutcome Fail(int32_t status, const std::string& reason) {
  return CreationOutcome{status, reason + " (" + Hex(status) + ")"};
}

// dlerror clears the error it returns, so it is called once and its result kept; a second call
// would give null.
std::string LoaderText() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown loader error";
}

}  // namespace

std::string ClassKey(const AvGuid& clsid) {
  return "CLSID\\" + FormatGuid(clsid);
}

std::string InprocServerKey(const AvGuid& clsid) {
  return ClassKey(clsid) + "\\InprocServer32";
}

int32_t RegisterInprocServer(const AvGuid& clsid, const void* addressInsideLibrary) {
  Dl_info info{};
  if (dladdr(addressInsideLibrary, &info) == 0 || info.dli_fname == nullptr ||
      info.dli_fname[0] == '\0') {
    return SELFREG_E_CLASS;
  }
  // dladdr gives the name the library was loaded by, which may be relative or a symlink.
  char resolved[PATH_MAX];
  // A relative name resolves against the current directory at this moment. The result starts with
  // '/', which FindInprocServer demands when it reads the entry back.
  if (realpath(info.dli_fname, resolved) == nullptr) return SELFREG_E_CLASS;
  return ClassStore().SetDefault(InprocServerKey(clsid), resolved) ? S_OK : SELFREG_E_CLASS;
}

int32_t UnregisterInprocServer(const AvGuid& clsid) {
  // Deletes from the class key, not just its InprocServer32 child, so other entries stored below
  // the class go too.
  return ClassStore().DeleteTree(ClassKey(clsid)) ? S_OK : SELFREG_E_CLASS;
}

CreationOutcome FindInprocServer(const AvGuid& clsid, std::string* path) {
  // Cleared first, so a failed lookup leaves an empty path rather than the caller's old text.
  path->clear();
  const ClassStore store;
  const std::optional<std::string> value = store.GetDefault(InprocServerKey(clsid));
  if (!value) {
    // A store that cannot be read is named, so the reason is not taken for a missing entry.
    const std::string problem = store.Problem();
    return Fail(REGDB_E_CLASSNOTREG, "class " + FormatGuid(clsid) + " is not registered" +
                                         (problem.empty() ? "" : "; " + problem));
  }
  // The empty test must come first, since the next one looks at the first character.
  if (value->empty() || (*value)[0] != '/') {
    return Fail(E_FAIL, "the server registered for " + FormatGuid(clsid) +
                            " is not an absolute path: " + *value);
  }
  struct stat st;
  // stat follows symlinks, so a link to a regular file passes, while a directory, a device or a
  // dangling link is turned down.
  if (stat(value->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return Fail(E_FAIL, "the server registered for " + FormatGuid(clsid) +
                            " is not a regular file: " + *value);
  }
  *path = *value;
  return {};
}

CreationOutcome LoadInprocServer(const std::string& path, void** handle) {
  *handle = nullptr;
  if (path.empty() || path[0] != '/') return Fail(E_FAIL, "not an absolute path: " + path);
  // Drops any older loader error, so that LoaderText reports on this dlopen alone.
  dlerror();
  // RTLD_NOW resolves undefined functions here, so a missing one fails the load instead of a later
  // call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded
  // afterwards.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) return Fail(E_FAIL, "cannot load " + path + ": " + LoaderText());
  *handle = h;
  return {};
}

CreationOutcome CreateFromLibrary(void* handle, const AvGuid& clsid, const AvGuid& iid, void** out,
                                  const InstanceCheck& check) {
  *out = nullptr;
  dlerror();
  auto getClassObject = reinterpret_cast<AvDllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  if (getClassObject == nullptr) {
    return Fail(E_FAIL, "the server of " + FormatGuid(clsid) +
                            " has no DllGetClassObject: " + LoaderText());
  }
  void* factoryOut = nullptr;
  int32_t status = getClassObject(&clsid, &IID_IAvClassFactory, &factoryOut);
  if (status != S_OK || factoryOut == nullptr) {
    // S_OK with a null factory still has to be a failure: passed on unchanged, the status would
    // look like success to the caller. E_POINTER takes its place.
    if (status == S_OK) status = E_POINTER;
    return Fail(status, "the server of " + FormatGuid(clsid) + " gave no class factory");
  }
  auto* factory = static_cast<IAvClassFactory*>(factoryOut);
  void* object = nullptr;
  status = factory->CreateInstance(&iid, &object);
  // Released before the result is examined, so the success and failure paths both give up the
  // factory reference.
  factory->Release();
  if (status != S_OK || object == nullptr) {
    // As with the factory, S_OK without an object becomes E_POINTER.
    if (status == S_OK) status = E_POINTER;
    return Fail(status,
                "the class factory of " + FormatGuid(clsid) + " did not create " + FormatGuid(iid));
  }
  // Every interface starts with IAvUnknown, so the pointer is one.
  auto* unknown = static_cast<IAvUnknown*>(object);
  // An empty InstanceCheck, the default argument, tests false and skips this step.
  if (check) {
    status = check(unknown);
    if (status != S_OK) {
      // Gives back the reference CreateInstance handed over. *out has not been set yet, so the
      // caller still sees null.
      unknown->Release();
      return Fail(status, "the object of " + FormatGuid(clsid) + " was refused");
    }
  }
  *out = object;
  return {};
}

CreationOutcome CreateRegisteredInstance(const AvGuid& clsid, const AvGuid& iid, void** out,
                                         const InstanceCheck& check) {
  *out = nullptr;
  std::string path;
  CreationOutcome found = FindInprocServer(clsid, &path);
  // Returned unchanged, so the caller can tell REGDB_E_CLASSNOTREG, no entry, from E_FAIL, an
  // entry that cannot be used.
  if (found.status != S_OK) return found;
  void* handle = nullptr;
  CreationOutcome loaded = LoadInprocServer(path, &handle);
  if (loaded.status != S_OK) return loaded;
  // The handle is kept for the life of the process: objects of the library may outlive any
  // reference the caller tracks, so unloading it would never be safe.
  return CreateFromLibrary(handle, clsid, iid, out, check);
}

}  // namespace reg
