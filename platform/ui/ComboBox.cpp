// The combo box: the field, the sorted rows, the drop-down in the popup layer and the keys.
#include "platform/ui/ComboBox.h"

#include <algorithm>

#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Painter.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

// Keeps a text field and a list of rows in step, and runs the list that drops from it. Choosing a
// row goes through SetListIndex, which copies the row into the field and raises Click; typing goes
// through Edit, which raises Change and lets the row go. While the list is open, mouse and keys
// move only highlight_, and CloseUp(true) turns that into the selection. The popup's place, its
// scroll bar and its hit tests are worked out afresh from the rows and listTop_.
ComboBox::ComboBox() : Control(ControlKind::ComboBox) {
  SetTabStop(true);
  SetBackColor(kSysWindow);
  SetForeColor(kSysWindowText);
  bar_.Changed = [this](int v, bool) { SetListTop(v); };
}

void ComboBox::SetStyle(int style) {
  style_ = style == vbComboDropdownList ? vbComboDropdownList : vbComboDropdown;
  Invalidate();
}

void ComboBox::SetText(const std::string& text) {
  if (style_ == vbComboDropdownList) {
    // For a drop-down list, setting the text means selecting the first row that matches exactly,
    // so it raises Click rather than Change.
    for (int i = 0; i < ListCount(); ++i)
      if (items_[static_cast<size_t>(i)] == text) return SetListIndex(i);
    throw VbError(383);  // the field of a drop-down list is read-only
  }
  if (text == text_) return;
  text_ = text;
  selStart_ = static_cast<int>(text_.size()), selLength_ = 0;
  // A row stays selected only while the field still shows its text; this is settled before Change
  // so that handlers see both agree.
  if (listIndex_ >= 0 && items_[static_cast<size_t>(listIndex_)] != text_) listIndex_ = -1;
  Invalidate();
  Change.Emit();
}

void ComboBox::SetList(int i, const std::string& text) {
  SetRowText(i, text);
  Invalidate();
}

void ComboBox::SetListIndex(int i) {
  // -1 is valid and means no row.
  if (i < -1 || i >= ListCount()) throw VbError(380);
  if (i == listIndex_) return;
  listIndex_ = i;
  // The field follows without Change (a style-2 list with no row shows nothing).
  if (i >= 0)
    text_ = items_[static_cast<size_t>(i)];
  else if (style_ == vbComboDropdownList)
    text_.clear();
  selStart_ = static_cast<int>(text_.size()), selLength_ = 0;
  Invalidate();
  Click.Emit();
}

int ComboBox::AddItem(const std::string& text, int index) {
  CheckInsertIndex(index);
  int at = index < 0 ? ListCount() : index;
  // An explicit index wins over sorting. The search halves the list, so it counts on the rows
  // being in text order already: adding "2" to "1", "2", "2", "3" gives 3.
  if (sorted_ && index < 0) {
    // After the rows that compare equal: before the first one that compares greater.
    at = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), text,
                                           [](const std::string& a, const std::string& b) {
                                             return vb::StrComp(a, b, vb::Compare::Text) < 0;
                                           }) -
                          items_.begin());
  }
  InsertRow(text, at);
  Invalidate();
  return at;
}

void ComboBox::RemoveItem(int i) {
  // A style-2 field shows the selected row, so it goes with it.
  if (RemoveRow(i) && style_ == vbComboDropdownList) text_.clear();
  // The highlight may now name a row that has moved or gone, so an open list closes without
  // choosing.
  if (dropped_) CloseUp(false);
  Invalidate();
}

void ComboBox::Clear() {
  if (dropped_) CloseUp(false);
  ClearRows();
  text_.clear();
  selStart_ = selLength_ = 0;
  Invalidate();
}

void ComboBox::SetSelStart(int v) {
  selStart_ = std::clamp(v, 0, static_cast<int>(text_.size()));
  selLength_ = 0;
  Invalidate();
}

void ComboBox::SetSelLength(int v) {
  // The selection must end within the text, as SelText and Edit cut by it unchecked: in 5 bytes
  // with the start at 3, a length of 10 becomes 2.
  selLength_ = std::clamp(v, 0, static_cast<int>(text_.size()) - selStart_);
  Invalidate();
}

std::string ComboBox::SelText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

int ComboBox::ItemHeight() const {
  // At least 1, because the popup's hit tests divide by it.
  return std::max(1, TextMetrics::TextHeight(Font()));
}

