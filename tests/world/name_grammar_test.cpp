// The name grammar of the character messages as a table: name, clan, flags and colour row.
#include <gtest/gtest.h>

#include <string>

#include "client/engine/Protocol_Handlers_Common.h"

namespace {

using Protocol::NameMessage;
using Protocol::ParsedName;

// One row holds the arguments of ParseNameText followed by the result expected from them. The
// fields are filled by position, so a new field must be added at the same place in every row of
// the table.
struct NameCase {
  const char* label;
  NameMessage message;
  std::string text;
  int32_t flags;
  int32_t level;
  bool ownStaff;
  // Expected.
  std::string name;
  std::string clan;
  bool raised;
  bool hidden;
  bool invisible;
  bool markE;
  int32_t tag;
  int32_t row;  // ParsedName::kYellow for yellow
};

// Marker characters are taken out of the name and show up as flags, tag or row. A star gives tag 1
// and row 9 at level 1, but tag 0 and row 3 at level 3. Flags outrank the star's colour: with 4
// the row is 1 and the tag 0, with 8 the row is yellow while a star inside the clan brackets still
// gives tag 1.
TEST(NameGrammarTest, TheNameTextSplitsIntoNameClanFlagsAndColourRow) {
  const int Y = ParsedName::kYellow;
  const NameCase cases[] = {
      {"clan", NameMessage::Create, "Pepe <Clan>", 0, 1, false, "Pepe", "<Clan>", false, false,
       false, false, 0, 8},
      {"raised", NameMessage::Create, "-Pepe", 0, 1, false, "Pepe", "", true, false, false, false,
       0, 8},
      {"star", NameMessage::Create, "Pepe*", 0, 1, false, "Pepe", "", false, false, false, false, 1,
       9},
      {"star staff", NameMessage::Create, "Pepe*", 0, 3, false, "Pepe", "", false, false, false,
       false, 0, 3},
      {"yellow staff", NameMessage::Create, "Pepe", 8, 2, false, "Pepe", "", false, false, false,
       false, 0, Y},
      {"clan first", NameMessage::Create, "<Clan>", 0, 1, false, "", "<Clan>", false, false, false,
       false, 0, 8},
      {"invisible", NameMessage::Create, "Pepe1", 0, 1, false, "Pepe", "", false, false, true,
       false, 0, 8},
      {"hidden marked", NameMessage::Create, "#Pe_pe", 1, 1, false, "Pepe", "", false, true, false,
       true, 0, 7},
      {"slash", NameMessage::Create, "Pepe/ [Clan]", 0, 1, false, "Pepe", "[Clan]", false, false,
       false, false, 2, 10},
      {"flag B", NameMessage::Create, "Pepe*", 4, 1, false, "Pepe", "", false, false, false, false,
       0, 1},
      {"nick", NameMessage::ChangeNick, "|Pepe* <C>", 0, 1, false, "Pepe", "<C>", false, false,
       true, false, 1, 9},
      {"tag yellow", NameMessage::TagAndStatus, "Pepe <Clan*>", 8, 1, false, "Pepe", "<Clan>",
       false, false, false, false, 1, Y},
  };
  for (const NameCase& c : cases) {
    // Names the failing row, since all rows share the same checks.
    SCOPED_TRACE(c.label);
    const ParsedName p =
        Protocol::ParseNameText(c.message, c.text, c.flags, c.level, c.level > 1, c.ownStaff);
    EXPECT_EQ(p.DisplayName, c.name);
    EXPECT_EQ(p.Clan, c.clan);
    // These results are optional. An unset one is read as false or 0, so the table does not tell
    // "not set" from "set to false".
    EXPECT_EQ(p.RaisedDialog.value_or(false), c.raised);
    EXPECT_EQ(p.Hidden.value_or(false), c.hidden);
    EXPECT_EQ(p.Invisible.value_or(false), c.invisible);
    EXPECT_EQ(p.MarkE.value_or(false), c.markE);
    EXPECT_EQ(p.NameTag.value_or(0), c.tag);
    EXPECT_EQ(p.ColorRow.value_or(0), c.row);
  }
}

}  // namespace
