// Edits of console text asked for by the server: replacing and deleting a text.
#pragma once

#include <string>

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

}  // namespace mod_Strings
