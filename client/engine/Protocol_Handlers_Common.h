// What the login, world and character handlers share: the range checks every server number
// passes before it indexes anything, and the character name-text grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Protocol {

// Raise 9 (the handler's failure path) unless the number names a character slot 1..10000.
void RequireCharIndex(int32_t Index);
// Raise 9 unless the tile lies on the map (1..100 both ways).
void RequireTile(int32_t X, int32_t Y);
// A Long the handler stores as a Byte: 6 outside 0..255.
uint8_t AsByte(int32_t Value);
// A Long the handler stores as an Integer: 6 outside -32768..32767.
int16_t AsInteger(int32_t Value);

// Which message a name text came with: each applies its own part of the grammar.
enum class NameMessage { Create, ChangeNick, TagAndStatus };

// A name text read: the fields set, and the colour to give the name.
struct ParsedName {
  std::string DisplayName;
  std::string Clan;
  bool HasClan = false;  // the clan part was found (the labels then show it on a second line)
  std::optional<bool> RaisedDialog;
  std::optional<bool> Hidden;
  std::optional<bool> Invisible;
  std::optional<bool> MarkE;
  std::optional<int32_t> NameTag;
  // Colour row of the name colour table; kYellow for the staff yellow; empty: colour kept.
  static constexpr int32_t kYellow = -1;
  std::optional<int32_t> ColorRow;
  bool SetsRow10 = false;  // row 10 becomes (40, 190, 220) first
  bool operator==(const ParsedName&) const = default;
};

// The name grammar of messages 29, 25 and 109 as one pure function. `flags` (bit values 1, 4,
// 8) and `statusLevel` are the character's; `staff` whether the character is staff (status
// level above 1); `ownStaff` whether the user's own character is (109 reads "|" only then).
ParsedName ParseNameText(NameMessage Message, const std::string& Text, int32_t Flags,
                         int32_t StatusLevel, bool Staff, bool OwnStaff);

// "dd/mm/yyyy hh:mm:ss" of the wall clock, the console's time stamp.
std::string ConsoleTimeStamp();

}  // namespace Protocol