Rect ComboBox::ButtonRect() const {
  const Rect in{1, 1, std::max(0, Width() - 2), std::max(0, Height() - 2)};
  // The right 16 pixels inside the 1-pixel frame; FieldRect takes the rest. At width 100 the field
  // covers x 1 to 82 and the button 83 to 98.
  return {in.x + in.w - 16, in.y, 16, in.h};
}

Rect ComboBox::FieldRect() const {
  const Rect in{1, 1, std::max(0, Width() - 2), std::max(0, Height() - 2)};
  return {in.x, in.y, std::max(0, in.w - 16), in.h};
}

int ComboBox::DropRows() const {
  // An empty list still drops one blank row high.
  return std::min(kDropRows, std::max(1, ListCount()));
}

// ---- The drop-down

void ComboBox::DropDown() {
  if (dropped_) return;
  // Set before the popup opens, since PopupRect is empty until then.
  dropped_ = true;
  highlight_ = listIndex_;
  listTop_ = 0;
  // Scrolls just far enough to show the selected row last: with eight rows in view and row 10
  // selected, the top is 3.
  if (highlight_ >= DropRows()) SetListTop(highlight_ - DropRows() + 1);
  App::Get().OpenPopup(*this);
  Invalidate();
}

void ComboBox::CloseUp(bool choose) {
  if (!dropped_) return;
  const int row = highlight_;
  dropped_ = false;
  App::Get().ClosePopup();
  Invalidate();
  // Comes last, so a Click handler finds the list already closed and may change the rows or drop
  // it again.
  if (choose && row >= 0) Choose(row);
}

void ComboBox::ClosePopup() {
  // Only resets this control's side: unlike CloseUp it neither calls App nor chooses a row.
  dropped_ = false;
  Invalidate();
}

void ComboBox::Choose(int row) {
  if (row != listIndex_) {
    SetListIndex(row);
  } else if (row >= 0 && text_ != items_[static_cast<size_t>(row)]) {
    text_ = items_[static_cast<size_t>(row)];  // typed over: the row's text comes back
    selStart_ = static_cast<int>(text_.size()), selLength_ = 0;
    Invalidate();
  }
}

void ComboBox::SetListTop(int top) {
  // The last page stays full: 20 rows with 8 in view allow a top of at most 12.
  listTop_ = std::clamp(top, 0, std::max(0, ListCount() - DropRows()));
  Invalidate();
}

Rect ComboBox::PopupRect() const {
  if (!dropped_) return {};
  const Rect r = WindowRect();
  const int h = DropRows() * ItemHeight() + 2;
  int y = r.y + r.h;
  // In a window 600 high, a combo ending at 581 with a popup of 106 would reach 687, so the popup
  // goes above.
  if (y + h > App::Get().Height()) y = r.y - h;  // no room below: above the combo
  return {r.x, std::max(0, y), r.w, h};
}

ScrollBarPart& ComboBox::Bar() const {
  const Rect p = PopupRect();
  // The bar holds no position of its own that counts; each use sets it again from the popup and
  // listTop_, so reach it through here rather than through bar_.
  bar_.SetRect({p.x + p.w - 1 - kScrollBarWidth, p.y + 1, kScrollBarWidth, p.h - 2});
  bar_.Configure(0, std::max(0, ListCount() - DropRows()), 1, DropRows(), DropRows());
  bar_.SetValue(listTop_);
  return bar_;
}

void ComboBox::PopupMouseDown(int button, int x, int y) {
  if (ListCount() > kDropRows && Bar().GetRect().Contains(x, y)) {
    if (button == vbLeftButton) {
      // Pressed and released at once, so no press stays held; a change of value comes back through
      // Changed to SetListTop.
      Bar().Press(x, y, sys::TickCount());
      Bar().Release();
    }
    return;
  }
  if (button != vbLeftButton) return;
  const Rect p = PopupRect();
  // The 1 skips the frame. With the popup at y 100, rows 13 high and top 3, a press at 130 gives
  // 29 / 13 = 2, so row 5.
  const int row = listTop_ + (y - p.y - 1) / ItemHeight();
  // The frame line needs its own test: -1 / ItemHeight() rounds to 0 for rows taller than a pixel
  // and would pass for the top row.
  if (y < p.y + 1 || row >= ListCount()) return;
  highlight_ = row;
  CloseUp(true);
}

void ComboBox::PopupMouseMove(int x, int y) {
  const Rect p = PopupRect();
  if (ListCount() > kDropRows && x >= p.x + p.w - 1 - kScrollBarWidth) return;
  const int row = listTop_ + (y - p.y - 1) / ItemHeight();
  if (y >= p.y + 1 && row < ListCount() && row != highlight_) {
    highlight_ = row;
    Invalidate();
  }
}

