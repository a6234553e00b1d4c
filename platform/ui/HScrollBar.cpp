// The horizontal scroll bar: values checked as the designed control checks them, the shared
// part for the mouse, and the keys.
#include "platform/ui/HScrollBar.h"

#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Form.h"
#include "platform/ui/Painter.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

namespace {
// Holds the bar's range, value and steps, and mirrors them into the ScrollBarPart that handles the
// mouse and the drawing. Setters, moves and copies change the fields here and then call Sync to
// push them into bar_; bar_ reports its own moves back through the Changed callback set in the
// constructor. Keys work out a new value and go through SetValue, as program code does.
void CheckRange(int v) {
  if (v < -32768 || v > 32767) throw VbError(380);
}
}  // namespace

HScrollBar::HScrollBar() : Control(ControlKind::HScrollBar) {
  SetTabStop(true);
  // value_ is stored before either event goes out, so a handler that reads Value sees the new
  // position.
  bar_.Changed = [this](int v, bool dragging) {
    value_ = v;
    Invalidate();
    if (dragging)
      Scroll.Emit();
    else
      Change.Emit();
  };
  Sync();
}

void HScrollBar::Sync() {
  bar_.SetRect({0, 0, Width(), Height()});
  bar_.Configure(min_, max_, small_, large_, 0);
  bar_.SetValue(value_);
}

void HScrollBar::Move(int left, int top, int width, int height) {
  Control::Move(left, top, width, height);
  Sync();
}

void HScrollBar::SetMin(int v) {
  CheckRange(v);
  if (max_ < v) throw VbError(380);
  min_ = v;
  // The value follows the new limit silently: with Value 5, SetMin(10) makes it 10 and raises no
  // Change.
  if (value_ < min_) value_ = min_;
  Sync();
  Invalidate();
}

void HScrollBar::SetMax(int v) {
  CheckRange(v);
  if (v < min_) throw VbError(380);
  max_ = v;
  if (value_ > max_) value_ = max_;
  Sync();
  Invalidate();
}

void HScrollBar::SetValue(int v) {
  if (v < min_ || v > max_) throw VbError(380);
  if (v == value_) return;
  value_ = v;
  Sync();
  Invalidate();
  Change.Emit();
}

void HScrollBar::SetSmallChange(int v) {
  CheckRange(v);
  small_ = v;
  Sync();
}

void HScrollBar::SetLargeChange(int v) {
  CheckRange(v);
  large_ = v;
  Sync();
}

void HScrollBar::DefaultKeyDown(int keyCode, int) {
  int v = value_;
  switch (keyCode) {
    case vbKeyLeft:
    case vbKeyUp:
      v -= small_;
      break;
    case vbKeyRight:
    case vbKeyDown:
      v += small_;
      break;
    case vbKeyPageUp:
      v -= large_;
      break;
    case vbKeyPageDown:
      v += large_;
      break;
    case vbKeyHome:
      v = min_;
      break;
    case vbKeyEnd:
      v = max_;
      break;
    default:
      return;
  }
  // Clamping makes a step past the end stop there instead of raising error 380: 95 plus a large
  // change of 10 gives 100 when Max is 100. A key at the limit then changes nothing and raises no
  // event.
  SetValue(std::clamp(v, min_, max_));
}

bool HScrollBar::BeforeMouseDown(int button, int, int x, int y) {
  if (button == vbLeftButton) {
    // Dragging overwrites value_, so the starting value is kept for PartMouseUp to compare with.
    pressValue_ = value_;
    bar_.Press(x, y, sys::TickCount());
  }
  return true;  // the whole control is the bar: no mouse events
}

void HScrollBar::PartMouseMove(int x, int y) {
  bar_.Drag(x, y);
}

void HScrollBar::PartMouseUp(int, int) {
  // A drag raises Change once at the release, when it moved the value at all.
  if (bar_.Release() && value_ != pressValue_) Change.Emit();
}

void HScrollBar::PartTick(int64_t now) {
  bar_.Tick(now);
}

bool HScrollBar::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::ScrollBar;
  op.value = value_;
  return true;
}

void HScrollBar::Paint(Canvas& canvas, const DrawOp& op) const {
  bar_.Paint(canvas, Enabled(), {op.rect.x, op.rect.y});
  if (HasFocus()) {
    const Rect f = bar_.FocusRectArea();
    if (!f.Empty()) canvas.FocusRect(f.Offset(op.rect.x, op.rect.y));
  }
}

void HScrollBar::ApplyLayout(const LayoutProps& p) {
  if (p.range) {
    // The widest upper limit goes in first because SetMin refuses a Min above the current Max:
    // with Max 10, a range of 20 to 50 would fail on its first half.
    max_ = 32767, min_ = 0;
    SetMin(static_cast<int>(p.range->first));
    SetMax(static_cast<int>(p.range->second));
  }
  if (p.steps) {
    SetSmallChange(p.steps->first);
    SetLargeChange(p.steps->second);
  }
  if (p.value) {
    // Set directly, so loading a layout raises no Change, and after the range, which the clamp
    // depends on.
    value_ = std::clamp(static_cast<int>(*p.value), min_, max_);
    Sync();
  }
}

void HScrollBar::CopyFrom(const Control& source) {
  const auto& s = static_cast<const HScrollBar&>(source);
  min_ = s.min_, max_ = s.max_, value_ = s.value_, small_ = s.small_, large_ = s.large_;
  Sync();
}

}  // namespace ui
