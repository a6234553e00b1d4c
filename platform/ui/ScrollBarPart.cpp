// The shared scroll bar: parts, presses, repeat, thumb drag and drawing.
#include "platform/ui/ScrollBarPart.h"

#include <algorithm>

#include "platform/runtime/Vb.h"

namespace ui {

namespace {
// Both waits are in the unit of the `now` that Press and Tick are given. A part held from time 0
// steps at 0, 500, 550, 600 and so on.
constexpr int kFirstRepeatMs = 500;
constexpr int kRepeatMs = 50;
}  // namespace

void ScrollBarPart::Configure(int min, int max, int small, int large, int page) {
  // Max is raised to Min if it came in lower, because std::clamp needs its bounds in order. The
  // value may move here without Changed being raised.
  min_ = min, max_ = std::max(min, max), small_ = small, large_ = large, page_ = page;
  value_ = std::clamp(value_, min_, max_);
}

void ScrollBarPart::SetValue(int v) {
  value_ = std::clamp(v, min_, max_);
}

ScrollBarPart::Parts ScrollBarPart::Layout() const {
  Parts p;
  const Rect& r = rect_;
  const int length = vertical_ ? r.h : r.w;
  // A bar shorter than 32 pixels splits its length between the arrows: 21 gives two arrows of 10
  // and a track of 1.
  const int arrow = std::min(16, length / 2);
  const int trackLen = length - 2 * arrow;
  if (vertical_) {
    p.less = {r.x, r.y, r.w, arrow};
    p.more = {r.x, r.y + r.h - arrow, r.w, arrow};
    p.track = {r.x, r.y + arrow, r.w, trackLen};
  } else {
    p.less = {r.x, r.y, arrow, r.h};
    p.more = {r.x + r.w - arrow, r.y, arrow, r.h};
    p.track = {r.x + arrow, r.y, trackLen, r.h};
  }
  if (!Active()) return p;
  int thumb = 0;
  if (page_ > 0) {
    // The thumb is to the track as the page is to the whole: page 20 with a range of 0..30 on a
    // 100-pixel track gives 100 * 20 / 50 = 40. It is at least 8 pixels unless the track itself is
    // shorter.
    const int total = page_ + (max_ - min_);
    thumb = std::min(trackLen, std::max(8, trackLen * page_ / total));
  } else {
    if (trackLen < 8) return p;
    thumb = std::min(16, trackLen);
  }
  // Integer positions; Max = Min leaves the thumb at the track's start.
  const int span = max_ - min_;
  const int at = span == 0 ? 0 : (trackLen - thumb) * (value_ - min_) / span;
  if (vertical_)
    p.thumb = {r.x, p.track.y + at, r.w, thumb};
  else
    p.thumb = {p.track.x + at, r.y, thumb, r.h};
  return p;
}

ScrollBarPart::Area ScrollBarPart::HitTest(int x, int y) const {
  if (!rect_.Contains(x, y)) return Area::None;
  const Parts p = Layout();
  if (p.less.Contains(x, y)) return Area::LessArrow;
  if (p.more.Contains(x, y)) return Area::MoreArrow;
  if (p.thumb.Empty()) return Area::None;
  if (p.thumb.Contains(x, y)) return Area::Thumb;
  const bool before = vertical_ ? y < p.thumb.y : x < p.thumb.x;
  return before ? Area::LessTrack : Area::MoreTrack;
}

// The path for the user's changes, unlike SetValue, which is silent. The value is stored before
// Changed runs, so a handler reading Value() sees the new one; a step against either end changes
// nothing and raises nothing.
void ScrollBarPart::Set(int v, bool dragging) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  if (Changed) Changed(v, dragging);
}

void ScrollBarPart::Step(Area area) {
  switch (area) {
    case Area::LessArrow:
      Set(value_ - small_, false);
      break;
    case Area::MoreArrow:
      Set(value_ + small_, false);
      break;
    case Area::LessTrack:
      Set(value_ - large_, false);
      break;
    case Area::MoreTrack:
      Set(value_ + large_, false);
      break;
    default:
      break;
  }
}

