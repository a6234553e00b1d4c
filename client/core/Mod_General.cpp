// General client helpers: console append, text fields, validators, colours, random numbers,
// clocks and small lookups.
#include "client/core/Mod_General.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "client/core/AccountState.h"
#include "client/core/CharacterTable.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/clsDialogs.h"
#include "client/core/m_GameInfo.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/Automation.h"
#include "platform/ui/MsgBox.h"

namespace Mod_General {

namespace {

// Consoles longer than this lose their first line before the next append.
constexpr int32_t kConsoleTrimLength = 1000;
constexpr int64_t kMaxAccountNameLength = 30;

// RecTxt is a borrowed pointer that SetMainConsole sets and clears, so it is tested for null
// before use. The generator lives beside it and keeps its sequence between calls.
struct GeneralState {
  ui::RichTextBox* RecTxt = nullptr;
  std::mt19937_64 random{
      std::random_device{}() ^
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())};
};

// The static is built on the first call, so the clock seed is taken then and no other file's
// start-up order matters.
GeneralState& State() {
  static GeneralState state;
  return state;
}

// Red goes in the low byte, so Rgb(255, 128, 0) gives 0x0080FF. Parts must already be 0..255: a
// larger one would spill into the next colour.
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

// A colour part as the console takes it: above 255 counts as 255, a negative part raises 5.
uint32_t ColorPart(int16_t part) {
  // Must come before the cast, which would turn a negative part into a huge unsigned number.
  if (part < 0) vb::Raise(vb::kErrInvalidCall);
  return static_cast<uint32_t>(std::min<int16_t>(part, 255));
}

}  // namespace

void SetMainConsole(ui::RichTextBox* console) {
  State().RecTxt = console;
}
ui::RichTextBox* MainConsole() {
  return State().RecTxt;
}

void AppendConsoleText(ui::RichTextBox& Console, const std::string& Text, int16_t Red,
                       int16_t Green, int16_t Blue, bool Bold, bool Italic, bool NewLine) {
  // At most one line goes per append, so the console can stay above the limit after a long text.
  if (Console.Length() > kConsoleTrimLength) {
    // Drop the first line with its CR LF, keeping the styles of the rest; without a line
    // break only the first character goes.
    const int64_t crlf = vb::InStr(1, Console.TextView(), "\r\n");
    // crlf is the 1-based place of the CR, so crlf + 1 characters cover the line and its break: in
    // "ab\r\ncd" it is 3, four characters go and "cd" stays. Not found is 0, which drops one
    // character.
    Console.DropFront(static_cast<int32_t>(crlf + 1));
  }

  // The length is read again because the trim may have changed it. The empty selection at the end
  // takes the styles set next, so they must precede SetSelText to apply to the new text alone.
  Console.SetSelStart(Console.Length());
  Console.SetSelLength(0);
  Console.SetSelBold(Bold);
  Console.SetSelItalic(Italic);
  // Only Red is compared with -1. With any other Red, a negative Green or Blue raises before the
  // text is inserted.
  if (Red != -1) Console.SetSelColor(Rgb(ColorPart(Red), ColorPart(Green), ColorPart(Blue)));

  if (Console.Length() > 0 && NewLine) {
    Console.SetSelText("\r\n" + Text);
  } else {
    Console.SetSelText(Text);
  }
  Console.Refresh();
  if (&Console == MainConsole()) ui::Automation::Console(Text);
}

void ClearConsoleAndDialogs() {
  if (ui::RichTextBox* console = State().RecTxt) console->Clear();
  GuildDialogs.RemoveDialogs();
  CharDialogs.RemoveAllDialogs();
}

// last and current hold the delimiters on either side of the field. For field 2 of "a,b,c" they
// end as 2 and 4, giving "b". For field 4 the third pass finds nothing and sets current to 0, so
// the fourth starts from the beginning and gives "a".
std::string DelimitedField(int16_t Pos, const std::string& Text, uint8_t DelimiterCode) {
  if (Pos <= 0) return Text;
  const std::string delimiter(1, static_cast<char>(DelimiterCode));
  int64_t last = 0;
  int64_t current = 0;
  for (int16_t i = 0; i < Pos; ++i) {
    last = current;
    current = vb::InStr(last + 1, Text, delimiter);
  }
  // No delimiter closes this field, so it runs to the end of the text.
  if (current == 0) return vb::Mid(Text, last + 1);
  return vb::Mid(Text, last + 1, current - last - 1);
}

