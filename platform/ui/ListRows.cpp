// The rows and the selected row of the list controls.
#include "platform/ui/ListRows.h"

#include <algorithm>

#include "platform/runtime/VbError.h"
#include "platform/ui/VirtualKeys.h"

namespace ui {

// Stores the rows and the selected index for the list controls, and keeps the index on the same
// row as others come and go, with -1 for none. It raises no events and draws nothing. Reading
// outside the rows gives an empty string, while changing them there throws.
std::string ListRows::List(int i) const {
  if (i < 0 || i >= ListCount()) return "";
  return items_[static_cast<size_t>(i)];
}

void ListRows::SetRowText(int i, const std::string& text) {
  if (i < 0 || i >= ListCount()) throw VbError(381);
  items_[static_cast<size_t>(i)] = text;
}

void ListRows::CheckInsertIndex(int index) const {
  if (index < -1 || index > ListCount()) throw VbError(5);
}

void ListRows::InsertRow(const std::string& text, int at) {
  items_.insert(items_.begin() + at, text);
  // Inserting at or above the selected row pushes it down: selected 2, insert at 2, now 3.
  if (listIndex_ >= at) ++listIndex_;
}

bool ListRows::RemoveRow(int i) {
  if (i < 0 || i >= ListCount()) throw VbError(5);
  items_.erase(items_.begin() + i);
  if (listIndex_ == i) {
    listIndex_ = -1;
    return true;
  }
  if (listIndex_ > i) --listIndex_;
  return false;
}

std::optional<int> ListRows::RowAfterKey(int keyCode, int from, int page) const {
  const int last = ListCount() - 1;
  // An empty list has last = -1, which the clamps below would otherwise return as a row.
  if (last < 0) return std::nullopt;
  switch (keyCode) {
    case vbKeyDown:
      return from < 0 ? 0 : std::min(last, from + 1);
    case vbKeyUp:
      return from < 0 ? 0 : std::max(0, from - 1);
    case vbKeyPageDown:
      // No selection counts as row 0, so a page of 7 lands on row 7.
      return std::min(last, std::max(0, from) + page);
    case vbKeyPageUp:
      return std::max(0, from - page);
    case vbKeyHome:
      return 0;
    case vbKeyEnd:
      return last;
    default:
      return std::nullopt;
  }
}

void ListRows::ClearRows() {
  items_.clear();
  listIndex_ = -1;
}

}  // namespace ui
