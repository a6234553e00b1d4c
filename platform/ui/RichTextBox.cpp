// The rich-text box control: the model's changes as Change, editing keys and the mask.
#include "platform/ui/RichTextBox.h"

#include <algorithm>

namespace ui {

RichTextBox::RichTextBox() : Control(ControlKind::RichTextBox) {
  SetTabStop(true);
  SetBackColor(kSysWindow);
  Changed = [this] {
    Invalidate();
    Change.Emit();
  };
}

void RichTextBox::Refresh() {
  ++refreshCount_;
  Invalidate();
}

void RichTextBox::SetPasswordChar(char c) {
  passwordChar_ = c;
  Invalidate();
}

void RichTextBox::SetTransparentBackground(bool v) {
  transparent_ = v;
  Invalidate();
}

std::string RichTextBox::DisplayText() const {
  if (passwordChar_ != 0) return std::string(Text().size(), passwordChar_);
  return Text();
}

void RichTextBox::ScrollToCaret() {
  const std::string& text = Text();
  const int caret = std::min<int>(SelStart(), static_cast<int>(text.size()));
  topLine_ = static_cast<int>(std::count(text.begin(), text.begin() + caret, '\n'));
  Invalidate();
}

void RichTextBox::DefaultKeyPress(int code) {
  if (code == 8) {
    if (SelLength() == 0 && SelStart() > 0) {
      const int start = SelStart();
      SetSelStart(start - 1);
      SetSelLength(1);
    }
    UserDelete();
    return;
  }
  if (code == 13) return;  // single-line use: Enter is for the window's handlers
  if (code >= 32 && code <= 255 && code != 127) UserType(std::string(1, static_cast<char>(code)));
}

void RichTextBox::DefaultKeyDown(int keyCode, int) {
  const int len = Length();
  switch (keyCode) {
    case 46:
      UserDelete();
      break;
    case 37:
      SetSelStart(std::max(0, SelStart() - 1));
      break;
    case 39:
      SetSelStart(std::min(len, SelStart() + SelLength() + 1));
      break;
    case 36:
      SetSelStart(0);
      break;
    case 35:
      SetSelStart(len);
      break;
    default:
      return;
  }
  Invalidate();
}

}  // namespace ui
