// Numbers, rounding, number texts and Windows-1252 string helpers with the original runtime's rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "VbError.h"

namespace vb {

// The one number style of the program: grouping "." and decimals "," (the game texts' convention).
inline constexpr char kGroupSeparator = '.';
inline constexpr char kDecimalSeparator = ',';

// Rounding and division.
double RoundHalfEven(double value);                // 0.5 -> 0, 1.5 -> 2, -2.5 -> -2
int64_t IntDiv(double a, double b);                // the "\" operator; 11 on zero, 6 past Long

// Checked narrowing: round half to even, then range-check (6). Text: blanks, sign, digits,
// one ".", an exponent; anything else raises 13.
uint8_t CByte(double value);
uint8_t CByte(const std::string& text);
int16_t CInt(double value);
int16_t CInt(const std::string& text);
int32_t CLng(double value);
int32_t CLng(const std::string& text);
float CSng(double value);  // 6 outside the Single range
float CSng(const std::string& text);
double CDbl(const std::string& text);  // 13 when the text is not a number

// Integers kept exact (no trip through double) for 16/32-bit arithmetic done in int64_t.
uint8_t CByte(int64_t value);
int16_t CInt(int64_t value);
int32_t CLng(int64_t value);
inline uint8_t CByte(int32_t value) { return CByte(static_cast<int64_t>(value)); }
inline int16_t CInt(int32_t value) { return CInt(static_cast<int64_t>(value)); }
inline int32_t CLng(int32_t value) { return CLng(static_cast<int64_t>(value)); }
// Unsigned counts (sizes, byte counts) narrow the same way; without these the calls would be
// ambiguous between the overloads above.
inline int64_t UnsignedToLong(uint64_t value) {
  if (value > static_cast<uint64_t>(INT64_MAX)) Raise(kErrOverflow);
  return static_cast<int64_t>(value);
}
inline uint8_t CByte(uint32_t value) { return CByte(static_cast<int64_t>(value)); }
inline int16_t CInt(uint32_t value) { return CInt(static_cast<int64_t>(value)); }
inline int32_t CLng(uint32_t value) { return CLng(static_cast<int64_t>(value)); }
inline uint8_t CByte(uint64_t value) { return CByte(UnsignedToLong(value)); }
inline int16_t CInt(uint64_t value) { return CInt(UnsignedToLong(value)); }
inline int32_t CLng(uint64_t value) { return CLng(UnsignedToLong(value)); }

// The leading number of a text; never fails, 0 when there is none. "." is the decimal point.
double Val(std::string_view text);
// A whole number written exactly: blanks, a sign, digits only (13 otherwise), min..max (6 otherwise).
int64_t StrictWhole(std::string_view text, int64_t min, int64_t max);

// Number texts.
std::string CStr(int64_t value);
inline std::string CStr(int32_t value) { return CStr(static_cast<int64_t>(value)); }
inline std::string CStr(uint32_t value) { return std::to_string(value); }
inline std::string CStr(uint64_t value) { return std::to_string(value); }
// The original writes "True"/"False"; no Part needs that, so a Boolean is refused at compile time.
std::string CStr(bool value) = delete;
std::string CStr(double value);  // up to 15 significant digits, "," as decimal sign
std::string CStr(float value);   // up to 7 significant digits
std::string Str(int64_t value);  // leading blank when non-negative
// "#"/"0" placeholders, "," grouping, "." decimals; halves away from zero; zero with only "#" is "".
std::string Format(double value, std::string_view pattern);

// Date and time of the wall clock, as the log writes them.
struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::string FormatDate(const DateTime& t);  // "mm-dd-yyyy"
std::string FormatTime(const DateTime& t);  // "hh:mm:ss"

// Text (Windows-1252 bytes). Positions are 1-based as in the original runtime.
enum class Compare { Binary, Text };
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
// 0 when not found; with an empty find it returns start (callers that loop must guard).
int64_t InStr(int64_t start, std::string_view text, std::string_view find,
              Compare compare = Compare::Binary);
inline int64_t InStr(std::string_view text, std::string_view find,
                     Compare compare = Compare::Binary) {
  return InStr(1, text, find, compare);
}
int StrComp(std::string_view a, std::string_view b, Compare compare = Compare::Binary);  // -1, 0, 1
std::string Trim(std::string_view text);  // spaces only
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);
std::string Mid(std::string_view text, int64_t start, int64_t length = -1);  // start < 1 raises 5
std::string Left(std::string_view text, int64_t length);   // negative raises 5
std::string Right(std::string_view text, int64_t length);  // negative raises 5
int Asc(std::string_view text);  // "" raises 5
std::string Chr(int64_t code);   // outside 0..255 raises 5
inline int64_t Len(std::string_view text) { return static_cast<int64_t>(text.size()); }
std::string Replace(std::string_view text, std::string_view find, std::string_view with,
                    Compare compare = Compare::Binary);

}  // namespace vb
