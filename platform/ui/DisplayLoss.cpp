// Xlib's error handlers, ending the program through its own end instead of exit().
#include "platform/ui/DisplayLoss.h"

// Before the X11 headers, whose macros (None, Status) would clash with other names.
#include "platform/sys/Sys.h"

#include <X11/Xlib.h>
#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace ui {
namespace {

std::function<void(const std::string&)>& LostHandler() {
  static auto* handler = new std::function<void(const std::string&)>;  // never destroyed
  return *handler;
}

// The handler, the line, then the program's end.
[[noreturn]] void EndForLostDisplay(const std::string& why) {
  // A second error while ending (another thread, or the handler's own doing) ends at once.
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) _exit(kDisplayLostExitCode);
  try {
    if (const auto& handler = LostHandler()) handler(why);
  } catch (...) {  // the program ends all the same
  }
  // The program's file name: nothing here may wait for a lock the failing call might hold.
  std::fprintf(stderr, "%s: the display was lost (%s); the program ends.\n",
               program_invocation_short_name, why.c_str());
  sys::Terminate(kDisplayLostExitCode);
}

// The connection broke: Xlib would call exit() as soon as this returns, so it does not return.
int OnIoError(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  EndForLostDisplay(std::string("the connection to display ") +
                    (name != nullptr && *name != '\0' ? name : "?") + " broke");
}

// A request failed that nobody expected to fail; Xlib's own handler would print it and call
// exit(). The request's numbers and Xlib's name for the error say which.
int OnProtocolError(Display* display, XErrorEvent* error) {
  char text[160] = "";
  if (display != nullptr) XGetErrorText(display, error->error_code, text, sizeof text);
  EndForLostDisplay(
      "X request " + std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
      " failed: " +
      (text[0] != '\0' ? std::string(text) : "error " + std::to_string(error->error_code)));
}

}  // namespace

void SetDisplayLostHandler(std::function<void(const std::string& why)> handler) {
  LostHandler() = std::move(handler);
}

void InstallDisplayErrorHandlers() {
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnProtocolError);
}

}  // namespace ui
