// Console text edits asked for by the server, and the short-message, map-name and city tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/VbArray.h"
#include "platform/ui/RichTextBox.h"

namespace mod_Strings {

// Replaces, ignoring letter case, every occurrence of Find present before the call by
// Replacement, once each. An empty Find does nothing. The console is locked while it is
// edited and unlocked after. Raises whatever the console raises.
void ReemplazarMensajeConsola(ui::RichTextBox& console, const std::string& Find,
                              const std::string& Replacement);
// Deletes, ignoring letter case, Find until the text no longer contains it (text brought
// together by a deletion goes too). An empty Find does nothing.
void BorrarMensajeConsola(ui::RichTextBox& console, const std::string& Find);

// The same on the main console (Mod_General::MainConsole); 91 when none is registered.
void ReemplazarMensajeConsola(const std::string& Find, const std::string& Replacement);
void BorrarMensajeConsola(const std::string& Find);

// ---- Fixed texts the server names by number.

// Short-message texts are the shown text, then, for most slots, "~red~green~blue~bold~italic";
// one without "~" is shown in console font 3. Unfilled slots hold an empty text.
struct StringTables {
  VbArray<std::string> ShortMessageTable;  // 1..500 once filled
  VbArray<std::string> MapNameTable;       // 1..238: the display name of each map number
  VbArray<std::string> CityDescriptions;   // 1..3

  // Back to the state before InitStrings: nothing sized.
  void Reset() { *this = StringTables{}; }
};

extern StringTables Tables;

// Sizes and fills the three tables (Windows-1252 texts).
void InitStrings();
// The UTF-8 texts the tables are built from, so a check can show that none loses a character
// on conversion.
std::vector<std::string_view> StringSourceTexts();

}  // namespace mod_Strings
