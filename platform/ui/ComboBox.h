// The combo box: style 0 (an edit field over a list, sorted or not) and style 2 (a list whose
// field shows the chosen row), with its list dropped into the popup layer.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ListRows.h"
#include "platform/ui/ScrollBarPart.h"

namespace ui {

enum ComboBoxStyle : int { vbComboDropdown = 0, vbComboDropdownList = 2 };

class ComboBox final : public Control, public ListRows {
 public:
  // Rows a dropped list shows at most.
  static constexpr int kDropRows = 8;

  ComboBox();
  int Style() const { return style_; }
  void SetStyle(int style);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v) { sorted_ = v; }

  const std::string& Text() const { return text_; }
  // Style 0: Change when different, and ListIndex -1 (no Click) when it differs from the
  // selected row's text. Style 2: the text of a row selects that row; other texts VbError 383.
  void SetText(const std::string& text);
  // VbError 381 outside the rows.
  void SetList(int i, const std::string& text);
  // As the list box's: VbError 380 outside -1..ListCount-1; a change raises Click and puts the
  // row's text into the field without Change.
  void SetListIndex(int i);
  // Sorted combos insert before the first row that compares greater (text comparison).
  int AddItem(const std::string& text, int index = -1);
  void RemoveItem(int i);
  void Clear();
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int v);
  void SetSelLength(int v);
  std::string SelText() const;
  int ItemHeight() const;

  bool Dropped() const { return dropped_; }
  void DropDown();
  // Closes the list; `choose` takes the highlighted row.
  void CloseUp(bool choose);
  int Highlight() const { return highlight_; }
  int ListTop() const { return listTop_; }

  bool CanFocus() const override { return true; }
  bool TextCursor() const override { return style_ == vbComboDropdown; }
  void UserClick() override {}
  bool BeforeMouseDown(int button, int shift, int x, int y) override;
  void DefaultKeyDown(int keyCode, int shift) override;
  void DefaultKeyPress(int keyAscii) override;
  Rect CaretRect() const override;
  bool DescribeDraw(DrawOp& op) const override;
  void Paint(Canvas& canvas, const DrawOp& op) const override;
  Rect PopupRect() const override;
  void DescribePopup(DrawOp& op) const override;
  void PopupMouseDown(int button, int x, int y) override;
  void PopupMouseMove(int x, int y) override;
  void PopupWheel(int notches) override;
  void ClosePopup() override;
  void ApplyLayout(const LayoutProps& props) override;
  void CopyFrom(const Control& source) override;

 private:
  Rect ButtonRect() const;  // control pixels
  Rect FieldRect() const;
  int DropRows() const;
  void Choose(int row);
  void SetListTop(int top);
  void Edit(const std::string& insert);
  ScrollBarPart& Bar() const;
  std::string text_;
  int style_ = vbComboDropdown;
  bool sorted_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
  bool dropped_ = false;
  int highlight_ = -1;
  int listTop_ = 0;
  mutable ScrollBarPart bar_{true};
};

}  // namespace ui
