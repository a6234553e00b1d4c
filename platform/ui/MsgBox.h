// Message boxes as the program asks them; the toolkit or a test supplies the sink that answers.
#pragma once

#include <functional>
#include <string>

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

// Who answers: the toolkit installs its modal box, tests a recorder. An empty sink restores
// the headless default, which writes the text to stderr and answers OK (or Yes).
using MsgBoxSink = std::function<int(const std::string& prompt, int flags, const std::string& title)>;
void SetMsgBoxSink(MsgBoxSink sink);

}  // namespace ui
