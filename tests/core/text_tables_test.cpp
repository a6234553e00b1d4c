// The fixed text tables and console fonts: filled slots, formats, digest, bounds and conversion.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/mod_Strings.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/VbError.h"

namespace {

using GameIni::Fonts;
using Mod_General::Names;
using mod_Strings::Tables;

// Checks the fixed message, map, name and font tables against the rows, formats and values
// expected of them. The tables live in three global objects, so the fixture clears and refills
// them before each test and clears them afterwards. Its tests then read the filled tables by row
// number, with small helpers that expand row ranges, change case and recognise a message's colour
// fields. The last test needs no fixture: it takes the UTF-8 source texts and checks their
// conversion to the stored form.
class TextTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing comes first so that a row written by an earlier test cannot be taken for one the
    // fill functions wrote.
    Tables.Reset();
    Names.Reset();
    Fonts.Reset();
    mod_Strings::InitStrings();
    Mod_General::InitTables();
    GameIni::FillConsoleFonts();
  }
  void TearDown() override {
    Tables.Reset();
    Names.Reset();
    Fonts.Reset();
  }
};

// Both ends of a range are included: {{1, 3}, {7, 7}} gives 1, 2, 3 and 7. Overlapping ranges
// merge, and a range whose end lies below its start adds nothing.
std::set<int> Rows(std::initializer_list<std::pair<int, int>> ranges) {
  std::set<int> rows;
  for (auto [lo, hi] : ranges) {
    for (int i = lo; i <= hi; ++i) rows.insert(i);
  }
  return rows;
}

std::string Upper(const std::string& text) {
  std::string out = text;
  // The cast to uint8_t keeps bytes from 0x80 up in the range 128 to 255; where char is signed,
  // 0xF1 on its own is -15.
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(c)));
  return out;
}

// The format code of a stored short message, from its colour fields; 'n' when it has none,
// '?' when the fields match no code.
char CodeOf(const std::string& text) {
  // The key is the message's whole tail from its first tilde, so all five fields must match
  // exactly: one differing digit, or text after the last field, gives '?'.
  static const std::map<std::string, char> kSuffixes = {
      {"~65~190~156~0~0", 'a'},  {"~255~255~255~1~0", 'b'}, {"~255~0~0~1~0", 'c'},
      {"~255~200~200~1~0", 'd'}, {"~32~51~223~1~1", 'e'},   {"~255~255~255~0~0", 'f'},
      {"~0~185~0~0~0", 'g'},     {"~0~255~0~0~0", 'h'}};
  size_t tilde = text.find('~');
  // This must come before the substr call, which throws when its start is npos.
  if (tilde == std::string::npos) return 'n';
  auto it = kSuffixes.find(text.substr(tilde));
  return it == kSuffixes.end() ? '?' : it->second;
}

// Slots 446 to 500 lie inside the bounds but stay blank, as does 243, which leaves 444 filled
// slots. Reading a blank slot gives an empty string and no error.
TEST_F(TextTables, ShortMessagesFillExactlySlotsOneTo445ExceptTwoFortyThree) {
  ASSERT_EQ(Tables.ShortMessageTable.LBound(), 1);
  ASSERT_EQ(Tables.ShortMessageTable.UBound(), 500);
  for (int slot = 1; slot <= 500; ++slot) {
    bool filled = slot <= 445 && slot != 243;
    EXPECT_EQ(!Tables.ShortMessageTable(slot).empty(), filled) << "slot " << slot;
  }
}

