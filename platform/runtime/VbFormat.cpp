// Number texts (CStr, Str, Format) and the log's date and time texts.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/runtime/Vb.h"

namespace vb {
namespace {

// The significant digits (no trailing zeros, at least one) and the decimal exponent of
// |value| rounded to `precision` significant digits: |value| = d.ddd x 10^exp.
struct Decimal {
  std::string digits;
  int exp = 0;
};

template <class F>
Decimal ToDecimal(F value, int precision) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                               std::chars_format::scientific, precision - 1);
  Decimal d;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits.push_back(*p);
  }
  if (p < r.ptr) {
    int e = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, e);
    d.exp = e;
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The original's general number text: fixed notation unless the exponent reaches the
// precision or falls below -4, then "1,5E+16" / "1E-05".
template <class F>
std::string GeneralNumber(F value, int precision) {
  if (std::isnan(value)) return std::string("-1") + kDecimalSeparator + "#IND";
  if (std::isinf(value)) return std::string(value < 0 ? "-1" : "1") + kDecimalSeparator + "#INF";
  if (value == 0) return "0";
  const Decimal d = ToDecimal(value, precision);
  std::string out;
  if (value < 0) out.push_back('-');
  if (d.exp >= precision || d.exp < -4) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back(kDecimalSeparator);
      out.append(d.digits, 1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
    out += e;
  } else if (d.exp >= 0) {
    const size_t intLen = static_cast<size_t>(d.exp) + 1;
    if (d.digits.size() <= intLen) {
      out += d.digits;
      out.append(intLen - d.digits.size(), '0');
    } else {
      out.append(d.digits, 0, intLen);
      out.push_back(kDecimalSeparator);
      out.append(d.digits, intLen);
    }
  } else {
    out.push_back('0');
    out.push_back(kDecimalSeparator);
    out.append(static_cast<size_t>(-d.exp - 1), '0');
    out += d.digits;
  }
  return out;
}

// One section of a user number pattern, tokenised.
struct Token {
  enum Kind { Digit0, DigitHash, Literal } kind;
  std::string text;  // for literals
};

struct Section {
  std::vector<Token> intPart;   // before the decimal point
  std::vector<Token> fracPart;  // after it
  bool hasPoint = false;
  bool grouping = false;
  int scaleThousands = 0;  // commas right before the point or the end of the digits
  bool percent = false;
};

Section ParseSection(std::string_view pat) {
  Section s;
  auto addLiteral = [&s](std::string text) {
    auto& part = s.hasPoint ? s.fracPart : s.intPart;
    part.push_back({Token::Literal, std::move(text)});
  };
  int pendingCommas = 0;  // commas seen after an integer placeholder, not yet classified
  bool seenIntDigit = false;
  auto settleCommas = [&](bool digitFollows) {
    if (pendingCommas > 0) {
      if (digitFollows) s.grouping = true;
      else s.scaleThousands += pendingCommas;
      pendingCommas = 0;
    }
  };
  for (size_t i = 0; i < pat.size(); ++i) {
    const char c = pat[i];
    if (c == '0' || c == '#') {
      const Token t{c == '0' ? Token::Digit0 : Token::DigitHash, {}};
      if (s.hasPoint) {
        s.fracPart.push_back(t);
      } else {
        settleCommas(true);
        s.intPart.push_back(t);
        seenIntDigit = true;
      }
    } else if (c == '.' && !s.hasPoint) {
      settleCommas(false);
      s.hasPoint = true;
    } else if (c == ',') {
      if (!s.hasPoint && seenIntDigit) ++pendingCommas;
    } else if (c == '%') {
      settleCommas(false);
      s.percent = true;
      addLiteral("%");
    } else if (c == '\\' && i + 1 < pat.size()) {
      settleCommas(false);
      addLiteral(std::string(1, pat[++i]));
    } else if (c == '"') {
      settleCommas(false);
      const size_t end = pat.find('"', i + 1);
      const size_t stop = end == std::string_view::npos ? pat.size() : end;
      addLiteral(std::string(pat.substr(i + 1, stop - i - 1)));
      i = stop;
    } else {
      settleCommas(false);
      addLiteral(std::string(1, c));
    }
  }
  settleCommas(false);
  return s;
}