bool ScrollBarPart::Press(int x, int y, int64_t now) {
  if (!rect_.Contains(x, y)) return false;
  pressed_ = Area::None;
  if (!Active()) return true;  // on the bar, but nothing to do
  const Area area = HitTest(x, y);
  pressed_ = area;
  pointer_ = {x, y};
  if (area == Area::Thumb) {
    const Parts p = Layout();
    // The pointer's distance from the thumb's start is kept for Drag, so the thumb does not jump
    // to the pointer.
    grab_ = vertical_ ? y - p.thumb.y : x - p.thumb.x;
    return true;
  }
  nextRepeat_ = now + kFirstRepeatMs;
  Step(area);
  return true;
}

void ScrollBarPart::Drag(int x, int y) {
  // Stored for an arrow or track press too, since Tick tests this point before it repeats.
  pointer_ = {x, y};
  if (pressed_ != Area::Thumb) return;
  const Parts p = Layout();
  const int thumb = vertical_ ? p.thumb.h : p.thumb.w;
  const int room = (vertical_ ? p.track.h : p.track.w) - thumb;
  if (room <= 0) return;
  const int offset = (vertical_ ? y - p.track.y : x - p.track.x) - grab_;
  // With 60 pixels of room and a range of 0..30, an offset of 25 gives 12.5, which rounds to the
  // even 12. The product is taken in double so that a large range cannot overflow, and the result
  // is clamped before it is cast back to int.
  const double v = min_ + vb::RoundHalfEven(static_cast<double>(offset) * (max_ - min_) / room);
  Set(static_cast<int>(std::clamp<double>(v, min_, max_)), true);
}

bool ScrollBarPart::Release() {
  const bool dragging = pressed_ == Area::Thumb;
  pressed_ = Area::None;
  return dragging;
}

void ScrollBarPart::Tick(int64_t now) {
  if (pressed_ == Area::None || pressed_ == Area::Thumb) return;
  // A late tick catches up: pressed at 0 and ticked at 620, the part steps three times and waits
  // for 650. The time moves on even while the pointer is off the part, so coming back does not
  // release a burst of steps.
  while (now >= nextRepeat_) {
    // Only while the pointer stays over the pressed part: a track repeat ends once the thumb
    // reaches the pointer.
    if (HitTest(pointer_.x, pointer_.y) == pressed_) Step(pressed_);
    nextRepeat_ += kRepeatMs;
  }
}

void ScrollBarPart::Paint(Canvas& canvas, bool enabled, Point offset) const {
  Parts p = Layout();
  for (Rect* part : {&p.less, &p.more, &p.track, &p.thumb}) *part = part->Offset(offset.x, offset.y);
  canvas.FillRect(rect_.Offset(offset.x, offset.y), kScrollTrack);
  const ColorRef glyph = enabled && Active() ? 0 : kSysGrayText;
  for (const Rect* arrow : {&p.less, &p.more}) {
    canvas.FillRect(*arrow, kSysButtonFace);
    canvas.FrameRect(*arrow, kSysButtonShadow);
  }
  using P = Canvas::Pointing;
  if (vertical_) {
    canvas.Triangle(p.less, P::Up, 7, 4, glyph);
    canvas.Triangle(p.more, P::Down, 7, 4, glyph);
  } else {
    canvas.Triangle(p.less, P::Left, 7, 4, glyph);
    canvas.Triangle(p.more, P::Right, 7, 4, glyph);
  }
  // A disabled bar hides its thumb here, although Layout still returns one while the bar is
  // active.
  if (enabled && !p.thumb.Empty()) {
    canvas.FillRect(p.thumb, kSysButtonFace);
    canvas.FrameRect(p.thumb, kSysButtonShadow);
  }
}

Rect ScrollBarPart::FocusRectArea() const {
  const Rect t = Layout().thumb;
  if (t.Empty()) return {};
  return {t.x + 2, t.y + 2, t.w - 4, t.h - 4};
}

}  // namespace ui