TEST_F(TextTables, ShortMessageFormatCodesMatchTheirSlots) {
  // Slots of every code but 'a', which takes all other filled slots.
  const std::map<char, std::set<int>> kSlots = {
      {'b', Rows({{12, 16}, {18, 19}, {70, 70}, {184, 208}, {224, 225}})},
      {'c', Rows({{6, 6},
                  {25, 25},
                  {46, 46},
                  {48, 48},
                  {123, 123},
                  {145, 145},
                  {148, 148},
                  {153, 153},
                  {161, 161},
                  {173, 174},
                  {182, 183},
                  {275, 275},
                  {283, 283},
                  {345, 349},
                  {367, 367},
                  {370, 372}})},
      {'d', Rows({{120, 120}, {232, 232}, {303, 313}, {360, 365}})},
      {'e', Rows({{35, 35},
                  {42, 42},
                  {86, 86},
                  {146, 146},
                  {171, 172},
                  {176, 181},
                  {236, 236},
                  {255, 255},
                  {291, 291},
                  {333, 333},
                  {353, 353}})},
      {'f', Rows({{51, 51},
                  {59, 59},
                  {63, 64},
                  {129, 129},
                  {150, 151},
                  {209, 210},
                  {226, 226},
                  {254, 254},
                  {256, 256},
                  {331, 331},
                  {373, 376}})},
      {'g', Rows({{30, 31}, {43, 44}, {52, 53}, {79, 80}})},
      {'h', Rows({{39, 39}})},
      {'n', Rows({{416, 416}, {421, 426}})}};
  // The counts add up to the 444 filled slots: 316 with code 'a' and 128 in the sets above. A slot
  // added to or dropped from a set must be matched here.
  const std::map<char, int> kCounts = {{'a', 316}, {'b', 35}, {'c', 24}, {'d', 19}, {'e', 17},
                                       {'f', 17},  {'g', 8},  {'h', 1},  {'n', 7}};

  std::map<char, int> counts;
  for (int slot = 1; slot <= 500; ++slot) {
    const std::string& text = Tables.ShortMessageTable(slot);
    if (text.empty()) continue;
    char expected = 'a';
    for (const auto& [code, slots] : kSlots) {
      if (slots.count(slot)) expected = code;
    }
    EXPECT_EQ(CodeOf(text), expected) << "slot " << slot << ": " << text;
    ++counts[CodeOf(text)];
  }
  // Comparing whole maps also fails on a key that should not be there, such as '?'.
  EXPECT_EQ(counts, kCounts);
}

// Hashes all 500 slots in order, so a changed byte shows even where no other test quotes the text.
// A deliberate edit of a message needs a new digest and, if its length changes, new sizes.
TEST_F(TextTables, ShortMessagesMatchTheirDigestAndSizes) {
  std::string all;
  size_t shown = 0;
  for (int slot = 1; slot <= 500; ++slot) {
    const std::string& text = Tables.ShortMessageTable(slot);
    all += text;
    // Blank slots add their line feed too, so moving a text to another slot changes the digest
    // although the total size stays the same.
    all += '\n';
    // Counts only the bytes before the colour fields. Without a tilde find returns npos, the
    // largest size_t, and min falls back to the full size.
    shown += std::min(text.size(), text.find('~'));
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int mdLen = 0;
  // An ASSERT, because the digest bytes and their length mean nothing if the call fails.
  ASSERT_EQ(EVP_Digest(all.data(), all.size(), md, &mdLen, EVP_md5(), nullptr), 1);
  std::string hex;
  for (unsigned int i = 0; i < mdLen; ++i) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[md[i] >> 4];
    hex += kDigits[md[i] & 15];
  }
  EXPECT_EQ(hex, "D16653F69AAC121EF0134F008649B8A3");
  EXPECT_EQ(all.size() - 500, 24029u);  // the 500 line feeds are not stored
  // The difference from the total, 24029 - 17519 = 6510 bytes, is the colour fields: 316 slots of
  // code 'a' at 15 bytes make up 4740 of it.
  EXPECT_EQ(shown, 17519u);
}

TEST_F(TextTables, ShortMessagesKeepTheirTextsVerbatim) {
  const auto& t = Tables.ShortMessageTable;
  // Windows-1252 bytes written out: 0xE1 is "á", 0xED "í", 0xA1 "¡".
  EXPECT_EQ(t(218),
            "No est\xE1"
            "s en modo de combate, presiona la tecla \"C\" para pasar al modo combate."
            "~65~190~156~0~0");
  EXPECT_NE(t(310).find("pulsa ''F7'' y luego"), std::string::npos) << t(310);
  EXPECT_NE(t(312).find("la tecla ''F3''."), std::string::npos) << t(312);
  EXPECT_EQ(t(1), "!No has logrado esconderte!~65~190~156~0~0");
  // The literal is cut after the second \xA1 because a hex escape takes in every hex digit that
  // follows, and the E of the next word is one.
  EXPECT_EQ(t(3),
            "\xA1\xA1"
            "Est\xE1"
            "s muerto!!.~65~190~156~0~0");
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test.
  EXPECT_EQ(t(42).rfind("Levas 15 segundos", 0), 0u) << t(42);
  EXPECT_NE(t(172).find("sus macotas."), std::string::npos) << t(172);
  EXPECT_NE(t(325).find("Has tranformado al mapa"), std::string::npos);
  EXPECT_NE(t(326).find("Has tranformado al mapa"), std::string::npos);
  EXPECT_NE(t(303).find("m\xE1s part\xED"
                        "s."),
            std::string::npos)
      << t(303);
  EXPECT_EQ(t(416),
            "Los miembros del ej\xE9"
            "rcito real no tienen permitido robarle a ciudadanos.");
  // These five slots hold just the word NADA and colour fields, so they count as filled. Slot 190
  // lies in the 184 to 208 range of code 'b'.
  for (int slot : {141, 142, 147, 190, 227}) EXPECT_EQ(CodeOf(t(slot)), slot == 190 ? 'b' : 'a');
  for (int slot : {141, 142, 147, 190, 227}) EXPECT_EQ(t(slot).substr(0, 5), "NADA~");
}

