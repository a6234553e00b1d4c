// The three update steps: the two client programs against the server's digests, then the
// numbered patches and the question whether to play.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "client/core/Mod_General_Shared.h"
#include "client/core/clsMD5.h"
#include "client/core/modUnzip.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MsgBox.h"
#include "updater/CheckForWZKProcess.h"
#include "updater/frmMain.h"
#include "updater/modUnzip_Log.h"

namespace updater {
namespace {

// The archive attribute: PathExists accepts regular files only.
constexpr int32_t vbArchive = 32;

// A line opened with open = true gets no line end, so the next call continues it: White("...",
// true) followed by Green(" -> Listo") shows as one line in two colours.
void White(const std::string& t, bool open = false) { modUnzip::AddLogLine(t, 255, 255, 255, true, false, open); }
void Grey(const std::string& t) { modUnzip::AddLogLine(t, 200, 200, 200, true, false); }
void Yellow(const std::string& t, bool open = false) { modUnzip::AddLogLine(t, 255, 255, 0, true, false, open); }
void Green(const std::string& t) { modUnzip::AddLogLine(t, 1, 255, 1, true, false); }
void Red(const std::string& t) { modUnzip::AddLogLine(t, 255, 2, 2, true, false); }

std::string ConfigFile() { return App::Path() + "/INIT/Configs.ini"; }
// The backslashes are not handed to the system as they stand: ReadPatchNumber and WritePatchNumber
// pass this name through paths::Resolve before the file is used.
std::string UpdateFile() { return App::Path() + "\\INIT\\Update.ini"; }

// When the program cannot be resolved, the plain spelling is still handed to StartProgram, so a
// missing file is dealt with there and not here.
void StartClient() {
  const std::string spelt = App::Path() + "/Brannoch";
  const auto path = paths::Resolve(spelt, paths::Mode::Read);
  sys::StartProgram(path ? *path : spelt, {}, App::Path());
}

// A name that does not resolve is skipped and unlink's result is ignored, so deleting an archive
// that is already gone has no effect on the steps.
void DeleteFile(const std::string& clientPath) {
  if (const auto path = paths::Resolve(clientPath, paths::Mode::Read)) ::unlink(path->c_str());
}

// Holds all that differs between the two client programs, so that CheckClientEdition can run the
// same steps for both. The initialisers below are positional: a new field must be added at the
// same place in kNormal and kEasy.
struct Edition {
  const char* serverText;
  const char* caption;
  const char* program;  // the file in the client folder and the archive's root entry
  const char* cannotCheck;
  const char* cannotVerify;
  const char* comparing;
  const char* finished;
  const char* key;
  const char* archive;  // on the server, under "updater/", and in the client folder
};

const Edition kNormal{"updater/verexe_cliente.txt",
                      "Verificando ejecutable..",
                      "Brannoch",
                      "ERROR: No se pudo revisar si hay cliente nuevo!.",
                      "ERROR: No se pudo verificar la integridad del cliente!.",
                      "Comprobando integridad del cliente.",
                      "Proceso de comprobaci\xF3n del cliente terminado.",
                      "md5",
                      "VXN.zip"};
const Edition kEasy{"updater/verexe_cliente_facil.txt",
                    "Verificando ejecutable facil..",
                    "BrannochFacil",
                    "ERROR: No se pudo revisar si hay cliente facil nuevo!.",
                    "ERROR: No se pudo verificar la integridad del cliente facil!.",
                    "Comprobando integridad del cliente facil.",
                    "Proceso de comprobaci\xF3n del cliente facil terminado.",
                    "md5f",
                    "VXNF.zip"};

}  // namespace

// Accepts 32 hexadecimal digits in either case, plus at most one further character that is not
// examined. An empty text or one of 31 characters is refused, so a caller may take substr(0, 32)
// after a true result.
bool WellFormedDigest(const std::string& text) {
  if (text.size() < 32 || text.size() > 33) return false;
  // The cast is needed because isxdigit is undefined for negative values, which a plain char above
  // 127 can have.
  for (size_t i = 0; i < 32; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// A missing file raises an error here instead of being read as some number. CheckPatchesFrom calls
// this outside its try block, so that error goes straight to its caller.
int16_t frmMain::ReadPatchNumber(const std::string& path) {
  if (!paths::Resolve(path, paths::Mode::Read)) vb::Raise(vb::kErrFileNotFound);
  return Mod_General::ReadNumberFile(path);
}

// Both failures, a path that cannot be resolved for writing and a failed replacement, become
// raised errors, so a caller that gets past this call knows that the number was recorded.
void frmMain::WritePatchNumber(const std::string& path, int16_t number) {
  const auto resolved = paths::Resolve(path, paths::Mode::Write);
  if (!resolved) vb::Raise(vb::kErrPathNotFound);
  const int err = sys::ReplaceFile(*resolved, vb::Str(number) + " \r\n");
  if (err != 0) vb::Raise(vb::ErrorForErrno(err));
}

// The leading :: selects the global function; without it the member would call itself without end.
std::string frmMain::GetFileMD5(const std::string& path) { return ::GetFileMD5(path); }

void frmMain::CheckClient() { CheckClientEdition(false); }
void frmMain::CheckClientFacil() { CheckClientEdition(true); }

void frmMain::CheckClientEdition(bool easy) {
  const Edition& ed = easy ? kEasy : kNormal;
  // These are references into Steps, so what is stored or shortened here outlives the call;
  // CheckPatchesFrom later saves the two remote digests.
  std::string& remote = easy ? Steps.RemoteEasyClientMD5 : Steps.RemoteClientMD5;
  std::string& local = easy ? Steps.LocalEasyClientMD5 : Steps.LocalClientMD5;
  const std::string program = App::Path() + "/" + ed.program;

  White("Verificando si hay cliente nuevo");
  remote = FetchText(ed.serverText);
  Ctl<ui::Label>("Label1").SetCaption(ed.caption);
  Ctl<ui::Label>("Label1_Sombra").SetCaption(ed.caption);

  // A missing program is downloaded without any comparison. An installed one is kept when either
  // digest is unusable, because download then stays false.
  bool download = !Mod_General::PathExists(program, vbArchive);
  if (!download) {
    local = GetFileMD5(program);
    if (remote.empty() || remote.size() < 20 || remote.size() > 33) {
      Red(ed.cannotCheck);
    } else if (local.size() != 32) {
      Red(ed.cannotVerify);
    } else {
      // Drops a possible 33rd character, which would otherwise make the comparison fail for equal
      // digests.
      remote = remote.substr(0, 32);
      Yellow(ed.comparing, true);
      const bool equal = remote == local;
      Green(" -> Listo");
      download = !equal;
    }
  }

  if (download) {
    Ctl("Label1").SetVisible(true);
    Grey("Descargando ejecutable");
    const std::string archive = App::Path() + "\\" + ed.archive;
    Download(std::string("updater/") + ed.archive, archive);
    // An aborted download leaves before staging, so the installed program and the saved digest
    // stay as they were.
    if (Transfer.DownloadAborted) return;
    CheckForWZKProcess::WaitClientClosed();
    modUnzip::StagedArchive staged = modUnzip::Stage(archive, App::Path() + "\\");
    // A program is installed only when it is the one the server announced: without a digest
    // to check it against, nothing of the archive is.
    bool verified = staged.Result() == 0 && WellFormedDigest(remote);
    // The order matters: the staged program is hashed before Commit, and substr is reached only
    // after WellFormedDigest has assured 32 characters. Discard and DeleteFile then run whether or
    // not the check succeeded.
    if (verified) {
      const std::string stagedProgram = staged.StagedFile(ed.program);
      verified = !stagedProgram.empty() &&
                 vb::StrComp(GetFileMD5(stagedProgram), remote.substr(0, 32), vb::Compare::Text) == 0;
    }
    if (verified) verified = staged.Commit() == 0;
    staged.Discard();
    DeleteFile(archive);
    if (!verified) Red(ed.cannotVerify);
  }

  Yellow(ed.finished);
  Mod_General::WriteIniKey(ConfigFile(), "INIT", ed.key, local);
}

void frmMain::CheckPatches() { CheckPatchesFrom(0); }

void frmMain::CheckPatchesFrom(int rerun) {
  White("Accediendo a: Update.ini de la carpeta INIT", true);
  int16_t local = ReadPatchNumber(UpdateFile());
  Green(" -> Listo");

  // Declared outside the loop so that the second pass after an error still has the values of the
  // first.
  std::string remote;
  int64_t remoteValue = 0;
  int16_t count = 0;
  bool continued = false;  // the one-shot continuation after a raised error was taken
  while (true) {
    try {
      // The second pass skips the version check and reuses count and local. As local is not
      // advanced by the patch loop, that pass starts again at patch local + 1.
      if (!continued) {
        White("Verificando si hay parches nuevos", true);
        remote = FetchText("updater/verexe.txt");
        if (remote.empty()) {
          Red("ERROR: No se pudo revisar si hay parches nuevos!.");
          if (ui::MsgBox("No se pudo acceder a la web, desea jugar de todos modos?", ui::vbYesNo, kProgramTitle) ==
                  ui::vbYes &&
              Mod_General::PathExists(App::Path() + "/Brannoch", vbArchive))
            StartClient();
          sys::Terminate(0);
        }
        Green(" -> Listo");
        // The upper bound is the largest int16_t, the type in which patch numbers are stored, so
        // the later narrowing of remoteValue loses nothing.
        remoteValue = vb::StrictWhole(remote, 0, 32767);
        count = vb::CInt(remoteValue - local);
        remote = vb::CStr(remoteValue);
        if (remoteValue < local || local < 0) {
          // Only one reset per run: a second incoherence is an error.
          if (rerun > 0) vb::Raise(vb::kErrOverflow);
          // With 9 recorded and 5 on the server, 0 is written and the nested run reads it back,
          // giving a count of 5 and patches 1 to 5. That run does all the remaining work, hence
          // the return after it.
          WritePatchNumber(UpdateFile(), 0);
          White("Se encontr\xF3 una incoherencia, se ha reseteado las actualizaciones...");
          CheckPatchesFrom(rerun + 1);
          return;
        }
      }

      const std::string again = FetchText("updater/verexe.txt");
      if (again.size() > 2) {
        Red("ERROR: No se encontr\xF3 el archivo para el updater");
        count = 0;
        if (ui::MsgBox("No se pudo actualizar el cliente, desea jugar de todos modos?", ui::vbYesNo, kProgramTitle) ==
            ui::vbYes)
          StartClient();
        sys::Terminate(0);
      }

      if (count != 0) {
        Ctl("Label1").SetVisible(true);
        Grey("Iniciando, se descargar\xE1n " + vb::CStr(static_cast<int64_t>(count)) + " actualizaciones.");
        // With local 9 and remoteValue 12, count is 3 and the archives are 10.zip, 11.zip and
        // 12.zip, applied in ascending order.
        for (int64_t i = 1; i <= count; ++i) {
          const int16_t n = vb::CInt(local + i);
          const std::string archive = App::Path() + "\\INIT\\" + vb::CStr(static_cast<int64_t>(n)) + ".zip";
          Download("updater/" + vb::CStr(static_cast<int64_t>(n)) + ".zip", archive);
          if (Transfer.DownloadAborted) return;
          const int32_t unpacked = modUnzip::Unzip(archive, App::Path() + "\\");
          DeleteFile(archive);
          if (unpacked != 0) {
            // Never record a patch that was not applied.
            modUnzip::AddLogLine(
                "Actualizacion cancelada, no se encontr\xF3 el parche, notifique a un Administrador.", 255, 1, 0,
                true, false);
            return;
          }
          // Recorded after each patch, not once at the end, so a run that stops at patch 12 leaves
          // 11 on file and the next run resumes with 12.
          WritePatchNumber(UpdateFile(), n);
        }
        if (!continued) {
          WritePatchNumber(UpdateFile(), static_cast<int16_t>(remoteValue));
          Yellow("Se han descargado y aplicado todas las actualizaciones.");
        }
      }
      break;
    } catch (const VbError&) {
      // Only one raised error is absorbed per call; the second goes to the caller, which keeps a
      // lasting failure from looping for ever.
      if (continued) throw;
      continued = true;
    }
  }

  Yellow("Proceso de actualizaci\xF3n terminado correctamente.");
  // Replaces the values CheckClientEdition saved under the same two keys with the digests the
  // server announced.
  Mod_General::WriteIniKey(ConfigFile(), "INIT", "md5", Steps.RemoteClientMD5);
  Mod_General::WriteIniKey(ConfigFile(), "INIT", "md5f", Steps.RemoteEasyClientMD5);
  if (Steps.RemoteClientMD5.empty() || Steps.RemoteEasyClientMD5.empty())
    ui::MsgBox("Reportar al admin, no se pudo obtener la informacion de Brannoch", ui::vbOKOnly, kProgramTitle);
  if (ui::MsgBox("La descarga se realiz\xF3 exitosamente. \xBF" "Desea ejecutar Brannoch ahora mismo?", ui::vbYesNo,
                 "Brannoch - AutoUpdater") == ui::vbYes)
    StartClient();
  // Reached with either answer: the updater ends here, and the client runs on only if it was
  // started above.
  sys::Terminate(0);
}

}  // namespace updater
