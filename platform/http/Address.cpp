// The URL policy: which addresses a transfer may reach, decided before libcurl sees them.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/http/Http.h"

namespace http {
namespace {

// Judges a URL by its text alone, with no name lookup. CheckUrl cuts it into scheme, host and port
// and hands the pieces to the small predicates: https may go to a host name or a bracketed
// address, plain http only to the local machine. NormalizeBaseAddress runs the same check and
// turns a refusal into an empty string.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Empty input is refused, so a caller that also caps the length can pass the text to std::stoi
// without it throwing.
bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Four dotted decimal numbers 0..255 without leading zeros (which some parsers read as octal);
// the first is 127.
bool IsLoopbackIPv4(std::string_view host) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = host.find('.', start);
    const std::string_view part = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    if (!AllDigits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    const int value = std::stoi(std::string(part));
    if (value > 255) return false;
    if (parts == 0 && value != 127) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // Shortened forms stop here: "127.1" passes the check on each part but leaves parts at 2.
  return parts == 4;
}

bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-';
    if (!ok) return false;
  }
  return host.front() != '.' && host.front() != '-';
}

// Checks the brackets and the character set, not the grouping of the digits; the shortest text
// accepted has two characters between the brackets.
bool IsBracketedIPv6(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

}  // namespace

// Refusing '@' keeps user names out of the authority, so what stands before the port is the host
// itself.
bool CheckUrl(const std::string& url) {
  for (unsigned char c : url) {
    // Blanks, control characters, non-ASCII, and the query/fragment/backslash forms.
    if (c <= 0x20 || c >= 0x7f || c == '?' || c == '#' || c == '\\' || c == '@') return false;
  }
  const size_t sep = url.find("://");
  if (sep == std::string::npos) return false;
  const std::string_view scheme(url.data(), sep);
  const bool https = EqualsIgnoringCase(scheme, "https");
  if (!https && !EqualsIgnoringCase(scheme, "http")) return false;

  const std::string_view rest(url.data() + sep + 3, url.size() - sep - 3);
  const std::string_view authority = rest.substr(0, rest.find('/'));
  std::string_view host = authority;
  std::string_view port;
  // A bracketed host contains colons of its own, so the port is looked for only after the closing
  // bracket.
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
      if (port.empty()) return false;
    }
  } else {
    const size_t colon = authority.find(':');
    if (colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      // A colon with nothing after it is refused here, which lets an empty port below mean that
      // none was given.
      if (port.empty()) return false;
    }
  }
  if (!port.empty()) {
    // The length test must precede std::stoi, which throws when a number does not fit an int;
    // 65536 passes it and fails the range.
    if (!AllDigits(port) || port.size() > 5 || std::stoi(std::string(port)) < 1 ||
        std::stoi(std::string(port)) > 65535)
      return false;
  }

  if (https) return IsHostName(host) || IsBracketedIPv6(host);
  return EqualsIgnoringCase(host, "localhost") || IsLoopbackIPv4(host) || host == "[::1]";
}

std::string NormalizeBaseAddress(const std::string& address) {
  if (!CheckUrl(address)) return "";
  // back() needs a non-empty string, which CheckUrl has ensured by requiring "://".
  if (address.back() == '/') return address;
  return address + "/";
}

}  // namespace http
