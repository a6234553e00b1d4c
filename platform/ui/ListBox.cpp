// The list box: rows and ticks that move with them, selection by press and keys (the press
// selects before MouseDown), the scroll bar and the drawing.
#include "platform/ui/ListBox.h"

#include <algorithm>

#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

// Draws list rows and runs the list box on top of the row store in ListRows. Presses and keys move
// the selection through Select, which scrolls the row into view and raises Click when asked; the
// wheel and the scroll bar move only topIndex_. ticks_ runs parallel to items_, so code that adds,
// removes, clears or copies rows must change both. Bar() reloads the scroll bar's range and
// position from the rows before each use, so row changes needn't update it.
void PaintListRows(Canvas& canvas, const Rect& area, const std::vector<std::string>& items,
                   const std::vector<bool>* ticks, int top, int selected,
                   const ListRowsLook& look) {
  const int h = std::max(1, look.itemHeight);
  // Rows shorter than the face's line keep its descenders; a row wider than the list ends in
  // an ellipsis rather than mid-letter.
  const int textY = LineTopInBand(look.font, h, true);
  // With ticks the text starts 19 pixels in, to clear the mark drawn at 2.
  const int textX = area.x + (ticks ? 19 : 2);
  const int textW = area.x + area.w - textX;
  const ColorRef text = look.enabled ? look.foreColor : kSysGrayText;
  for (int i = std::max(0, top); i < static_cast<int>(items.size()); ++i) {
    const Rect row{area.x, area.y + (i - top) * h, area.w, h};
    // Stops at the first row wholly below the area; a row only partly inside is still drawn, cut
    // off by the clip.
    if (row.y >= area.y + area.h) break;
    canvas.ClipTo(row.Intersect(area));
    const bool sel = i == selected;
    if (sel) canvas.FillRect(row, kSysHighlight);
    if (ticks)
      canvas.CheckMark(area.x + 2, row.y + (h - 13) / 2, (*ticks)[static_cast<size_t>(i)],
                       look.enabled ? 0 : kSysGrayText);
    canvas.DrawText(
        look.font, sel && look.enabled ? kSysHighlightText : text,
        FitWithEllipsis(look.font, VisiblePart(look.font, items[static_cast<size_t>(i)], textW),
                        textW),
        textX, row.y + textY);
  }
  // Each row leaves its own clip set, so without this later drawing would be confined to the last
  // row.
  canvas.ResetClip();
}

ListBox::ListBox() : Control(ControlKind::ListBox) {
  SetTabStop(true);
  SetBackColor(kSysWindow);
  SetForeColor(kSysWindowText);
  bar_.Changed = [this](int v, bool) {
    topIndex_ = v;
    Invalidate();
  };
}

void ListBox::SetList(int i, const std::string& text) {
  SetRowText(i, text);
  Invalidate();
}

void ListBox::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) throw VbError(380);
  Select(i, true);
}

void ListBox::Select(int row, bool click) {
  // Choosing the current row again neither scrolls nor raises Click.
  if (row == listIndex_) return;
  listIndex_ = row;
  if (row >= 0) ScrollIntoView(row);
  Invalidate();
  if (click) Click.Emit();
}

int ListBox::AddItem(const std::string& text, int index) {
  CheckInsertIndex(index);
  // A negative index means append; CheckInsertIndex has already refused anything below -1 or past
  // the end.
  const int at = index < 0 ? ListCount() : index;
  InsertRow(text, at);
  ticks_.insert(ticks_.begin() + at, false);
  Invalidate();
  return at;
}

void ListBox::RemoveItem(int i) {
  // RemoveRow throws on a bad index before anything changes, which also protects the erase on
  // ticks_. Removing the selected row leaves ListIndex at -1 without a Click.
  RemoveRow(i);
  ticks_.erase(ticks_.begin() + i);
  // Fewer rows can leave the top too far down: with 10 rows, 4 shown and top 6, removing one
  // lowers the limit to 5.
  SetTopIndex(topIndex_);
  Invalidate();
}

