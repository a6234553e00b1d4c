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

// Without a window there is nobody to ask: the text goes to stderr and the box takes the
// answer that lets the program go on.
int HeadlessAnswer(const std::string& prompt, int flags, const std::string& title) {
  const std::string line = cp1252::ToUtf8(title) + ": " + cp1252::ToUtf8(prompt) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  const int buttons = flags & 7;
  return (buttons == vbYesNo || buttons == vbYesNoCancel) ? vbYes : vbOK;
}

}  // namespace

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
  return sink ? sink(prompt, flags, shownTitle) : HeadlessAnswer(prompt, flags, shownTitle);
}

void SetMsgBoxSink(MsgBoxSink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

}  // namespace ui
