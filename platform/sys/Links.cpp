// Opening web links with the desktop's handler; everything that is not a web link is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"

namespace sys {
namespace {

// The link handler's full path, looked up once; "" when none was found.
struct LinksState {
  std::mutex mutex;
  std::optional<std::string> handler;
};

LinksState& State() {
  static LinksState state;
  return state;
}

bool StartsIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (cp1252::ToLower(static_cast<uint8_t>(text[i])) != static_cast<uint8_t>(prefix[i])) {
      return false;
    }
  }
  return true;
}

// The first executable file called `name` in an absolute folder of PATH. The program runs in
// the client folder, so an empty, "." or other relative entry would pick a file from there; such
// entries are skipped. Without PATH, the system's default search folders.
std::string FindOnAbsolutePath(const std::string& name) {
  const char* variable = std::getenv("PATH");
  const std::string_view path = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(path.find(':', start), path.size());
    const std::string_view folder = path.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') {
      std::string candidate(folder);
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      struct stat st;
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (end == path.size()) return {};
    start = end + 1;
  }
}

std::string LinkHandler() {
  LinksState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.handler) s.handler = FindOnAbsolutePath("xdg-open");
  return *s.handler;
}

}  // namespace

void ResetLinksForTests() {
  LinksState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.handler.reset();
}

bool OpenLink(const std::string& text1252) {
  for (char c : text1252) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return false;
  }
  std::string link = text1252;
  if (StartsIgnoringCase(link, "www.")) {
    link = "http://" + link;
  } else if (!StartsIgnoringCase(link, "http://") && !StartsIgnoringCase(link, "https://")) {
    return false;
  }
  const std::string handler = LinkHandler();
  if (handler.empty()) return false;
  return StartProgram(handler, {cp1252::ToUtf8(link)}, "");
}

}  // namespace sys
