/*
 * Converts single-byte text to and from UTF-8 and folds letter case byte by byte. ToUtf8 sends
 * each byte through ToCodePoint and then AppendUtf8; FromUtf8 decodes and validates a sequence,
 * then hands its code point to FromCodePoint. Both directions read the same kHigh table, so an
 * edit there changes them together. The case tables are built at compile time and need no setup
 * call.
 */
#include "platform/runtime/Cp1252.h"

#include <array>

namespace cp1252 {
namespace {

// Code points of 0x80..0x9F; the unassigned five keep their own value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Both tables start as the identity, so a byte without a partner, such as 0xDF, maps to itself.
struct CaseTables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
  constexpr CaseTables() {
    for (int i = 0; i < 256; ++i) {
      upper[i] = static_cast<uint8_t>(i);
      lower[i] = static_cast<uint8_t>(i);
    }
    auto pair = [this](int lo, int up) {
      upper[lo] = static_cast<uint8_t>(up);
      lower[up] = static_cast<uint8_t>(lo);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    // Skipping 0xF7, the division sign, also leaves its counterpart 0xD7, the multiplication sign,
    // unchanged.
    for (int c = 0xE0; c <= 0xFE; ++c) {
      if (c != 0xF7) pair(c, c - 32);
    }
    pair(0x9A, 0x8A);
    pair(0x9C, 0x8C);
    pair(0x9E, 0x8E);
    // The capital of 0xFF lies at 0x9F, not 32 below, where 0xDF is a different letter.
    pair(0xFF, 0x9F);
  }
};
constexpr CaseTables kCase;

// Picks the shortest form: 0x20AC falls in the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

char32_t ToCodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

// Scans kHigh backwards from value to byte: 0x2122 is entry 25, giving 0x99. 0x80 itself is not in
// the table and returns -1.
int FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp) return 0x80 + i;
  }
  return -1;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) AppendUtf8(out, ToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b0 = static_cast<uint8_t>(utf8[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char>(b0));
      ++i;
      continue;
    }
    int len;
    char32_t cp;
    char32_t min;
    // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the invalid branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1F;
      min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0F;
      min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07;
      min = 0x10000;
    } else {
      ++i;  // stray continuation byte or invalid lead byte
      continue;
    }
    // Malformed: drop the lead byte and the continuation bytes that were valid so far,
    // then resume at the first byte that does not continue the sequence.
    int k = 1;
    while (k < len && i + k < n && (static_cast<uint8_t>(utf8[i + k]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
      ++k;
    }
    // k is at least 1, so the loop always advances. For E2 82 41, k stops at 2 and 41 is read next
    // as a plain "A".
    i += k;
    if (k < len) continue;                          // truncated
    // E0 80 80 decodes to 0, below the 0x800 minimum for three bytes, and is dropped.
    if (cp < min || cp > 0x10FFFF) continue;        // overlong or out of range
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;     // surrogate
    const int b = FromCodePoint(cp);
    if (b >= 0) out.push_back(static_cast<char>(b));
  }
  return out;
}

uint8_t ToUpper(uint8_t byte) { return kCase.upper[byte]; }
uint8_t ToLower(uint8_t byte) { return kCase.lower[byte]; }

}  // namespace cp1252
