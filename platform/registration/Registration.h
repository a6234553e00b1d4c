// Registering an in-process server in the class store, creating a registered class, and
// running the registration helper program with a time limit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registration/include/RegistrationAbi.h"

namespace reg {

// "CLSID\{…}\InprocServer32": the key holding the library's absolute path.
std::string InprocServerKey(const AvGuid& clsid);
// "CLSID\{…}": the class's whole tree.
std::string ClassKey(const AvGuid& clsid);

// For a library's DllRegisterServer: the absolute, symlink-free path of the library holding
// addressInsideLibrary becomes the default value of InprocServerKey(clsid) in the class store.
// S_OK, or SELFREG_E_CLASS when the library cannot be named or the store cannot be written.
int32_t RegisterInprocServer(const AvGuid& clsid, const void* addressInsideLibrary);
// For DllUnregisterServer: removes ClassKey(clsid) and everything below it. S_OK (also when it
// was not there) or SELFREG_E_CLASS.
int32_t UnregisterInprocServer(const AvGuid& clsid);

// The outcome of a creation step: S_OK, or the failing status with a one-line reason that
// carries the status in hex and any loader text (the description of the caller's error 429).
struct CreationOutcome {
  int32_t status = S_OK;
  std::string failure;
};

// The library registered for clsid: its path in *path, or REGDB_E_CLASSNOTREG when the class
// has no entry, or E_FAIL when the entry is not an absolute path to a regular file.
CreationOutcome FindInprocServer(const AvGuid& clsid, std::string* path);

// dlopen(path, RTLD_NOW | RTLD_LOCAL) of exactly that file (an absolute path is never searched
// for). The handle in *handle; E_FAIL with the loader's text when it does not load.
CreationOutcome LoadInprocServer(const std::string& path, void** handle);

// Called with a new object before it is handed out; a status other than S_OK refuses it (the
// object is then released and creation fails with that status). The caller's place for checks
// of the object's own interface, such as an interface version.
using InstanceCheck = std::function<int32_t(IAvUnknown* object)>;

// DllGetClassObject(clsid, IClassFactory) of a loaded library, CreateInstance(iid), the factory
// released. On success *out holds one reference; on failure *out is null.
CreationOutcome CreateFromLibrary(void* handle, const AvGuid& clsid, const AvGuid& iid, void** out,
                                  const InstanceCheck& check = {});

// The three steps together, as a client creates a registered class. The library stays loaded
// for the rest of the process (it is never dlclose'd).
CreationOutcome CreateRegisteredInstance(const AvGuid& clsid, const AvGuid& iid, void** out,
                                         const InstanceCheck& check = {});

// ---- The helper program (regsvr-helper), run as a child process.
// Exit codes of the helper program.
inline constexpr int kHelperOk = 0;
inline constexpr int kHelperUsage = 2;
inline constexpr int kHelperFileMissing = 10;  // missing, not absolute, or not a regular file
inline constexpr int kHelperLoadFailed = 11;
inline constexpr int kHelperEntryMissing = 12;
inline constexpr int kHelperEntryFailed = 13;  // the entry point returned another status
inline constexpr int kHelperClassNotRegistered = 14;
inline constexpr int kHelperCreateFailed = 15;
inline constexpr int kHelperEntryEnded = 16;  // the library called exit() inside the call
// The helper's proof travels on a channel of its own, never its standard output, which the
// library shares: "regsvr-helper --proof-fd N <verb> ..." writes it to the inherited descriptor
// N (3 or above). Without the option the helper writes no proof and nothing on success.
inline constexpr const char* kHelperProofFdOption = "--proof-fd";
// The proof's first line, written right before the helper calls into the library.
inline constexpr const char* kHelperReadyLine = "READY";
// The start of the proof's second and last line, written only once the library's call has
// returned: "RETURNED 0x%08X" with the status it returned (for `register`, the entry point's
// result; the store was written by then, before the entry point returned).
inline constexpr const char* kHelperReturnedPrefix = "RETURNED ";

// regsvr-helper beside the running program (an installed layout), else the one of this build.
std::string HelperPath();
// Tests point the lookup at another path; "" restores it.
void SetHelperPathForTests(std::string path);

struct HelperRun {
  bool started = false;   // false when the program could not be started at all
  bool timedOut = false;  // killed with SIGKILL after timeoutMs, and reaped
  int exitCode = -1;      // the exit status when it exited normally, else -1
  int signal = 0;         // the signal that ended it, when one did
  std::string proofText;  // the proof channel: "READY\n", then the returned line
  // The helper's and the library's standard output and error, the first 64 KiB of each; the
  // helper's reasons and the store's notices are on the error.
  std::string stdoutText;
  std::string stderrText;
};

// Runs helperPath with kHelperProofFdOption and args (posix_spawn, an argv, no shell; the
// environment inherited; stdin from /dev/null; the proof channel a pipe of its own at
// descriptor 3), waits at most timeoutMs for it to end, past that kills and reaps it. Standard
// output and error are read all along, so no amount of output stalls the helper; the first
// 64 KiB of each (and of the proof channel, 4 KiB) are kept.
HelperRun RunRegistrationHelper(const std::string& helperPath, const std::vector<std::string>& args,
                                int timeoutMs);

// The status the library's call returned, as the helper proves it: its proof channel holds the
// ready line and the returned line and nothing else, and it exited with the code that goes with
// that status (0 for S_OK, kHelperEntryFailed or kHelperCreateFailed for another). nullopt when
// the helper did not get that far: not started, killed, crashed, or ended from inside the
// library, whatever its exit code (a library may end the process with exit(0) or _exit(0)) and
// whatever the library wrote on its standard output.
std::optional<int32_t> HelperReturnedStatus(const HelperRun& run);
// The library's call returned S_OK. The only proof that a registration happened.
bool HelperSucceeded(const HelperRun& run);

}  // namespace reg
