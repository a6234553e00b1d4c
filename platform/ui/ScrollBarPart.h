// The scroll bar part shared by the horizontal scroll bar and by the lists, combo lists, text
// boxes and rich text boxes that scroll: geometry, presses with auto-repeat, the thumb drag and
// drawing. It holds a value in Min..Max and tells its owner about every change.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"

namespace ui {

class ScrollBarPart {
 public:
  enum class Area { None, LessArrow, MoreArrow, LessTrack, MoreTrack, Thumb };
  struct Parts {
    Rect less, more, track, thumb;  // thumb empty when there is none
  };

  explicit ScrollBarPart(bool vertical) : vertical_(vertical) {}

  // The bar's rectangle, in whatever coordinates the owner passes presses in.
  void SetRect(const Rect& r) { rect_ = r; }
  const Rect& GetRect() const { return rect_; }
  // Min..Max, the value and the steps. `page` > 0 sizes the thumb by the part of the content
  // shown (page of page + Max - Min); 0 gives the fixed 16-pixel thumb of a scroll bar control.
  void Configure(int min, int max, int small, int large, int page);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  // Clamped to Min..Max; no notification.
  void SetValue(int v);
  // Without a range to scroll (an always-shown bar whose content fits), or disabled, the bar
  // draws grey arrows and no thumb and takes no presses.
  void SetActive(bool active) { active_ = active; }
  bool Active() const { return active_ && (page_ == 0 || max_ > min_); }

  Parts Layout() const;
  Area HitTest(int x, int y) const;

  // Called with the new value after every change by the user, and whether a thumb drag is on.
  std::function<void(int value, bool dragging)> Changed;
  // A press at (x, y); false when it is not on the bar. Steps at once, repeats later.
  bool Press(int x, int y, int64_t now);
  void Drag(int x, int y);
  // Ends the press; returns whether a thumb drag was on.
  bool Release();
  void Tick(int64_t now);
  bool Pressed() const { return pressed_ != Area::None; }

  // Drawn with the bar's rectangle moved by `offset` (control to window pixels).
  void Paint(Canvas& canvas, bool enabled, Point offset = {}) const;
  // Where a focus rectangle goes when the bar has the focus: inside the thumb.
  Rect FocusRectArea() const;

 private:
  void Step(Area area);
  void Set(int v, bool dragging);
  bool vertical_;
  Rect rect_;
  int min_ = 0, max_ = 0, value_ = 0, small_ = 1, large_ = 1, page_ = 0;
  bool active_ = true;
  Area pressed_ = Area::None;
  Point pointer_;
  int grab_ = 0;
  int64_t nextRepeat_ = 0;
};

}  // namespace ui
