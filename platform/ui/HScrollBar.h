// The horizontal scroll bar control: Min, Max, Value and the steps, Change and Scroll.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ScrollBarPart.h"

namespace ui {

class HScrollBar final : public Control {
 public:
  HScrollBar();
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  int SmallChange() const { return small_; }
  int LargeChange() const { return large_; }
  // VbError 380 outside -32768..32767, a Value outside Min..Max, or a Max below Min.
  void SetMin(int v);
  void SetMax(int v);
  // Raises Change when the value differs.
  void SetValue(int v);
  void SetSmallChange(int v);
  void SetLargeChange(int v);
  // Raised at each change of Value while the thumb is dragged.
  Event<> Scroll;

  bool CanFocus() const override { return true; }
  void UserClick() override {}
  void DefaultKeyDown(int keyCode, int shift) override;
  bool BeforeMouseDown(int button, int shift, int x, int y) override;
  void PartMouseMove(int x, int y) override;
  void PartMouseUp(int x, int y) override;
  void PartTick(int64_t now) override;
  void Move(int left, int top, int width, int height) override;
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  void Sync();
  int min_ = 0, max_ = 32767, value_ = 0, small_ = 1, large_ = 1;
  int pressValue_ = 0;
  ScrollBarPart bar_{false};
};

}  // namespace ui
