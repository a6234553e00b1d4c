// Option buttons: the buttons of one container form a group of which at most one is selected.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

class OptionButton final : public Control {
 public:
  OptionButton();
  // Drawn as given (blanks kept, no mnemonic).
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Value() const { return value_; }
  // True while false raises Click and turns the rest of the group false without events; false
  // raises nothing.
  void SetValue(bool value);
  // The option buttons of the same container (this one included), in TabIndex order.
  std::vector<OptionButton*> Group() const;

  bool CanFocus() const override { return true; }
  // A group is one tab stop: its selected button, else its first in TabIndex order.
  bool IsTabStop() const override;
  // A click selects; one on the selected button raises nothing.
  void UserClick() override;
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int keyAscii) override;
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  // Selects this one, clearing the others silently; Click when it was not selected.
  void Select();
  std::string caption_;
  bool value_ = false;
};

}  // namespace ui
