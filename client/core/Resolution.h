// Display mode (full screen over the desktop, the recorded desktop size) and the machine
// serial the client sends with the login and new-character messages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Resolution {

// The signed decimal text of the machine number (a keyed hash of the machine id), e.g.
// "-427568002"; "0" when the machine id cannot be read.
std::string MachineSerial();

// Tests fix the serial; std::nullopt gives the machine's own again.
void SetMachineSerialForTests(std::optional<std::string> serial);

// ---- Display mode.

struct DisplayState {
  int32_t DesktopWidth = 0;  // the desktop at the last recording switch
  int32_t DesktopHeight = 0;
  int32_t SavedWidth = 0;  // the desktop size recorded in "init/Configs.ini"
  int32_t SavedHeight = 0;
  int32_t SavedRefreshRate = 0;  // of the desktop, when full screen was entered
  int32_t SavedBitsPerPixel = 0;
  bool WindowedMode = false;  // NoRes kept the desktop: restoring does nothing

  void Reset() { *this = DisplayState{}; }
};
extern DisplayState Display;

// The desktop mode of the window's display.
struct DisplayModeInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t RefreshRate = 0;
  int32_t BitsPerPixel = 0;
};

// What the display code needs from the window toolkit; the program wires these to ui::App and
// its forms, tests to fakes. A missing hook does nothing (DesktopMode: a zero mode;
// SetFullscreen: refused).
struct DisplayHooks {
  std::function<DisplayModeInfo()> DesktopMode;
  // Desktop full screen (true) with the logical size 800 x 600, or windowed (false); false
  // when SDL refused.
  std::function<bool(bool fullscreen)> SetFullscreen;
  // The main window, when it is loaded, to its normal (not minimised) state.
  std::function<void()> MainWindowToNormal;
  // The loading window to (0, 0).
  std::function<void()> LoadingWindowToOrigin;
};
void SetDisplayHooks(DisplayHooks hooks);

// Where the recorded desktop lives: section "Resolucion" of "init/Configs.ini", keys "Maquina"
// (MachineSerial()), "Alto" and "Ancho".
inline constexpr const char* kDisplaySection = "Resolucion";
inline constexpr const char* kMachineKey = "Maquina";
inline constexpr const char* kHeightKey = "Alto";
inline constexpr const char* kWidthKey = "Ancho";

// Start-up. With RecordDesktop the desktop size is recorded for this machine (first machine
// seen, or one whose serial text sorts after the stored one; the same machine rewrites only
// the changed keys). Then, unless the desktop is exactly 800 x 600: with ClientOptions.NoRes
// the game stays windowed (WindowedMode), otherwise it goes desktop full screen and the
// loading window moves to (0, 0). 0, or -1 when the change was refused.
int32_t SwitchDisplayMode(bool RecordDesktop);
// Shutdown and Esc on the start menu: leaves full screen, when SwitchDisplayMode entered it.
void RestoreDisplayMode();

}  // namespace Resolution
