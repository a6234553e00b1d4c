// The target stack, the frame bracket and copy clipping shared by every device.
#include "platform/gfx/Device.h"

#include <algorithm>

namespace gfx {

std::optional<ClippedCopy> ClipCopy(const Rect& source, int x, int y, int fromWidth, int fromHeight,
                                    int toWidth, int toHeight) {
  // Work in source coordinates: the destination's bounds, moved back by the offset.
  const int dx = x - source.x;
  const int dy = y - source.y;
  // For a source x of 10 drawn at x = -5, dx is -15 and left becomes 15: the five columns that
  // would land left of the target are cut, and the copy lands at 0.
  const int left = std::max({source.x, 0, -dx});
  const int top = std::max({source.y, 0, -dy});
  const int right = std::min({source.x + source.w, fromWidth, toWidth - dx});
  const int bottom = std::min({source.y + source.h, fromHeight, toHeight - dy});
  if (right <= left || bottom <= top) {
    return std::nullopt;
  }
  ClippedCopy c;
  c.source = Rect{left, top, right - left, bottom - top};
  c.dest = Rect{left + dx, top + dy, right - left, bottom - top};
  return c;
}

void Device::PushTarget(const Target& target) {
  stack_.push_back(current_);
  current_ = target;
  BindTarget(current_);
}

void Device::PopTarget() {
  // A pop without a matching push falls back to the default target, id 0, which is the window.
  if (stack_.empty()) {
    current_ = Target{};
  } else {
    current_ = stack_.back();
    stack_.pop_back();
  }
  BindTarget(current_);
}

void Device::BeginFrame(const Target& backBuffer, uint32_t clearArgb) {
  // The push must come first, since Clear fills whichever target is bound.
  PushTarget(backBuffer);
  Clear(clearArgb);
}

void Device::EndFrame(const Target& backBuffer, const std::optional<Rect>& source,
                      const Target& box) {
  const Rect whole{0, 0, backBuffer.width, backBuffer.height};
  // Copy leaves the bound target alone, so the pop still takes back the entry BeginFrame pushed;
  // pushes made within the frame must be popped before this.
  Copy(backBuffer, source.value_or(whole), box, 0, 0);
  PopTarget();
}

}  // namespace gfx
