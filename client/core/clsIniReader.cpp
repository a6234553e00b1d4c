// clsIniReader, and the parse and file read it shares with clsIniManager.
#include "client/core/clsIniReader.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

namespace IniText {

// Reads an INI file whole, parses it into sections and keys, sorts both levels by name and answers
// lookups by searching them. Names are put in upper case when parsed and again when asked for, so
// the plain binary comparison here is enough to ignore letter case. ReadWholeFile and ParseInto
// also serve clsIniManager. The reader appends each load to what it holds and sorts everything
// again, since a search relies on that order.
bool NameLess(std::string_view a, std::string_view b) {
  return vb::StrComp(a, b, vb::Compare::Binary) < 0;
}

// Appends to sections in file order and leaves sorting to the caller. Key lines belong to the
// latest section header, and those before the first header are dropped.
void ParseInto(std::string_view content, std::vector<IniSection>& sections) {
  size_t begin = 0;
  while (begin < content.size()) {
    size_t end = content.find_first_of("\r\n", begin);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = content.substr(begin, end - begin);
    begin = end;
    if (begin < content.size()) {
      // CR LF is passed as one line end; a CR or LF alone also ends a line.
      begin += (content[begin] == '\r' && begin + 1 < content.size() && content[begin + 1] == '\n')
                   ? 2
                   : 1;
    }

    if (line.empty()) continue;
    if (line.front() == '[') {
      // "]" counts from the second character on, so "[]" names the empty section.
      const size_t close = line.find(']', 1);
      if (close == std::string_view::npos) continue;
      // For "[init]" close is 5, so four characters are taken. Whatever follows the bracket is
      // ignored.
      sections.push_back(IniSection{vb::UCase(vb::Trim(line.substr(1, close - 1))), {}});
      continue;
    }
    // An "=" in the first place does not end a name, so "=a" is no key and "=a=b" is "=A".
    const size_t equals = line.find('=', 1);
    if (equals == std::string_view::npos || sections.empty()) continue;
    IniSection& last = sections.back();
    if (last.Keys.size() >= kMaxKeys) vb::Raise(vb::kErrOverflow);
    // Neither side is trimmed: "a =1" makes the key "A " with its space, and "a=1=2" has the value
    // "1=2".
    last.Keys.push_back(
        IniKey{vb::UCase(line.substr(0, equals)), std::string(line.substr(equals + 1))});
  }
  if (sections.size() > static_cast<size_t>(INT32_MAX)) vb::Raise(vb::kErrOverflow);
}

std::string ReadWholeFile(const std::string& file) {
  const std::optional<std::string> path = paths::Resolve(file, paths::Mode::Read);
  if (!path) vb::Raise(vb::kErrFileNotFound);
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) vb::Raise(errno == ENOENT ? vb::kErrFileNotFound : vb::kErrPathFileAccess);
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Closed by hand, because the raise leaves the function before the close at the end.
      close(fd);
      vb::Raise(vb::kErrPathFileAccess);  // a folder, or an I/O error
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

}  // namespace IniText

void clsIniReader::Initialize(const std::string& File) {
  InitializeFromBytes(IniText::ReadWholeFile(File));
}

void clsIniReader::InitializeFromBytes(std::string_view Content) {
  // Parsed apart first, so a raise leaves what the reader holds sorted and searchable.
  std::vector<IniSection> parsed;
  IniText::ParseInto(Content, parsed);
  // Nothing was added, so the order already held still stands.
  if (parsed.empty()) return;
  // Written as a subtraction so the check needs no sum; sections_ stays within the limit through
  // this same test.
  if (parsed.size() > static_cast<size_t>(INT32_MAX) - sections_.size()) {
    vb::Raise(vb::kErrOverflow);
  }
  sections_.insert(sections_.end(), std::make_move_iterator(parsed.begin()),
                   std::make_move_iterator(parsed.end()));
  // The appended sections stand after the old ones, so the whole list has to be sorted again
  // before the next search.
  QuickSortSections();
  for (IniSection& section : sections_) {
    if (!section.Keys.empty()) QuickSortKeys(section);
  }
}

void clsIniReader::QuickSortKeys(IniSection& Section) {
  IniText::SortByName(Section.Keys);
}

void clsIniReader::QuickSortSections() {
  IniText::SortByName(sections_);
}

std::string clsIniReader::GetValue(const std::string& Section, const std::string& Key) const {
  const int32_t s = SearchSectionIndex(vb::UCase(Section));
  // Returns before SearchKeyIndex, which would raise on a negative section index.
  if (s < 0) return "";
  const int32_t k = SearchKeyIndex(s, vb::UCase(Key));
  if (k < 0) return "";
  return sections_[static_cast<size_t>(s)].Keys[static_cast<size_t>(k)].Value;
}

int32_t clsIniReader::SearchKeyIndex(int32_t Section, const std::string& Name) const {
  if (Section < 0 || static_cast<size_t>(Section) >= sections_.size()) vb::Raise(vb::kErrSubscript);
  return IniText::SearchSorted(sections_[static_cast<size_t>(Section)].Keys, Name);
}

int32_t clsIniReader::SearchSectionIndex(const std::string& Name) const {
  return IniText::SearchSorted(sections_, Name);
}