TEST_F(TextTables, MapNamesFillExactlyTheNamedRows) {
  const std::set<int> kFilled = Rows({{1, 6},
                                      {9, 17},
                                      {20, 21},
                                      {24, 25},
                                      {28, 28},
                                      {33, 70},
                                      {75, 78},
                                      {87, 87},
                                      {98, 98},
                                      {107, 116},
                                      {121, 121},
                                      {136, 136},
                                      {139, 146},
                                      {149, 151},
                                      {156, 177},
                                      {182, 188},
                                      {191, 193},
                                      {210, 211},
                                      {222, 238}});
  // Checks the list above before it is used, since a mistyped range would change the count. The
  // conversion test expects the same 138 names.
  ASSERT_EQ(kFilled.size(), 138u);
  ASSERT_EQ(Tables.MapNameTable.LBound(), 1);
  ASSERT_EQ(Tables.MapNameTable.UBound(), 238);
  for (int row = 1; row <= 238; ++row) {
    EXPECT_EQ(!Tables.MapNameTable(row).empty(), kFilled.count(row) == 1) << "row " << row;
  }
  ASSERT_EQ(Tables.CityDescriptions.LBound(), 1);
  ASSERT_EQ(Tables.CityDescriptions.UBound(), 3);
  for (int row = 1; row <= 3; ++row) EXPECT_FALSE(Tables.CityDescriptions(row).empty());
}

// "RETO" or "TORNEO" anywhere in a map's name darkens its view, so only the arenas may hold
// them; words such as "secreto" or "retorno" would darken a map by accident.
TEST_F(TextTables, OnlyTheArenasMarkAChallengeOrTournamentMap) {
  const std::set<int> kArenas =
      Rows({{87, 87}, {121, 121}, {136, 136}, {191, 193}, {210, 211}, {233, 238}});
  auto marks = [](const std::string& text) {
    const std::string upper = Upper(text);
    return upper.find("RETO") != std::string::npos || upper.find("TORNEO") != std::string::npos;
  };
  for (int row = 1; row <= 238; ++row) {
    const std::string& name = Tables.MapNameTable(row);
    // A blank row cannot hold the words; whether an arena has a name at all is checked in the
    // map-name test.
    if (name.empty()) continue;
    EXPECT_EQ(marks(name), kArenas.count(row) == 1) << "row " << row << ": " << name;
  }
  for (int row = 1; row <= 3; ++row) EXPECT_FALSE(marks(Tables.CityDescriptions(row))) << row;
  for (int row = 1; row <= 5; ++row) EXPECT_FALSE(marks(Names.HomeCityNames(row))) << row;
}

