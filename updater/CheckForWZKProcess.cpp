// The running-client probe over /proc.
#include "updater/CheckForWZKProcess.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

namespace CheckForWZKProcess {
namespace {

struct ProbeState {
  std::function<int64_t(const std::string&)> probe;
};
// Built on first use and shared by SetProbeForTests and FindClientWindow, so a replaced probe
// stays in force until it is set again.
ProbeState& State() {
  static ProbeState state;
  return state;
}

// Notes the device and inode of each installed program, then looks for a process whose executable
// has the same pair. Returns its pid, or 0 when there is no match, no program file or no readable
// /proc.
int64_t ProbeProc() {
  struct Program {
    dev_t dev;
    ino_t ino;
  };
  Program programs[2];
  int count = 0;
  for (const char* name : {"/Brannoch", "/BrannochFacil"}) {
    const auto path = paths::Resolve(App::Path() + name, paths::Mode::Read);
    struct stat st;
    // Only regular files that exist take a slot, so count may end at 0, 1 or 2 and later loops
    // must stop at it.
    if (path && ::stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode)) programs[count++] = {st.st_dev, st.st_ino};
  }
  if (count == 0) return 0;
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  const pid_t self = ::getpid();
  const uid_t uid = ::getuid();
  int64_t found = 0;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Keeps names that are numbers throughout: "1234" parses to its end, while "self" stops at the
    // "s" and is skipped.
    if (*end != 0 || pid <= 0 || pid == self) continue;
    const std::string base = std::string("/proc/") + e->d_name;
    struct stat owner, exe;
    if (::stat(base.c_str(), &owner) != 0 || owner.st_uid != uid) continue;
    if (::stat((base + "/exe").c_str(), &exe) != 0) continue;  // unreadable: skipped
    for (int i = 0; i < count; ++i) {
      if (exe.st_dev == programs[i].dev && exe.st_ino == programs[i].ino) found = pid;
    }
    if (found) break;
  }
  ::closedir(proc);
  return found;
}

}  // namespace

void SetProbeForTests(std::function<int64_t(const std::string&)> probe) { State().probe = std::move(probe); }

int64_t FindClientWindow(const std::string& title) {
  if (State().probe) return State().probe(title);
  return ProbeProc();
}

void WaitClientClosed() {
  const std::string title = "Juego Brannoch";
  // Each retry probes again, so the box returns until no match is left; with none at the start, it
  // never shows.
  while (FindClientWindow(title) != 0) {
    const int answer = ui::MsgBox(
        "Atenci\xF3n, Brannoch (o su carpeta) est\xE1 abierto!!\r\nCierra el juego para actualizarlo",
        ui::vbRetryCancel, "Error");
    if (answer == ui::vbCancel) sys::Terminate(0);
  }
}

}  // namespace CheckForWZKProcess
