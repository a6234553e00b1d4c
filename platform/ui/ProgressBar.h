// Progress bars: a solid highlight fill for Value between Min and Max (byte counts, 64-bit).
#pragma once

#include <cstdint>

#include "platform/ui/Control.h"

namespace ui {

class ProgressBar final : public Control {
 public:
  ProgressBar() : Control(ControlKind::ProgressBar) {}
  int64_t Min() const { return min_; }
  int64_t Max() const { return max_; }
  int64_t Value() const { return value_; }
  // Each clamps Value into Min..Max again (Min wins when Max is below it).
  void SetMin(int64_t v);
  void SetMax(int64_t v);
  void SetValue(int64_t v);
  // The fill's width for an inner width: rounded, halves away from zero; 0 when Max <= Min.
  static int FillWidth(int innerWidth, int64_t min, int64_t max, int64_t value);

  void UserClick() override {}
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  void Clamp();
  int64_t min_ = 0;
  int64_t max_ = 100;
  int64_t value_ = 0;
};

}  // namespace ui
