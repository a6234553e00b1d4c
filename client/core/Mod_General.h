// General client helpers: the console append, text fields, input validators, colours, random
// numbers, clocks and small lookups used all over the client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/Mod_General_Shared.h"
#include "platform/runtime/VbArray.h"
#include "platform/ui/RichTextBox.h"

namespace Mod_General {

// ---- Consoles.

// The main window's console (RecTxt). The main window registers it when it loads and clears it
// (nullptr) when it unloads; the console routines that name no console work on it.
void SetMainConsole(ui::RichTextBox* console);
ui::RichTextBox* MainConsole();

// Appends Text at the end of a console: above 1000 characters the first line goes first;
// Red = -1 keeps the colour of the last character, otherwise RGB(Red, Green, Blue) with parts
// above 255 counted as 255 and a negative part raising 5; with NewLine a non-empty console
// gets CR LF before the text. Raises whatever the console raises.
void AppendConsoleText(ui::RichTextBox& Console, const std::string& Text, int16_t Red,
                       int16_t Green, int16_t Blue, bool Bold, bool Italic, bool NewLine);

// On disconnection: empties the main console (when one is registered), the guild lines and
// every speech dialog.
void ClearConsoleAndDialogs();

// ---- Text fields.

// Field Pos (from 1) of Text split at the character DelimiterCode; past the last field the
// count wraps to the first. Pos 0 or less gives the whole text.
std::string DelimitedField(int16_t Pos, const std::string& Text, uint8_t DelimiterCode);
// 0 for an empty text, else the number of delimiters plus 1.
int32_t CountDelimitedFields(const std::string& Text, uint8_t DelimiterCode);
// The text before the first "<", trimmed; the whole text, untrimmed, when it holds no "<".
std::string TextBeforeTag(const std::string& Text);
// Position (from 1) of the first "<", else of the first "[", else Len + 2 (6 past Integer).
int16_t TagPosition(const std::string& Text);
// A text for the server, which takes no line breaks: each CR LF, then each lone CR or LF, becomes
// Marker ("\xBA" for descriptions, requests and offers, "|" for news, " " for a rejection).
std::string EncodeLineBreaks(const std::string& Text, std::string_view Marker);
// A text from the server for display: each Marker becomes CR LF.
std::string DecodeLineBreaks(const std::string& Text, std::string_view Marker);

// ---- Validators.

// Checks and cleans the account name and password of the account being used before a
// login; checkEmail also checks its e-mail. A refusal shows why in a message box.
bool ValidateAccountInput(bool checkEmail = false);
// A password as the login sends it: line breaks and tabs removed, then trimmed.
std::string NormalizePassword(const std::string& Password);
bool IsAllowedNameChar(int16_t Code);
bool IsValidMailAddress(const std::string& Text);
bool IsMailCharacter(int16_t Code);
bool ValidGuildName(const std::string& Text);

// ---- Small helpers.

// A whole number in Lo..Hi, both ends included, (Hi - Lo) * r + Lo rounded half to even.
int32_t RandomInRange(int32_t Lo, int32_t Hi);
// The generator is seeded once from the clock; tests fix the sequence.
void SeedRandomForTests(uint64_t seed);

// Label colours (COLORREF) of a strength or agility value: red to green, red to yellow.
int32_t StrengthColor(uint8_t Value);
int32_t AgilityColor(uint8_t Value);
// A COLORREF (r | g << 8 | b << 16) to an opaque ARGB colour 0xFFrrggbb, as a Long.
int32_t ColorToD3D(int32_t Color);

// The value as a byte when it lies in 0..255; 255 otherwise and for text that is not a number.
uint8_t ToByteClamped(double Value);
uint8_t ToByteClamped(const std::string& Value);

// What a merchant pays for an object: its value / 3; 0 outside 1..ObjCount.
float ObjSalePrice(int16_t ObjIndex);
// -1 means the own character; 0 is False; otherwise whether the slot's status level is above
// 1. An index outside 1..10000 raises 9.
bool IsStaffCharacter(int16_t CharIndex);

// The process's millisecond clock (never wraps, so differences stay positive).
int64_t TickCountMasked();
int64_t TimeGetTimeMasked();

// The client folder's graphics folder, ending in a separator.
std::string GraphicsFolder();

// ---- Name tables: the server sends numbers, the windows show these names.

struct NameTables {
  VbArray<std::string> HomeCityNames;   // 1..5
  VbArray<std::string> RaceNames;       // 1..5
  VbArray<std::string> ClassNames;      // 1..15; also the class names object restrictions use
  VbArray<std::string> SkillNames;      // 1..21
  VbArray<std::string> AttributeNames;  // 1..5

  // Back to the state before InitTables: nothing sized.
  void Reset() { *this = NameTables{}; }
};

extern NameTables Names;

// Sizes and fills the five name tables (Windows-1252 texts).
void InitTables();
// The UTF-8 texts the name tables are built from, so a check can show that none loses a
// character on conversion.
std::vector<std::string_view> NameTableSourceTexts();

// ---- Setup record ("init/vo.dat").

// Start-up: reads the record into SetupData (a missing file gives Marker -1 and zeros, a short
// one zeros beyond its end), sets the screenshot switch, the guild news switch and whether
// the guild lines are shown, then loads the options (mod_GameLoad::LoadClientConfig).
void ReadSetupFile();
// Shutdown: writes SetupData with the current switches as the 32-byte record. The "init"
// folder is not created; a failing write is not reported.
void WriteSetupFile();

}  // namespace Mod_General
