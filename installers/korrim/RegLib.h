// Korrim's window (fGeneral): the library list, the download with its progress, and the
// registration actions; its routines; and the settings of "Korrim.ini".
#pragma once

#include <string>
#include <vector>

#include "installers/korrim/BindStatusCallback.h"
#include "platform/registration/ClassStore.h"
#include "platform/ui/Form.h"

namespace RegLib {

// How long one registration may take, loading included.
inline constexpr int kRegistrationBoundMs = 10000;

// [Korrim] of "Korrim.ini" in the program folder.
struct KorrimSettings {
  // The library server's base address, ending in "/"; "" when unset or unusable (http or
  // https only), and then every download fails without a request.
  std::string LibraryServer;
  // The page the credits line opens; "" does nothing.
  std::string CreditsUrl;
};
KorrimSettings ReadSettings();

// Runs the library's DllRegisterServer (Register) or DllUnregisterServer in the registration
// helper, the path made absolute against the working folder. True only when the helper proved
// that the entry point returned 0 (reg::HelperSucceeded); a missing file, a failed load, a
// missing entry point, a non-zero result, a crash, an end of the process from inside the
// library, the time limit and a failed start all give false. No events are delivered
// meanwhile. What the helper said about the class store file goes to standard error and, when
// `notices` is given, is added to it.
bool CallRegServer(const std::string& path, bool Register,
                   std::vector<reg::StoreNotice>* notices = nullptr);

// Whether a new file can be made in the folder: "temp.chk" is created exclusively (never
// through a link), then removed. A "temp.chk" already there makes the folder count as not
// writable.
bool IsFolderWritable(const std::string& folder);

// "Korrim v<a.b.c.d>" from the running program's version note; "Korrim" without one.
std::string ProgramCaption();

class TfGeneral : public ui::Form {
 public:
  TfGeneral();

  // ---- Events.
  void FormCreate();
  void lLibreriasClick();
  void cmdDescargarClick();
  void cmdRegistrarClick();
  void cmdReRegistrarClick();
  void cmdDetenerClick();
  void btnExtraClick();
  void mnuRefreshClick();
  void Registrartodaslaslibreras1Click();
  void Descargarlibreraeneldirectorioactual1Click();
  void Exploraryregistrarotralibrera1Click();
  void Label3Click();

  // ---- Routines.
  // Empties the list, probes again and shows the system's name.
  void RefreshList();
  // Downloads address to the on-disk path `file` (through "<file>.part"), reporting progress;
  // true only for a complete 2xx answer now in place.
  bool DownloadWithProgress(const std::string& address, const std::string& file);

  // The forced-download menu item's check mark.
  bool ForcedDownload() const;

  KorrimSettings Settings;
  BindStatusCallback::TBindStatusCallback Callback;

 private:
  // The selected record's path as on disk; tPath shows it in Windows-1252.
  std::string selectedPath_;
  bool downloading_ = false;
  bool closeAfterDownload_ = false;
};

// The window, loaded on first use.
TfGeneral& fGeneral();

}  // namespace RegLib