int32_t CountDelimitedFields(const std::string& Text, uint8_t DelimiterCode) {
  if (Text.empty()) return 0;
  // Empty fields count too: "a,,b" gives 3. The cast to char lets codes above 127 match the text's
  // own bytes.
  return static_cast<int32_t>(
             std::count(Text.begin(), Text.end(), static_cast<char>(DelimiterCode))) +
         1;
}

std::string TextBeforeTag(const std::string& Text) {
  const int64_t p = vb::InStr(Text, "<");
  if (p == 0) return Text;
  return vb::Trim(vb::Left(Text, p - 1));
}

std::string EncodeLineBreaks(const std::string& Text, std::string_view Marker) {
  // Pasted text may carry bare LFs (or CRs), not only the CR LF that typing gives.
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a pair so that CR LF yields one Marker, not two.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      out += Marker;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeLineBreaks(const std::string& Text, std::string_view Marker) {
  if (Marker.empty()) return Text;
  return vb::Replace(Text, Marker, "\r\n");
}

int16_t TagPosition(const std::string& Text) {
  int64_t p = vb::InStr(Text, "<");
  if (p == 0) p = vb::InStr(Text, "[");
  // Matches the place a tag has after a name and one space: "Bob <X>" gives 5, and so does "Bob"
  // alone (3 + 2).
  if (p == 0) p = vb::Len(Text) + 2;
  return vb::CInt(p);
}

std::string NormalizePassword(const std::string& Password) {
  // Trimming comes last, so spaces that stood behind a tab or line break at either end go as well.
  return vb::Trim(vb::Replace(vb::Replace(Password, "\r\n", ""), "\t", ""));
}

bool ValidateAccountInput(bool checkEmail) {
  // A reference, so the cleaned name and password are stored in the shared account, even when a
  // later check refuses them.
  AccountState& account = Account;
  if (account.AccountPassword.empty()) {
    ui::MsgBox("Ingrese un password.", ui::vbOKOnly);
    return false;
  }

  account.AccountName = vb::Replace(vb::Trim(account.AccountName), "|", "");
  account.AccountPassword = NormalizePassword(account.AccountPassword);

  if (account.AccountName.empty()) {
    ui::MsgBox("Ingrese un nombre de personaje.", ui::vbOKOnly);
    return false;
  }
  if (vb::Len(account.AccountName) > kMaxAccountNameLength) {
    ui::MsgBox("El nombre debe tener menos de 30 letras.", ui::vbOKOnly);
    return false;
  }
  for (const char c : account.AccountName) {
    if (!IsAllowedNameChar(static_cast<uint8_t>(c))) {
      ui::MsgBox(
          "Nombre inv\xE1lido. El caract\xE9r " + std::string(1, c) + " no est\xE1 permitido.",
          ui::vbOKOnly);
      return false;
    }
  }
  if (checkEmail && !IsValidMailAddress(account.AccountEmail)) {
    ui::MsgBox("Direccion de mail invalida.", ui::vbOKOnly);
    return false;
  }
  return true;
}

bool IsAllowedNameChar(int16_t Code) {
  if (Code == 8) return true;  // backspace, while typing
  // Leaves printable ASCII without the comma (44); accented letters, all above 126, are refused.
  if (Code < 32 || Code == 44 || Code > 126) return false;
  switch (Code) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
      return false;
    default:
      return true;
  }
}

