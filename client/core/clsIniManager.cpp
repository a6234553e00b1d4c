// clsIniManager: parse, look up, change and atomically write back an INI file.
#include "client/core/clsIniManager.h"


#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"

namespace {

// Holds an INI file as sections and keys sorted by upper-case name, which lets lookups search
// instead of scan. Loading parses the bytes and then sorts both levels; later changes insert at
// the sorted place, so no second sort is needed. Lookups return an index or the complement of the
// insertion place, and the insert methods build on that. DumpFile turns the sorted state back into
// text and replaces the file, raising an error number when that fails.
[[noreturn]] void RaiseForErrno(int err) {
  vb::Raise(vb::ErrorForErrno(err));
}

// Raises the error number of a failed replacement; the old file stays whole.
void ReplaceFile(const std::string& path, std::string_view data) {
  if (const int err = sys::ReplaceFile(path, data); err != 0) RaiseForErrno(err);
}

}  // namespace

void clsIniManager::Initialize(const std::string& File) {
  // Cleared before the read, so a file that cannot be read leaves the manager empty and not with
  // its former content.
  sections_.clear();
  InitializeFromBytes(IniText::ReadWholeFile(File));
}

void clsIniManager::InitializeFromBytes(std::string_view Content) {
  sections_.clear();
  // Parsed apart, so a raise halfway through leaves no unsorted part behind in sections_.
  std::vector<IniSection> parsed;
  IniText::ParseInto(Content, parsed);
  sections_ = std::move(parsed);
  if (sections_.empty()) return;
  QuickSortSections();
  for (IniSection& section : sections_) {
    if (!section.Keys.empty()) QuickSortKeys(section);
  }
}

void clsIniManager::QuickSortKeys(IniSection& Section) {
  IniText::SortByName(Section.Keys);
}

void clsIniManager::QuickSortSections() {
  IniText::SortByName(sections_);
}

std::string clsIniManager::GetValue(const std::string& Section, const std::string& Key) const {
  const int32_t s = SearchSectionIndex(vb::UCase(Section));
  if (s < 0) return "";
  const int32_t k = SearchKeyIndex(s, vb::UCase(Key));
  if (k < 0) return "";
  return sections_[static_cast<size_t>(s)].Keys[static_cast<size_t>(k)].Value;
}

void clsIniManager::ChangeValue(const std::string& Section, const std::string& Key,
                                const std::string& Value) {
  const std::string sectionName = vb::UCase(Section);
  int32_t s = SearchSectionIndex(sectionName);
  // The new section has no keys, so the key search below misses and the value goes in through
  // InsertKeySorted.
  if (s < 0) s = InsertSectionSorted(sectionName);
  const int32_t k = SearchKeyIndex(s, vb::UCase(Key));
  if (k >= 0) {
    sections_[static_cast<size_t>(s)].Keys[static_cast<size_t>(k)].Value = Value;
  } else {
    InsertKeySorted(Section, Key, Value);
  }
}

int32_t clsIniManager::SearchKeyIndex(int32_t Section, const std::string& Name) const {
  // A missing section's complement is negative and raises here if it is passed on unchecked.
  if (Section < 0 || static_cast<size_t>(Section) >= sections_.size()) vb::Raise(vb::kErrSubscript);
  return IniText::SearchSorted(sections_[static_cast<size_t>(Section)].Keys, Name);
}

int32_t clsIniManager::SearchSectionIndex(const std::string& Name) const {
  return IniText::SearchSorted(sections_, Name);
}

bool clsIniManager::KeyExists(const std::string& Name) const {
  return SearchSectionIndex(vb::UCase(Name)) >= 0;
}

int32_t clsIniManager::InsertSectionSorted(const std::string& Name) {
  const int32_t found = SearchSectionIndex(Name);
  // With A and C held, B is not found and yields ~1, so it goes in at 1. An equal name would get
  // the new entry placed before it.
  const int32_t at = found < 0 ? ~found : found;
  if (sections_.size() >= static_cast<size_t>(INT32_MAX)) vb::Raise(vb::kErrOverflow);
  sections_.insert(sections_.begin() + at, IniSection{Name, {}});
  return at;
}

void clsIniManager::InsertKeySorted(const std::string& Section, const std::string& Key,
                                    const std::string& Value) {
  const std::string sectionName = vb::UCase(Section);
  const std::string keyName = vb::UCase(Key);
  int32_t s = SearchSectionIndex(sectionName);
  if (s < 0) s = InsertSectionSorted(sectionName);
  // Taken only after the section insert, which may move the vector's elements and leave an earlier
  // reference dangling.
  std::vector<IniKey>& keys = sections_[static_cast<size_t>(s)].Keys;
  if (keys.size() >= IniText::kMaxKeys) vb::Raise(vb::kErrOverflow);
  const int32_t found = IniText::SearchSorted(keys, keyName);
  const int32_t at = found < 0 ? ~found : found;
  keys.insert(keys.begin() + at, IniKey{keyName, Value});
}

// Sections and keys come out in sorted order with upper-case names, and lines the parser skipped
// are not written back.
void clsIniManager::DumpFile(const std::string& File) const {
  std::string out;
  for (const IniSection& section : sections_) {
    out += "[" + section.Name + "]\r\n";
    for (const IniKey& key : section.Keys) out += key.Name + "=" + key.Value + "\r\n";
    out += "\r\n";
  }
  ReplaceFile(paths::ResolveOrRaise(File, paths::Mode::Write), out);
}
