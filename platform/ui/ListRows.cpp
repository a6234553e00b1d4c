// The rows and the selected row of the list controls.
#include "platform/ui/ListRows.h"

#include "platform/runtime/VbError.h"

namespace ui {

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

void ListRows::ClearRows() {
  items_.clear();
  listIndex_ = -1;
}

}  // namespace ui
