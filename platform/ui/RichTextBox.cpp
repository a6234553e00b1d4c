// The rich-text box control: the model's changes as Change, word-wrapped layout, scrolling,
// caret and mouse selection, link presses, editing keys and the mask.
#include "platform/ui/RichTextBox.h"

#include <algorithm>
#include <string_view>

#include "platform/sys/Sys.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

// Shows the rich-text model in a control and turns mouse and keys into selection and edits. The
// model reports edits through TextReplaced, ContentReplaced and WidthsChanged, which patch or drop
// the kept layout. Readers go through Laid, which wraps again when the size, font or mask has
// changed and decides on the scroll bar. Laid must therefore not call LineCount, HasScrollBar or
// TextWidth, which call it back. A position means the same in the text and in its mask, as both
// have equal length.
RichTextBox::RichTextBox() : Control(ControlKind::RichTextBox) {
  SetTabStop(true);
  SetBackColor(kSysWindow);
  Changed = [this] {
    Invalidate();
    Change.Emit();
  };
}

void RichTextBox::Refresh() {
  ++refreshCount_;
  Invalidate();
}

void RichTextBox::SetPasswordChar(char c) {
  // The layout need not be dropped here: the mask is part of LayoutKey, so the next Laid sees the
  // difference.
  passwordChar_ = c;
  Invalidate();
}

void RichTextBox::SetTransparentBackground(bool v) {
  transparent_ = v;
  Invalidate();
}

std::string RichTextBox::DisplayText() const {
  if (passwordChar_ != 0) return std::string(static_cast<size_t>(Length()), passwordChar_);
  return Text();
}

// ---- Layout

// The box's widths over the characters shown: stretches of one bold and italic measured apart,
// in the faces of the box's font as it is when the measure is made.
class RichTextBox::Measure final : public WrapMeasure {
 public:
  Measure(const RichTextBox& box, std::string_view shown)
      : box_(box), shown_(shown), font_(box.Font()) {}

  // Sums stretches that share a face, each measured as one piece of text. A stretch whose face is
  // null adds nothing.
  int Width(int start, int length) const override {
    int width = 0;
    for (int i = start; i < start + length;) {
      const int key = KeyAt(i);
      int j = i + 1;
      while (j < start + length && KeyAt(j) == key) ++j;
      if (FaceMeasure* face = FaceOf(key))
        width += face->Width(shown_.substr(static_cast<size_t>(i), static_cast<size_t>(j - i)));
      i = j;
    }
    return width;
  }
  FaceRun RunAt(int pos) const override {
    // A stretch is looked at a bounded way ahead: a long one is asked for again, piece by piece.
    const int key = KeyAt(pos);
    const int stop = std::min(static_cast<int>(shown_.size()), pos + kLookAhead);
    int end = pos + 1;
    while (end < stop && KeyAt(end) == key) ++end;
    return {FaceOf(key), key, end};
  }

 private:
  static constexpr int kLookAhead = 64;
  // 0 plain, 1 bold, 2 italic, 3 both: the index into the two four-entry caches below.
  int KeyAt(int pos) const {
    const TextStyle st = box_.StyleAt(pos);
    return (st.bold ? 1 : 0) | (st.italic ? 2 : 0);
  }
  FaceMeasure* FaceOf(int key) const {
    if (!resolved_[key]) {
      ui::Font font = font_;
      font.Bold = (key & 1) != 0;
      font.Italic = (key & 2) != 0;
      faces_[key] = TextMetrics::Face(font);
      resolved_[key] = true;
    }
    return faces_[key];
  }

  const RichTextBox& box_;
  std::string_view shown_;
  ui::Font font_;
  mutable FaceMeasure* faces_[4] = {};
  mutable bool resolved_[4] = {};
};

int RichTextBox::MeasureRange(int start, int length) const {
  if (passwordChar_ != 0) {
    // Needs a name of its own: Measure keeps only a view, so the string must outlive it.
    const std::string shown(static_cast<size_t>(Length()), passwordChar_);
    return Measure(*this, shown).Width(start, length);
  }
  return Measure(*this, TextView()).Width(start, length);
}

