// The installer rounds. An installer runs as <program folder>/dlls/vcredist<name> with its
// switches as separate arguments, never through a shell, and is waited for without a limit.
#include "installers/quennet/m_Aveloth.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "installers/common/StoreNotices.h"
#include "installers/quennet/m_Reg.h"
#include "platform/kernel/include/AvelothAbi.h"
#include "platform/paths/Paths.h"
#include "platform/registration/Registration.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"

namespace m_Aveloth {
namespace {

void WaitWithEvents() {
  if (ui::App::Get().Initialised()) {
    ui::WaitWithEvents(10);
  } else {
    sys::SleepMs(10);
  }
}

// One installer to its end. One that cannot be started counts as a failed installer: a line
// on stderr, and the rounds go on.
void RunInstaller(std::string_view package) {
  const size_t space = package.find(' ');
  const std::string file(package.substr(0, space));
  std::vector<std::string> switches;
  if (space != std::string_view::npos) {
    std::string_view rest = package.substr(space + 1);
    while (!rest.empty()) {
      const size_t next = rest.find(' ');
      if (next != 0) switches.emplace_back(rest.substr(0, next));
      if (next == std::string_view::npos) break;
      rest.remove_prefix(next + 1);
    }
  }
  const std::string path = App::Path() + "/dlls/vcredist" + file;
  sys::WatchedProgram program = sys::StartWatched(path, switches);
  if (!program.Started()) {
    fprintf(stderr, "Quennet: cannot start %s: %s\n", path.c_str(), strerror(program.StartError()));
    return;
  }
  while (!program.Poll()) WaitWithEvents();
}

// Whether the store kept the registration from being written: every notice but a store that
// was moved aside and replaced.
bool Refused(const reg::StoreNotice& notice) {
  return notice.kind != reg::StoreNoticeKind::MovedAside;
}

}  // namespace

AvelothState State;

bool IsLibraryRegistered() {
  const reg::HelperRun run = reg::RunRegistrationHelper(
      reg::HelperPath(),
      {"create", FormatGuid(CLSID_AvelothKernel), FormatGuid(IID_IAvelothKernel)},
      kCreationBoundMs);
  return reg::HelperSucceeded(run);
}

std::string X64Twin(std::string_view package) {
  std::string twin(package);
  for (size_t at = twin.find("x86"); at != std::string::npos; at = twin.find("x86", at + 3)) {
    twin.replace(at, 3, "x64");
  }
  return twin;
}

bool InstallRuntime(std::string_view package) {
  RunInstaller(package);
  if (State.Is64Bit) RunInstaller(X64Twin(package));
  if (m_Reg::RegisterDllInThread(kLibraryFile) && IsLibraryRegistered()) {
    std::string text = "La libreria Aveloth.Network, ha sido registrada correctamente.";
    for (const reg::StoreNotice& notice : m_Reg::State.Notices) {
      text += "\r\n" + StoreNotices::Text(notice);
    }
    ui::MsgBox(text, ui::vbOKOnly, kProgramTitle);
    return true;
  }
  return false;
}

int Main() {
  if (IsLibraryRegistered()) {
    ui::MsgBox("La libreria Aveloth.Network, ya se encuentra registrada correctamente.",
               ui::vbOKOnly, kProgramTitle);
    return 0;
  }
  State.Is64Bit = sys::RunsAs32BitOn64BitSystem();
  std::vector<reg::StoreNotice> refusals;
  for (std::string_view package : kPackages) {
    if (InstallRuntime(package)) return 0;
    for (const reg::StoreNotice& notice : m_Reg::State.Notices) {
      if (Refused(notice) && std::find(refusals.begin(), refusals.end(), notice) == refusals.end())
        refusals.push_back(notice);
    }
  }
  // Every round failed. When the class store refused their registrations, the rounds failed
  // without a box of their own: the player is told why once, rather than left with nothing. A
  // store moved aside was replaced by a good one, so it is no reason for a failure.
  if (!refusals.empty()) {
    std::string text;
    for (const reg::StoreNotice& notice : refusals) {
      text += (text.empty() ? "" : "\r\n") + StoreNotices::Text(notice);
    }
    ui::MsgBox(text, ui::vbCritical, m_Reg::kRegisterTitle);
  }
  return 1;
}

}  // namespace m_Aveloth
