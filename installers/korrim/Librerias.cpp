// The library table and the probe of each record.
#include "installers/korrim/Librerias.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/registration/ClassStore.h"
#include "platform/registration/FileVersion.h"
#include "platform/sys/Sys.h"

namespace Librerias {
namespace {

// Finds the game's libraries on disk and turns each record into a status line. BuildLibraryList
// refills the shared State from the constant table, probes the records through the class store and
// then two folders, and sends the lines in table order. Probing has to come first, because
// StatusLine reads what Probe stored and may clear Found. The window later picks records by row
// number, so table order and list order must agree.
struct TableRow {
  std::string_view FileName, CLSID, TypeLibKey, RequiredVersion;
};

// The table, rows 1..29 in order.
constexpr std::array<TableRow, kLibraryCount> kTable{{
    {"MSVBVM60.DLL", "", "{000204EF-0000-0000-C000-000000000046}\\6.0\\9\\win32\\", "6.0.98.21"},
    {"MSINET.OCX", "48E59293-9880-11CF-9754-00AA00C00908", "", "6.1.98.16"},
    {"RICHTX32.OCX", "3B7C8860-D78F-101B-B9B5-04021C009402", "", "6.1.98.16"},
    {"CSWSK32.OCX", "33101C03-75C3-11CF-A8A0-444553540000", "", "3.60.0.3650"},
    {"MSWINSCK.OCX", "248DD896-BB45-11CF-9ABC-0080C7E7B78D", "", "6.1.98.17"},
    {"MSCOMCTL.OCX", "2C247F23-8591-11D1-B16A-00C0F0283628", "", "6.1.98.34"},
    {"COMCTL32.OCX", "0713E8A2-850A-101B-AFC0-4210102A8DA7", "", "6.0.98.16"},
    {"COMDLG32.OCX", "F9043C85-F6F2-101A-A3C9-08002B2F49FB", "", "6.1.98.16"},
    {"DX7VB.DLL", "E1211353-8E94-11D1-8808-00C04FC2C602", "", "5.3.2600.5512"},
    {"DX8VB.DLL", "58356C5D-0BFD-48ED-93C5-F4520B6233DE", "", "5.3.2600.5512"},
    {"QUARTZ.DLL", "05589FAF-C356-11CE-BF01-00AA0055595A", "", "6.6.7601.18526"},
    {"ZEMD532.DLL", "", "", "1.0.0.1"},
    {"SHDOCVW.DLL", "EF4D1E1A-1C87-4AA8-8934-E68E4367468D", "", "6.1.7601.18222"},
    {"IJL11.DLL", "", "", "1.1.2.16"},
    {"ZLIB.DLL", "", "", "1.2.3.0"},
    {"VBABDX.DLL", "", "", "0.0.0.0"},
    {"GDI32.DLL", "", "", "6.1.7601.18577"},
    {"OLEAUT32.DLL", "0000002F-0000-0000-C000-000000000046", "", "6.1.7601.18640"},
    {"OLEPRO32.DLL", "", "{BEF6E001-A874-101A-8BBA-00AA00300CAB}\\2.0\\0\\win32\\", "6.1.7601.17514"},
    {"WINMM.DLL", "", "", "6.1.7601.17514"},
    {"WS2_32.DLL", "", "", "6.1.7601.17514"},
    {"VOFX.DLL", "", "", "0.0.0.0"},
    {"VOLIB.DLL", "", "", "0.0.0.0"},
    {"DRAVIN.DLL", "", "", "0.0.0.0"},
    {"DRAVOK.DLL", "", "", "0.0.0.0"},
    {"MSSTDFMT.DLL", "", "{6B263850-900B-11D0-9484-00A0C91110ED}\\1.0\\0\\win32\\", "6.1.98.39"},
    {"MSVBVM50.DLL", "", "{000204EF-0000-0000-C000-000000000046}\\5.0\\9\\win32\\", "5.1.43.19"},
    {"MSADODC.OCX", "234086BB-0242-46C5-B71F-5A9B961DB911", "", "6.1.98.16"},
    {"VBALPROGBAR6.OCX", "3F548AAD-127C-42FC-943C-BA497AAC4AE2", "", "1.0.0.6"},
}};

// A registered value names a library only as an absolute path to a regular file: a relative
// one would resolve against whatever folder Korrim runs in.
bool NamesExistingFile(const std::string& value) {
  struct stat st;
  // stat follows links, so a link to a regular file passes, while a folder or a dangling link does
  // not.
  return !value.empty() && value[0] == '/' && stat(value.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

std::string WorkingFolder() {
  char buffer[4096];
  // Fails when the folder was deleted or its path does not fit the buffer; the empty text makes
  // FindLibraryFile skip this folder.
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

void Probe(TLibreria& lib) {
  std::string key;
  // A CLSID goes before a type library key. MSINET.OCX, for example, is looked up under
  // CLSID\{48E59293-9880-11CF-9754-00AA00C00908}\InprocServer32.
  if (!lib.CLSID.empty()) {
    key = "CLSID\\{" + std::string(lib.CLSID) + "}\\InprocServer32";
  } else if (!lib.TypeLibKey.empty()) {
    key = "TypeLib\\" + std::string(lib.TypeLibKey);
  }
  if (key.empty()) {
    // With neither key there is nothing to look up, so the record counts as registered and
    // StatusLine does not ask for it. ZLIB.DLL is such a row.
    lib.Registered = 1;
    lib.Path = FindLibraryFile(std::string(lib.FileName));
  } else {
    lib.Path = ReadRegDefault(key);
    if (NamesExistingFile(lib.Path)) {
      lib.Registered = 1;
    } else {
      // A missing or stale registration does not mean the file is missing. The store's value is
      // dropped and the folders are searched, so a file found here is listed as unregistered and
      // can be registered from the window.
      lib.Path = FindLibraryFile(std::string(lib.FileName));
      lib.Registered = 0;
    }
  }
  lib.Found = lib.Path.empty() ? 0 : 1;
  // A library that was not found keeps the empty Version that Reset gave it.
  if (lib.Found) lib.Version = GetFileVersionText(lib.Path);
}

std::string StatusLine(TLibreria& lib) {
  std::string_view status;
  // The order of the tests decides the line: missing, then wrong version, then unregistered.
  // Versions are compared as exact text, so a newer file is reported for updating just like an
  // older one.
  if (lib.Found == 0) {
    status = kDescargar;
  } else if (lib.Version != lib.RequiredVersion) {
    status = kActualizar;
    // Makes the window offer the download for an outdated file: lLibreriasClick opens cmdDescargar
    // when Found is 0. Path stays filled, so the file can still be shown and registered.
    lib.Found = 0;
  } else if (lib.Registered == 0) {
    status = kRegistrar;
  } else {
    status = kOk;
  }
  return std::string(lib.FileName) + " - " + std::string(status);
}

}  // namespace

LibreriasState State;

void LibreriasState::Reset() {
  for (size_t i = 0; i < kTable.size(); ++i) {
    const TableRow& row = kTable[i];
    // Assigning a whole record also wipes the path, version and flags of an earlier run.
    Librerias[i] = TLibreria{row.FileName, row.CLSID, row.TypeLibKey, row.RequiredVersion, "", "", 0, 0};
  }
}

void BuildLibraryList(const LineSink& list) {
  State.Reset();
  // The whole table is probed before the first line goes out, so a sink that looks at State finds
  // no unprobed record.
  for (TLibreria& lib : State.Librerias) Probe(lib);
  for (TLibreria& lib : State.Librerias) list(StatusLine(lib));
}

std::string ReadRegDefault(const std::string& key) {
  return reg::ClassStore().GetDefault(key).value_or("");
}

std::string FindLibraryFile(const std::string& fileName) {
  const std::string cwd = WorkingFolder();
  if (!cwd.empty()) {
    if (std::optional<std::string> found = paths::FindInFolder(cwd, fileName)) return *found;
  }
  // This call creates the folder when it is missing, so even a plain search can make it.
  const std::string system = SystemFolderPath();
  if (!system.empty()) {
    if (std::optional<std::string> found = paths::FindInFolder(system, fileName)) return *found;
  }
  return "";
}

std::string GetFileVersionText(const std::string& path) {
  const std::optional<reg::FileVersionNumbers> numbers = reg::ReadFileVersion(path);
  return numbers ? reg::FormatFileVersion(*numbers) : "0.0.0.0";
}

std::string GetWindowsName() {
  std::string name = sys::OsPrettyName();
  // kNone belongs to neither family, so the zeros are not looked at and the name becomes
  // "Desconocido".
  if (name.empty()) name = WindowsNameFromReport(WindowsPlatform::kNone, 0, 0, "");
  if (RunsOnWow64()) name += " (64 bits)";
  return name;
}

std::string WindowsNameFromReport(WindowsPlatform platform, int major, int minor,
                                  std::string_view servicePack) {
  const std::string version = std::to_string(major) + "." + std::to_string(minor);
  if (platform == WindowsPlatform::kWin9x) {
    if (major == 4 && minor == 0) return "Windows 95";
    if (major == 4 && minor == 10) {
      // The second character is the one tested, and the size is checked first because a shorter
      // text has none: " A " gives the Second Edition, "" plain Windows 98.
      return servicePack.size() >= 2 && servicePack[1] == 'A' ? "Windows 98 Second Edition"
                                                               : "Windows 98";
    }
    if (major == 4 && minor == 90) return "Windows Millenium";
    return "Desconocido 9x (v" + version + ")";
  }
  if (platform == WindowsPlatform::kNT) {
    // The minor number does not matter here: 3.51 and 4.0 get the same name.
    if (major <= 4) return "Windows NT";
    if (major == 5 && minor == 0) return "Windows 2000";
    if (major == 5 && minor == 1) return "Windows XP";
    if (major == 5 && minor == 2) return "Windows Server 2003";
    if (major == 6 && minor == 0) return "Windows Vista";
    if (major == 6 && minor == 1) return "Windows 7";
    if (major == 6 && minor == 2) return "Windows 8";
    return "Desconocido NT (v" + version + ")";
  }
  return "Desconocido";
}

std::string SystemFolderPath() {
  std::string base;
  const char* data = getenv("XDG_DATA_HOME");
  // A variable that is set but empty counts as unset, otherwise the folder would end up below the
  // root.
  if (data != nullptr && data[0] != '\0') {
    base = data;
  } else {
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') return "";
    base = std::string(home) + "/.local/share";
  }
  std::string path = base;
  for (const char* part : {"brannoch", "system"}) {
    path += "/";
    path += part;
  }
  // Each missing folder on the way is made; one that exists already is left as it is.
  std::string made;
  // Starts at the second character so that the leading "/" is not taken for a folder of its own. A
  // prefix is made at each slash and at the end: /home, then /home/u, and so on down to the whole
  // path.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      made = path.substr(0, i);
      // A failure ends the walk, but the path is still returned; the download finds out through
      // IsFolderWritable.
      if (mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) break;
    }
  }
  return path;
}

bool RunsOnWow64() {
  return sys::RunsAs32BitOn64BitSystem();
}

}  // namespace Librerias
