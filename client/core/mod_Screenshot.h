// Screenshots: the switch that chooses how much of the screen a screenshot takes.
#pragma once

namespace mod_Screenshot {

struct ScreenshotSettings {
  // True: a screenshot takes the whole screen; False: the main window's client area. Set from
  // the setup record at start-up.
  bool WholeScreen = false;

  void Reset() { *this = ScreenshotSettings{}; }
};

extern ScreenshotSettings Settings;

}  // namespace mod_Screenshot
