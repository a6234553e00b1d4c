// The chat-line parser: the pieces of a line, its dispatch, whispers, the client-only commands
// and the argument validators.
#include "client/windows/ProtocolCmdParse.h"

#include <string>

#include "client/core/CharacterTable.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/clsDialogs.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/MouseSpeed.h"

namespace ProtocolCmdParse {

// Functions that open other windows, filled in from outside. The commands below test each one
// before calling it, so an unset hook does nothing.
WindowHooks Windows;

namespace {

// The mask of the spell-scroll check; its top bit is clear so the sign survives.
constexpr int16_t kMask = 0x5A5A;

// The accented characters are single-byte escapes. The literal is split because a hex escape takes
// every hex digit after it, and the E of the next word is one.
constexpr char kDeadText[] =
    "\xA1\xA1"
    "Est\xE1s muerto!!";

// ---- The client-only commands.

void Sens(const ChatLine& Line) {
  if (!Line.HasArgs) {
    PrintUsage("Sensibilidad actual del mouse: " + vb::CStr(ui::MouseSpeed()) +
               "/20. Utilice /SENS 1-20 para cambiarla.");
    return;
  }
  // Three outcomes: "12" is applied and confirmed, a whole number outside 1 to 20 such as "50"
  // gets the first refusal, and text such as "abc" gets the second.
  const std::optional<int64_t> speed = NumberInRange(Line.Args, 1, 20);
  if (speed) {
    ui::SetMouseSpeed(static_cast<int32_t>(*speed));
    PrintUsage("Sensibilidad del mouse: " + vb::CStr(*speed) + "/20.");
  } else if (detail::IsNumeric(Line.Args)) {
    PrintUsage("Valor inv\xE1lido. Utilice /SENS 1-20 (actual: 10 por defecto).");
  } else {
    PrintUsage("Valor inv\xE1lido. Utilice /SENS 1-20.");
  }
}

struct LocalCommand {
  const char* Word;
  void (*Run)(const ChatLine& Line);
};

// Words are compared exactly with CommandWord, which Split has put in upper case, so an entry with
// a small letter would never match. The lambdas capture nothing, which lets them convert to the
// plain function pointer in Run.
constexpr LocalCommand kLocalCommands[] = {
    {"/BUSCADOR",
     [](const ChatLine&) {
       if (Mod_General::IsStaffCharacter(-1) && Windows.ShowSearch) Windows.ShowSearch();
     }},
    {"/CREARTORNEO",
     [](const ChatLine&) {
       if (Windows.ShowEvents) Windows.ShowEvents();
     }},
    {"/CONTRASE\xD1"
     "A",
     [](const ChatLine&) {
       if (Windows.ShowNewPassword) Windows.ShowNewPassword();
     }},
    {"/PASSWORD",
     [](const ChatLine&) {
       if (Windows.ShowNewPassword) Windows.ShowNewPassword();
     }},
    {"/PASSWD",
     [](const ChatLine&) {
       if (Windows.ShowNewPassword) Windows.ShowNewPassword();
     }},
    {"/RAYOSX",
     [](const ChatLine&) {
       if (Mod_General::IsStaffCharacter(-1)) Session.XRayView = !Session.XRayView;
     }},
    {"/FPS",
     [](const ChatLine&) {
       Mod_TileEngine::Frame.FpsUnlimited = !Mod_TileEngine::Frame.FpsUnlimited;
     }},
    {"/BONUS", [](const ChatLine&) { Session.ExpBonusFlag = !Session.ExpBonusFlag; }},
    {"/SENS", Sens},
    {"/HOGAR", [](const ChatLine&) { Protocol_Writes::WriteSpeechLine("/HOGAR"); }},
};

bool RunLocalCommand(const ChatLine& Line) {
  for (const LocalCommand& command : kLocalCommands) {
    if (Line.CommandWord == command.Word) {
      command.Run(Line);
      // The word counts as handled even when its command did nothing, for instance when the staff
      // check failed or its hook is unset. The line then goes neither to the table commands nor to
      // the unknown-command notice.
      return true;
    }
  }
  return false;
}

// Speech in the chat mode the main window chose; party mode wins over clan mode.
void Speak(const std::string& Text) {
  if (MainWindow.PartyChatMode) {
    Protocol_Writes::WritePartyChatLine(Text);
  } else if (MainWindow.ClanChatMode) {
    Protocol_Writes::WriteClanChatLine(Text);
  } else {
    Protocol_Writes::WriteSpeechLine(Text);
  }
}

}  // namespace

namespace detail {

// Whole numbers only: outer blanks and one leading sign are allowed, so " -12 " passes, while
// "1.5", a lone "+" and an empty text do not.
bool IsNumeric(std::string_view Text) {
  const std::string trimmed = vb::Trim(Text);
  size_t i = trimmed.empty() || (trimmed[0] != '+' && trimmed[0] != '-') ? 0 : 1;
  if (i == trimmed.size()) return false;
  for (; i < trimmed.size(); ++i) {
    if (trimmed[i] < '0' || trimmed[i] > '9') return false;
  }
  return true;
}

// True means the notice has been printed and the caller must send nothing.
bool RefuseWhenDead() {
  if (!UserStatus.UserDead) return false;
  PrintInRow(kDeadText, 3);
  return true;
}

std::vector<std::string> LocalCommandWords() {
  std::vector<std::string> words;
  for (const LocalCommand& command : kLocalCommands) words.emplace_back(command.Word);
  return words;
}

}  // namespace detail

// Cuts the line at its first blank. "/sens 12" gives the word "/SENS", the arguments "12" and one
// entry in Words. Only the word is put in upper case; the arguments keep their letters and blanks.
ChatLine Split(const std::string& Line) {
  ChatLine out;
  const size_t blank = Line.find(' ');
  const std::string head = blank == std::string::npos ? Line : Line.substr(0, blank);
  out.CommandWord = vb::UCase(vb::Trim(head));
  // A line that starts with a blank has an empty head. The single blank put in its place lets
  // ProcessChatLine read the first character of the word without a check, and sends such a line to
  // speech.
  if (out.CommandWord.empty()) out.CommandWord = " ";
  if (blank != std::string::npos) out.Args = Line.substr(blank + 1);
  // Tested on the trimmed text, so arguments made only of blanks count as none although Args and
  // Words still hold them.
  out.HasArgs = !vb::Trim(out.Args).empty();
  if (!out.Args.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t next = out.Args.find(' ', start);
      // Two blanks in a row give an empty word between them: "a  b" becomes "a", "" and "b". For
      // the last word next is npos, and substr stops at the end of the text by itself.
      out.Words.push_back(out.Args.substr(start, next - start));
      if (next == std::string::npos) break;
      start = next + 1;
    }
  }
  out.WordCount = static_cast<int32_t>(out.Words.size());
  return out;
}

