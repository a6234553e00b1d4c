// The rows of a list box or combo box and the selected row: the list calls both controls offer,
// with the selection kept on its row as rows come and go.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {

class ListRows {
 public:
  // "" outside the rows.
  std::string List(int i) const;
  int ListCount() const { return static_cast<int>(items_.size()); }
  int ListIndex() const { return listIndex_; }

 protected:
  // Where Down, Up, PageDown, PageUp, Home and End take the selection from row `from` (-1:
  // none), `page` rows a page. Nothing for other keys, or when there are no rows.
  std::optional<int> RowAfterKey(int keyCode, int from, int page) const;
  // VbError 381 outside the rows.
  void SetRowText(int i, const std::string& text);
  // AddItem's index: VbError 5 outside -1..ListCount.
  void CheckInsertIndex(int index) const;
  // Inserts at `at` (0..ListCount); a selected row at or below it moves down with its row.
  void InsertRow(const std::string& text, int at);
  // VbError 5 outside the rows. True when the removed row was the selected one (nothing is
  // selected then); a selected row below it moves up with its row.
  bool RemoveRow(int i);
  void ClearRows();

  std::vector<std::string> items_;
  int listIndex_ = -1;
};

}  // namespace ui
