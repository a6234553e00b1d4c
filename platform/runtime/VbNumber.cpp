// Rounding, division, checked narrowing and numbers read from text.
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/runtime/Vb.h"

namespace vb {
namespace {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Converts an unsigned decimal mantissa with an optional exponent (already checked, "e" form,
// no sign) to a double. Overflow gives infinity; underflow gives 0.
double DecimalToDouble(const std::string& body) {
  double v = 0;
  const auto r = std::from_chars(body.data(), body.data() + body.size(), v,
                                 std::chars_format::general);
  if (r.ec == std::errc()) return v;
  // Out of range: decide between too big and too small from the decimal exponent.
  int64_t lead = 0;  // digits before the point, counted from the first non-zero digit
  bool seenNonZero = false, seenPoint = false;
  size_t i = 0;
  for (; i < body.size() && body[i] != 'e'; ++i) {
    const char c = body[i];
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if (!seenNonZero && c != '0') seenNonZero = true;
    if (!seenPoint && seenNonZero) ++lead;
    if (seenPoint && !seenNonZero) --lead;
  }
  if (!seenNonZero) return 0.0;
  int64_t exp = 0;
  if (i < body.size()) {
    bool neg = false;
    size_t k = i + 1;
    if (k < body.size() && (body[k] == '-' || body[k] == '+')) neg = body[k++] == '-';
    for (; k < body.size(); ++k) exp = std::min<int64_t>(exp * 10 + (body[k] - '0'), 1000000);
    if (neg) exp = -exp;
  }
  return lead + exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// Scans a sign and a mantissa (digits with at most one ".") from s[i] on, appending the digits
// and the point to body. Returns how many digits it took.
size_t ScanMantissa(std::string_view s, size_t& i, bool& neg, std::string& body) {
  const size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  size_t digits = 0;
  const auto takeDigits = [&] {
    while (i < n && IsDigit(s[i])) {
      body.push_back(s[i++]);
      ++digits;
    }
  };
  takeDigits();
  if (i < n && s[i] == '.') {
    body.push_back(s[i++]);
    takeDigits();
  }
  return digits;
}

// Strict number text: blanks, a sign, digits with at most one ".", an optional exponent
// (E or D, a sign, digits), blanks. False when the text is anything else.
bool ParseStrict(std::string_view s, double& out) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  bool neg = false;
  std::string body;
  const size_t digits = ScanMantissa(s, i, neg, body);
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    body.push_back('e');
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) body.push_back(s[i++]);
    size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) {
      body.push_back(s[i++]);
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  while (i < n && IsBlank(s[i])) ++i;
  if (i != n) return false;
  if (body[0] == '.') body.insert(body.begin(), '0');
  const double v = DecimalToDouble(body);
  out = neg ? -v : v;
  return true;
}

double TextToDouble(const std::string& text) {
  double v = 0;
  if (!ParseStrict(text, v)) Raise(kErrTypeMismatch);
  if (std::isinf(v)) Raise(kErrOverflow);
  return v;
}

// Rounds half to even and checks lo..hi (6 outside, and for NaN).
int64_t RoundChecked(double value, int64_t lo, int64_t hi) {
  const double r = RoundHalfEven(value);
  if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) Raise(kErrOverflow);
  return static_cast<int64_t>(r);
}

int64_t Checked(int64_t value, int64_t lo, int64_t hi) {
  if (value < lo || value > hi) Raise(kErrOverflow);
  return value;
}

}  // namespace

double RoundHalfEven(double value) { return std::nearbyint(value); }

int64_t IntDiv(double a, double b) {
  const int64_t x = CLng(a);
  const int64_t y = CLng(b);
  if (y == 0) Raise(kErrDivisionByZero);
  return CLng(x / y);
}

uint8_t CByte(double value) { return static_cast<uint8_t>(RoundChecked(value, 0, 255)); }
int16_t CInt(double value) { return static_cast<int16_t>(RoundChecked(value, -32768, 32767)); }
int32_t CLng(double value) {
  return static_cast<int32_t>(RoundChecked(value, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
}
float CSng(double value) {
  if (std::isnan(value)) return static_cast<float>(value);
  const float f = static_cast<float>(value);
  if (std::isinf(f)) Raise(kErrOverflow);
  return f;
}

uint8_t CByte(const std::string& text) { return CByte(TextToDouble(text)); }
int16_t CInt(const std::string& text) { return CInt(TextToDouble(text)); }
int32_t CLng(const std::string& text) { return CLng(TextToDouble(text)); }
float CSng(const std::string& text) { return CSng(TextToDouble(text)); }
double CDbl(const std::string& text) { return TextToDouble(text); }

uint8_t CByte(int64_t value) { return static_cast<uint8_t>(Checked(value, 0, 255)); }
int16_t CInt(int64_t value) { return static_cast<int16_t>(Checked(value, -32768, 32767)); }
int32_t CLng(int64_t value) {
  return static_cast<int32_t>(Checked(value, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()));
}

double Val(std::string_view text) {
  // As the original: blanks (space, tab, CR, LF) are removed from the whole text first.
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (!IsBlank(c)) s.push_back(c);
  }
  const size_t n = s.size();
  size_t i = 0;
  // "&H" hexadecimal and "&O" octal, as 16-bit or 32-bit signed values.
  if (n >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    const bool hex = s[1] == 'H' || s[1] == 'h';
    uint64_t v = 0;
    size_t count = 0;
    for (i = 2; i < n; ++i) {
      const char c = s[i];
      int d;
      if (c >= '0' && c <= '7') d = c - '0';
      else if (hex && (c == '8' || c == '9')) d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      v = v * (hex ? 16 : 8) + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFu) return 0;  // the original overflows; Val never fails here
      ++count;
    }
    if (count == 0) return 0;
    if (v <= 0xFFFF) return v >= 0x8000 ? static_cast<double>(v) - 65536.0 : static_cast<double>(v);
    return v >= 0x80000000u ? static_cast<double>(v) - 4294967296.0 : static_cast<double>(v);
  }
  bool neg = false;
  std::string body;
  const size_t digits = ScanMantissa(s, i, neg, body);
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t k = i + 1;
    std::string exp = "e";
    if (k < n && (s[k] == '+' || s[k] == '-')) exp.push_back(s[k++]);
    const size_t expStart = exp.size();
    while (k < n && IsDigit(s[k])) exp.push_back(s[k++]);
    if (exp.size() > expStart) body += exp;
  }
  if (body[0] == '.') body.insert(body.begin(), '0');
  const double v = DecimalToDouble(body);
  return neg ? -v : v;
}

int64_t StrictWhole(std::string_view text, int64_t min, int64_t max) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  const size_t start = i;
  // Magnitude saturates far beyond any int64 range check.
  constexpr uint64_t kCap = uint64_t{1} << 63;
  uint64_t mag = 0;
  while (i < n && IsDigit(text[i])) {
    if (mag <= kCap) mag = mag * 10 + static_cast<uint64_t>(text[i] - '0');
    if (mag > kCap) mag = kCap + 1;
    ++i;
  }
  if (i == start) Raise(kErrTypeMismatch);
  while (i < n && IsBlank(text[i])) ++i;
  if (i != n) Raise(kErrTypeMismatch);
  if (mag > kCap || (!neg && mag == kCap)) Raise(kErrOverflow);
  const int64_t value = neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
  if (value < min || value > max) Raise(kErrOverflow);
  return value;
}

}  // namespace vb