void ProcessChatLine(const std::string& Text) {
  if (Text.empty()) return;
  const ChatLine line = Split(Text);
  const std::string& word = line.CommandWord;

  // A dot line; ".." and a lone "." are spoken.
  if (word.size() > 1 && word[0] == '.' && (Text.size() < 2 || Text[1] != '.')) {
    // The raw text is sent without its dot, not the upper-cased word.
    Protocol_Writes::WriteDotMessage(Text.substr(1));
    return;
  }
  if (word[0] != '/') {
    if (word[0] == '\\') {
      // The name is the part up to the first blank, already in upper case, and the rest of the
      // line is the message. A name containing a blank must therefore be typed with "+", which
      // WhisperByName turns back.
      if (!detail::RefuseWhenDead()) WhisperByName(word.substr(1), line.Args);
    } else if (word[0] == '-') {
      if (!detail::RefuseWhenDead()) Protocol_Writes::WriteShoutLine(Text.substr(1));
    } else {
      // A line of one blank takes down the dialog over the user's own character, and the blank is
      // then still spoken.
      if (Text == " " && World.OwnCharIndex > 0) CharDialogs.RemoveDialog(World.OwnCharIndex);
      Speak(Text);
    }
    return;
  }
  // Client-only commands are tried first, so a word present in both tables never reaches
  // RunTableCommand.
  if (RunLocalCommand(line) || detail::RunTableCommand(line)) return;
  PrintUsage("Comando desconocido.");
}

void PrintToConsole(const std::string& Text, int16_t Red, int16_t Green, int16_t Blue, bool Bold,
                    bool Italic) {
  if (ui::RichTextBox* console = Mod_General::MainConsole()) {
    Mod_General::AppendConsoleText(*console, Text, Red, Green, Blue, Bold, Italic, true);
  }
}

void PrintUsage(const std::string& Text) {
  PrintToConsole(Text, 65, 190, 156, false, false);
}

