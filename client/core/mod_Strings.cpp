// Replacing and deleting console text.
#include "client/core/mod_Strings.h"

#include "client/core/Mod_General.h"
#include "platform/runtime/VbError.h"

namespace mod_Strings {

namespace {

ui::RichTextBox& MainConsoleOrRaise() {
  ui::RichTextBox* console = Mod_General::MainConsole();
  if (console == nullptr) vb::Raise(vb::kErrObjectNotSet);
  return *console;
}

}  // namespace

void ReemplazarMensajeConsola(ui::RichTextBox& console, const std::string& Find,
                              const std::string& Replacement) {
  // An empty text is found everywhere; the server may send one.
  if (Find.empty()) return;
  console.SetLocked(true);
  int32_t from = 0;
  for (;;) {
    const int32_t found = console.Find(Find, from, false);
    if (found < 0) break;
    console.SetSelText(Replacement);
    // Search on after the inserted text, so a replacement containing Find is not replaced.
    from = found + static_cast<int32_t>(Replacement.size());
  }
  console.SetLocked(false);
}

void BorrarMensajeConsola(ui::RichTextBox& console, const std::string& Find) {
  if (Find.empty()) return;
  for (;;) {
    console.SetLocked(true);
    if (console.Find(Find, 0, false) < 0) {
      console.SetLocked(false);
      break;
    }
    console.SetSelText("");
    console.SetLocked(false);
  }
}

void ReemplazarMensajeConsola(const std::string& Find, const std::string& Replacement) {
  ReemplazarMensajeConsola(MainConsoleOrRaise(), Find, Replacement);
}

void BorrarMensajeConsola(const std::string& Find) {
  BorrarMensajeConsola(MainConsoleOrRaise(), Find);
}

}  // namespace mod_Strings
