// The standard dialogs: the drawn message box behind ui::MsgBox, the input box, and the beep.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace ui {

// Installs the toolkit's modal message box as the ui::MsgBox sink.
void InstallModalMsgBox();

// A prompt, one text box (255 characters at most) and "Aceptar"/"Cancelar". Cancel, Esc and
// the close box give "" (InputBox) or nullopt (InputBoxOrCancel).
std::string InputBox(const std::string& prompt, const std::string& title = "",
                     const std::string& defaultText = "");
std::optional<std::string> InputBoxOrCancel(const std::string& prompt,
                                            const std::string& title = "",
                                            const std::string& defaultText = "");

// Calls the handler the program set; nothing without one.
void Beep();
void SetBeepHandler(std::function<void()> handler);

// A scripted run met a dialog the script did not expect.
struct UnscriptedDialog : std::runtime_error {
  explicit UnscriptedDialog(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace ui
