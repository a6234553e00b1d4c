// clsIniManager: parse, look up, change and atomically write back an INI file.
#include "client/core/clsIniManager.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"

namespace {

[[noreturn]] void RaiseForErrno(int err) {
  vb::Raise(vb::ErrorForErrno(err));
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes `data` to a new file beside `path` and renames it over `path`: readers and a crash
// see either the old bytes or the new ones. Raises on failure, removing the temporary file.
void ReplaceFile(const std::string& path, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "." + name + ".tmp-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) RaiseForErrno(errno);
  }
  if (fd < 0) vb::Raise(vb::kErrPathFileAccess);
  int err = 0;
  struct stat old;
  // A rewrite keeps the permissions of the file it replaces.
  if (stat(path.c_str(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  if (err == 0 && !WriteAll(fd, data)) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    unlink(temp.c_str());
    RaiseForErrno(err);
  }
}

}  // namespace

void clsIniManager::Initialize(const std::string& File) {
  sections_.clear();
  InitializeFromBytes(IniText::ReadWholeFile(File));
}

void clsIniManager::InitializeFromBytes(std::string_view Content) {
  sections_.clear();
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
  if (s < 0) s = InsertSectionSorted(sectionName);
  const int32_t k = SearchKeyIndex(s, vb::UCase(Key));
  if (k >= 0) {
    sections_[static_cast<size_t>(s)].Keys[static_cast<size_t>(k)].Value = Value;
  } else {
    InsertKeySorted(Section, Key, Value);
  }
}

int32_t clsIniManager::SearchKeyIndex(int32_t Section, const std::string& Name) const {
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
  std::vector<IniKey>& keys = sections_[static_cast<size_t>(s)].Keys;
  if (keys.size() >= IniText::kMaxKeys) vb::Raise(vb::kErrOverflow);
  const int32_t found = IniText::SearchSorted(keys, keyName);
  const int32_t at = found < 0 ? ~found : found;
  keys.insert(keys.begin() + at, IniKey{keyName, Value});
}

void clsIniManager::DumpFile(const std::string& File) const {
  std::string out;
  for (const IniSection& section : sections_) {
    out += "[" + section.Name + "]\r\n";
    for (const IniKey& key : section.Keys) out += key.Name + "=" + key.Value + "\r\n";
    out += "\r\n";
  }
  ReplaceFile(paths::ResolveOrRaise(File, paths::Mode::Write), out);
}
