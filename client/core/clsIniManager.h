// clsIniManager: a whole INI file parsed into sorted sections and keys, changed in memory and
// written back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/IniTypes.h"

// Names are looked up in any letter case and kept upper case; values are kept verbatim.
class clsIniManager {
 public:
  // Drops what it holds, then parses the whole file (53 when missing, 75 when it cannot be
  // read) and sorts.
  void Initialize(const std::string& File);
  // The same parse over bytes already in memory (also dropping what it holds first).
  void InitializeFromBytes(std::string_view Content);

  // The value of Section/Key, any letter case; "" when either is missing.
  std::string GetValue(const std::string& Section, const std::string& Key) const;
  // Sets Section/Key to Value, adding the section and the key at their sorted places when
  // missing. Among sections or keys of equal name the first in file order is changed.
  void ChangeValue(const std::string& Section, const std::string& Key, const std::string& Value);

  // Index of the first key named Name (upper case) in section Section, or ~(the index where it
  // would be inserted).
  int32_t SearchKeyIndex(int32_t Section, const std::string& Name) const;
  // Index of the first section named Name (upper case), or ~(the index where it would be
  // inserted).
  int32_t SearchSectionIndex(const std::string& Name) const;

  // Whether a section of that name (any letter case) exists; keys are not looked at.
  bool KeyExists(const std::string& Name) const;

  // Writes every section, "[NAME]" then "KEY=value" per key then an empty line, all ending in
  // CR LF. The bytes go to a temporary file in the same folder that is then renamed over the
  // target, so a failure leaves the old file as it was. Failures raise (76 for a missing
  // folder, otherwise by the cause, 75 when there is none more precise).
  void DumpFile(const std::string& File) const;

 private:
  static void QuickSortKeys(IniSection& Section);
  void QuickSortSections();
  // Adds an empty section at its sorted place and returns its index.
  int32_t InsertSectionSorted(const std::string& Name);
  // Adds a key at its sorted place, the section too when missing.
  void InsertKeySorted(const std::string& Section, const std::string& Key,
                       const std::string& Value);

  std::vector<IniSection> sections_;  // 0-based; the count is a 32-bit number
};