void ListBox::Clear() {
  ClearRows();
  ticks_.clear();
  topIndex_ = 0;
  Invalidate();
}

void ListBox::SetTopIndex(int i) {
  topIndex_ = std::clamp(i, 0, std::max(0, ListCount() - VisibleRows()));
  Invalidate();
}

int ListBox::ItemHeight() const {
  // Until a height is set, rows follow the font's text height.
  return itemHeight_ ? *itemHeight_ : TextMetrics::TextHeight(Font());
}

void ListBox::SetItemHeight(int px) {
  itemHeight_ = std::max(1, px);
  // Shorter rows let more fit, which lowers the highest allowed top row, so it is clamped again.
  SetTopIndex(topIndex_);
}

int ListBox::VisibleRows() const {
  // Only whole rows count: 100 pixels at 13 each gives 7. The minimum of 1 keeps paging and
  // scrolling working in a tiny box.
  return std::max(1, Inner().h / std::max(1, ItemHeight()));
}

void ListBox::SetStyle(int style) {
  style_ = style == vbListBoxCheckbox ? vbListBoxCheckbox : vbListBoxStandard;
  Invalidate();
}

void ListBox::SetBorderStyle(int v) {
  border_ = v == 0 ? 0 : 1;
  Invalidate();
}

bool ListBox::Selected(int i) const {
  if (i < 0 || i >= ListCount()) throw VbError(381);
  return style_ == vbListBoxCheckbox ? ticks_[static_cast<size_t>(i)] : i == listIndex_;
}

void ListBox::SetSelected(int i, bool v) {
  if (i < 0 || i >= ListCount()) throw VbError(381);
  if (style_ == vbListBoxCheckbox) {
    ticks_[static_cast<size_t>(i)] = v;
    Invalidate();
  } else if (v) {
    SetListIndex(i);
  } else if (i == listIndex_) {
    // Only deselecting the current row has an effect; for another row it is already true.
    SetListIndex(-1);
  }
}

Rect ListBox::Inner() const {
  const Rect r{0, 0, Width(), Height()};
  return border_ ? Rect{1, 1, std::max(0, r.w - 2), std::max(0, r.h - 2)} : r;
}

void ListBox::ScrollIntoView(int row) {
  const int visible = VisibleRows();
  if (row < topIndex_)
    SetTopIndex(row);
  else if (row >= topIndex_ + visible)
    SetTopIndex(row - visible + 1);
}

ScrollBarPart& ListBox::Bar() const {
  const Rect in = Inner();
  bar_.SetRect({in.x + in.w - kScrollBarWidth, in.y, kScrollBarWidth, in.h});
  const int visible = VisibleRows();
  // 10 rows with 4 visible give a range of 0 to 6 and a page step of 4.
  bar_.Configure(0, std::max(0, ListCount() - visible), 1, std::max(1, visible), visible);
  bar_.SetValue(topIndex_);
  return bar_;
}

bool ListBox::BeforeMouseDown(int button, int, int x, int y) {
  if (HasScrollBar() && Bar().GetRect().Contains(x, y)) {
    if (button == vbLeftButton) Bar().Press(x, y, sys::TickCount());
    // Returning true for any button keeps presses on the bar from reaching the rows or raising
    // mouse events.
    return true;
  }
  const Rect in = Inner();
  if (!in.Contains(x, y)) return false;
  // With top 5, rows 13 high and a border of 1, y = 40 gives 5 + 39 / 13 = row 8.
  const int row = topIndex_ + (y - in.y) / std::max(1, ItemHeight());
  if (row >= ListCount()) return false;  // below the last row: nothing selected
  // Read before Select overwrites listIndex_. Select is told not to raise Click because that
  // depends on the button and style: a right press selects silently, and in the checkbox style a
  // left press raises it even on the current row.
  const bool changed = row != listIndex_;
  Select(row, false);
  if (button != vbLeftButton) return false;
  if (style_ == vbListBoxCheckbox) {
    ticks_[static_cast<size_t>(row)] = !ticks_[static_cast<size_t>(row)];
    Invalidate();
    Click.Emit();
  } else if (changed) {
    Click.Emit();
  }
  return false;
}

