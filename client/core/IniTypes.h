// The records of a parsed INI file (sections of keys) and the parse, sort and search routines
// clsIniManager and clsIniReader share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One "NAME=value" line: the name upper-cased and not trimmed, the value verbatim.
struct IniKey {
  std::string Name;
  std::string Value;
};

// One "[NAME]" line and the keys that follow it; the name trimmed of spaces and upper-cased.
struct IniSection {
  std::string Name;
  std::vector<IniKey> Keys;  // 0-based

  // The key count is a 16-bit number; the parsers never let it pass 32767.
  int16_t KeyCount() const { return static_cast<int16_t>(Keys.size()); }
};

namespace IniText {

// Most keys one section may hold (the key count is 16-bit).
inline constexpr size_t kMaxKeys = 32767;

// Appends the sections and keys of INI text, unsorted, in file order. Lines end with CR LF, CR
// or LF; keys before the first section are dropped. A section past kMaxKeys keys raises 6.
void ParseInto(std::string_view content, std::vector<IniSection>& sections);

// Binary comparison of two names (Windows-1252 character codes), as a "less than".
bool NameLess(std::string_view a, std::string_view b);

// Sorts sections or keys by name; equal names keep their file order, so a search finds the
// first of them.
template <class Entry>
void SortByName(std::vector<Entry>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const Entry& a, const Entry& b) { return NameLess(a.Name, b.Name); });
}

// Index of the first entry named `name` in a sorted list, or ~(the index where it would go).
template <class Entry>
int32_t SearchSorted(const std::vector<Entry>& list, std::string_view name) {
  int64_t lo = 0;
  int64_t hi = static_cast<int64_t>(list.size());
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (NameLess(list[static_cast<size_t>(mid)].Name, name)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < static_cast<int64_t>(list.size()) && list[static_cast<size_t>(lo)].Name == name) {
    return static_cast<int32_t>(lo);
  }
  return ~static_cast<int32_t>(lo);
}

// Every byte of a file reached through the client's path resolver. A missing file raises 53,
// any other failure to open or read it 75.
std::string ReadWholeFile(const std::string& file);

}  // namespace IniText