const ParagraphLayout& RichTextBox::Laid() const {
  const LayoutKey key{Width(), Height(), Font(), passwordChar_};
  if (!(key == key_)) {
    key_ = key;
    layout_.Invalidate();
  }
  std::string masked;
  std::string_view shown = TextView();
  if (passwordChar_ != 0) {
    masked.assign(shown.size(), passwordChar_);
    shown = masked;
  }
  // A box 200 wide wraps at 196, or at 180 beside the scroll bar.
  const int wide = Width() - 4;
  const int narrow = wide - kScrollBarWidth;
  const int visible = VisibleLines();
  const Measure measure(*this, shown);
  if (!layout_.Valid()) {
    // The scroll bar shows when the text at the full width overflows, and takes its width.
    scrollBar_ = ParagraphLayout::MoreLinesThan(shown, wide, measure, visible);
    layout_.Rebuild(shown, scrollBar_ ? narrow : wide, measure);
  } else if (layout_.Revision() != barRevision_) {
    // After edits the bar may come or go.
    const bool bar = scrollBar_ ? layout_.ParagraphCount() > visible ||
                                      ParagraphLayout::MoreLinesThan(shown, wide, measure, visible)
                                : layout_.LineCount() > visible;
    // With the bar shown the lines were wrapped narrow, so their count does not tell whether the
    // text fits at full width. More paragraphs than visible lines settles it cheaply; otherwise
    // the full width is measured again. Without the bar the lines already have the full width and
    // their count is enough.
    if (bar != scrollBar_) {
      scrollBar_ = bar;
      layout_.Rebuild(shown, bar ? narrow : wide, measure);
    }
  }
  // Read after any rebuild above, so that the rebuild is not taken for an edit next time.
  barRevision_ = layout_.Revision();
  return layout_;
}

// Runs after the model has changed its text and styles, so the layout is patched against the new
// text. A masked box wraps anew instead, and an invalid layout is left for Laid to rebuild.
void RichTextBox::TextReplaced(int32_t start, int32_t removed, int32_t inserted) {
  if (passwordChar_ != 0) {
    layout_.Invalidate();
    return;
  }
  if (!layout_.Valid()) return;
  const std::string_view shown = TextView();
  layout_.Edited(shown, start, removed, inserted, Measure(*this, shown));
}

void RichTextBox::ContentReplaced() {
  layout_.Invalidate();
}

void RichTextBox::WidthsChanged(int32_t start, int32_t length) {
  if (passwordChar_ != 0) {
    layout_.Invalidate();
    return;
  }
  if (!layout_.Valid()) return;
  const std::string_view shown = TextView();
  layout_.Restyled(shown, start, length, Measure(*this, shown));
}

const std::vector<TextLine>& RichTextBox::Layout() const {
  return Laid().Lines();
}

int RichTextBox::LineCount() const {
  return Laid().LineCount();
}

TextLine RichTextBox::Line(int index) const {
  return Laid().Line(index);
}

bool RichTextBox::HasScrollBar() const {
  Laid();
  return scrollBar_;
}

int RichTextBox::TextWidth() const {
  return Width() - 4 - (HasScrollBar() ? kScrollBarWidth : 0);
}

int RichTextBox::VisibleLines() const {
  // Asked several times for every line a console takes: kept for the font and height.
  ui::Font font = Font();
  if (shownFor_.height != Height() || !(shownFor_.font == font)) {
    const int skip = TextMetrics::LineSkip(font);
    shownFor_ = {std::move(font), Height(), skip > 0 ? std::max(1, (Height() - 4) / skip) : 1};
  }
  return shownFor_.lines;
}

void RichTextBox::SetTopLine(int line) {
  const int lines = LineCount();
  // The last page stays full: with 10 lines and 6 visible the top line is at most 4.
  line = std::clamp(line, 0, std::max(0, lines - VisibleLines()));
  if (line == topLine_) return;
  topLine_ = line;
  Invalidate();
}

int RichTextBox::LineOf(int position) const {
  return Laid().LineOf(position);
}

void RichTextBox::ScrollToCaret() {
  const int line = LineOf(SelStart());
  if (line < topLine_)
    SetTopLine(line);
  else if (line >= topLine_ + VisibleLines())
    SetTopLine(line - VisibleLines() + 1);
  Invalidate();
}

void RichTextBox::KeepCaretVisible() {
  ScrollToCaret();
}

ScrollBarPart& RichTextBox::Bar() const {
  const int lines = LineCount();
  const int visible = VisibleLines();
  bar_.SetRect({Width() - kScrollBarWidth, 0, kScrollBarWidth, Height()});
  bar_.Configure(0, std::max(0, lines - visible), 1, visible, visible);
  bar_.SetValue(topLine_);
  if (!bar_.Changed)
    bar_.Changed = [this](int v, bool) { const_cast<RichTextBox*>(this)->SetTopLine(v); };
  return bar_;
}

bool RichTextBox::BeforeMouseDown(int button, int, int x, int y) {
  if (!HasScrollBar() || !Bar().GetRect().Contains(x, y)) return false;
  if (button == vbLeftButton) Bar().Press(x, y, sys::TickCount());
  return true;
}