void PrintInRow(const std::string& Text, int32_t Row) {
  if (ui::RichTextBox* console = Mod_General::MainConsole()) {
    PrintInRow(*console, Text, Row);
    return;
  }
  // Without a console nothing shows, but a row the table lacks still raises.
  if (!GameIni::Fonts.ConsoleFonts.InBounds(Row)) vb::Raise(vb::kErrSubscript);
}

void PrintInRow(ui::RichTextBox& Console, const std::string& Text, int32_t Row) {
  const GameIni::ConsoleFont& font = GameIni::Fonts.ConsoleFonts(Row);
  Mod_General::AppendConsoleText(Console, Text, font.Red, font.Green, font.Blue, font.Bold,
                                 font.Italic, true);
}

// The name is looked up among the characters the client knows, without regard to case, and the
// line is sent with the slot number instead of the name. "big+bear" finds "Big Bear". The first
// matching slot wins, and with no match nothing is sent.
void WhisperByName(const std::string& Name, const std::string& Text) {
  if (Name.empty()) return;
  std::string wanted = Name;
  for (char& c : wanted) {
    if (c == '+') c = ' ';
  }
  wanted = vb::UCase(wanted);
  // Slots count from 1, and the second bound keeps the loop within kMaxCharacters whatever the
  // highest slot says.
  for (int32_t slot = 1; slot <= World.HighestCharSlot && slot <= kMaxCharacters; ++slot) {
    if (vb::UCase(World.CharacterTable(slot).DisplayName) == wanted) {
      Protocol_Writes::WritePrivateLine(slot, Text);
      return;
    }
  }
}

std::optional<int64_t> NumberInRange(std::string_view Text, int64_t Min, int64_t Max) {
  if (!detail::IsNumeric(Text)) return std::nullopt;
  // A text of digits can still be out of range or too long for the type; the conversion raises
  // then, and the caller gets an empty result instead of an error.
  try {
    return vb::StrictWhole(Text, Min, Max);
  } catch (const VbError&) {
    return std::nullopt;
  }
}

// Kind picks the range: 0 an unsigned byte, 1 a 16-bit and 2 a 32-bit signed number, 3 from 0 to
// 6. Under any other kind only zero passes. So "256" fails as kind 0 and passes as kind 1.
bool IsNumberInKindRange(const std::string& Text, int32_t Kind) {
  switch (Kind) {
    case 0:
      return NumberInRange(Text, 0, 255).has_value();
    case 1:
      return NumberInRange(Text, -32768, 32767).has_value();
    case 2:
      return NumberInRange(Text, INT32_MIN, INT32_MAX).has_value();
    case 3:
      return NumberInRange(Text, 0, 6).has_value();
    default:
      return NumberInRange(Text, 0, 0).has_value();
  }
}

bool IsDottedIPv4(const std::string& Text) {
  int parts = 0;
  size_t start = 0;
  for (;;) {
    const size_t dot = Text.find('.', start);
    // Counting comes first, so a fifth part ends the check at once. An empty part, as in "1..2.3",
    // is not a number and fails, and "1.2.3" ends with three parts and is refused below.
    if (++parts > 4 || !IsNumberInKindRange(Text.substr(start, dot - start), 0)) return false;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

// Does not validate: a part that is no byte becomes 0, so "1.x.3" gives 1, 0, 3. Fewer parts give
// fewer bytes, an empty text gives a single 0, and whatever follows the fourth part is dropped.
// Callers that need four bytes must check with IsDottedIPv4 first.
std::vector<uint8_t> IPToBytes(const std::string& Text) {
  std::vector<uint8_t> bytes;
  size_t start = 0;
  while (bytes.size() < 4) {
    const size_t dot = Text.find('.', start);
    bytes.push_back(
        static_cast<uint8_t>(NumberInRange(Text.substr(start, dot - start), 0, 255).value_or(0)));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return bytes;
}

// Only the first dash cuts: "3-4-5" gives "3" and "4-5". Without a dash the whole text is the
// second piece and the first is empty.
std::array<std::string, 2> SplitAtDash(const std::string& Text) {
  const size_t dash = Text.find('-');
  if (dash == std::string::npos) return {"", Text};
  return {Text.substr(0, dash), Text.substr(dash + 1)};
}

// Applying it twice gives the value back, so the same call masks and unmasks.
int16_t XorMask(int16_t Value) {
  return static_cast<int16_t>(Value ^ kMask);
}

}  // namespace ProtocolCmdParse