// No numbered stand-in ("Mapa 7", "Ciudad 2") is left for the player to meet; the sample map 1
// is the home village, and each description speaks of its own town.
TEST_F(TextTables, PlacesAreTheWorldsOwn) {
  auto numbered = [](const std::string& text) {
    for (const char* word : {"Mapa ", "Ciudad "}) {
      const std::string_view w(word);
      // The size test matters because all_of is true for an empty range: without it the bare
      // prefix would count as numbered. "Mapa 7" counts, while "Mapa 7b" does not.
      if (text.size() > w.size() && text.compare(0, w.size(), w) == 0 &&
          std::all_of(text.begin() + static_cast<std::ptrdiff_t>(w.size()), text.end(),
                      [](char c) { return c >= '0' && c <= '9'; })) {
        return true;
      }
    }
    return false;
  };
  for (int row = 1; row <= 238; ++row) EXPECT_FALSE(numbered(Tables.MapNameTable(row))) << row;
  for (int row = 1; row <= 5; ++row) EXPECT_FALSE(numbered(Names.HomeCityNames(row))) << row;
  EXPECT_EQ(Tables.MapNameTable(1), Names.HomeCityNames(1));
  // A set drops duplicates, so five entries mean that no two home cities share a name.
  std::set<std::string> towns;
  for (int row = 1; row <= 5; ++row) towns.insert(Names.HomeCityNames(row));
  EXPECT_EQ(towns.size(), 5u);
  // Only the first three of the five cities have a description, and row n must open with the name
  // of city n: find has to return 0, not a later position.
  for (int row = 1; row <= 3; ++row) {
    const std::string& text = Tables.CityDescriptions(row);
    EXPECT_EQ(text.find(Names.HomeCityNames(row)), 0u) << text;
    const auto sentences = std::count(text.begin(), text.end(), '.');
    EXPECT_GE(sentences, 1) << text;
    EXPECT_LE(sentences, 3) << text;
  }
}

TEST_F(TextTables, NameTablesHaveTheirSizesAndSpellings) {
  struct Case {
    const char* name;
    const VbArray<std::string>& table;
    int64_t size;
  };
  const Case kCases[] = {{"home cities", Names.HomeCityNames, 5},
                         {"races", Names.RaceNames, 5},
                         {"classes", Names.ClassNames, 15},
                         {"skills", Names.SkillNames, 21},
                         {"attributes", Names.AttributeNames, 5}};
  for (const Case& c : kCases) {
    // The bounds are asserted first, since reading a row outside them would raise in the loop
    // below.
    ASSERT_EQ(c.table.LBound(), 1) << c.name;
    ASSERT_EQ(c.table.UBound(), c.size) << c.name;
    for (int64_t row = 1; row <= c.size; ++row) EXPECT_FALSE(c.table(row).empty()) << c.name;
  }
  EXPECT_EQ(Names.ClassNames(12),
            "Le\xF1"
            "ador");
  EXPECT_EQ(Upper(Names.ClassNames(12)),
            "LE\xD1"
            "ADOR");
  EXPECT_EQ(Names.SkillNames(6),
            "Apu\xF1"
            "alar");
  EXPECT_EQ(Names.SkillNames(19), "Wresterling");
  EXPECT_EQ(Names.SkillNames(21), "Resistencia M\xE1gica");
  EXPECT_EQ(Names.RaceNames(3), "Elfo Oscuro");
  EXPECT_EQ(Names.ClassNames(2), "Clerigo");
  EXPECT_EQ(Names.AttributeNames(5), "Constitucion");
}

TEST_F(TextTables, ConsoleFontsHaveTheirColourSumsAndStyles) {
  ASSERT_EQ(Fonts.ConsoleFonts.LBound(), 0);
  ASSERT_EQ(Fonts.ConsoleFonts.UBound(), 30);
  // The sums over all 31 rows catch a change to a single component without listing every colour;
  // two changes that cancel out would pass.
  int red = 0, green = 0, blue = 0;
  std::set<int> plain, italic, boldOnly, boldItalic;
  for (int row = 0; row <= 30; ++row) {
    const GameIni::ConsoleFont& f = Fonts.ConsoleFonts(row);
    red += f.Red;
    green += f.Green;
    blue += f.Blue;
    if (!f.Bold && !f.Italic) plain.insert(row);
    // Takes every italic row, bold or not, so row 2 is also among the bold italic ones. The 31
    // rows split into 7 plain, 22 bold, 1 italic and 1 both.
    if (f.Italic) italic.insert(row);
    if (f.Bold && !f.Italic) boldOnly.insert(row);
    if (f.Bold && f.Italic) boldItalic.insert(row);
  }
  EXPECT_EQ(red, 4657);
  EXPECT_EQ(green, 4940);
  EXPECT_EQ(blue, 3327);
  EXPECT_EQ(plain, (std::set<int>{0, 3, 6, 7, 9, 10, 22}));
  EXPECT_EQ(italic, (std::set<int>{2, 16}));
  EXPECT_EQ(boldItalic, (std::set<int>{2}));
  EXPECT_EQ(boldOnly.size(), 22u);

  // Font 3 is turquoise, the colour of the most common short-message fields; 22 is grey.
  const GameIni::ConsoleFont& f3 = Fonts.ConsoleFonts(3);
  EXPECT_EQ((std::vector<int>{f3.Red, f3.Green, f3.Blue}), (std::vector<int>{65, 190, 156}));
  const GameIni::ConsoleFont& f22 = Fonts.ConsoleFonts(22);
  EXPECT_EQ((std::vector<int>{f22.Red, f22.Green, f22.Blue}), (std::vector<int>{126, 126, 126}));
}

