// Windows-1252 string helpers: case, search, comparison, trimming and slicing.
#include <algorithm>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"

namespace vb {
namespace {

// Works on Windows-1252 text one byte per character, so positions and lengths are byte counts,
// 1-based at the interface and 0-based inside. InStr and Replace share one search helper, while
// StrComp walks both strings itself, and both paths fold case through the same function when Text
// comparison is asked for. Arguments are checked first and bad ones go to Raise; the slicing code
// after it relies on those checks.
inline uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

inline uint8_t Fold(char c, Compare compare) {
  return compare == Compare::Text ? cp1252::ToUpper(Byte(c)) : Byte(c);
}

// Position (0-based) of find in text at or after from, or npos.
size_t Find(std::string_view text, std::string_view find, size_t from, Compare compare) {
  // Must come before the unsigned subtraction for last, which would wrap round to a huge bound if
  // find were longer than text.
  if (find.size() > text.size()) return std::string_view::npos;
  if (compare == Compare::Binary) return text.find(find, from);
  const size_t last = text.size() - find.size();
  // The last possible start is included: 5 characters searched for 2 give last = 3. A from beyond
  // last skips the loop and yields npos.
  for (size_t i = from; i <= last; ++i) {
    size_t k = 0;
    while (k < find.size() && Fold(text[i + k], compare) == Fold(find[k], compare)) ++k;
    if (k == find.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(Byte(c)));
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp1252::ToLower(Byte(c)));
  return out;
}

int64_t InStr(int64_t start, std::string_view text, std::string_view find, Compare compare) {
  if (start < 1) Raise(kErrInvalidCall);
  const int64_t len = Len(text);
  if (len == 0) return 0;
  // An empty find matches at start itself, up to one past the end: start 3 in "ab" gives 3, start
  // 4 gives 0. Empty text has already returned 0.
  if (find.empty()) return start <= len + 1 ? start : 0;
  if (start > len) return 0;
  const size_t pos = Find(text, find, static_cast<size_t>(start - 1), compare);
  return pos == std::string_view::npos ? 0 : static_cast<int64_t>(pos) + 1;
}

int StrComp(std::string_view a, std::string_view b, Compare compare) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Order follows code points, not bytes, even in Binary mode: the euro sign is byte 0x80 but
    // U+20AC, so it sorts after byte 0xFF, U+00FF.
    const char32_t ca = cp1252::ToCodePoint(Fold(a[i], compare));
    const char32_t cb = cp1252::ToCodePoint(Fold(b[i], compare));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // With an equal common prefix the shorter string sorts first.
  return a.size() < b.size() ? -1 : 1;
}

std::string LTrim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string RTrim(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string Mid(std::string_view text, int64_t start, int64_t length) {
  if (start < 1 || length < -1) Raise(kErrInvalidCall);
  const int64_t len = Len(text);
  if (start > len) return std::string();
  const int64_t avail = len - (start - 1);
  // A length of -1 means the rest of the text. Clamping to avail avoids computing start + length,
  // which could overflow; start 4, length 10 in "hello" takes 2 characters.
  const int64_t take = (length == -1 || length > avail) ? avail : length;
  return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(take)));
}

std::string Left(std::string_view text, int64_t length) {
  if (length < 0) Raise(kErrInvalidCall);
  const int64_t take = std::min(length, Len(text));
  return std::string(text.substr(0, static_cast<size_t>(take)));
}

std::string Right(std::string_view text, int64_t length) {
  if (length < 0) Raise(kErrInvalidCall);
  const int64_t take = std::min(length, Len(text));
  return std::string(text.substr(text.size() - static_cast<size_t>(take)));
}

int Asc(std::string_view text) {
  if (text.empty()) Raise(kErrInvalidCall);
  // Going through Byte keeps the result in 0 to 255 where char is signed.
  return Byte(text[0]);
}

std::string Chr(int64_t code) {
  if (code < 0 || code > 255) Raise(kErrInvalidCall);
  return std::string(1, static_cast<char>(static_cast<uint8_t>(code)));
}

std::string Replace(std::string_view text, std::string_view find, std::string_view with,
                    Compare compare) {
  if (find.empty() || text.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (;;) {
    const size_t pos = Find(text, find, from, compare);
    if (pos == std::string_view::npos) break;
    out.append(text.substr(from, pos - from));
    out.append(with);
    // The search resumes behind the match in the source text, so inserted text is never searched
    // again: "aaa" with "aa" replaced by "a" gives "aa".
    from = pos + find.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace vb
