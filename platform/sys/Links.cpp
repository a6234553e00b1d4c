// Opening web links with the desktop's handler; everything that is not a web link is refused.
#include <string>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"

namespace sys {
namespace {

bool StartsIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (cp1252::ToLower(static_cast<uint8_t>(text[i])) != static_cast<uint8_t>(prefix[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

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
  return StartProgram("xdg-open", {cp1252::ToUtf8(link)}, "");
}

}  // namespace sys