bool IsValidMailAddress(const std::string& Text) {
  try {
    const int64_t at = vb::InStr(Text, "@");
    if (at == 0) return false;
    // One character at least between the "@" and the first "." after it.
    const int64_t dot = vb::InStr(at, Text, ".");
    if (dot < at + 2) return false;
    if (!IsMailCharacter(static_cast<int16_t>(vb::Asc(vb::Right(Text, 1))))) return false;
    for (int64_t i = 1; i <= vb::Len(Text); ++i) {
      // Only the first "@" is skipped; a second one fails as a character that is not allowed.
      if (i == at) continue;
      if (!IsMailCharacter(static_cast<int16_t>(vb::Asc(vb::Mid(Text, i, 1))))) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool IsMailCharacter(int16_t Code) {
  return (Code >= '0' && Code <= '9') || (Code >= 'A' && Code <= 'Z') ||
         (Code >= 'a' && Code <= 'z') || Code == '_' || Code == '-' || Code == '.';
}

bool ValidGuildName(const std::string& Text) {
  // Lower-casing first lets the a to z test cover capitals. An empty text passes.
  for (const char c : vb::LCase(Text)) {
    const uint8_t code = static_cast<uint8_t>(c);
    if (!((code >= 'a' && code <= 'z') || code == ' ' || code == 255)) return false;
  }
  return true;
}

int32_t RandomInRange(int32_t Lo, int32_t Hi) {
  // 53 random bits give every double in [0, 1) on the 2^-53 grid.
  const double r = static_cast<double>(State().random() >> 11) * 0x1.0p-53;
  // Worked in double so that Hi - Lo cannot overflow. Rounding gives the two ends half the share
  // of the inner numbers: for 1..3, about 25% 1, 50% 2 and 25% 3.
  const double value = (static_cast<double>(Hi) - static_cast<double>(Lo)) * r + Lo;
  return vb::CLng(vb::RoundHalfEven(value));
}

void SeedRandomForTests(uint64_t seed) {
  State().random.seed(seed);
}

int32_t StrengthColor(uint8_t Value) {
  // Value 10 gives n = 70, so red 185 and green 70; from 37 up n stays at 255, pure green.
  const uint32_t n = std::min<uint32_t>(7u * Value, 255u);
  return static_cast<int32_t>(Rgb(255 - n, n, 0));
}

int32_t AgilityColor(uint8_t Value) {
  const uint32_t n = std::min<uint32_t>(7u * Value, 255u);
  return static_cast<int32_t>(Rgb(255, n, 0));
}

int32_t ColorToD3D(int32_t Color) {
  const uint32_t c = static_cast<uint32_t>(Color);
  const uint32_t r = c & 0xFF;
  const uint32_t g = (c >> 8) & 0xFF;
  const uint32_t b = (c >> 16) & 0xFF;
  // Red and blue swap places: 0x0000FF, red as a COLORREF, becomes 0xFFFF0000.
  return static_cast<int32_t>(0xFF000000u | (r << 16) | (g << 8) | b);
}

uint8_t ToByteClamped(double Value) {
  // NaN fails both comparisons and so gives 255; CByte only sees values that fit.
  if (Value >= 0 && Value <= 255) return vb::CByte(Value);
  return 255;
}

uint8_t ToByteClamped(const std::string& Value) {
  try {
    return ToByteClamped(vb::CDbl(Value));
  } catch (const VbError&) {
    return 255;
  }
}

float ObjSalePrice(int16_t ObjIndex) {
  const m_GameInfo::GameInfoTables& tables = m_GameInfo::Tables;
  if (ObjIndex <= 0 || ObjIndex > tables.ObjCount) return 0;
  return tables.ObjTable(ObjIndex).Valor / 3.0f;
}

bool IsStaffCharacter(int16_t CharIndex) {
  // Replaced before the zero test, so an own index of 0 also answers False instead of reaching the
  // table.
  if (CharIndex == -1) CharIndex = World.OwnCharIndex;
  if (CharIndex == 0) return false;
  return World.CharacterTable(CharIndex).StatusLevel > 1;
}

int64_t TickCountMasked() {
  return sys::TickCount();
}
int64_t TimeGetTimeMasked() {
  return sys::TickCount();
}

std::string GraphicsFolder() {
  return App::Path() + "\\GRAFICOS\\";
}

}  // namespace Mod_General
