// Speech dialogs: the one instance and the sorted list's insert and removal.
#include "client/core/clsDialogs.h"

#include <algorithm>

clsDialogs CharDialogs;

namespace {
bool Before(const DialogEntry& e, int16_t c) {
  return e.CharIndex < c;
}
}  // namespace

void clsDialogs::CreateDialog(const std::string& Text, int16_t CharIndex, int32_t Color) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), CharIndex, Before);
  if (it != entries_.end() && it->CharIndex == CharIndex) {
    it->Text = Text;
    it->Color = Color;
    return;
  }
  if (static_cast<int>(entries_.size()) >= kMaxDialogs) return;
  entries_.insert(it, DialogEntry{CharIndex, Text, Color});
}

void clsDialogs::RemoveDialog(int16_t CharIndex) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), CharIndex, Before);
  if (it != entries_.end() && it->CharIndex == CharIndex) entries_.erase(it);
}

const DialogEntry* clsDialogs::Find(int16_t CharIndex) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), CharIndex, Before);
  return it != entries_.end() && it->CharIndex == CharIndex ? &*it : nullptr;
}
