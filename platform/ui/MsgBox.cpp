// The message-box seam: the program title, the installed sink and the headless default answer.
#include "platform/ui/MsgBox.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/runtime/Cp1252.h"

namespace ui {

namespace {

struct MsgBoxState {
  std::mutex mutex;
  std::string programTitle;
  MsgBoxSink sink;
};

MsgBoxState& State() {
  static MsgBoxState state;
  return state;
}

}  // namespace

// Without a window there is nobody to ask: the text goes to stderr and the box takes the
// answer that lets the program go on.
int HeadlessMsgBoxAnswer(const std::string& prompt, int flags, const std::string& title) {
  const std::string line = cp1252::ToUtf8(title) + ": " + cp1252::ToUtf8(prompt) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  const int buttons = flags & 7;
  return (buttons == vbYesNo || buttons == vbYesNoCancel) ? vbYes : vbOK;
}

std::vector<MsgBoxButton> MsgBoxButtons(int flags, int* cancelResult) {
  int cancel = vbOK;
  std::vector<MsgBoxButton> buttons;
  switch (flags & 7) {
    case vbOKCancel:
      buttons = {{"Aceptar", vbOK}, {"Cancelar", vbCancel}}, cancel = vbCancel;
      break;
    case vbYesNo:
      buttons = {{"S\xED", vbYes}, {"No", vbNo}}, cancel = vbNo;
      break;
    case vbYesNoCancel:
      buttons = {{"S\xED", vbYes}, {"No", vbNo}, {"Cancelar", vbCancel}}, cancel = vbCancel;
      break;
    case vbRetryCancel:
      buttons = {{"Reintentar", vbRetry}, {"Cancelar", vbCancel}}, cancel = vbCancel;
      break;
    default:
      buttons = {{"Aceptar", vbOK}};
      break;
  }
  if (cancelResult != nullptr) *cancelResult = cancel;
  return buttons;
}

void SetProgramTitle(const std::string& title) {
  std::lock_guard lock(State().mutex);
  State().programTitle = title;
}

const std::string& ProgramTitle() {
  std::lock_guard lock(State().mutex);
  return State().programTitle;
}

int MsgBox(const std::string& prompt, int flags, const std::string& title) {
  MsgBoxSink sink;
  std::string shownTitle;
  {
    std::lock_guard lock(State().mutex);
    sink = State().sink;
    shownTitle = title.empty() ? State().programTitle : title;
  }
  // Called outside the lock: a sink may itself open a box or change the title.
  return sink ? sink(prompt, flags, shownTitle) : HeadlessMsgBoxAnswer(prompt, flags, shownTitle);
}

void SetMsgBoxSink(MsgBoxSink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

}  // namespace ui
