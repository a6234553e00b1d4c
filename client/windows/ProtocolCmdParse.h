// The chat-line parser: every line typed into the main window's chat boxes, and every composite
// line of the staff panel, becomes speech, a shout, a whisper, a dot line, a command that acts
// only on the client, or one slash command that sends one client message. Wrong or missing
// arguments print a usage text in the console and send nothing. Also the argument validators
// the slash commands share, and the mask of the spell-scroll check.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class RichTextBox;
}

namespace ProtocolCmdParse {

// ---- The pieces of one line, computed once per call.
struct ChatLine {
  // The part before the first blank, upper-cased (Windows-1252), outer blanks removed; a single
  // blank when that is empty (the line starts with a blank).
  std::string CommandWord;
  // Everything after the first blank, as typed; empty when the line has no blank.
  std::string Args;
  // Args with outer blanks removed is not empty.
  bool HasArgs = false;
  // Args split at every single blank (two blanks in a row give an empty word); none when Args
  // is empty. Words[0] is word 1.
  std::vector<std::string> Words;
  int32_t WordCount = 0;
};
ChatLine Split(const std::string& Line);

// Handles one non-empty line; sends at most one client message.
void ProcessChatLine(const std::string& Text);

// A new line on the main console; nothing without a registered console.
void PrintToConsole(const std::string& Text, int16_t Red, int16_t Green, int16_t Blue, bool Bold,
                    bool Italic);
// The usage colour of the parser's answers: (65, 190, 156), plain.
void PrintUsage(const std::string& Text);
// A new line in the colours and font flags of a console font row (0..30; another raises 9).
void PrintInRow(const std::string& Text, int32_t Row);
// The same on another console (the player trade's): one routine colours every such line.
void PrintInRow(ui::RichTextBox& Console, const std::string& Text, int32_t Row);

// Sends Text privately to the first character on screen whose name, upper-cased, is Name
// upper-cased with every "+" made a blank. An empty name or no such character: nothing.
void WhisperByName(const std::string& Name, const std::string& Text);

// ---- Argument validators.

// Text is numeric when, after removing outer spaces, it is one or more ASCII digits with an
// optional leading "+" or "-"; its value is compared exactly, whatever its length. Kind 0 is
// 0..255, 1 is -32768..32767, 2 is -2147483648..2147483647, 3 is 0..6, any other 0..0.
bool IsNumberInKindRange(const std::string& Text, int32_t Kind);
// The value of a numeric text when it lies in Min..Max; std::nullopt otherwise.
std::optional<int64_t> NumberInRange(std::string_view Text, int64_t Min, int64_t Max);
// Four parts at ".", each of kind 0.
bool IsDottedIPv4(const std::string& Text);
// The four parts of an address IsDottedIPv4 accepted.
std::vector<uint8_t> IPToBytes(const std::string& Text);
// Element 0: the text before the first "-", element 1: everything after it. Without a "-",
// element 0 is empty (and element 1 the whole text).
std::array<std::string, 2> SplitAtDash(const std::string& Text);

// Combines the value with the program's mask; applying it twice gives the value back. The top
// bit of the mask is clear, so the sign is kept.
int16_t XorMask(int16_t Value);

// ---- What the parser asks of the windows. Each empty hook does nothing; the window's owner
// installs it.
struct WindowHooks {
  std::function<void()> ShowSearch;       // the staff search window, modeless
  std::function<void()> ShowEvents;       // the events window, modeless, owned by the main window
  std::function<void()> ShowNewPassword;  // the change-password window, the same

  void Reset() { *this = WindowHooks{}; }
};
extern WindowHooks Windows;

namespace detail {

// One or more ASCII digits with an optional leading sign, after removing outer spaces.
bool IsNumeric(std::string_view Text);

// Runs the line when its word is a slash command that sends a message; false when the word is
// none of them.
bool RunTableCommand(const ChatLine& Line);
// Every word of the slash-command table, in table order.
std::vector<std::string> TableCommandWords();
// Every word of the client-only commands, in table order.
std::vector<std::string> LocalCommandWords();
// The dead check: "¡¡Estás muerto!!" in console font row 3 when the user is dead.
bool RefuseWhenDead();

}  // namespace detail

}  // namespace ProtocolCmdParse
