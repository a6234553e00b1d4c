// Text fields, validators, colours, random numbers, clocks and lookups of the general helpers.
#include "client/core/Mod_General.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/CharacterTable.h"
#include "client/core/m_GameInfo.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/Seams.h"

namespace {

constexpr uint8_t kTilde = 126;

// Past the last field the position wraps as ((pos - 1) mod n) + 1: for "a~b", n is 2 and position
// 3 gives (2 mod 2) + 1 = 1, so "a". Zero and negative positions return the whole text. An empty
// field counts, which is why position 3 of "a~b~" is empty and only position 4 returns to "a".
TEST(DelimitedField, CountsFromOneAndWrapsPastTheLastField) {
  struct Case {
    int16_t pos;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {0, "a~b", "a~b"}, {-3, "a~b", "a~b"}, {1, "a~b", "a"}, {2, "a~b", "b"},  {3, "a~b", "a"},
      {4, "a~b", "b"},   {1, "a~~b", "a"},   {2, "a~~b", ""}, {3, "a~~b", "b"}, {1, "ab", "ab"},
      {2, "ab", "ab"},   {1, "", ""},        {3, "a~b~", ""}, {4, "a~b~", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mod_General::DelimitedField(c.pos, c.text, kTilde), c.expected)
        << "field " << c.pos << " of \"" << c.text << "\"";
  }
  EXPECT_EQ(Mod_General::DelimitedField(2, "x,yz,w", ','), "yz");
}

// The empty text is the exception to the rule, giving 0 and not 1. A trailing delimiter opens one
// more, empty field: "a~b~" has two delimiters and so three fields.
TEST(CountDelimitedFields, IsZeroForEmptyElseDelimitersPlusOne) {
  EXPECT_EQ(Mod_General::CountDelimitedFields("", kTilde), 0);
  EXPECT_EQ(Mod_General::CountDelimitedFields("a", kTilde), 1);
  EXPECT_EQ(Mod_General::CountDelimitedFields("a~b~", kTilde), 3);
  EXPECT_EQ(Mod_General::CountDelimitedFields("~", kTilde), 2);
}

TEST(TextBeforeTag, TrimsOnlyWhenATagFollows) {
  EXPECT_EQ(Mod_General::TextBeforeTag(" ab <x>"), "ab");
  // Without a tag the text comes back untouched, blanks included; trimming belongs to the cut
  // before a tag.
  EXPECT_EQ(Mod_General::TextBeforeTag(" ab "), " ab ");
  EXPECT_EQ(Mod_General::TextBeforeTag("<x>"), "");
}

// Positions count from 1. The kind of bracket matters more than its place: in "[a<" the square
// bracket comes first, yet the answer is 3, where the angle bracket stands. With no tag the result
// lies beyond the text, 2 + 2 = 4 for "xy", so even an empty text gives 2.
TEST(TagPosition, PrefersAngleBracketThenSquareThenLengthPlusTwo) {
  EXPECT_EQ(Mod_General::TagPosition("x[y"), 2);
  EXPECT_EQ(Mod_General::TagPosition("x<y["), 2);
  EXPECT_EQ(Mod_General::TagPosition("[a<"), 3);
  EXPECT_EQ(Mod_General::TagPosition("xy"), 4);
  EXPECT_EQ(Mod_General::TagPosition(""), 2);
}

TEST(LineBreaks, EveryKindOfBreakBecomesOneMarkerAndMarkersComeBackAsCrLf) {
  struct Case {
    const char* what;
    std::string text;
    const char* marker;
    std::string encoded;
  };
  // CR LF must be taken as a pair before single characters are looked at, or it would give two
  // markers. The reverse order, LF CR, is no pair and does give two. The literal for "a\xBA"
  // followed by "b" is split because b is a hexadecimal digit and would otherwise be read as part
  // of the escape.
  const std::vector<Case> cases{
      {"CR LF", "Hola\r\ngracias", "\xBA", "Hola\xBAgracias"},
      {"bare LF from the clipboard", "a\nb", "\xBA", "a\xBA" "b"},
      {"lone CR", "a\rb", "|", "a|b"},
      {"LF CR is two breaks", "a\n\rb", "|", "a||b"},
      {"two CR LF", "a\r\n\r\nb", " ", "a  b"},
      {"break at both ends", "\r\na\n", "|", "|a|"},
      {"no break", "sin saltos", "|", "sin saltos"},
      {"empty", "", "|", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Mod_General::EncodeLineBreaks(c.text, c.marker), c.encoded);
  }
  // Decoding knows only one form of break, so a round trip normalises: a lone CR encoded as "|"
  // comes back as CR LF.
  EXPECT_EQ(Mod_General::DecodeLineBreaks("Primera l\xEDnea\xBASegunda", "\xBA"),
            "Primera l\xEDnea\r\nSegunda");
  EXPECT_EQ(Mod_General::DecodeLineBreaks("Hoy|Ma\xF1" "ana||", "|"), "Hoy\r\nMa\xF1" "ana\r\n\r\n");
  // Only the marker passed in is replaced; any other marker character stays ordinary text.
  EXPECT_EQ(Mod_General::DecodeLineBreaks("a|b", "\xBA"), "a|b");
}

TEST(IsAllowedNameChar, MatchesTheListOverEveryCode) {
  // Allowed: backspace and printable ASCII except the comma and " * / : < > ? \ |.
  const std::string refused = "\",*/:<>?\\|";
  for (int code = 0; code <= 255; ++code) {
    // The range test comes first, so the cast to `char` is reached only for codes 32 to 126.
    // Everything from 127 up, accented letters included, is refused.
    const bool expected = code == 8 || (code >= 32 && code <= 126 &&
                                        refused.find(static_cast<char>(code)) == std::string::npos);
    EXPECT_EQ(Mod_General::IsAllowedNameChar(static_cast<int16_t>(code)), expected)
        << "code " << code;
  }
}

TEST(IsMailCharacter, IsDigitAsciiLetterUnderscoreHyphenOrDot) {
  // Going through all 256 codes shows that accented letters of the code page don't count as
  // letters here, which a locale-dependent letter test might allow.
  for (int code = 0; code <= 255; ++code) {
    const bool expected = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
                          (code >= 'a' && code <= 'z') || code == '_' || code == '-' || code == '.';
    EXPECT_EQ(Mod_General::IsMailCharacter(static_cast<int16_t>(code)), expected) << code;
  }
}

TEST(IsValidMailAddress, NeedsAnAtADotBeyondItAndOnlyMailCharacters) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"a@b.c", true},     {"jo_e-1@mail.co.uk", true},
      {"a@.c", false},     {"a@bc", false},
      {"a@b.c!", false},   {"a@b@c.d", false},
      {"", false},         {"a.b@c", false},
      {"a b@c.d", false},  {"a@b.c.", true},
      {"\xE9@b.c", false}, {"a@b.c\xE9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mod_General::IsValidMailAddress(c.text), c.valid) << "\"" << c.text << "\"";
  }
}

