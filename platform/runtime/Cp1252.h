// Windows-1252, the program's one text encoding: UTF-8 conversion at the edges and the case tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp1252 {

// Unicode code point of a Windows-1252 byte; the five unassigned bytes map to U+0081 etc.
char32_t ToCodePoint(uint8_t byte);
// Windows-1252 byte for a code point, or -1 when the code page lacks it.
int FromCodePoint(char32_t cp);

// Every byte survives ToUtf8 then FromUtf8.
std::string ToUtf8(std::string_view text);
// Characters Windows-1252 lacks, and malformed sequences, are dropped.
std::string FromUtf8(std::string_view utf8);

// The case tables used by UCase, LCase and every comparison that ignores letter case.
uint8_t ToUpper(uint8_t byte);
uint8_t ToLower(uint8_t byte);

}  // namespace cp1252
