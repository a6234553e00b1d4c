// Korrim's library table and probing: the 29 libraries the game needs, where each one is, whether
// it is registered and whether its version is the one required, as one status line each.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Librerias {

inline constexpr int kLibraryCount = 29;

// One library. The first four fields are the table's constant data; Path, Version, Registered
// and Found are what probing found (empty or 0 before).
struct TLibreria {
  std::string_view FileName;
  std::string_view CLSID;       // without braces; empty when none
  std::string_view TypeLibKey;  // below "TypeLib\", ending in "\"; empty when none
  std::string_view RequiredVersion;
  std::string Path;  // on-disk bytes (UTF-8), the whole path
  std::string Version;
  uint8_t Registered = 0;
  uint8_t Found = 0;
};

// The status texts after FileName + " - " (Windows-1252).
inline constexpr std::string_view kDescargar = "\xA1" "DESCARGAR!";
inline constexpr std::string_view kActualizar = "\xA1" "ACTUALIZAR!";
inline constexpr std::string_view kRegistrar = "\xA1" "REGISTRAR!";
inline constexpr std::string_view kOk = "\xA1" "OK!";

struct LibreriasState {
  // Rows 1..29 are Librerias[0..28]; Row() takes the row number.
  std::array<TLibreria, kLibraryCount> Librerias;
  TLibreria& Row(int row) { return Librerias.at(static_cast<size_t>(row - 1)); }

  // Every record back to the table's data with nothing probed.
  void Reset();
};

extern LibreriasState State;

// Receives the status lines in table order (the window's list box, or a test's vector).
using LineSink = std::function<void(const std::string& line)>;

// Rebuilds the table from scratch, probes every record and appends the 29 status lines.
// Never fails.
void BuildLibraryList(const LineSink& list);

// The class store's default value of key (HKEY_CLASSES_ROOT's analog); "" when absent.
std::string ReadRegDefault(const std::string& key);

// The regular file `fileName` in the working folder, else in the system folder, matched
// exactly first and then ignoring letter case: folder + "/" + the name as spelt on disk, or "".
// A working folder that no longer exists is skipped.
std::string FindLibraryFile(const std::string& fileName);

// The file's version note as "a.b.c.d", or "0.0.0.0".
std::string GetFileVersionText(const std::string& path);

// The distribution's name (os-release), or "Desconocido"; " (64 bits)" added when
// RunsOnWow64(). Windows-1252.
std::string GetWindowsName();

// A Windows version report's name, as the Windows build named it (kept as a pure function).
enum class WindowsPlatform { kNone, kWin9x, kNT, kOther };
std::string WindowsNameFromReport(WindowsPlatform platform, int major, int minor,
                                  std::string_view servicePack);

// The per-user system folder, ${XDG_DATA_HOME:-$HOME/.local/share}/brannoch/system, made with
// its parents (0755) when missing; no trailing "/". "" when there is no home.
std::string SystemFolderPath();

// 32-bit code on a 64-bit machine (false for our 64-bit builds).
bool RunsOnWow64();

}  // namespace Librerias
