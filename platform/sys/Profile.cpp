// Private-profile calls: key-by-key reads and atomic key-by-key rewrites of INI-style files.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"

namespace sys {
namespace {

// One line of the file: its text is [begin, textEnd), its line end [textEnd, end).
struct Line {
  // Offsets into the content: "ab\r\ncd" gives {0, 2, 4} and {4, 6, 6}. textEnd equals end only
  // for a last line without a line end.
  size_t begin, textEnd, end;
};

std::vector<Line> SplitLines(std::string_view content) {
  std::vector<Line> lines;
  size_t begin = 0;
  while (begin < content.size()) {
    size_t i = begin;
    while (i < content.size() && content[i] != '\r' && content[i] != '\n') ++i;
    size_t end = i;
    if (end < content.size()) {
      // CR LF counts as one line end; a lone CR or LF also ends a line.
      end += (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
    }
    lines.push_back({begin, i, end});
    begin = end;
  }
  return lines;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Names match without regard to case, using Windows-1252 upper case so that accented letters match
// too.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (cp1252::ToUpper(static_cast<uint8_t>(a[i])) != cp1252::ToUpper(static_cast<uint8_t>(b[i])))
      return false;
  }
  return true;
}

// The name of a section line ("[ name ]" after leading blanks), or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.front() != '[') return std::nullopt;
  const size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Whatever follows the first "]" is ignored: "[ Main ] x" gives "Main", and "[]" gives an empty
  // name.
  return Trim(text.substr(1, close - 1));
}

// Also true for a line with "[" but no "]". Such a line neither starts a section nor counts as a
// key, even if it contains "=".
bool OpensBracket(std::string_view text) {
  text = Trim(text);
  return !text.empty() && text.front() == '[';
}

// The key of a key line (text before the first "=", trimmed), or nullopt.
std::optional<std::string_view> KeyName(std::string_view text) {
  if (OpensBracket(text)) return std::nullopt;
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = Trim(text.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

// Index of the first section line with the given name, or -1.
long FindSection(std::string_view content, const std::vector<Line>& lines,
                 std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name =
        SectionName(content.substr(lines[i].begin, lines[i].textEnd - lines[i].begin));
    // With repeated section names the first one wins, for reads and writes alike.
    if (name && SameName(*name, section)) return static_cast<long>(i);
  }
  return -1;
}

// What a caller's buffer of bufferSize characters holds: at most bufferSize - 1, up to a NUL.
std::string CutToBuffer(std::string_view text, size_t bufferSize) {
  if (bufferSize == 0) return "";
  // One character is kept back for the terminating NUL the caller's buffer would need: size 4 cuts
  // "hello" to "hel".
  text = text.substr(0, std::min(text.size(), bufferSize - 1));
  return std::string(text.substr(0, text.find('\0')));
}

bool HasLineBreakOrNul(const std::string& s) {
  // The explicit length 3 is needed, since the NUL in the literal would otherwise end the set
  // before it.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

// Returns the new content and touches no file. An existing key has its line replaced, a missing
// key is inserted into its section, and a missing section is appended with the key. Other lines
// keep their bytes, including their line ends.
std::string ProfileEdit(std::string_view content, const std::string& section,
                        const std::string& key, const std::string& value) {
  const std::string keyLine = key + "=" + value;
  const std::string_view text = content;
  const std::vector<Line> lines = SplitLines(text);
  const std::string_view wantSection = Trim(section), wantKey = Trim(key);
  const long header = FindSection(text, lines, wantSection);
  if (header < 0) {
    std::string out(content);
    // The new header must start on its own line, so an unfinished last line is closed first; empty
    // content gets no leading blank line.
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
    out += "[" + section + "]\r\n" + keyLine + "\r\n";
    return out;
  }
  // Tracks the last non-blank line of the section, starting with the header, so a new key goes
  // before the blank lines that separate it from the next section.
  size_t lastFilled = static_cast<size_t>(header);
  for (size_t i = static_cast<size_t>(header) + 1; i < lines.size(); ++i) {
    const std::string_view line = text.substr(lines[i].begin, lines[i].textEnd - lines[i].begin);
    if (SectionName(line)) break;
    if (!Trim(line).empty()) lastFilled = i;
    const auto name = KeyName(line);
    if (name && SameName(*name, wantKey)) {
      // The text is replaced up to textEnd, so the line keeps its own line end. The key takes the
      // caller's spelling, and later duplicates stay.
      return std::string(text.substr(0, lines[i].begin)) + keyLine +
             std::string(text.substr(lines[i].textEnd));
    }
  }
  // For "[A]", "x=1", a blank line and "[B]", adding y to A puts it straight after "x=1".
  const Line& after = lines[lastFilled];
  std::string insert = keyLine + "\r\n";
  if (after.textEnd == after.end) insert = "\r\n" + insert;  // the file's last line had no end
  return std::string(text.substr(0, after.end)) + insert + std::string(text.substr(after.end));
}

namespace {

// On failure, missing tells a file that does not exist from one that could not be read. The writer
// depends on this difference, and out may then hold partial data.
bool ReadWholeFile(const std::string& path, std::string& out, bool& missing) {
  missing = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    missing = errno == ENOENT;
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}


}  // namespace

// Searches the first section of that name for the first matching key. The default is used only if
// the section or key is absent; a key with nothing after "=" yields an empty string.
std::string ProfileLookup(std::string_view content, const std::string& section,
                          const std::string& key, const std::string& def, size_t bufferSize) {
  const std::vector<Line> lines = SplitLines(content);
  const long header = FindSection(content, lines, Trim(section));
  if (header >= 0) {
    const std::string_view wantKey = Trim(key);
    for (size_t i = static_cast<size_t>(header) + 1; i < lines.size(); ++i) {
      const std::string_view line =
          content.substr(lines[i].begin, lines[i].textEnd - lines[i].begin);
      if (SectionName(line)) break;  // later sections of the same name are not consulted
      const auto name = KeyName(line);
      if (name && SameName(*name, wantKey)) {
        // KeyName has already found an "=", so the position is valid. Only the first one
        // separates, so "a=b=c" gives "b=c"; quotes around a value are kept.
        return CutToBuffer(Trim(line.substr(line.find('=') + 1)), bufferSize);
      }
    }
  }
  return CutToBuffer(def, bufferSize);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& def, size_t bufferSize,
                                    const std::string& file) {
  std::string content;
  bool missing = false;
  const auto path = paths::Resolve(file, paths::Mode::Read);
  // An unresolved path or a failed read gives the default, cut to the buffer size like a found
  // value.
  if (!path || !ReadWholeFile(*path, content, missing)) return CutToBuffer(def, bufferSize);
  return ProfileLookup(content, section, key, def, bufferSize);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
  // A line break inside any part would split the entry into extra lines and could add keys or
  // sections, so nothing is written.
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
    return false;
  }
  const auto path = paths::Resolve(file, paths::Mode::Write);
  if (!path) return false;
  std::string content;
  bool missing = false;
  if (!ReadWholeFile(*path, content, missing)) {
    // Only a missing file counts as empty. After any other read failure, going on would replace
    // the existing settings with this one key.
    if (!missing) return false;
    content.clear();
  }
  // The whole file is rewritten even for one key, and ReplaceFile leaves the old one in place if
  // writing the new content fails.
  return ReplaceFile(*path, ProfileEdit(content, section, key, value)) == 0;
}

}  // namespace sys
