// The check on names that come from data before they are joined under a folder.
#include <string>

#include "platform/paths/Paths.h"

namespace paths {

bool IsSafeDataName(const std::string& name, bool allowFolders) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  // "C:" and "C:name" would leave the folder on the system the data was made for.
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (name.size() >= 2 && name[1] == ':' &&
      ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) {
    return false;
  }
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    const bool end = i == name.size();
    const unsigned char c = end ? 0 : static_cast<unsigned char>(name[i]);
    if (!end && (c < 0x20 || c == 0x7F)) return false;
    if (end || c == '/' || c == '\\') {
      if (!end && !allowFolders) return false;
      if (name.compare(start, i - start, "..") == 0 && i - start == 2) return false;
      start = i + 1;
    }
  }
  return true;
}

}  // namespace paths
