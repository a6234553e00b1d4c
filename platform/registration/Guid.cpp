// GUID text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" to AvGuid and back.
#include <optional>
#include <string>
#include <string_view>

#include "platform/registration/include/RegistrationAbi.h"

namespace {

// Returns 0 to 15 for a hex digit of either case, or -1, which ReadHex turns into failure; 'b'
// gives 'b' - 'a' + 10 = 11.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos]; false on any other character.
bool ReadHex(std::string_view text, size_t pos, int digits, uint32_t* out) {
  uint32_t value = 0;
  for (int i = 0; i < digits; ++i) {
    // There is no bounds check here; ParseGuid fixes the length at 38 before its first call.
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    // Earlier digits move up four bits: "1F" gives 1, then (1 << 4) | 15 = 31. Eight digits fill
    // the 32 bits.
    value = (value << 4) | static_cast<uint32_t>(v);
  }
  *out = value;
  return true;
}

}  // namespace

std::optional<AvGuid> ParseGuid(std::string_view text) {
  // Positions in "{00000000-0000-0000-0000-000000000000}".
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-') {
    return std::nullopt;
  }
  AvGuid g{};
  uint32_t v = 0;
  if (!ReadHex(text, 1, 8, &v)) return std::nullopt;
  g.Data1 = v;
  if (!ReadHex(text, 10, 4, &v)) return std::nullopt;
  g.Data2 = static_cast<uint16_t>(v);
  if (!ReadHex(text, 15, 4, &v)) return std::nullopt;
  g.Data3 = static_cast<uint16_t>(v);
  // Where each Data4 pair starts; the step from 22 to 25 passes over the dash at 24.
  static constexpr size_t kBytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytePos[i], 2, &v)) return std::nullopt;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  return g;
}

std::string FormatGuid(const AvGuid& g) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(38);
  auto put = [&](uint32_t value, int digits) {
    // Goes from the top digit down, so leading zeros stay: four digits use shifts 12, 8, 4 and 0,
    // and 0x1F comes out as "001F".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
  };
  out += '{';
  put(g.Data1, 8);
  out += '-';
  put(g.Data2, 4);
  out += '-';
  put(g.Data3, 4);
  out += '-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out += '-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  out += '}';
  return out;
}