// The name is lower-cased before its letters are checked, so capitals pass. An empty name holds
// nothing to refuse and is valid too; a caller that needs a name has to check for that itself.
TEST(ValidGuildName, AllowsLowerCaseLettersSpacesAndCode255) {
  struct Case {
    const char* text;
    bool valid;
  };
  // In Windows-1252: \xFF is ÿ, \x9F is Ÿ (lower-cased to ÿ), \xE9 is é, \xBA is º.
  const Case cases[] = {
      {"dos palabras", true},  {"", true},     {"\xFF", true}, {"\x9F", true},
      {"Los Del Norte", true}, {"a1", false},  {"a-b", false}, {"\xE9", false},
      {"\xBA", false},         {"a_b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mod_General::ValidGuildName(c.text), c.valid) << "\"" << c.text << "\"";
  }
}

TEST(AttributeColors, RunFromRedAtZeroAndSaturateFrom37) {
  struct Case {
    uint8_t value;
    int32_t strength;  // RGB(255 - n, n, 0), n = min(7v, 255)
    int32_t agility;   // RGB(255, n, 0)
  };
  // Colours are laid out as 0x00BBGGRR, red in the lowest byte. For 36, n = 7 x 36 = 252, so
  // strength has red 255 - 252 = 3 and green 0xFC, while agility keeps red at 0xFF. Without the
  // cap, 37 would give 259, which doesn't fit in a byte.
  const Case cases[] = {
      {0, 0x0000FF, 0x0000FF},
      {36, 0x00FC03, 0x00FCFF},  // n = 252
      {37, 0x00FF00, 0x00FFFF},  // 259 capped at 255
      {255, 0x00FF00, 0x00FFFF},
  };
  for (const Case& c : cases) {
    // The cast to `int` makes a failure print the number; a `uint8_t` would be printed as a
    // character.
    EXPECT_EQ(Mod_General::StrengthColor(c.value), c.strength) << int(c.value);
    EXPECT_EQ(Mod_General::AgilityColor(c.value), c.agility) << int(c.value);
  }
}

TEST(ColorToD3D, SwapsRedAndBlueAddsOpaqueAlphaAndIgnoresTheTopByte) {
  // Red 0x11 sits in the low byte on the way in and above green on the way out. The results are
  // compared as unsigned because the alpha byte 0xFF sets the sign bit of a 32-bit number.
  EXPECT_EQ(static_cast<uint32_t>(Mod_General::ColorToD3D(0x00332211)), 0xFF112233u);
  EXPECT_EQ(static_cast<uint32_t>(Mod_General::ColorToD3D(0x000000FF)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(Mod_General::ColorToD3D(0x7F332211)), 0xFF112233u);
  EXPECT_EQ(static_cast<uint32_t>(Mod_General::ColorToD3D(-1)), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(Mod_General::ColorToD3D(0)), 0xFF000000u);
}

TEST(ToByteClamped, KeepsBytesAndTurnsEverythingElseInto255) {
  EXPECT_EQ(Mod_General::ToByteClamped(0.0), 0);
  EXPECT_EQ(Mod_General::ToByteClamped(200.0), 200);
  EXPECT_EQ(Mod_General::ToByteClamped(255.0), 255);
  EXPECT_EQ(Mod_General::ToByteClamped(12.5), 12);  // halves to even
  EXPECT_EQ(Mod_General::ToByteClamped(13.5), 14);
  EXPECT_EQ(Mod_General::ToByteClamped(256.0), 255);
  // Too low gives 255 just as too high does: this is not a clamp to the nearest end, and a caller
  // expecting 0 for negative input would be wrong.
  EXPECT_EQ(Mod_General::ToByteClamped(-1.0), 255);
  EXPECT_EQ(Mod_General::ToByteClamped(std::numeric_limits<double>::quiet_NaN()), 255);
  EXPECT_EQ(Mod_General::ToByteClamped(std::string("17")), 17);
  EXPECT_EQ(Mod_General::ToByteClamped(std::string(" 42 ")), 42);
  EXPECT_EQ(Mod_General::ToByteClamped(std::string("300")), 255);
  // Text that is no number and empty text share the result 255 with a genuine "255", so a caller
  // can't tell them apart by the value.
  EXPECT_EQ(Mod_General::ToByteClamped(std::string("abc")), 255);
  EXPECT_EQ(Mod_General::ToByteClamped(std::string("")), 255);
}

TEST(ObjSalePrice, IsAThirdOfTheValueInsideTheTableElseZero) {
  m_GameInfo::GameInfoTables& tables = m_GameInfo::Tables;
  tables.Reset();
  // An empty table must yield 0 without being read, so the index check has to come before the
  // access.
  EXPECT_EQ(Mod_General::ObjSalePrice(1), 0.0f);  // nothing loaded

  // The table runs from 1 to 2 and `ObjCount` is set to match, since the real tables are shared
  // global data filled by hand here. Indices 0 and 3 are the nearest ones outside.
  tables.ObjTable.ReDim(1, 2);
  tables.ObjCount = 2;
  tables.ObjTable(1).Valor = 30;
  tables.ObjTable(2).Valor = 10;
  EXPECT_EQ(Mod_General::ObjSalePrice(1), 10.0f);
  // A third of 10 has no exact binary form; the same single-precision division on both sides
  // allows an exact comparison.
  EXPECT_EQ(Mod_General::ObjSalePrice(2), 10.0f / 3.0f);
  EXPECT_EQ(Mod_General::ObjSalePrice(0), 0.0f);
  EXPECT_EQ(Mod_General::ObjSalePrice(-1), 0.0f);
  EXPECT_EQ(Mod_General::ObjSalePrice(3), 0.0f);
  tables.Reset();
}

// Level 2 counts as staff and level 1 doesn't; slot 7 was never filled and answers no. Index -1 is
// not a slot but stands for the own character, looked up through `OwnCharIndex`. That leaves -1 to
// 10000 as accepted values.
TEST(IsStaffCharacter, ReadsTheSlotStatusLevelAndRaises9OutsideTheTable) {
  World.Reset();
  World.CharacterTable(5).StatusLevel = 2;
  World.CharacterTable(6).StatusLevel = 1;

  EXPECT_TRUE(Mod_General::IsStaffCharacter(5));
  EXPECT_FALSE(Mod_General::IsStaffCharacter(6));
  EXPECT_FALSE(Mod_General::IsStaffCharacter(7));
  EXPECT_FALSE(Mod_General::IsStaffCharacter(0));
  EXPECT_FALSE(Mod_General::IsStaffCharacter(-1));  // no own character yet
  World.OwnCharIndex = 5;
  EXPECT_TRUE(Mod_General::IsStaffCharacter(-1));
  World.OwnCharIndex = 6;
  EXPECT_FALSE(Mod_General::IsStaffCharacter(-1));
  EXPECT_FALSE(Mod_General::IsStaffCharacter(10000));

  // Just outside on both sides, -2 and 10001, and then the two ends of the 16-bit range.
  for (const int16_t bad : {int16_t{-2}, int16_t{10001}, int16_t{-32768}, int16_t{32767}}) {
    try {
      Mod_General::IsStaffCharacter(bad);
      // Reached only when nothing was thrown. It records the failure and lets the loop go on, so
      // every bad index is reported in one run.
      ADD_FAILURE() << "index " << bad << " did not raise";
    } catch (const VbError& e) {
      EXPECT_EQ(e.number(), 9) << bad;
    }
  }
  // `World` is global; the levels and own index set here would otherwise leak into later tests.
  World.Reset();
}

TEST(RandomInRange, StaysInRangeAndReachesBothEnds) {
  // A fixed seed makes each run draw the same numbers, so the check that all four values turn up
  // can't fail by chance now and then.
  Mod_General::SeedRandomForTests(20240307);
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = Mod_General::RandomInRange(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4}));
  // Equal bounds leave one possible value and must not lead to a division by an empty span.
  EXPECT_EQ(Mod_General::RandomInRange(7, 7), 7);
  // Negative bounds show that the offset is added to the lower bound with its sign kept.
  const int32_t neg = Mod_General::RandomInRange(-3, -1);
  EXPECT_TRUE(neg >= -3 && neg <= -1) << neg;
}

