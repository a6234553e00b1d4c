// Command-line values the developer tools share.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace tools {

// A TCP port written as 1 to 5 decimal digits with the value 1..65535; nullopt for anything
// else (signs, blanks and other text included).
inline std::optional<uint16_t> ParsePort(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace tools
