// clsIniReader: a whole INI file parsed into sorted sections and keys, for lookups only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/IniTypes.h"

// The read-only twin of clsIniManager. Initialize adds to what the reader already holds (it
// is used once per instance).
class clsIniReader {
 public:
  // Parses the whole file (53 when missing, 75 when it cannot be read) and sorts.
  void Initialize(const std::string& File);
  // The same parse over bytes already in memory.
  void InitializeFromBytes(std::string_view Content);

  // The value of Section/Key, any letter case; "" when either is missing.
  std::string GetValue(const std::string& Section, const std::string& Key) const;

  // Index of the first key named Name (upper case) in section Section, negative when absent.
  int32_t SearchKeyIndex(int32_t Section, const std::string& Name) const;
  // Index of the first section named Name (upper case), negative when absent.
  int32_t SearchSectionIndex(const std::string& Name) const;

 private:
  static void QuickSortKeys(IniSection& Section);
  void QuickSortSections();

  std::vector<IniSection> sections_;  // 0-based; the count is a 32-bit number
};