TEST(RandomInRange, RepeatsItsSequenceAfterTheSameSeed) {
  Mod_General::SeedRandomForTests(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(Mod_General::RandomInRange(0, 1000000));
  // The generator is shared state, so the seed has to be set again right before the second series;
  // otherwise it would continue where the first one stopped.
  Mod_General::SeedRandomForTests(42);
  std::vector<int32_t> second;
  for (int i = 0; i < 20; ++i) second.push_back(Mod_General::RandomInRange(0, 1000000));
  EXPECT_EQ(first, second);
  // A generator that returned one constant would pass the equality check, so more than one
  // distinct value is required.
  EXPECT_GT(std::set<int32_t>(first.begin(), first.end()).size(), 1u);
}

TEST(MaskedTicks, FollowTheProcessClock) {
  testsupport::ScopedFakeClock clock;
  EXPECT_EQ(Mod_General::TickCountMasked(), sys::kTickOrigin);
  EXPECT_EQ(Mod_General::TimeGetTimeMasked(), sys::kTickOrigin);
  // Past the 32-bit wrap of the designed counter (about 49.7 days), still growing.
  clock.AdvanceMs(int64_t{1} << 32);
  // A counter cut to 32 bits would be back at its origin here, because exactly 2^32 ms have
  // passed. The advance is written with a 64-bit 1 since shifting a 32-bit one by 32 is undefined.
  EXPECT_EQ(Mod_General::TickCountMasked(), sys::kTickOrigin + (int64_t{1} << 32));
  EXPECT_EQ(Mod_General::TimeGetTimeMasked(), sys::kTickOrigin + (int64_t{1} << 32));
}

TEST(GraphicsFolder, IsUnderTheClientFolder) {
  testsupport::TempClientFolder client;
  // The suffix keeps backslashes, even where the client path itself uses slashes, and ends in a
  // separator.
  EXPECT_EQ(Mod_General::GraphicsFolder(), client.path() + "\\GRAFICOS\\");
}

// ---- Account input.

struct AccountCase {
  std::string name;
  std::string password;
  std::string email;
  bool checkEmail;
  std::string box;  // "" when no box is shown
  // Name and password as the call must leave them in `Account`, on refusal as well as on success:
  // the cleaned text is written back before the rules are applied.
  std::string cleanName;
  std::string cleanPassword;
};

// The rows follow the order of the rules: missing password, empty name, length, characters, then
// mail. Length is measured after cleaning: 30 letters with a blank before and "| " after are 33
// characters and pass, while 31 letters don't. With several refused characters the first is named,
// "?" in "a?b<c". A bad address matters only when `checkEmail` is set.
std::vector<AccountCase> AccountCases() {
  const std::string thirty(30, 'a');
  const std::string refused = " no est\xE1 permitido.";
  return {
      {"Pepe", "", "", false, "Ingrese un password.", "Pepe", ""},
      {"  | ", "Tr0mb0n", "", false, "Ingrese un nombre de personaje.", "", "Tr0mb0n"},
      {thirty, "Tr0mb0n", "", false, "", thirty, "Tr0mb0n"},
      {thirty + "b", "Tr0mb0n", "", false, "El nombre debe tener menos de 30 letras.", thirty + "b",
       "Tr0mb0n"},
      {" " + thirty + "| ", "Tr0mb0n", "", false, "", thirty, "Tr0mb0n"},
      {"a,b", "Tr0mb0n", "", false, "Nombre inv\xE1lido. El caract\xE9r ," + refused, "a,b",
       "Tr0mb0n"},
      {"Jos\xE9", "Tr0mb0n", "", false, "Nombre inv\xE1lido. El caract\xE9r \xE9" + refused,
       "Jos\xE9", "Tr0mb0n"},
      {"a?b<c", "Tr0mb0n", "", false, "Nombre inv\xE1lido. El caract\xE9r ?" + refused, "a?b<c",
       "Tr0mb0n"},
      {" Don |Pepe| ", "\tTr0m\r\nb0n \r\n", "", false, "", "Don Pepe", "Tr0mb0n"},
      {"Pepe", "Tr0mb0n", "pepe@correo.com", true, "", "Pepe", "Tr0mb0n"},
      {"Pepe", "Tr0mb0n", "pepe@correo", true, "Direccion de mail invalida.", "Pepe", "Tr0mb0n"},
      {"Pepe", "Tr0mb0n", "pepe@correo", false, "", "Pepe", "Tr0mb0n"},
  };
}

TEST(ValidateAccountInput, AppliesTheFirstRuleThatFailsAndCleansTheInput) {
  for (const AccountCase& c : AccountCases()) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    // Made anew for each case, so a count of one box can only come from this call.
    testsupport::MsgBoxRecorder boxes;
    Account.Reset();
    Account.AccountName = c.name;
    Account.AccountPassword = c.password;
    Account.AccountEmail = c.email;

    const bool ok = Mod_General::ValidateAccountInput(c.checkEmail);

    EXPECT_EQ(ok, c.box.empty());
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.boxes().empty());
    } else {
      // An assertion, not an expectation: the next lines read box 0, which must exist.
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].prompt, c.box);
      EXPECT_EQ(boxes.boxes()[0].flags, ui::vbOKOnly);
      EXPECT_EQ(boxes.boxes()[0].title, ui::ProgramTitle());
    }
    EXPECT_EQ(Account.AccountName, c.cleanName);
    EXPECT_EQ(Account.AccountPassword, c.cleanPassword);
    for (const auto& box : boxes.boxes()) {
      // "Tr0m" is a piece that stands unbroken in both the raw and the cleaned password, so either
      // form would be noticed in a message.
      EXPECT_EQ(box.prompt.find("Tr0m"), std::string::npos);
    }
  }
  Account.Reset();
}

