// The rich-text box control: the model's changes as Change, word-wrapped layout, scrolling,
// caret and mouse selection, link presses, editing keys and the mask.
#include "platform/ui/RichTextBox.h"

#include <algorithm>
#include <string_view>

#include "platform/sys/Sys.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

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
  passwordChar_ = c;
  Invalidate();
}

void RichTextBox::SetTransparentBackground(bool v) {
  transparent_ = v;
  Invalidate();
}

std::string RichTextBox::DisplayText() const {
  if (passwordChar_ != 0) return std::string(Text().size(), passwordChar_);
  return Text();
}

// ---- Layout

int RichTextBox::MeasureRange(int start, int length) const {
  const std::string shown = DisplayText();
  const std::string_view all(shown);
  ui::Font font = Font();
  int width = 0;
  // One measure per stretch of one bold/italic style.
  for (int i = start; i < start + length;) {
    const TextStyle st = StyleAt(i);
    int j = i + 1;
    while (j < start + length) {
      const TextStyle next = StyleAt(j);
      if (next.bold != st.bold || next.italic != st.italic) break;
      ++j;
    }
    font.Bold = st.bold;
    font.Italic = st.italic;
    width += TextMetrics::TextWidth(font,
                                    all.substr(static_cast<size_t>(i), static_cast<size_t>(j - i)));
    i = j;
  }
  return width;
}

const std::vector<TextLine>& RichTextBox::Layout() const {
  const std::string shown = DisplayText();
  std::vector<uint8_t> styles(shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    const TextStyle st = StyleAt(static_cast<int32_t>(i));
    styles[i] = static_cast<uint8_t>((st.bold ? 1 : 0) | (st.italic ? 2 : 0));
  }
  const ui::Font font = Font();
  if (cache_.width == Width() && cache_.height == Height() && cache_.text == shown &&
      cache_.styles == styles && cache_.font == font)
    return cache_.lines;
  cache_.text = shown;
  cache_.styles = std::move(styles);
  cache_.width = Width();
  cache_.height = Height();
  cache_.font = font;
  auto measure = [this](int s, int n) { return MeasureRange(s, n); };
  cache_.lines = WrapText(shown, Width() - 4, measure);
  cache_.scrollBar = static_cast<int>(cache_.lines.size()) > VisibleLines();
  // The scroll bar takes its width from the text.
  if (cache_.scrollBar) cache_.lines = WrapText(shown, Width() - 4 - kScrollBarWidth, measure);
  return cache_.lines;
}

bool RichTextBox::HasScrollBar() const {
  Layout();
  return cache_.scrollBar;
}

int RichTextBox::TextWidth() const {
  return Width() - 4 - (HasScrollBar() ? kScrollBarWidth : 0);
}

int RichTextBox::VisibleLines() const {
  const int skip = TextMetrics::LineSkip(Font());
  return skip > 0 ? std::max(1, (Height() - 4) / skip) : 1;
}

void RichTextBox::SetTopLine(int line) {
  const int lines = static_cast<int>(Layout().size());
  line = std::clamp(line, 0, std::max(0, lines - VisibleLines()));
  if (line == topLine_) return;
  topLine_ = line;
  Invalidate();
}

int RichTextBox::LineOf(int position) const {
  const auto& lines = Layout();
  size_t at = 0;
  while (at + 1 < lines.size() && position >= lines[at + 1].start) ++at;
  return static_cast<int>(at);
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
  const int lines = static_cast<int>(Layout().size());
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
  const auto& lines = Layout();
  const int caret = SelStart() + SelLength();
  const int at = LineOf(caret);
  const TextLine& line = lines[static_cast<size_t>(at)];
  const int col = std::clamp(caret - line.start, 0, line.length);
  const Rect w = WindowRect();
  const int skip = std::max(1, TextMetrics::LineSkip(Font()));
  return {w.x + 2 + MeasureRange(line.start, col), w.y + 2 + (at - topLine_) * skip, 1,
          std::max(1, TextMetrics::TextHeight(Font()))};
}

// ---- Mouse

int RichTextBox::CaretPositionAt(int x, int y) const {
  const auto& lines = Layout();
  const int skip = std::max(1, TextMetrics::LineSkip(Font()));
  const int row =
      std::clamp(topLine_ + std::max(0, y - 2) / skip, 0, static_cast<int>(lines.size()) - 1);
  const TextLine& line = lines[static_cast<size_t>(row)];
  // The boundary nearest to x.
  int before = 0;
  for (int i = 0; i < line.length; ++i) {
    const int after = MeasureRange(line.start, i + 1);
    if (x - 2 < (before + after) / 2) return line.start + i;
    before = after;
  }
  return line.start + line.length;
}

int RichTextBox::CharacterAt(int x, int y) const {
  const auto& lines = Layout();
  const int skip = std::max(1, TextMetrics::LineSkip(Font()));
  if (y < 2) return -1;
  const int row = topLine_ + (y - 2) / skip;
  if (row >= static_cast<int>(lines.size())) return -1;
  const TextLine& line = lines[static_cast<size_t>(row)];
  for (int i = 0; i < line.length; ++i)
    if (x - 2 < MeasureRange(line.start, i + 1)) return x < 2 ? -1 : line.start + i;
  return -1;
}

void RichTextBox::DefaultMouseDown(int button, int, int x, int y) {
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
