// The windowless message box over SDL_ShowMessageBox, with the headless answer as fallback.
#include "platform/ui/SystemMsgBox.h"

#include <SDL.h>

#include <vector>

#include "platform/runtime/Cp1252.h"
#include "platform/ui/MsgBox.h"

namespace ui {

namespace {

// The mask keeps only the icon bits, so the button choice cannot upset the match: vbYesNo +
// vbQuestion is 36, which leaves 32. SDL has no question icon, so a question shows the information
// one.
Uint32 IconFlags(int flags) {
  switch (flags & 0x70) {
    case vbCritical:
      return SDL_MESSAGEBOX_ERROR;
    case vbExclamation:
      return SDL_MESSAGEBOX_WARNING;
    case vbQuestion:
    case vbInformation:
      return SDL_MESSAGEBOX_INFORMATION;
    default:
      return 0;
  }
}

int SystemBox(const std::string& prompt, int flags, const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return HeadlessMsgBoxAnswer(prompt, flags, title);
  struct Quit {
    // Runs on every return below, the fallback included. SDL counts subsystem starts, so video
    // that was already running stays up.
    ~Quit() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  } quit;
  int cancel = vbOK;
  const std::vector<MsgBoxButton> buttons = MsgBoxButtons(flags, &cancel);
  // Filled completely before any c_str() is taken: a later push_back could move the strings and
  // leave SDL with dangling pointers.
  std::vector<std::string> captions;
  for (const MsgBoxButton& b : buttons) captions.push_back(cp1252::ToUtf8(b.caption));
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 keys = 0;
    // Tested apart from the Escape key because one button can carry both, as a sole button that is
    // also the cancel answer does.
    if (i == 0) keys |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].result == cancel) keys |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The button id is the answer itself, so the pressed id needs no mapping back.
    data.push_back({keys, buttons[i].result, captions[i].c_str()});
  }
  const std::string text = SystemMsgBoxText(prompt);
  const std::string caption = SystemMsgBoxText(title);
  SDL_MessageBoxData box{};
  box.flags = IconFlags(flags);
  box.window = nullptr;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return HeadlessMsgBoxAnswer(prompt, flags, title);
  // Closed without a button: the cancel answer, as the drawn box's close box gives.
  return pressed < 0 ? cancel : pressed;
}

}  // namespace

std::string SystemMsgBoxText(const std::string& cp1252) {
  std::string text;
  text.reserve(cp1252.size());
  for (size_t i = 0; i < cp1252.size(); ++i) {
    const char c = cp1252[i];
    const char next = i + 1 < cp1252.size() ? cp1252[i + 1] : '\0';
    // Only two different characters pair up: CR LF CR LF gives two line feeds, while a lone CR
    // passes through unchanged.
    if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) {
      text += '\n';
      ++i;
    } else {
      text += c;
    }
  }
  return cp1252::ToUtf8(text);
}

void InstallSystemMsgBox() {
  SetMsgBoxSink(SystemBox);
}

}  // namespace ui
