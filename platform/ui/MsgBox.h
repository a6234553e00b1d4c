// Message boxes as the program asks them; the toolkit or a test supplies the sink that answers.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Button and icon flags, and answers, with the original values.
enum MsgBoxFlags : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
};
enum MsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbAbort = 3,
  vbRetry = 4,
  vbIgnore = 5,
  vbYes = 6,
  vbNo = 7,
};

// The title of untitled boxes ("Brannoch" in the client).
void SetProgramTitle(const std::string& title);
const std::string& ProgramTitle();

// Shows a box (Windows-1252 texts) and returns the answer. An empty title means ProgramTitle().
int MsgBox(const std::string& prompt, int flags = vbOKOnly, const std::string& title = "");

// The buttons a box shows for its flags, with their Spanish captions (Windows-1252), first the
// one Enter presses; `cancelResult` gets the answer of Esc and the close box.
struct MsgBoxButton {
  std::string caption;
  int result = vbOK;
};
std::vector<MsgBoxButton> MsgBoxButtons(int flags, int* cancelResult);

// The answer without anybody to ask: "title: text" on one line of stderr, then OK (or Yes).
int HeadlessMsgBoxAnswer(const std::string& prompt, int flags, const std::string& title);

// Who answers: the toolkit installs its modal box, tests a recorder. An empty sink restores
// the headless default, which writes the text to stderr and answers OK (or Yes).
using MsgBoxSink =
    std::function<int(const std::string& prompt, int flags, const std::string& title)>;
void SetMsgBoxSink(MsgBoxSink sink);

}  // namespace ui
