// The rich-text box control: a RichTextModel the consoles write into, drawn with word wrap,
// with the text box's editing keys (refused while locked), password mask and link clicks.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/RichTextModel.h"

namespace ui {

class RichTextBox : public Control, public RichTextModel {
 public:
  RichTextBox();
  // Asks for a redraw; counted for tests.
  void Refresh() override;
  int refreshCount() const { return refreshCount_; }

  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  bool TransparentBackground() const { return transparent_; }
  void SetTransparentBackground(bool v);
  // Whether a left press on a link raises LinkClicked (the console's link hook).
  bool LinkClicksOn() const { return linkClicks_; }
  void SetLinkClicksOn(bool v) { linkClicks_ = v; }
  // The first line shown; ScrollToCaret shows the caret's line (the console's last line).
  int TopLine() const { return topLine_; }
  void ScrollToCaret();
  // What is drawn: the text, or one mask character per character.
  std::string DisplayText() const;

  bool CanFocus() const override { return true; }
  bool TextCursor() const override { return true; }
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int keyAscii) override;

 private:
  int refreshCount_ = 0;
  char passwordChar_ = 0;
  bool transparent_ = false;
  bool linkClicks_ = false;
  int topLine_ = 0;
};

}  // namespace ui
