// The headless painter: one record per drawn element, presents and cursor changes counted.
#include "platform/ui/RecordingPainter.h"

namespace ui {

const char* DrawKindName(DrawKind kind) {
  static const char* names[] = {
      "FormBack",     "FormFrame", "Label",     "Image",       "Shape",    "PictureBox",
      "TextBox",      "RichTextBox", "CheckBox", "CommandButton", "Caret", "Tooltip",
      "ListBox",      "ComboBox",  "ComboList", "OptionButton", "ScrollBar", "Frame",
      "ProgressBar",  "Menu",      "FocusRect"};
  return names[static_cast<int>(kind)];
}

void RecordingPainter::BeginCompose(int, int) {
  ops_.clear();
  layerAlpha_.clear();
  ++composes_;
}

void RecordingPainter::BeginLayer(const Rect&, int alpha) {
  layerAlpha_.push_back(alpha);
}
void RecordingPainter::EndLayer() {
  if (!layerAlpha_.empty()) layerAlpha_.pop_back();
}

void RecordingPainter::Draw(const DrawOp& op) {
  // The op's text is already the mask for password boxes: nothing else is kept.
  ops_.push_back({op.kind, op.form, op.control, op.rect, op.pictureSource, op.text, op.foreColor,
                  op.backColor, op.alpha, op.value});
}

Rgb24Image RecordingPainter::Read(const Rect& rect) {
  return Rgb24Image(rect.w, rect.h);
}

void RecordingPainter::CursorChanged(const std::string& description) {
  cursors_.push_back(description);
}

const RecordingPainter::Op* RecordingPainter::Find(const std::string& form,
                                                   const std::string& control) const {
  for (const Op& op : ops_)
    if (op.form == form && op.control == control) return &op;
  return nullptr;
}

}  // namespace ui
