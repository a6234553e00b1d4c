// Frames: properties and drawing; the dispatcher and the painter recurse into the children.
#include "platform/ui/Frame.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

// Draws a frame in one of two looks: a raised panel, or a border line broken by a caption. Setters
// store a value and invalidate. DescribeDraw reports state in a draw op; Paint takes rectangle,
// font and colours from the op, but caption and style from the members.
void Frame::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}
void Frame::SetBorderStyle(int style) {
  border_ = style;
  Invalidate();
}
void Frame::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}
void Frame::SetPanelLook(bool v) {
  panel_ = v;
  Invalidate();
}

bool Frame::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::Frame;
  op.text = caption_;
  op.opaque = !transparent_;
  op.value = panel_ ? 1 : 0;
  return true;
}

void Frame::Paint(Canvas& canvas, const DrawOp& op) const {
  const Rect& r = op.rect;
  if (!transparent_) canvas.FillRect(r, op.backColor);
  if (panel_) {
    canvas.FillRect({r.x, r.y, r.w, 1}, kSys3dHighlight);
    canvas.FillRect({r.x, r.y, 1, r.h}, kSys3dHighlight);
    // Drawn after the highlights, so the shadow wins the two shared corners.
    canvas.FillRect({r.x, r.y + r.h - 1, r.w, 1}, kSysButtonShadow);
    canvas.FillRect({r.x + r.w - 1, r.y, 1, r.h}, kSysButtonShadow);
    return;
  }
  const int th = caption_.empty() ? 0 : TextMetrics::TextHeight(op.font);
  // Halves the caption height so the line meets mid-text; with th 13, the top drops 6 and the
  // bottom stays put.
  if (border_ == 1) canvas.FrameRect({r.x, r.y + th / 2, r.w, r.h - th / 2}, kSysButtonShadow);
  if (caption_.empty()) return;
  // The caption sits on a strip of the back colour that breaks the line.
  const int w = TextMetrics::TextWidth(op.font, caption_);
  // Leaves 2 pixels either side of the text: for w 40, strip 6 to 50, text 8 to 48.
  canvas.FillRect({r.x + 6, r.y, w + 4, th}, op.backColor);
  canvas.DrawText(op.font, Enabled() ? op.foreColor : kSysGrayText, caption_, r.x + 8, r.y);
}

void Frame::ApplyLayout(const LayoutProps& props) {
  if (props.caption) caption_ = *props.caption;
  if (props.border) border_ = *props.border;
  // Plain bools, so a table that omits them resets both to false, unlike the optionals above.
  transparent_ = props.transparent;
  panel_ = props.panel;
}

void Frame::CopyFrom(const Control& source) {
  // Unchecked cast: source must be a Frame.
  const auto& s = static_cast<const Frame&>(source);
  caption_ = s.caption_;
  border_ = s.border_;
  transparent_ = s.transparent_;
  panel_ = s.panel_;
}

}  // namespace ui
