// The list box, in the Standard and Checkbox styles: rows, the selected row, ticks, the rows
// shown and the shared vertical scroll bar; and the row drawing the combo's list shares.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ListRows.h"
#include "platform/ui/ScrollBarPart.h"

namespace ui {

enum ListBoxStyle : int { vbListBoxStandard = 0, vbListBoxCheckbox = 1 };

// Rows top..top + visible - 1 of `items` drawn into `area` (window pixels), one `itemHeight`
// each and clipped to it; `selected` on highlight. `ticks` non-null gives the check style.
struct ListRowsLook {
  Font font;
  ColorRef foreColor = kSysWindowText;
  bool enabled = true;
  int itemHeight = 13;
};
void PaintListRows(Canvas& canvas, const Rect& area, const std::vector<std::string>& items,
                   const std::vector<bool>* ticks, int top, int selected, const ListRowsLook& look);

class ListBox final : public Control, public ListRows {
 public:
  ListBox();

  // VbError 381 outside the rows.
  void SetList(int i, const std::string& text);
  // -1..ListCount-1, else VbError 380. A different value scrolls its row into view and raises
  // Click.
  void SetListIndex(int i);
  // Appends, or inserts at `index` (0..ListCount, else VbError 5); returns the new row's index.
  // No event.
  int AddItem(const std::string& text, int index = -1);
  // VbError 5 outside the rows. No event.
  void RemoveItem(int i);
  void Clear();
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int i);
  int ItemHeight() const;
  void SetItemHeight(int px);
  int VisibleRows() const;
  int Style() const { return style_; }
  void SetStyle(int style);
  int BorderStyle() const { return border_; }
  void SetBorderStyle(int v);
  // VbError 381 outside the rows. Checkbox style: the row's tick (no event, no scrolling);
  // Standard style: whether it is the ListIndex row.
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  // Whether the vertical bar shows (more rows than fit).
  bool HasScrollBar() const { return ListCount() > VisibleRows(); }

  bool CanFocus() const override { return true; }
  void UserClick() override {}
  bool BeforeMouseDown(int button, int shift, int x, int y) override;
  void PartMouseMove(int x, int y) override;
  void PartMouseUp(int x, int y) override;
  void PartTick(int64_t now) override;
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int keyAscii) override;
  bool WheelScroll(int notches) override;
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  Rect Inner() const;
  void ScrollIntoView(int row);
  // Moves the selection by a key or press: Click when it changed.
  void Select(int row, bool click);
  ScrollBarPart& Bar() const;
  std::vector<bool> ticks_;  // row by row with the rows
  int topIndex_ = 0;
  std::optional<int> itemHeight_;
  int style_ = vbListBoxStandard;
  int border_ = 1;
  mutable ScrollBarPart bar_{true};
};

}  // namespace ui
