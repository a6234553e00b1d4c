// Scripted answers for message and input boxes: each dialog is recorded and takes the next
// answer without a modal loop; an unscripted one throws ui::UnscriptedDialog.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class DialogScript {
 public:
  struct Answer {
    std::string expect;               // a fragment the prompt must hold ("" accepts any)
    int result = 1;                   // for message boxes
    std::optional<std::string> text;  // for input boxes (nullopt: cancelled, "")
  };
  struct Shown {
    std::string kind;  // "msgbox", "inputbox" or "filedialog" (text: the folder)
    std::string text;
    std::string title;
    int buttons = 0;
    int icon = 0;
  };

  // Installs itself as the dialog seam while it lives.
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  DialogScript& Expect(int result, std::string fragment = "");
  DialogScript& ExpectInput(std::optional<std::string> text, std::string fragment = "");
  // A file dialog answered with `path` (nullopt: cancelled); `fragment` is looked for in the
  // folder it opens in.
  DialogScript& ExpectFile(std::optional<std::string> path, std::string fragment = "");
  const std::vector<Shown>& shown() const { return shown_; }
  size_t remaining() const { return answers_.size(); }

  // ---- Used by the dialogs.
  static DialogScript* Active();
  int AnswerMsgBox(const std::string& prompt, int flags, const std::string& title);
  std::string AnswerInput(const std::string& prompt, const std::string& title);
  std::optional<std::string> AnswerInputOrCancel(const std::string& prompt,
                                                 const std::string& title);
  std::optional<std::string> AnswerFile(const std::string& folder, const std::string& title);

 private:
  Answer Next(const std::string& kind, const std::string& prompt);
  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
  DialogScript* previous_ = nullptr;
};

}  // namespace ui
