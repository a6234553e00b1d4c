// The registration step: the library is never loaded here, so a crash or a hang in its
// constructor or entry point stays in the helper process.
#include "installers/quennet/m_Reg.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "installers/common/StoreNotices.h"
#include "platform/paths/Paths.h"
#include "platform/registration/Registration.h"
#include "platform/ui/MsgBox.h"

namespace m_Reg {
namespace {

void Report(const std::string& text) {
  ui::MsgBox(text, ui::vbCritical, kRegisterTitle);
}

std::string WorkingFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Whether the helper got as far as the entry point: its proof channel opens with the ready
// line, written just before the call.
bool ReachedEntryPoint(const reg::HelperRun& run) {
  const std::string ready = std::string(reg::kHelperReadyLine) + "\n";
  return run.proofText.compare(0, ready.size(), ready) == 0;
}

}  // namespace

RegState State;

bool RegisterDllInThread(const std::string& file) {
  State.Notices.clear();
  const std::string folder = WorkingFolder();
  const std::optional<std::string> path =
      folder.empty() ? std::nullopt : paths::FindInFolder(folder, file);
  if (!path) {
    Report("El archivo " + file + " no existe.");
    return false;
  }
  const reg::HelperRun run =
      reg::RunRegistrationHelper(reg::HelperPath(), {"register", *path}, State.BoundMs);
  if (!run.started) {
    Report("Ocurri\xF3 un error al intentar crear un nuevo hilo.");
    return false;
  }
  State.Notices = StoreNotices::Relay("Quennet", run);
  // Returned, whatever its result; an exit code of 0 or 13 without the returned line is a
  // library that ended the helper from inside the entry point.
  if (reg::HelperReturnedStatus(run)) return true;
  const bool ended = !run.timedOut && run.signal == 0;
  if (ended && run.exitCode == reg::kHelperEntryMissing) {
    Report("Ocurri\xF3 un error al ubicar el punto de entrada para el archivo: \r\n" + file);
    return false;
  }
  // A helper that stopped before its ready line never reached the entry point, whatever ended
  // it (a crash in a constructor, or a constructor that ended the process).
  const bool loadFailed = (ended && (run.exitCode == reg::kHelperFileMissing ||
                                     run.exitCode == reg::kHelperLoadFailed)) ||
                          !ReachedEntryPoint(run);
  if (loadFailed) {
    Report("Ocurri\xF3 un error al cargar el archivo: " + file);
  } else {
    Report("Ocurri\xF3 un error al intentar registrar el archivo: \r\n" + file);
  }
  return false;
}

}  // namespace m_Reg