// Splits the pattern at ";" outside quotes and escapes.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '\\') ++i;
    else if (!quoted && c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

// |value| as integer and fraction digits, rounded half away from zero to `decimals` places
// from its 15-significant-digit decimal form. The integer digits have no leading zeros.
void RoundedDigits(double magnitude, int decimals, std::string& intDigits,
                   std::string& fracDigits) {
  std::string all;
  int pointPos = 1;
  if (magnitude != 0) {
    const Decimal d = ToDecimal(magnitude, 15);
    all = d.digits;
    pointPos = d.exp + 1;
  } else {
    all = "0";
  }
  if (pointPos < 1) {
    all.insert(0, static_cast<size_t>(1 - pointPos), '0');
    pointPos = 1;
  }
  const size_t cut = static_cast<size_t>(pointPos + decimals);
  if (all.size() < cut) all.append(cut - all.size(), '0');
  const bool up = all.size() > cut && all[cut] >= '5';
  all.resize(cut);
  if (up) {
    size_t k = cut;
    while (k > 0) {
      --k;
      if (all[k] == '9') {
        all[k] = '0';
      } else {
        ++all[k];
        break;
      }
      if (k == 0) {
        all.insert(all.begin(), '1');
        ++pointPos;
        break;
      }
    }
  }
  intDigits = all.substr(0, static_cast<size_t>(pointPos));
  fracDigits = all.substr(static_cast<size_t>(pointPos));
  const size_t nz = intDigits.find_first_not_of('0');
  intDigits = nz == std::string::npos ? std::string() : intDigits.substr(nz);
}

std::string FormatSection(double magnitude, const Section& s, bool& nonZero) {
  double v = magnitude;
  if (s.percent) v *= 100;
  for (int i = 0; i < s.scaleThousands; ++i) v /= 1000;

  int fracSlots = 0, fracRequired = 0;
  for (const Token& t : s.fracPart) {
    if (t.kind == Token::Literal) continue;
    ++fracSlots;
    if (t.kind == Token::Digit0) fracRequired = fracSlots;
  }
  // Required whole digits: every placeholder from the first "0" on ("#0#" needs two).
  int intSlots = 0, intRequired = 0;
  bool seenZero = false;
  for (const Token& t : s.intPart) {
    if (t.kind == Token::Literal) continue;
    ++intSlots;
    if (t.kind == Token::Digit0) seenZero = true;
    if (seenZero) ++intRequired;
  }

  std::string intDigits, fracDigits;
  RoundedDigits(v, fracSlots, intDigits, fracDigits);
  nonZero = !intDigits.empty() || fracDigits.find_first_not_of('0') != std::string::npos;
  if (static_cast<int>(intDigits.size()) < intRequired) {
    intDigits.insert(0, static_cast<size_t>(intRequired) - intDigits.size(), '0');
  }
  while (static_cast<int>(fracDigits.size()) > fracRequired && fracDigits.back() == '0') {
    fracDigits.pop_back();
  }

  // Integer part, right to left: each placeholder takes one digit, the leftmost takes the rest.
  std::string rev;
  size_t j = 0;  // digits emitted, counted from the right
  auto emitDigit = [&]() {
    if (s.grouping && j > 0 && j % 3 == 0) rev.push_back(kGroupSeparator);
    rev.push_back(intDigits[intDigits.size() - 1 - j]);
    ++j;
  };
  int slotsLeft = intSlots;
  for (size_t k = s.intPart.size(); k-- > 0;) {
    const Token& t = s.intPart[k];
    if (t.kind == Token::Literal) {
      rev.append(t.text.rbegin(), t.text.rend());
      continue;
    }
    --slotsLeft;
    if (slotsLeft == 0) {
      while (j < intDigits.size()) emitDigit();
    } else if (j < intDigits.size()) {
      emitDigit();
    }
  }
  std::string out(rev.rbegin(), rev.rend());
  if (intSlots == 0 && s.hasPoint) out += intDigits;  // ".00" still shows the whole part
  if (s.hasPoint) {
    out.push_back(kDecimalSeparator);
    size_t f = 0;
    for (const Token& t : s.fracPart) {
      if (t.kind == Token::Literal) {
        out += t.text;
      } else if (f < fracDigits.size()) {
        out.push_back(fracDigits[f++]);
      }
    }
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return StrComp(a, b, Compare::Text) == 0;
}

}  // namespace

std::string CStr(int64_t value) { return std::to_string(value); }

std::string Str(int64_t value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

std::string CStr(double value) { return GeneralNumber(value, 15); }

std::string CStr(float value) { return GeneralNumber(value, 7); }

std::string Format(double value, std::string_view pattern) {
  if (pattern.empty() || EqualsIgnoreCase(pattern, "General Number")) return CStr(value);
  if (EqualsIgnoreCase(pattern, "Standard")) pattern = "#,##0.00";
  else if (EqualsIgnoreCase(pattern, "Fixed")) pattern = "0.00";
  else if (EqualsIgnoreCase(pattern, "Percent")) pattern = "0.00%";
  if (std::isnan(value) || std::isinf(value)) return CStr(value);

  const std::vector<std::string_view> sections = SplitSections(pattern);
  std::string_view chosen = sections[0];
  bool ownSign = false;  // a negative section writes its own sign
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    chosen = sections[1];
    ownSign = true;
  } else if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    chosen = sections[2];
  }
  const Section s = ParseSection(chosen);
  bool nonZero = false;
  std::string body = FormatSection(std::fabs(value), s, nonZero);
  // No "-0": the sign shows only when a non-zero digit remains after rounding.
  if (value < 0 && !ownSign && nonZero) body.insert(0, "-");
  return body;
}

std::string FormatDate(const DateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string FormatTime(const DateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

}  // namespace vb
