// Clickable web links in the main console, and the console font table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/VbArray.h"
#include "platform/ui/RichTextBox.h"

namespace GameIni {

struct ConsoleLinkState {
  ui::RichTextBox* console = nullptr;  // the main console while detection is on
  const void* form = nullptr;          // the main window (opaque here)
  bool hooked = false;                 // the mouse is over the console: clicks open links

  void Reset() { *this = ConsoleLinkState{}; }
};

extern ConsoleLinkState State;

// Switches the console's link detection on and routes its link clicks to ConsoleLinkWndProc.
void StartConsoleLinkDetect(ui::RichTextBox& console, const void* form);
// The mouse entered the console.
void HookConsoleLinks();
// The mouse is over the rest of the window.
void UnhookConsoleLinks();
// The window unloads: detection off, then unhooked.
void StopConsoleLinkDetect();
// A left click on a link of the console. Only while hooked, and only http, https and www.
// links (sys::OpenLink refuses everything else): console text comes from the server and other
// players.
void ConsoleLinkWndProc(const std::string& link);

// ---- Console fonts: the server names a row instead of sending a colour.

struct ConsoleFont {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  bool Bold = false;
  bool Italic = false;
};

struct ConsoleFontTable {
  VbArray<ConsoleFont> ConsoleFonts;  // 0..30 once filled

  // Back to the state before FillConsoleFonts: nothing sized.
  void Reset() { *this = ConsoleFontTable{}; }
};

extern ConsoleFontTable Fonts;

// Sizes ConsoleFonts to 0..30 and fills its rows.
void FillConsoleFonts();

}  // namespace GameIni
