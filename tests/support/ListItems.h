// The rows of a list box, for comparing a whole list at once.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ListBox.h"

namespace testsupport {

inline std::vector<std::string> ListItems(const ui::ListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
  return items;
}

}  // namespace testsupport
