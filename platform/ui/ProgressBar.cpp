// Progress bars: clamping and the fill.
#include "platform/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Painter.h"

namespace ui {

// Keeps a value inside a range and turns it into a pixel width to paint. Each setter and
// ApplyLayout store first and then end in Clamp, which also asks for the redraw. DescribeDraw
// later reduces the three numbers to a width in op.value, and Paint works from the op alone.
void ProgressBar::Clamp() {
  value_ = std::max(min_, std::min(value_, max_));
  Invalidate();
}

void ProgressBar::SetMin(int64_t v) {
  min_ = v;
  Clamp();
}
void ProgressBar::SetMax(int64_t v) {
  max_ = v;
  Clamp();
}
void ProgressBar::SetValue(int64_t v) {
  value_ = v;
  Clamp();
}

int ProgressBar::FillWidth(int innerWidth, int64_t min, int64_t max, int64_t value) {
  // A download of unknown size reports a maximum of 0: no fill, and nothing divided by it.
  if (max <= min || innerWidth <= 0) return 0;
  // The early return has ensured min < max, which std::clamp needs. Value 1 in 0..3 over 200
  // pixels is 66.67 and gives 67.
  const long double part = static_cast<long double>(std::clamp(value, min, max) - min) /
                           static_cast<long double>(max - min);
  return static_cast<int>(std::llround(part * innerWidth));
}

bool ProgressBar::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::ProgressBar;
  op.value = FillWidth(std::max(0, op.rect.w - 2), min_, max_, value_);
  return true;
}

void ProgressBar::Paint(Canvas& canvas, const DrawOp& op) const {
  const Rect& r = op.rect;
  canvas.FrameRect(r, kSysButtonShadow);
  const Rect inner{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
  canvas.FillRect(inner, kSysButtonFace);
  canvas.FillRect({inner.x, inner.y, op.value, inner.h}, kSysHighlight);
}

void ProgressBar::ApplyLayout(const LayoutProps& props) {
  if (props.range) min_ = props.range->first, max_ = props.range->second;
  if (props.value) value_ = *props.value;
  Clamp();
}

void ProgressBar::CopyFrom(const Control& source) {
  const auto& s = static_cast<const ProgressBar&>(source);
  // The source's value was clamped when set, so it is taken as it is.
  min_ = s.min_, max_ = s.max_, value_ = s.value_;
}

}  // namespace ui