void ComboBox::PopupWheel(int notches) {
  // Three rows a notch; a positive count scrolls towards the first row.
  SetListTop(listTop_ - 3 * notches);
}

// ---- Mouse and keys

bool ComboBox::BeforeMouseDown(int button, int, int x, int y) {
  if (button != vbLeftButton) return false;
  if (style_ == vbComboDropdownList || ButtonRect().Contains(x, y)) {
    DropDown();
    return true;
  }
  // A press in the field of style 0 places the caret before the first character whose middle
  // lies right of it (the widths grow along the text, so it is found by halving).
  const std::string_view t = text_;
  const ui::Font font = Font();
  // The middle of character i is the mean of the text widths before and after it: widths 10 and 18
  // give 14, so a press at 13 lands before it and one at 14 after it.
  auto middle = [&](int i) {
    return (TextMetrics::TextWidth(font, t.substr(0, static_cast<size_t>(i))) +
            TextMetrics::TextWidth(font, t.substr(0, static_cast<size_t>(i) + 1))) /
           2;
  };
  // The 2 is the text's inset in Paint and CaretRect; the three must agree.
  const int px = x - FieldRect().x - 2;
  int lo = 0, hi = static_cast<int>(t.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (px < middle(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  SetSelStart(lo);
  return true;
}

void ComboBox::DefaultKeyDown(int keyCode, int shift) {
  const bool alt = (shift & kAltMask) != 0;
  if (dropped_) {
    switch (keyCode) {
      case vbKeyDown:
      case vbKeyUp: {
        if (alt && keyCode == vbKeyUp) return CloseUp(false);
        const int last = ListCount() - 1;
        if (last < 0) return;
        // With nothing highlighted, either arrow starts at the first row.
        int h = highlight_ < 0 ? 0 : highlight_ + (keyCode == vbKeyDown ? 1 : -1);
        h = std::clamp(h, 0, last);
        highlight_ = h;
        if (h < listTop_) SetListTop(h);
        if (h >= listTop_ + DropRows()) SetListTop(h - DropRows() + 1);
        Invalidate();
        return;
      }
      case vbKeyReturn:
        return CloseUp(true);
      case vbKeyEscape:
      case vbKeyF4:
        return CloseUp(false);
      default:
        CloseUp(false);  // then the key acts as usual
        break;
    }
  }
  if (keyCode == vbKeyF4 || (alt && keyCode == vbKeyDown)) return DropDown();
  const int last = ListCount() - 1;
  const int cur = listIndex_;
  int next = cur;
  switch (keyCode) {
    case vbKeyLeft:
    case vbKeyRight:
      if (style_ == vbComboDropdown) {
        // Right with a selection goes to its end: start 2 and length 3 give 2 + 1 + 2 = 5.
        // SetSelStart keeps the result within the text.
        const int to = selStart_ + (keyCode == vbKeyLeft ? -1 : 1) +
                       (selLength_ > 0 && keyCode == vbKeyRight ? selLength_ - 1 : 0);
        SetSelStart(to);
        return;
      }
      next = keyCode == vbKeyLeft ? std::max(0, cur - 1) : std::min(last, cur + 1);
      break;
    case vbKeyDelete:
      if (style_ == vbComboDropdown) {
        // With no selection, the character after the caret is selected so that Edit removes it.
        if (selLength_ == 0 && selStart_ < static_cast<int>(text_.size())) selLength_ = 1;
        Edit("");
      }
      return;
    default:
      if (const std::optional<int> row = RowAfterKey(keyCode, cur, kDropRows - 1)) {
        next = *row;
        break;
      }
      return;
  }
  // An empty list has last at -1 while Left would still ask for row 0, so the count is tested too.
  if (last >= 0 && next != cur) SetListIndex(next);
}

void ComboBox::DefaultKeyPress(int keyAscii) {
  if (style_ != vbComboDropdown) return;
  if (keyAscii == vbKeyBack) {
    // Selects the character before the caret for Edit to remove; at the start nothing is selected
    // and Edit returns without Change.
    if (selLength_ == 0 && selStart_ > 0) --selStart_, selLength_ = 1;
    Edit("");
    return;
  }
  if (keyAscii < 32) return;
  Edit(std::string(1, static_cast<char>(keyAscii)));
}

// Typing: the selection is replaced, Change is raised and the row is let go without Click.
void ComboBox::Edit(const std::string& insert) {
  std::string t = text_;
  t.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_), insert);
  const int caret = selStart_ + static_cast<int>(insert.size());
  // Text left as it was keeps its row and raises nothing.
  if (t == text_) return;
  text_ = t;
  selStart_ = caret, selLength_ = 0;
  listIndex_ = -1;
  Invalidate();
  Change.Emit();
}

Rect ComboBox::CaretRect() const {
  if (style_ != vbComboDropdown) return {};
  const Rect f = FieldRect().Offset(WindowRect().x, WindowRect().y);
  const int x = TextMetrics::TextWidth(Font(), std::string_view(text_).substr(0, selStart_));
  const int h = TextMetrics::TextHeight(Font());
  return {f.x + 2 + x, f.y + (f.h - h) / 2, 1, h};
}

// ---- Drawing

bool ComboBox::DescribeDraw(DrawOp& op) const {
  op.kind = DrawKind::ComboBox;
  op.text = text_;
  op.value = listIndex_;
  return true;
}

void ComboBox::Paint(Canvas& canvas, const DrawOp& op) const {
  const Rect& r = op.rect;
  if (op.kind == DrawKind::ComboList) {
    // A black frame, rows on the window colours with the highlight, a bar past eight rows.
    canvas.FillRect(r, kSysWindow);
    canvas.FrameRect(r, 0);
    Rect rows{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    const bool bar = ListCount() > kDropRows;
    // Narrows the rows so that they don't run under the bar.
    if (bar) rows.w -= kScrollBarWidth;
    PaintListRows(canvas, rows, items_, nullptr, listTop_, highlight_,
                  ListRowsLook{op.font, kSysWindowText, true, ItemHeight()});
    if (bar) Bar().Paint(canvas, true);
    return;
  }
  const Rect field = FieldRect().Offset(r.x, r.y);
  const Rect button = ButtonRect().Offset(r.x, r.y);
  canvas.FrameRect(r, kSysButtonShadow);
  const bool focusedList = style_ == vbComboDropdownList && HasFocus();
  canvas.FillRect(field, focusedList ? kSysHighlight : op.backColor);
  const int textH = TextMetrics::TextHeight(op.font);
  const ColorRef color = !Enabled() ? kSysGrayText : focusedList ? kSysHighlightText : op.foreColor;
  // Keeps long text off the button and frame; the clip must be reset before those after it are
  // drawn.
  canvas.ClipTo(field);
  canvas.DrawText(op.font, color, text_, field.x + 2, field.y + (field.h - textH) / 2);
  // The selection of a focused edit field.
  if (style_ == vbComboDropdown && HasFocus() && selLength_ > 0) {
    // The selected part is drawn a second time over the plain text, in highlight colours at the
    // same place.
    const int x0 = TextMetrics::TextWidth(op.font, std::string_view(text_).substr(0, selStart_));
    canvas.FillRect({field.x + 2 + x0, field.y + (field.h - textH) / 2,
                     TextMetrics::TextWidth(op.font, SelText()), textH},
                    kSysHighlight);
    canvas.DrawText(op.font, kSysHighlightText, SelText(), field.x + 2 + x0,
                    field.y + (field.h - textH) / 2);
  }
  canvas.ResetClip();
  if (focusedList) canvas.FocusRect({field.x + 1, field.y + 1, field.w - 2, field.h - 2});
  canvas.FillRect(button, kSysButtonFace);
  canvas.FrameRect(button, kSysButtonShadow);
  // Base 7 and height 4 give rows of 7, 5, 3 and 1 pixels.
  canvas.Triangle(button, Canvas::Pointing::Down, 7, 4, Enabled() ? 0 : kSysGrayText);
}

void ComboBox::DescribePopup(DrawOp& op) const {
  op.kind = DrawKind::ComboList;
  op.value = highlight_;
  // Only the rows in view are described, parted by line feeds with none at the end.
  for (int i = listTop_; i < std::min(ListCount(), listTop_ + DropRows()); ++i) {
    if (i > listTop_) op.text += '\n';
    op.text += items_[static_cast<size_t>(i)];
  }
}

void ComboBox::ApplyLayout(const LayoutProps& p) {
  if (p.style) SetStyle(*p.style);
  // Must precede the items, since AddItem places each one by it.
  sorted_ = p.sorted;
  for (const auto& item : p.items) AddItem(item);
}

void ComboBox::CopyFrom(const Control& source) {
  // The source must be a combo box, as the cast isn't checked. Field text, selection and drop-down
  // state aren't copied.
  const auto& s = static_cast<const ComboBox&>(source);
  style_ = s.style_, sorted_ = s.sorted_, items_ = s.items_;
}

}  // namespace ui