TEST(ValidateAccountInput, NeverShowsThePassword) {
  // A password holding a refused character and a "|", met with every refusal after rule 1.
  const std::string secret = "Clave,|Secreta";
  // One entry for each refusal: empty name, 31 letters, a comma, and a good name that gets as far
  // as the mail check. The missing-password rule can't apply, as both passwords have text.
  const std::vector<std::pair<std::string, bool>> names = {
      {"", false}, {std::string(31, 'x'), false}, {"a,b", false}, {"Pepe", true}};
  for (const std::string& password : {secret, "\t" + secret + "\r\n"}) {
    for (const auto& [name, checkEmail] : names) {
      testsupport::MsgBoxRecorder boxes;
      Account.Reset();
      Account.AccountName = name;
      Account.AccountPassword = password;
      // The secret serves as the address too; it has no at sign, so the mail check refuses it, and
      // its message must not repeat what was typed.
      Account.AccountEmail = secret;
      EXPECT_FALSE(Mod_General::ValidateAccountInput(checkEmail));
      ASSERT_EQ(boxes.boxes().size(), 1u);
      for (const auto& box : boxes.boxes()) {
        // Searching for "Secreta" alone finds a leak even if cleaning removed the comma, the bar
        // or the line break around it.
        EXPECT_EQ(box.prompt.find("Secreta"), std::string::npos) << box.prompt;
        EXPECT_EQ(box.title.find("Secreta"), std::string::npos) << box.title;
      }
    }
  }
  Account.Reset();
}

}  // namespace
