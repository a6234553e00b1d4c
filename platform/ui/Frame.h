// Frames: a captioned border, or a bevelled panel, holding child controls.
#pragma once

#include <string>

#include "platform/ui/Control.h"

namespace ui {

class Frame final : public Control {
 public:
  Frame() : Control(ControlKind::Frame) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int BorderStyle() const { return border_; }  // 0 none, 1 single
  void SetBorderStyle(int style);
  // No fill: what lies beneath (a window's skin) shows through.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // The panel look: a 1-pixel bevel and no caption line.
  bool PanelLook() const { return panel_; }
  void SetPanelLook(bool v);

  bool IsContainer() const override { return true; }
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  std::string caption_;
  int border_ = 1;
  bool transparent_ = false;
  bool panel_ = false;
};

}  // namespace ui