TEST_F(TextTables, ANumberOutsideATableRaisesNine) {
  // Each entry reads just past an edge of its table, for example 0 and 501 around the bounds 1 to
  // 500.
  const std::vector<std::function<void()>> kReads = {
      [] { (void)Tables.ShortMessageTable(0); }, [] { (void)Tables.ShortMessageTable(501); },
      [] { (void)Tables.MapNameTable(0); },      [] { (void)Tables.MapNameTable(239); },
      [] { (void)Tables.CityDescriptions(4); },  [] { (void)Names.HomeCityNames(6); },
      [] { (void)Names.RaceNames(0); },          [] { (void)Names.ClassNames(16); },
      [] { (void)Names.SkillNames(22); },        [] { (void)Names.AttributeNames(6); },
      [] { (void)Fonts.ConsoleFonts(-1); },      [] { (void)Fonts.ConsoleFonts(31); }};
  for (size_t i = 0; i < kReads.size(); ++i) {
    try {
      kReads[i]();
      ADD_FAILURE() << "read " << i << " did not raise";
    } catch (const VbError& e) {
      // 9 is Visual Basic's error number for a subscript out of range.
      EXPECT_EQ(e.number(), 9) << "read " << i;
    }
  }
}

TEST_F(TextTables, ResetEmptiesAndInitRefillsTheSame) {
  const std::string slot416 = Tables.ShortMessageTable(416);
  // Slot 446 is inside the bounds but InitStrings never fills it, so it reads blank at the end
  // only if the old rows were really dropped.
  Tables.ShortMessageTable(446) = "left over";
  Tables.Reset();
  Names.Reset();
  Fonts.Reset();
  // After a reset even a number that was valid before raises, unlike a blank slot, which reads as
  // an empty string.
  EXPECT_THROW((void)Tables.ShortMessageTable(416), VbError);
  EXPECT_THROW((void)Names.ClassNames(1), VbError);
  EXPECT_THROW((void)Fonts.ConsoleFonts(0), VbError);

  mod_Strings::InitStrings();
  EXPECT_EQ(Tables.ShortMessageTable(416), slot416);
  EXPECT_EQ(Tables.ShortMessageTable(446), "");
}

// Every text is written as UTF-8 and stored as Windows-1252: one byte per character, none lost.
TEST(TextTableSources, ConversionKeepsEveryCharacter) {
  std::vector<std::string_view> sources = mod_Strings::StringSourceTexts();
  // 444 messages, 138 map names and 3 descriptions; the 51 names below bring the total to 636
  // texts.
  EXPECT_EQ(sources.size(), 444u + 138u + 3u);
  std::vector<std::string_view> names = Mod_General::NameTableSourceTexts();
  EXPECT_EQ(names.size(), 5u + 5u + 15u + 21u + 5u);
  sources.insert(sources.end(), names.begin(), names.end());

  size_t nonAscii = 0;
  for (std::string_view utf8 : sources) {
    size_t codePoints = 0;
    for (unsigned char byte : utf8) {
      // Counts the bytes that start a character, since continuation bytes have the top bits 10. In
      // UTF-8 "á" is 0xC3 0xA1: one code point, but two for nonAscii.
      if ((byte & 0xC0) != 0x80) ++codePoints;
      if (byte >= 0x80) ++nonAscii;
    }
    const std::string stored = cp1252::FromUtf8(utf8);
    EXPECT_EQ(stored.size(), codePoints) << utf8;
    // The size alone would miss a letter replaced by some other single byte; converting back and
    // comparing finds it.
    EXPECT_EQ(cp1252::ToUtf8(stored), utf8);
  }
  EXPECT_GT(nonAscii, 0u);  // accented letters are among the texts checked
}

}  // namespace