void RichTextBox::PartMouseMove(int x, int y) {
  Bar().Drag(x, y);
}
void RichTextBox::PartMouseUp(int, int) {
  Bar().Release();
}
void RichTextBox::PartTick(int64_t now) {
  Bar().Tick(now);
}

void RichTextBox::PaintScrollBar(Canvas& canvas, Point origin) const {
  if (HasScrollBar()) Bar().Paint(canvas, Enabled(), origin);
}

bool RichTextBox::WheelScroll(int notches) {
  SetTopLine(topLine_ - 3 * notches);
  return true;
}

Rect RichTextBox::CaretRect() const {
  const int caret = SelStart() + SelLength();
  const int at = LineOf(caret);
  const TextLine line = Line(at);
  const int col = std::clamp(caret - line.start, 0, line.length);
  const Rect w = WindowRect();
  const int skip = std::max(1, TextMetrics::LineSkip(Font()));
  return {w.x + 2 + MeasureRange(line.start, col), w.y + 2 + (at - topLine_) * skip, 1,
          std::max(1, TextMetrics::TextHeight(Font()))};
}

// ---- Mouse

int RichTextBox::NearestBoundary(const TextLine& line, int x) const {
  return line.start +
         NearestColumn(line.length, x, [&](int i) { return MeasureRange(line.start, i); });
}

int RichTextBox::CaretPositionAt(int x, int y) const {
  const int skip = std::max(1, TextMetrics::LineSkip(Font()));
  const int row = std::clamp(topLine_ + std::max(0, y - 2) / skip, 0, LineCount() - 1);
  return NearestBoundary(Line(row), x - 2);
}

int RichTextBox::CharacterAt(int x, int y) const {
  const int skip = std::max(1, TextMetrics::LineSkip(Font()));
  if (y < 2) return -1;
  const int row = topLine_ + (y - 2) / skip;
  if (row >= LineCount()) return -1;
  const TextLine line = Line(row);
  // The first character whose right edge lies right of x.
  int lo = 0, hi = line.length;
  // Halving relies on a longer prefix not being narrower. With right edges at 8, 16 and 24, x 12
  // is 10 from the text's edge: 10 < 16 keeps the left half, 10 < 8 fails, and character 1 is
  // found.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (x - 2 < MeasureRange(line.start, mid + 1))
      hi = mid;
    else
      lo = mid + 1;
  }
  if (lo == line.length) return -1;
  // The left margin needs its own test, since the search would give it the first character.
  return x < 2 ? -1 : line.start + lo;
}

void RichTextBox::DefaultMouseDown(int button, int, int x, int y) {
  // Cleared first, so a press on a link or with another button leaves no drag for DefaultMouseMove
  // to extend.
  anchor_ = -1;
  if (button != 1) return;
  // A press on a link opens it instead of moving the caret.
  const int ch = CharacterAt(x, y);
  if (linkClicks_ && ch >= 0)
    for (const auto& [start, length] : Links())
      if (ch >= start && ch < start + length) {
        LeftButtonDownAt(ch);
        return;
      }
  anchor_ = CaretPositionAt(x, y);
  SetSelStart(anchor_);
  Invalidate();
}

void RichTextBox::DefaultMouseMove(int buttons, int, int x, int y) {
  if (!(buttons & 1) || anchor_ < 0) return;
  const int caret = CaretPositionAt(x, y);
  // The start goes first because setting it empties the selection. Dragging back from 8 to 3
  // selects start 3, length 5.
  SetSelStart(std::min(anchor_, caret));
  SetSelLength(std::abs(caret - anchor_));
  Invalidate();
}

// ---- Keys

void RichTextBox::DefaultKeyPress(int code) {
  if (code == 8) {
    if (SelLength() == 0 && SelStart() > 0) {
      const int start = SelStart();
      SetSelStart(start - 1);
      SetSelLength(1);
    }
    UserDelete();
    KeepCaretVisible();
    return;
  }
  if (code == 13) return;  // single-line use: Enter is for the window's handlers
  if (code >= 32 && code <= 255 && code != 127) {
    UserType(std::string(1, static_cast<char>(code)));
    KeepCaretVisible();
  }
}

void RichTextBox::DefaultKeyDown(int keyCode, int) {
  const int len = Length();
  switch (keyCode) {
    case 46:
      UserDelete();
      break;
    case 37:
      SetSelStart(std::max(0, SelStart() - 1));
      break;
    case 39:
      // Steps from the end of a selection: start 3, length 4 gives 8. The step back goes from its
      // start.
      SetSelStart(std::min(len, SelStart() + SelLength() + 1));
      break;
    case 36:
      SetSelStart(0);
      break;
    case 35:
      SetSelStart(len);
      break;
    default:
      return;
  }
  KeepCaretVisible();
  Invalidate();
}

}  // namespace ui
