// Display mode switching over the toolkit's full screen, the recorded desktop, and the
// machine serial.
#include "client/core/Resolution.h"

#include <utility>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General_Shared.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"

namespace Resolution {

DisplayState Display;

namespace {

std::optional<std::string>& SerialOverride() {
  static std::optional<std::string> serial;
  return serial;
}

DisplayHooks& Hooks() {
  static DisplayHooks hooks;
  return hooks;
}

// Set when full screen was entered, so only a switch that happened is undone.
bool& EnteredFullscreen() {
  static bool entered = false;
  return entered;
}

std::string ConfigsPath() {
  return App::Path() + "/init/Configs.ini";
}

// Records the desktop size for this machine in the option file.
void RecordDesktop() {
  const std::string file = ConfigsPath();
  const std::string machine = MachineSerial();
  const std::string stored = Mod_General::ReadIniKey(file, kDisplaySection, kMachineKey);
  const std::string height = std::to_string(Display.DesktopHeight);
  const std::string width = std::to_string(Display.DesktopWidth);
  // Byte order, as the original compared the texts.
  if (stored.empty() || machine > stored) {
    Display.SavedHeight = Display.DesktopHeight;
    Display.SavedWidth = Display.DesktopWidth;
    Mod_General::WriteIniKey(file, kDisplaySection, kMachineKey, machine);
    Mod_General::WriteIniKey(file, kDisplaySection, kHeightKey, height);
    Mod_General::WriteIniKey(file, kDisplaySection, kWidthKey, width);
  } else if (machine == stored) {
    if (Mod_General::ReadIniKey(file, kDisplaySection, kHeightKey) != height)
      Mod_General::WriteIniKey(file, kDisplaySection, kHeightKey, height);
    if (Mod_General::ReadIniKey(file, kDisplaySection, kWidthKey) != width)
      Mod_General::WriteIniKey(file, kDisplaySection, kWidthKey, width);
    Display.SavedHeight = Display.DesktopHeight;
    Display.SavedWidth = Display.DesktopWidth;
  }
  // A machine that sorts before the stored one records nothing.
}

bool SetFullscreen(bool fullscreen) {
  return Hooks().SetFullscreen ? Hooks().SetFullscreen(fullscreen) : false;
}

}  // namespace

std::string MachineSerial() {
  if (SerialOverride()) return *SerialOverride();
  return std::to_string(sys::MachineNumber());
}

void SetMachineSerialForTests(std::optional<std::string> serial) {
  SerialOverride() = std::move(serial);
}

void SetDisplayHooks(DisplayHooks hooks) {
  Hooks() = std::move(hooks);
  EnteredFullscreen() = false;
}

int32_t SwitchDisplayMode(bool RecordDesktopSize) {
  const DisplayModeInfo mode = Hooks().DesktopMode ? Hooks().DesktopMode() : DisplayModeInfo{};
  if (RecordDesktopSize) {
    Display.DesktopWidth = mode.Width;
    Display.DesktopHeight = mode.Height;
    RecordDesktop();
  }
  if (mode.Width == 800 && mode.Height == 600) return 0;
  if (ClientOptions.NoRes) {
    // Nothing is ever left at 800 x 600 on this system, so there is no screen to repair.
    Display.WindowedMode = true;
    if (Hooks().MainWindowToNormal) Hooks().MainWindowToNormal();
    return SetFullscreen(false) ? 0 : -1;
  }
  Display.SavedRefreshRate = mode.RefreshRate;
  Display.SavedBitsPerPixel = mode.BitsPerPixel;
  EnteredFullscreen() = true;
  const bool ok = SetFullscreen(true);
  if (Hooks().LoadingWindowToOrigin) Hooks().LoadingWindowToOrigin();
  return ok ? 0 : -1;
}

void RestoreDisplayMode() {
  if (Display.WindowedMode || !EnteredFullscreen()) return;
  SetFullscreen(false);
  EnteredFullscreen() = false;
}

}  // namespace Resolution
