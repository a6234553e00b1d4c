// The windowless message box: a program without a window of its own (the Quennet installer)
// asks through the desktop's own box, or on stderr when there is no display.
#pragma once

#include <string>

namespace ui {

// Installs the windowless box as the ui::MsgBox sink. Each box starts SDL video for itself and
// shows with no parent window; when video cannot start or the box cannot show, the text goes to
// stderr as "title: text" and the answer is OK (Yes for Yes/No).
void InstallSystemMsgBox();

// A box text (Windows-1252) as the system box shows it: UTF-8, with CR LF and LF CR as LF.
std::string SystemMsgBoxText(const std::string& cp1252);

}  // namespace ui