void ListBox::PartMouseMove(int x, int y) {
  Bar().Drag(x, y);
}
void ListBox::PartMouseUp(int, int) {
  Bar().Release();
}
void ListBox::PartTick(int64_t now) {
  Bar().Tick(now);
}

void ListBox::DefaultKeyDown(int keyCode, int) {
  // From no row, PageDown ends on the last row shown.
  const int page = listIndex_ < 0 ? VisibleRows() - 1 : std::max(1, VisibleRows() - 1);
  // A page is one row less than what is shown, so 8 visible rows step by 7 and one row stays in
  // view.
  if (const std::optional<int> next = RowAfterKey(keyCode, listIndex_, page)) Select(*next, true);
}

void ListBox::DefaultKeyPress(int keyAscii) {
  if (keyAscii != vbKeySpace || style_ != vbListBoxCheckbox || listIndex_ < 0) return;
  ticks_[static_cast<size_t>(listIndex_)] = !ticks_[static_cast<size_t>(listIndex_)];
  Invalidate();
  Click.Emit();
}

bool ListBox::WheelScroll(int notches) {
  const int before = topIndex_;
  // Positive notches scroll up, three rows each: top 5 and one notch give 2. The result is false
  // when the list was already at its end.
  SetTopIndex(topIndex_ - 3 * notches);
  return topIndex_ != before;
}

bool ListBox::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::ListBox;
  op.value = listIndex_;
  const int visible = VisibleRows();
  for (int i = topIndex_; i < std::min(ListCount(), topIndex_ + visible); ++i) {
    if (i > topIndex_) op.text += '\n';
    // The tick goes into the text so that the description differs when only a tick has changed.
    if (style_ == vbListBoxCheckbox) op.text += ticks_[static_cast<size_t>(i)] ? "[x] " : "[ ] ";
    op.text += items_[static_cast<size_t>(i)];
  }
  return true;
}

void ListBox::Paint(Canvas& canvas, const DrawOp& op) const {
  const Rect& r = op.rect;
  const Rect in = Inner().Offset(r.x, r.y);
  if (border_) canvas.FrameRect(r, kSysButtonShadow);
  canvas.FillRect(in, op.backColor);
  Rect rows = in;
  if (HasScrollBar()) rows.w = std::max(0, rows.w - kScrollBarWidth);
  ListRowsLook look{op.font, op.foreColor, Enabled(), ItemHeight()};
  PaintListRows(canvas, rows, items_, style_ == vbListBoxCheckbox ? &ticks_ : nullptr, topIndex_,
                listIndex_, look);
  if (HasFocus()) {
    // With nothing selected the focus rectangle goes on row 0. The row may be scrolled out of
    // view, so the clip keeps the rectangle inside the rows.
    const int row = std::max(0, listIndex_);
    const int h = ItemHeight();
    canvas.ClipTo(rows);
    canvas.FocusRect({rows.x, rows.y + (row - topIndex_) * h, rows.w, h});
    canvas.ResetClip();
  }
  if (HasScrollBar()) Bar().Paint(canvas, Enabled(), {r.x, r.y});
}

void ListBox::ApplyLayout(const LayoutProps& p) {
  if (p.style) SetStyle(*p.style);
  if (p.border) SetBorderStyle(*p.border);
  if (p.itemHeight) SetItemHeight(*p.itemHeight);
  for (const auto& item : p.items) AddItem(item);
}

void ListBox::CopyFrom(const Control& source) {
  const auto& s = static_cast<const ListBox&>(source);
  style_ = s.style_, border_ = s.border_, itemHeight_ = s.itemHeight_;
  // Rows and ticks are copied together to keep their lengths equal; no event is raised.
  items_ = s.items_;
  ticks_ = s.ticks_;
}

}  // namespace ui
