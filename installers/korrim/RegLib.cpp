// Korrim's window unit.
#include "installers/korrim/RegLib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "installers/common/StoreNotices.h"
#include "installers/korrim/KorrimLayout.h"
#include "installers/korrim/Librerias.h"
#include "platform/http/Http.h"
#include "platform/paths/Paths.h"
#include "platform/registration/FileVersion.h"
#include "platform/registration/Registration.h"
#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/TextBox.h"

namespace RegLib {
namespace {

// Runs Korrim's window: it lists the libraries, downloads a chosen one and has it registered by a
// helper process. Loading reads the settings and fills the list; a click on a row copies its
// record from Librerias::State to the fields and decides which buttons are open. A download picks
// a folder, runs the transfer while pumping events, registers the file and rebuilds the list. As
// events arrive in the middle of that, downloading_ and closeAfterDownload_ put off a close until
// the transfer is over. Paths stay in on-disk bytes and are converted for display alone.
constexpr size_t kSettingBytes = 1024;
// The download loop waits at most this long a turn for the transfer or an event.
constexpr int kDownloadTurnMs = 10;

const ui::Color kRed = ui::Rgb(255, 0, 0);
const ui::Color kLime = ui::Rgb(0, 255, 0);

// Texts of the window (Windows-1252). A hex escape is ended by splitting the literal.
const std::string kLibreriaCap = "Librer\xED" "a";
const std::string kLibreria = "librer\xED" "a";
// The browse action's filter, as the dialog takes it.
const std::string kBrowseFilter =
    "Liber\xED" "as (*.ocx;*.dll)|*.ocx;*.dll|Todos los archivos (*.*)|*.*";
constexpr char kProgramFolderRetry[] = "Se intentar\xE1 descargar en la carpeta del programa.";

std::string WorkingFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a dangling link counts as existing too, and the user is
  // asked before it is replaced.
  return lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  // Relative and empty paths are refused, so the answer does not depend on the folder Korrim runs
  // in.
  return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A path as the window shows it.
std::string Shown(const std::string& onDisk) {
  // For display alone: Windows-1252 cannot hold every character of a UTF-8 name, so file calls
  // take the original bytes.
  return cp1252::FromUtf8(onDisk);
}

ui::Font TahomaPixels(int pixels, bool bold = false) {
  ui::Font font;
  font.Name = "Tahoma";
  // Converts pixels to points at 96 dots per inch: 16 pixels give 16 * 72 / 96 = 12 points, and 11
  // pixels give 8.25.
  font.Size = pixels * 72.0 / 96.0;
  font.PixelSize = pixels;
  font.Bold = bold;
  return font;
}

ui::Rect R(const KorrimLayout::Rect& r) {
  return ui::Rect{r.x, r.y, r.w, r.h};
}

// A box's text followed by a line for each notice about the class store.
std::string WithNotices(std::string text, const std::vector<reg::StoreNotice>& notices) {
  for (const reg::StoreNotice& notice : notices) text += "\n\r" + StoreNotices::Text(notice);
  return text;
}

int AskReplace(const std::string& file) {
  return ui::MsgBox("La " + kLibreria + " " + Shown(file) + " ya existe.\n\r\xBF" "Est\xE1" +
                        " seguro que desea reemplazarla?",
                    ui::vbYesNo | ui::vbExclamation);
}

}  // namespace

// ---- Routines without the window

KorrimSettings ReadSettings() {
  const std::string file = App::Path() + "/Korrim.ini";
  KorrimSettings settings;
  // cmdDescargarClick puts "libs/" straight after this address, so it relies on the normalized
  // form ending in a slash.
  settings.LibraryServer = http::NormalizeBaseAddress(
      sys::GetPrivateProfileString("Korrim", "LibraryServer", "", kSettingBytes, file));
  settings.CreditsUrl =
      sys::GetPrivateProfileString("Korrim", "CreditsUrl", "", kSettingBytes, file);
  return settings;
}

bool CallRegServer(const std::string& path, bool Register, std::vector<reg::StoreNotice>* notices) {
  std::string absolute = path;
  // A relative name is anchored to this process's working folder, so it means the same file
  // wherever the helper looks from: ZLIB.DLL in /opt/game becomes /opt/game/ZLIB.DLL.
  if (absolute.empty() || absolute[0] != '/') absolute = WorkingFolder() + "/" + path;
  // The work is done in another process, so a library that crashes or ends its process takes the
  // helper down and not this window.
  const reg::HelperRun run = reg::RunRegistrationHelper(
      reg::HelperPath(), {Register ? "register" : "unregister", absolute}, kRegistrationBoundMs);
  const std::vector<reg::StoreNotice> said = StoreNotices::Relay("Korrim", run);
  if (notices != nullptr) {
    for (const reg::StoreNotice& notice : said) {
      // The caller may pass one vector through many calls, as registering the whole list does.
      // Without this test the same store trouble would be repeated in the box for each library.
      if (std::find(notices->begin(), notices->end(), notice) == notices->end()) {
        notices->push_back(notice);
      }
    }
  }
  // An exit code of 0 alone proves nothing: a library may end the helper with exit(0).
  return reg::HelperSucceeded(run);
}

bool IsFolderWritable(const std::string& folder) {
  std::string probe = folder;
  if (probe.empty() || probe.back() != '/') probe += '/';
  probe += "temp.chk";
  // Writability is tried by really creating a file, since permission bits do not tell of a
  // read-only mount. O_EXCL refuses a temp.chk that is already there, so the unlink below can only
  // remove the file made here.
  const int fd = open(probe.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  unlink(probe.c_str());
  close(fd);
  return true;
}

std::string ProgramCaption() {
  std::error_code ec;
  // The link leads to the running program's own file, whose version note is then read. When either
  // step fails the caption is plain "Korrim". main also uses this text, before the window exists.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  const std::optional<reg::FileVersionNumbers> version =
      ec ? std::nullopt : reg::ReadFileVersion(self);
  return version ? "Korrim v" + reg::FormatFileVersion(*version) : "Korrim";
}

TfGeneral& fGeneral() {
  // The progress callback holds no pointer to the window and reaches it through here.
  return ui::Forms::Get<TfGeneral>();
}

// ---- The window

TfGeneral::TfGeneral() : Form("fGeneral") {
  using K = ui::ControlKind;
  using namespace KorrimLayout;
  Move(0, 0, kClientWidth, kClientHeight);
  SetBorderStyle(ui::vbBSNone);
  SetControlBox(true);
  SetStartUpPosition(ui::vbStartUpScreen);
  ui::Font tahoma;
  tahoma.Name = "Tahoma";
  tahoma.Size = 8;
  SetFont(tahoma);
  const ui::ColorRef red = ui::ToColorLong(kRed);
  // The controls, and the menu after them, have to exist before the Ctl and Menu calls further
  // down, which find them by name. cmdDetener lies on the same rectangle as cmdDescargar and
  // starts hidden; it is shown while a transfer runs.
  Build({
      {"Label1", K::Label, -1, R(kLabel1),
       ui::LayoutProps().Caption(kLibreriaCap + "s").SetFont(TahomaPixels(32))},
      {"lLibrerias", K::ListBox, -1, R(kList),
       ui::LayoutProps().ItemHeight(kListItemHeight).SetFont(TahomaPixels(16))},
      {"pnl1", K::Frame, -1, R(kPanel), ui::LayoutProps().Caption("").Panel()},
      {"lbl1", K::Label, -1, R(kPanelTitle),
       ui::LayoutProps().Caption("Sistema Operativo:").In("pnl1").SetFont(tahoma)},
      {"lblSO", K::Label, -1, R(kPanelSystem),
       ui::LayoutProps().Caption("").In("pnl1").SetFont(TahomaPixels(11, true))},
      {"btnExtra", K::CommandButton, -1, R(kExtra), ui::LayoutProps().Caption("[...]")},
      {"pb1", K::ProgressBar, -1, R(kProgress), ui::LayoutProps().Range(0, 0).Visible(false)},
      {"lDownloading", K::Label, -1, R(kDownloading),
       ui::LayoutProps()
           .Caption("Descargando...")
           .ForeColor(red)
           .SetFont(TahomaPixels(11, true))
           .Visible(false)},
      {"cmdDescargar", K::CommandButton, -1, R(kDescargar),
       ui::LayoutProps().Caption("&Descargar").Enabled(false)},
      {"cmdDetener", K::CommandButton, -1, R(kDescargar),
       ui::LayoutProps().Caption("&Detener").Visible(false)},
      {"cmdRegistrar", K::CommandButton, -1, R(kRegistrar),
       ui::LayoutProps().Caption("&Registrar").Enabled(false)},
      {"cmdReRegistrar", K::CommandButton, -1, R(kReRegistrar),
       ui::LayoutProps().Caption("&Forzar registro").Enabled(false)},
      {"Label2", K::Label, -1, R(kLabel2), ui::LayoutProps().Caption("Path:")},
      {"tPath", K::TextBox, -1, R(kPath), ui::LayoutProps().Locked()},
      {"Label4", K::Label, -1, R(kLabel4), ui::LayoutProps().Caption("Versi\xF3n:")},
      {"tVersion", K::TextBox, -1, R(kVersion), ui::LayoutProps().Locked()},
      {"Label3", K::Label, -1, R(kLabel3),
       ui::LayoutProps()
           .Caption("Korrim, instalador de librer\xED" "as de Brannoch")
           .Alignment(2)},
  });
  AddMenu("pm1", {
                     {"mnuRefresh", "Actualizar listado..."},
                     {"Registrartodaslaslibreras1", "Registrar todas las " + kLibreria + "s..."},
                     {"Descargarlibreraeneldirectorioactual1",
                      "Forzar &descargar las " + kLibreria + "s en el directorio actual."},
                     {"N1", "-"},
                     {"Exploraryregistrarotralibrera1",
                      "&Examinar y registrar otra " + kLibreria + "..."},
                 });
  Menu("mnuRefresh").Click.On([this] { mnuRefreshClick(); });
  Menu("Registrartodaslaslibreras1").Click.On([this] { Registrartodaslaslibreras1Click(); });
  Menu("Descargarlibreraeneldirectorioactual1").Click.On([this] {
    Descargarlibreraeneldirectorioactual1Click();
  });
  Menu("Exploraryregistrarotralibrera1").Click.On([this] {
    Exploraryregistrarotralibrera1Click();
  });
  Load.On([this] { FormCreate(); });
  QueryUnload.On([this](int& cancel, int) {
    // The close box during a download stops it; the window closes once it has ended.
    if (!downloading_) return;
    // Refuses the close for now: cmdDescargarClick is still running underneath this handler and
    // goes on using the controls once the transfer ends.
    cancel = 1;
    closeAfterDownload_ = true;
    // The same flag that cmdDetener sets, so the transfer loop needs to watch just one thing.
    Callback.Cancel();
  });
  Ctl("lLibrerias").Click.On([this] { lLibreriasClick(); });
  Ctl("cmdDescargar").Click.On([this] { cmdDescargarClick(); });
  Ctl("cmdDetener").Click.On([this] { cmdDetenerClick(); });
  Ctl("cmdRegistrar").Click.On([this] { cmdRegistrarClick(); });
  Ctl("cmdReRegistrar").Click.On([this] { cmdReRegistrarClick(); });
  Ctl("btnExtra").Click.On([this] { btnExtraClick(); });
  Ctl("Label3").Click.On([this] { Label3Click(); });
}

void TfGeneral::FormCreate() {
  ui::DoEvents();
  SetCaption(ProgramCaption());
  Settings = ReadSettings();
  // The stop flag is global and outlives a window, so a new window starts by clearing it.
  Callback.Reset();
  RefreshList();
}

void TfGeneral::RefreshList() {
  auto& list = Ctl<ui::ListBox>("lLibrerias");
  list.Clear();
  // Resets the records in State in place: a reference to a row stays valid, but its Path, Version
  // and flags change under it.
  Librerias::BuildLibraryList([&](const std::string& line) { list.AddItem(line); });
  StoreNotices::ReportProblem("Korrim");
  Ctl<ui::Label>("lblSO").SetCaption(Librerias::GetWindowsName());
}

void TfGeneral::lLibreriasClick() {
  const int index = Ctl<ui::ListBox>("lLibrerias").ListIndex();
  if (index < 0) return;
  // The list counts from 0 and Row from 1: the first line has index 0, and Row(1) is MSVBVM60.DLL.
  const Librerias::TLibreria& lib = Librerias::State.Row(index + 1);
  // Kept next to the text box because the box holds the converted spelling, which may not name the
  // file on disk.
  selectedPath_ = lib.Path;
  Ctl<ui::TextBox>("tPath").SetText(Shown(lib.Path));
  auto& version = Ctl<ui::TextBox>("tVersion");
  if (lib.RequiredVersion != lib.Version) {
    version.SetForeColor(kRed);
    version.SetText(lib.Version + " -> " + std::string(lib.RequiredVersion));
  } else {
    version.SetForeColor(kLime);
    version.SetText(lib.Version);
  }
  // Tests Path and not Found, because StatusLine clears Found for an outdated file, which can
  // still be registered.
  Ctl("cmdRegistrar").SetEnabled(lib.Registered == 0 && !lib.Path.empty());
  Ctl("cmdDescargar").SetEnabled(lib.Found == 0 || ForcedDownload());
  // Needs something to register and Found still at 1, which means present in the required version.
  Ctl("cmdReRegistrar")
      .SetEnabled((!lib.CLSID.empty() || !lib.TypeLibKey.empty()) && lib.Found == 1);
}

void TfGeneral::cmdDescargarClick() {
  auto& list = Ctl<ui::ListBox>("lLibrerias");
  const int index = list.ListIndex();
  if (index < 0) return;
  Librerias::TLibreria& lib = Librerias::State.Row(index + 1);
  const std::string fileName(lib.FileName);
  // Events are delivered during the transfer, so whatever could start a second action is closed
  // first. The list and btnExtra come back at the end; the three command buttons wait for the next
  // click on the list.
  for (const char* name : {"lLibrerias", "btnExtra", "cmdReRegistrar", "cmdRegistrar",
                           "cmdDescargar"}) {
    Ctl(name).SetEnabled(false);
  }

  const std::string current = WorkingFolder();
  std::string folder;
  bool blocked = false;
  // First choice is the system folder. It gives way to the working folder when the user declines
  // to replace the file there, when the old file cannot be deleted, or when the folder cannot be
  // written.
  if (!ForcedDownload()) {
    folder = Librerias::SystemFolderPath();
    // Set once the choice has moved to the working folder. That folder's write test belongs to the
    // next stage, and doing it here too could show two messages for one problem.
    bool switched = false;
    const std::string file = folder + "/" + fileName;
    if (Exists(file)) {
      if (AskReplace(file) == ui::vbYes) {
        if (unlink(file.c_str()) != 0) {
          ui::MsgBox("La libreria " + Shown(file) + " no pudo ser eliminada!\n\r" +
                     kProgramFolderRetry);
          folder = current;
          switched = true;
        }
      } else {
        folder = current;
        switched = true;
      }
    }
    if (!switched && !IsFolderWritable(folder)) {
      ui::MsgBox("No es posible escribir en la carpeta " + Shown(folder) + "\n\r" +
                 kProgramFolderRetry);
      folder = current;
    }
  }
  // Runs for a forced download and for a fallback from the system folder. No further folder is
  // left to try, so a refusal or failure here blocks the download. Declining a replacement above
  // can thus lead to a second question about a copy in the working folder.
  if (ForcedDownload() || folder == current) {
    folder = current;
    const std::string file = folder + "/" + fileName;
    if (Exists(file)) {
      if (AskReplace(file) != ui::vbYes) {
        blocked = true;
      } else if (unlink(file.c_str()) != 0) {
        ui::MsgBox("La libreria " + Shown(file) + " no pudo ser eliminada.");
        blocked = true;
      }
    }
    if (!blocked && !IsFolderWritable(folder)) {
      ui::MsgBox("No es posible escribir en la carpeta " + Shown(folder));
      blocked = true;
    }
  }

  if (blocked) {
    ui::MsgBox("No es posible descargar la " + kLibreria + "!");
  } else {
    const std::string file = folder + "/" + fileName;
    auto& bar = Ctl<ui::ProgressBar>("pb1");
    bar.SetValue(0);
    bar.SetVisible(true);
    Ctl("cmdDetener").SetVisible(true);
    auto& status = Ctl<ui::Label>("lDownloading");
    status.SetCaption("Descargando...");
    status.SetVisible(true);
    ui::App::Get().Present();
    ui::DoEvents();
    // True just around the transfer; QueryUnload reads it to choose between closing the window and
    // stopping the download.
    downloading_ = true;
    const bool ok = DownloadWithProgress(Settings.LibraryServer + "libs/" + fileName, file);
    downloading_ = false;
    ui::DoEvents();
    if (ok && Exists(file)) {
      // cmdRegistrarClick works from selectedPath_ and the text in tPath, so both must name the
      // new file before it is called.
      lib.Path = file;
      selectedPath_ = file;
      Ctl<ui::TextBox>("tPath").SetText(Shown(file));
      ui::MsgBox("Descargado con exito en " + Shown(file) + ".");
      cmdRegistrarClick();
    } else if (!ok) {
      // A broken transfer may leave part of the file behind, and the RefreshList below would then
      // list it as a library that is present.
      if (Exists(file)) unlink(file.c_str());
      ui::MsgBox("Ha ocurrido un error en la descarga de " + fileName + ".");
    }
    ui::DoEvents();
    status.SetVisible(false);
    bar.SetVisible(false);
    Ctl("cmdDetener").SetVisible(false);
    RefreshList();
  }
  Ctl("btnExtra").SetEnabled(true);
  list.SetEnabled(true);
  // Carries out the close that QueryUnload put off. downloading_ is false again, so Unload is not
  // refused this time, and nothing touches the window after it.
  if (closeAfterDownload_) {
    closeAfterDownload_ = false;
    Unload();
  }
}

bool TfGeneral::DownloadWithProgress(const std::string& address, const std::string& file) {
  try {
    // A stop left over from an earlier download would otherwise cancel this one in its first turn.
    Callback.Reset();
    http::Transfer transfer;
    int64_t received = 0;
    int64_t total = 0;
    // Only notes the numbers; the window is updated from the loop, after Poll has returned.
    transfer.OnProgress = [&](int64_t bytes, int64_t length) {
      received = bytes;
      // A negative length becomes 0 because the value is cast to unsigned below, where -1 would
      // read as 18446744073709551615.
      total = length < 0 ? 0 : length;
    };
    if (!transfer.StartDownload(address, file)) return false;
    // Puts the bar and the byte count at zero before the first turn. Its answer can be ignored,
    // since the loop looks at the stop flag itself.
    Callback.OnProgress(0, 0, 0, "");
    int64_t shownReceived = 0;
    int64_t shownTotal = 0;
    for (bool running = true; running;) {
      // The numbers are compared after this, even in the turn that ends the transfer, so the last
      // progress still reaches the window. The tests of running below keep Cancel away from a
      // transfer that is already over.
      running = transfer.Poll(kDownloadTurnMs);
      if (received != shownReceived || total != shownTotal) {
        shownReceived = received;
        shownTotal = total;
        if (Callback.OnProgress(static_cast<uint64_t>(received), static_cast<uint64_t>(total), 0,
                                "") == BindStatusCallback::kE_ABORT &&
            running) {
          transfer.Cancel();
        }
      } else {
        // OnProgress pumps events itself; a turn without news has to do it here, or clicks on
        // cmdDetener would go unheard while the server is silent.
        ui::DoEvents();
      }
      // Checked every turn: a stalled server may never report progress again.
      if (Callback.Stopped() && running) transfer.Cancel();
    }
    Callback.OnProgress(static_cast<uint64_t>(received), static_cast<uint64_t>(total), 0, "");
    return transfer.result().ok;
  } catch (const std::exception&) {
    // Answers like a failed transfer, so the caller still clears downloading_, removes a partial
    // file and restores the controls.
    return false;
  }
}

void TfGeneral::cmdRegistrarClick() {
  // Read before anything pumps events, because a click on another row would change the box and the
  // message would name the wrong library.
  const std::string shown = Ctl<ui::TextBox>("tPath").Text();
  std::vector<reg::StoreNotice> notices;
  if (CallRegServer(selectedPath_, true, &notices)) {
    ui::DoEvents();
    ui::MsgBox(WithNotices(kLibreriaCap + " " + shown + " ha sido registrada con exito.", notices));
    RefreshList();
  } else {
    ui::MsgBox(WithNotices("No es posible registrar la " + kLibreria + " " + shown + ".", notices));
  }
}

void TfGeneral::cmdReRegistrarClick() {
  const int index = Ctl<ui::ListBox>("lLibrerias").ListIndex();
  if (index < 0) return;
  const Librerias::TLibreria& lib = Librerias::State.Row(index + 1);
  const std::string path = lib.Path;
  if (lib.CLSID.empty() && lib.TypeLibKey.empty()) {
    ui::MsgBox("Esta " + kLibreria + " no requiere registrarse.");
  } else if (!path.empty()) {
    std::vector<reg::StoreNotice> notices;
    // Forcing a registration is the same "register" request made for a library that may already be
    // registered; nothing is unregistered first.
    if (CallRegServer(path, true, &notices)) {
      ui::DoEvents();
      ui::MsgBox(WithNotices(kLibreriaCap + " Registrada!", notices));
      RefreshList();
    } else {
      ui::MsgBox(WithNotices("No es posible registrar la " + kLibreria + " " + Shown(path) + ".",
                             notices));
    }
  } else {
    ui::MsgBox("Primero necesitas descargar la " + kLibreria +
               "!");
  }
}

void TfGeneral::cmdDetenerClick() {
  // Just raises the flag. DownloadWithProgress, which is running underneath, sees it in the same
  // turn and cancels the transfer.
  Callback.Cancel();
  Ctl("cmdDetener").SetVisible(false);
}

void TfGeneral::btnExtraClick() {
  const ui::Control& button = Ctl("btnExtra");
  // With btnExtra at 292, 113 and an offset of 15, the menu opens at 307, 128.
  PopupMenu(Menu("pm1"), ui::Point{button.Left() + KorrimLayout::kMenuOffset,
                                   button.Top() + KorrimLayout::kMenuOffset});
}

void TfGeneral::mnuRefreshClick() {
  RefreshList();
  ui::DoEvents();
}

void TfGeneral::Registrartodaslaslibreras1Click() {
  std::string result;
  std::vector<reg::StoreNotice> notices;
  for (const Librerias::TLibreria& lib : Librerias::State.Librerias) {
    // A copy, because DoEvents below may let a refresh rewrite the records. The loop itself
    // survives that, as the array is refilled in place.
    const std::string path = lib.Path;
    // Records without a regular file are skipped, and a failed registration adds no line, so the
    // box lists the successes alone.
    if (IsRegularFile(path) && CallRegServer(path, true, &notices)) {
      result += "\n\r" + Shown(path) + " registrada.";
    }
    ui::DoEvents();
  }
  ui::MsgBox(WithNotices("Resultado:\n\r" + result, notices));
  RefreshList();
}

bool TfGeneral::ForcedDownload() const {
  // The check mark is where this setting is kept; no field mirrors it.
  return Menu("Descargarlibreraeneldirectorioactual1").Checked();
}

void TfGeneral::Descargarlibreraeneldirectorioactual1Click() {
  ui::MenuItem& item = Menu("Descargarlibreraeneldirectorioactual1");
  // cmdDescargarClick reads the new state at once, but the button itself is opened or closed at
  // the next click on the list.
  item.SetChecked(!item.Checked());
}

void TfGeneral::Exploraryregistrarotralibrera1Click() {
  const std::optional<std::string> file =
      ui::FileDialog::Open(WorkingFolder(), kBrowseFilter, true);
  // A cancelled dialog gives no file and goes straight to the refresh.
  if (file && IsRegularFile(*file)) {
    std::vector<reg::StoreNotice> notices;
    if (CallRegServer(*file, true, &notices)) {
      ui::DoEvents();
      ui::MsgBox(WithNotices(kLibreriaCap + " " + Shown(*file) + " registrada!", notices));
    } else {
      ui::MsgBox(WithNotices("No es posible registrar la " + kLibreria + " " + Shown(*file) + "!",
                             notices));
    }
  }
  // The file just registered may be one of the table's libraries, whose status line would then
  // change.
  RefreshList();
}

void TfGeneral::Label3Click() {
  // Without a CreditsUrl in Korrim.ini the setting is empty and a click does nothing.
  if (!Settings.CreditsUrl.empty()) sys::OpenLink(Settings.CreditsUrl);
}

}  // namespace RegLib
