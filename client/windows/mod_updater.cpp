// The update check, over the loading screen's transfer.
#include "client/windows/mod_updater.h"

#include <unistd.h>

#include <climits>

#include "client/core/Mod_General_Shared.h"
#include "client/core/clsMD5.h"
#include "client/core/modUnzip.h"
#include "client/windows/frmCargando.h"
#include "client/windows/frmMain.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"

namespace mod_updater {

// Compares the updater and both client programs with what the patch server publishes, and leaves
// the process when something is out of step. CheckUpdates runs the steps in order; the fetches
// borrow the loading screen's single transfer object, so they run one after another, each pumping
// events until its transfer ends. HandOver starts the updater and does not return, so code after a
// check may take its return as agreement. The flag in State is set after the last step and turns a
// further call into a no-op.
UpdaterCheckState State;

void Reset() { State = UpdaterCheckState{}; }

namespace {

// The archive attribute: PathExists accepts regular files only.
constexpr int32_t vbArchive = 32;

// Falls back to the program's folder when getcwd fails, for instance because the folder was
// deleted, so the updater still gets a folder to start in.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : App::Path();
}

[[noreturn]] void HandOver() {
  const std::string spelt = App::Path() + "/updater";
  const auto path = paths::Resolve(spelt, paths::Mode::Read);
  // A failed start is not reported: the client ends either way.
  sys::StartProgram(path ? *path : spelt, {}, CurrentFolder());
  // The program's orderly shutdown ends the process; without it installed, end here.
  if (MainWindowCalls.ShutdownClient) MainWindowCalls.ShutdownClient();
  sys::Terminate(0);
}

// The whole text of a server file through the loading screen's transfer; "" on any failure.
std::string FetchText(const std::string& path) {
  frmCargando& form = ui::Forms::Get<frmCargando>();
  // The transfer object is shared, so handlers left on it by an earlier download are dropped
  // before this fetch can call them.
  form.Inet1.OnHeaders = nullptr;
  form.Inet1.OnProgress = nullptr;
  form.Inet1.OnEnd = nullptr;
  if (!form.Inet1.StartText(Mod_General::PatchServerAddress() + path, form.Inet1Limits)) return "";
  while (form.Inet1.Poll(10)) ui::DoEvents();
  return form.Inet1.result().ok ? form.Inet1.result().body : "";
}

bool CheckProgram(const char* serverText, const char* program, const char* key) {
  // The local digest is written to the ini file before the comparison, so it is there even when
  // the client then ends. Both texts must have 32 characters: a failed fetch gives "", and without
  // the length test two short texts could pass as equal.
  const std::string remote = FetchRemoteMD5(serverText);
  const std::string local = GetFileMD5(App::Path() + "/" + program);
  Mod_General::WriteIniKey(App::Path() + "/INIT/Configs.ini", "INIT", key, local);
  if (remote.size() == 32 && local.size() == 32 && vb::StrComp(remote, local, vb::Compare::Text) == 0)
    return true;
  HandOver();
}

}  // namespace

std::string FetchRemoteMD5(const std::string& path) { return FetchText(path).substr(0, 32); }

void DownloadAndUnzip(const std::string& path) {
  frmCargando& form = ui::Forms::Get<frmCargando>();
  const std::string archive = App::Path() + "\\Updater.zip";
  const auto target = paths::Resolve(archive, paths::Mode::Write);
  if (!target) return;
  ::unlink(target->c_str());
  if (!form.StartDownload(Mod_General::PatchServerAddress() + path, *target)) return;
  while (form.Inet1.Poll(10)) ui::DoEvents();
  if (!form.Inet1.result().ok) return;
  modUnzip::Unzip(archive, App::Path() + "\\");
  ::unlink(target->c_str());
}

bool CheckUpdaterExe() {
  if (!Mod_General::PathExists(App::Path() + "/updater", vbArchive)) DownloadAndUnzip("updater/updater.zip");
  return true;
}

bool CheckClientExe() { return CheckProgram("updater/verexe_cliente.txt", "Brannoch", "md5"); }

bool CheckClientExeEasy() { return CheckProgram("updater/verexe_cliente_facil.txt", "BrannochFacil", "md5f"); }

void CheckUpdateVersion() {
  // The number is compared as text, so the server must hold the same bare digits: 12 matches "12"
  // but not "012".
  const std::string local = vb::CStr(static_cast<int64_t>(Mod_General::ReadNumberFile(App::Path() + "\\INIT\\Update.ini")));
  const std::string remote = FetchText("updater/verexe.txt");
  if (local == remote) return;
  if (Mod_General::PathExists(App::Path() + "/updater", vbArchive)) HandOver();
}

void CheckUpdates() {
  if (State.Completed) return;
  if (!CheckUpdaterExe() || !CheckClientExe() || !CheckClientExeEasy()) return;
  CheckUpdateVersion();
  // Set last, so an error raised by CheckUpdateVersion leaves it false and the next call runs the
  // whole check again.
  State.Completed = true;
}

}  // namespace mod_updater
