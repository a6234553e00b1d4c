// The end of a program whose display is gone. Xlib ends the process with exit() when the display
// connection breaks (the X server stopped, a session closed, a remote desktop dropped) and when
// a request fails (a window destroyed from outside); exit would run the static objects'
// destructors, which tear down a renderer whose display is gone. The program ends here instead,
// through sys::Terminate, with one line on standard error saying why.
#pragma once

#include <functional>
#include <string>

namespace ui {

// The exit code of a program whose display was lost.
inline constexpr int kDisplayLostExitCode = 1;

// Called once, with the line's reason, just before the end: the program's own log. The display
// is gone or failing, so it must not draw, and what it does must not wait.
void SetDisplayLostHandler(std::function<void(const std::string& why)> handler);

// Sets Xlib's I/O and protocol error handlers. App::Init calls it before SDL's video starts, so
// that SDL's own protocol error handler, which restores the desktop's display mode, passes the
// errors it does not expect on to these.
void InstallDisplayErrorHandlers();

}  // namespace ui
