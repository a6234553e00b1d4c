// The rich-text box the consoles are: the model plus the refresh the toolkit draws on.
#pragma once

#include "platform/ui/RichTextModel.h"

namespace ui {

class RichTextBox : public RichTextModel {
 public:
  // Asks for a redraw; the headless model has nothing to draw.
  virtual void Refresh() { ++refreshCount_; }
  int refreshCount() const { return refreshCount_; }

 private:
  int refreshCount_ = 0;
};

}  // namespace ui
