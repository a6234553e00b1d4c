// Tests of the object, spell and NPC loaders and of the search-text helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/FileError.h"
#include "client/core/Mod_General.h"
#include "client/core/m_GameInfo.h"
#include "tests/gamedata/GameDataFixture.h"

namespace {

using m_GameInfo::Tables;
using testsupport::ArchiveWriter;
using testsupport::FieldMap;
using testsupport::RaisedError;

// Fixture for tests that run the loader for real: a test packs data files into the client folder's
// archive, calls LoadGameInfo and reads the result from the global Tables. Because Tables and
// Mod_General::Names outlive a test, both ends of the fixture reset state; without that, a count
// or name from one test could satisfy the next one's checks.
class GameInfoTest : public gamedata_test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    // The name tables must be filled before a load, because the CP keys of an object are matched
    // against class names and give no restriction when no name matches.
    Mod_General::InitTables();
    Tables.Reset();
  }
  // Undoes SetUp in reverse, with the base class last, so the free-space override stays in place
  // until the tables are cleared.
  void TearDown() override {
    Tables.Reset();
    Mod_General::Names.Reset();
    GameDataTest::TearDown();
  }

  // Packs the three texts under the entry names the loader looks up. Tests of a missing file must
  // build the archive themselves, since this helper adds an entry for each of the three even when
  // the text holds no records.
  void WriteData(const std::string& objects, const std::string& spells,
                 const std::string& npcs) const {
    WriteArchive(
        ArchiveWriter().Add("obj.dat", objects).Add("hechizos.dat", spells).Add("npcs.dat", npcs));
  }
};

// ---- Loading.

TEST_F(GameInfoTest, LoadsTheThreeFilesIntoTypedFields) {
  // The values cover the number rules of ordinary fields: halves to round, a negative, digits
  // followed by text, the top of a 16-bit field, a fraction kept in a float, and text with no
  // number at all. NumRopaje is left out to show the default of a missing key.
  const FieldMap sword = {{"Name", "Espada Larga"}, {"GrhIndex", "1502"},
                          {"ObjType", "2"},         {"MagiaSkill", "2.5"},
                          {"RMSkill", "3.5"},       {"MinHit", "-3"},
                          {"MaxHit", "12 golpes"},  {"LingH", "32767"},
                          {"Valor", "12.5"},        {"Real", "x"}};
  // The parser keeps blanks around key names: this is key "NAME ", not "NAME".
  const FieldMap spaced = {{"Name ", "Escudo"}};
  const FieldMap dart = {{"Nombre", "Dardo M\xe1gico"},
                         {"Desc", "Causa da\xf1o"},
                         {"PalabrasMagicas", "OHL VOR"},
                         {"ManaRequerido", "10"},
                         {"MinSkill", "5"},
                         {"StaRequerido", "3"},
                         {"HechizeroMsg", "Has lanzado"},
                         {"PropioMsg", "Te has lanzado"},
                         {"TargetMsg", "Te lanzaron"},
                         {"WAV", "21"},
                         {"Fxgrh", "7"},
                         {"Loops", "1"}};
  // The last byte of EXP2 is a plain "e" written as \x65: a literal e after \xf1 would be read as
  // a further hex digit of that escape. NpcType 70000 does not fit in 16 bits, so it fails if the
  // field or its conversion is narrowed.
  const FieldMap wolf = {{"Name", "Lobo"},          {"Desc", "Un lobo"},     {"NROEXP", "2"},
                         {"EXP1", "Aulla"},         {"EXP2", "Gru\xf1\x65"}, {"Body", "10"},
                         {"NpcType", "70000"},      {"Head", "0"},           {"Heading", "3"},
                         {"Weapon", "2"},           {"Shield", "4"},         {"Helmet", "5"},
                         {"GiveEXP", "2000000000"}, {"Movement", "1"}};
  // A count with blanks around it still reads as 2. It is passed by pointer to stand as the
  // written count text, so the loader's own parsing is what gets tested.
  const std::string twoSpaced = " 2 ";
  WriteData(testsupport::NumberedDataFile("NumOBJs", "OBJ", {sword, spaced}, &twoSpaced),
            testsupport::SpellsDat({dart}), testsupport::NpcsDat({wolf}));

  m_GameInfo::LoadGameInfo();

  ASSERT_EQ(Tables.ObjCount, 2);
  const m_GameInfo::ObjectDef& o = Tables.ObjTable(1);
  EXPECT_EQ(o.Name, "Espada Larga");
  EXPECT_EQ(o.GrhIndex, 1502);
  EXPECT_EQ(o.ObjType, 2);
  EXPECT_EQ(o.MagiaSkill, 2);  // ties to even
  // Read together with the 2.5 above: rounding halves up would give 3 and 4, truncating would give
  // 2 and 3, and only ties to even gives 2 and 4.
  EXPECT_EQ(o.RMSkill, 4);
  EXPECT_EQ(o.MinHit, -3);
  EXPECT_EQ(o.MaxHit, 12);  // leading number
  EXPECT_EQ(o.LingH, 32767);
  EXPECT_EQ(o.Valor, 12.5f);
  EXPECT_EQ(o.Real, 0);       // no leading number
  EXPECT_EQ(o.NumRopaje, 0);  // missing key
  EXPECT_EQ(Tables.ObjTable(2).Name, "");

  ASSERT_EQ(Tables.SpellCount, 1);
  const m_GameInfo::SpellDef& s = Tables.SpellTable(1);
  EXPECT_EQ(s.Nombre, "Dardo M\xe1gico");
  EXPECT_EQ(s.Desc, "Causa da\xf1o");
  EXPECT_EQ(s.PalabrasMagicas, "OHL VOR");
  EXPECT_EQ(s.ManaRequerido, 10);
  EXPECT_EQ(s.MinSkill, 5);
  EXPECT_EQ(s.StaRequerido, 3);
  EXPECT_EQ(s.HechizeroMsg, "Has lanzado");
  EXPECT_EQ(s.PropioMsg, "Te has lanzado");
  EXPECT_EQ(s.TargetMsg, "Te lanzaron");
  EXPECT_EQ(s.WAV, 21);
  EXPECT_EQ(s.Fxgrh, 7);
  EXPECT_EQ(s.Loops, 1);

  ASSERT_EQ(Tables.NpcCount, 1);
  const m_GameInfo::NpcDef& n = Tables.NpcTable(1);
  EXPECT_EQ(n.Name, "Lobo");
  EXPECT_EQ(n.Desc, "Un lobo");
  // Must stop the test on a mismatch, because the next lines index EXP by 1 and 2 and the list is
  // sized from this count.
  ASSERT_EQ(n.NROEXP, 2);
  EXPECT_EQ(n.EXP(1), "Aulla");
  EXPECT_EQ(n.EXP(2), "Gru\xf1\x65");
  EXPECT_EQ(n.Body, 10);
  EXPECT_EQ(n.NpcType, 70000);  // a Long
  EXPECT_EQ(n.Head, 0);
  EXPECT_EQ(n.Heading, 3);
  EXPECT_EQ(n.Weapon, 2);
  EXPECT_EQ(n.Shield, 4);
  EXPECT_EQ(n.Helmet, 5);
  EXPECT_EQ(n.GiveEXP, 2000000000);
  EXPECT_EQ(n.Movement, 1);

  // TempFolderEntries returns a placeholder name when there is no temporary folder, so this check
  // fails in that case as well as when a loader leaves a file behind.
  EXPECT_TRUE(TempFolderEntries().empty());
}

// A CP key's number is just a slot, while its value picks the class: CP5 and CP6 both name
// Guerrero and set class 3. Key names match in either case and values are upper-cased first,
// including the n with tilde. Unknown names, empty values and a name with a trailing blank
// restrict nothing.
TEST_F(GameInfoTest, ClassRestrictionsMatchUpperCasedClassNamesExactly) {
  // The class name is split into two literals because the letters a and d are hex digits and would
  // otherwise join the \xf1 escape.
  const FieldMap first = {{"cp1", "mago"},
                          {"cp2",
                           "le\xf1"
                           "ador"},
                          {"CP3", "Nadie"},
                          {"CP4", ""}};
  const FieldMap trailingBlank = {{"CP1", "Mago "}};
  const FieldMap third = {{"CP5", "GUERRERO"}, {"CP6", "Guerrero"}, {"CP15", "pirata"}};
  WriteData(testsupport::ObjectsDat({first, trailingBlank, third}), testsupport::SpellsDat({}),
            testsupport::NpcsDat({}));

  m_GameInfo::LoadGameInfo();

  ASSERT_EQ(Tables.ObjCount, 3);
  // Class numbers of the name table: 1 Mago, 3 Guerrero, 12 Leñador, 15 Pirata.
  const std::vector<std::vector<int>> restricted = {{1, 12}, {}, {3, 15}};
  for (int obj = 1; obj <= 3; ++obj) {
    for (int c = 1; c <= 15; ++c) {
      // Objects and classes are numbered from 1 but the vector from 0, hence obj - 1. An
      // unexpected restriction fails here too, since every class from 1 to 15 is compared.
      const bool expected = std::count(restricted[obj - 1].begin(), restricted[obj - 1].end(), c);
      EXPECT_EQ(Tables.ObjTable(obj).ClaseProhibida(c), expected ? 1 : 0)
          << "object " << obj << " class " << c;
    }
  }
}

// All 40 spells have identical data, so any difference in the result comes from the spell's number
// alone. Spells 37 and 40 pin both edges of the exception; the name is still read for 38 and 39.
TEST_F(GameInfoTest, SpellsThirtyEightAndThirtyNineSkipTheirCostsAndMessages) {
  const FieldMap full = {{"Nombre", "Hechizo"}, {"ManaRequerido", "50"}, {"StaRequerido", "40"},
                         {"HechizeroMsg", "a"}, {"PropioMsg", "b"},      {"TargetMsg", "c"}};
  WriteData(testsupport::ObjectsDat({}), testsupport::SpellsDat(std::vector<FieldMap>(40, full)),
            testsupport::NpcsDat({}));

  m_GameInfo::LoadGameInfo();

  ASSERT_EQ(Tables.SpellCount, 40);
  for (int n : {1, 37, 38, 39, 40}) {
    SCOPED_TRACE(n);
    const bool skipped = n == 38 || n == 39;
    const m_GameInfo::SpellDef& s = Tables.SpellTable(n);
    EXPECT_EQ(s.Nombre, "Hechizo");
    EXPECT_EQ(s.ManaRequerido, skipped ? 0 : 50);
    EXPECT_EQ(s.StaRequerido, skipped ? 0 : 40);
    EXPECT_EQ(s.HechizeroMsg, skipped ? "" : "a");
    EXPECT_EQ(s.PropioMsg, skipped ? "" : "b");
    EXPECT_EQ(s.TargetMsg, skipped ? "" : "c");
  }
}

// A zero NROEXP and a missing one behave alike: EXP1 is not read and the list stays unsized. Code
// that uses EXP therefore has to check NROEXP or IsSized before indexing.
TEST_F(GameInfoTest, AnNpcWithoutExperienceTextsHasNoList) {
  WriteData(testsupport::ObjectsDat({}), testsupport::SpellsDat({}),
            testsupport::NpcsDat({{{"NROEXP", "0"}, {"EXP1", "ignored"}}, {{"EXP1", "also"}}}));

  m_GameInfo::LoadGameInfo();

  ASSERT_EQ(Tables.NpcCount, 2);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(Tables.NpcTable(n).NROEXP, 0);
    EXPECT_FALSE(Tables.NpcTable(n).EXP.IsSized());
  }
}

// The count decides how many records are read, not the sections present: OBJ1 exists here, yet the
// table stays empty.
TEST_F(GameInfoTest, ZeroCountsGiveEmptyTables) {
  const std::string zero = "0";
  WriteData(testsupport::NumberedDataFile("NumOBJs", "OBJ", {{{"Name", "x"}}}, &zero),
            testsupport::SpellsDat({}), testsupport::NpcsDat({}));
  m_GameInfo::LoadGameInfo();
  EXPECT_EQ(Tables.ObjCount, 0);
  EXPECT_EQ(Tables.ObjTable.Count(), 0);
  EXPECT_EQ(Tables.SpellCount, 0);
  EXPECT_EQ(Tables.NpcCount, 0);
}

// ---- Failures: the first one stops the load, and what was loaded before stays.

TEST_F(GameInfoTest, AValueOutsideItsFieldStopsTheLoadThere) {
  // Spells from an earlier load, which the failed load must not touch.
  Tables.SpellTable.ReDim(1, 1);
  Tables.SpellTable(1).Nombre = "Anterior";
  Tables.SpellCount = 1;
  WriteData(testsupport::ObjectsDat(
                {{{"Name", "Uno"}}, {{"Name", "Dos"}, {"MagiaSkill", "300"}}, {{"Name", "Tres"}}}),
            testsupport::SpellsDat({{{"Nombre", "Nuevo"}}}),
            testsupport::NpcsDat({{{"Name", "Lobo"}}}));

  // MagiaSkill takes 0 to 255, so 300 raises 6 (overflow) in the second object, before the spell
  // and NPC files are reached.
  EXPECT_EQ(RaisedError([] { m_GameInfo::LoadGameInfo(); }), 6);

  // The count and table size are set before the records are read, so after a failure ObjCount is 3
  // although the third object was not filled. A nonzero count does not prove a complete load.
  ASSERT_EQ(Tables.ObjCount, 3);
  EXPECT_EQ(Tables.ObjTable(1).Name, "Uno");
  EXPECT_EQ(Tables.ObjTable(2).Name, "Dos");  // fields before the bad one were read
  EXPECT_EQ(Tables.ObjTable(3).Name, "");
  ASSERT_EQ(Tables.SpellCount, 1);
  EXPECT_EQ(Tables.SpellTable(1).Nombre, "Anterior");
  EXPECT_EQ(Tables.NpcCount, 0);
  EXPECT_TRUE(TempFolderEntries().empty());
}

TEST_F(GameInfoTest, NumbersThatDoNotFitTheirFieldRaiseSix) {
  struct Case {
    const char* file;  // which of the three files holds the value
    const char* key;
    const char* value;
    int error;
  };
  // The range check applies after rounding: 254.5 becomes 254 and fits, while 255.5 becomes 256
  // and raises 6. The 16-bit and 32-bit cases sit on the last value that fits or the first that
  // does not, and 1e39 is beyond a float. Error 0 means the load succeeded.
  const Case cases[] = {
      {"obj", "MagiaSkill", "-1", 6},        {"obj", "MagiaSkill", "255.5", 6},
      {"obj", "MagiaSkill", "254.5", 0},     {"obj", "GrhIndex", "32768", 6},
      {"obj", "GrhIndex", "-32768", 0},      {"obj", "Valor", "1e39", 6},
      {"hechizos", "WAV", "-32769", 6},      {"npcs", "GiveEXP", "2147483648", 6},
      {"npcs", "GiveEXP", "-2147483648", 0}, {"npcs", "NROEXP", "256", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.key + "=" + c.value);
    const FieldMap bad = {{c.key, c.value}};
    // The two files not under test get one empty record each, which loads with defaults, so an
    // error can come only from the value in the named file.
    const std::string file = c.file;
    WriteData(testsupport::ObjectsDat({file == "obj" ? bad : FieldMap{}}),
              testsupport::SpellsDat({file == "hechizos" ? bad : FieldMap{}}),
              testsupport::NpcsDat({file == "npcs" ? bad : FieldMap{}}));
    // A failed load leaves partial tables behind, so each case starts by clearing what the one
    // before it left.
    Tables.Reset();
    EXPECT_EQ(RaisedError([] { m_GameInfo::LoadGameInfo(); }), c.error);
    EXPECT_TRUE(TempFolderEntries().empty());
  }
}

// Counts are stricter than fields: "3x" would give 3 in a field but raises 13 here, as do "2.0"
// and "1e1". A whole number too big for 16 bits raises 6, and -1 parses but is refused with 9. A
// plus sign and surrounding tabs are accepted.
TEST_F(GameInfoTest, CountsMustBeWholeNumbersWrittenExactly) {
  struct Case {
    const char* text;  // nullptr: no count key at all
    int error;
  };
  const Case cases[] = {{nullptr, 13}, {"", 13},     {"abc", 13}, {"3x", 13}, {"2.0", 13},
                        {"1e1", 13},   {"40000", 6}, {"-1", 9},   {"+1", 0},  {"\t1\t", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(missing)");
    const std::string count = c.text ? c.text : "";
    // The missing-key case keeps the INIT section and an OBJ1 record, so the absent NumOBJs key is
    // the one thing wrong with the file.
    const std::string objects =
        c.text ? testsupport::NumberedDataFile("NumOBJs", "OBJ", {{{"Name", "a"}}}, &count)
               : testsupport::IniFile({{"INIT", {{"Other", "1"}}}, {"OBJ1", {{"Name", "a"}}}});
    WriteData(objects, testsupport::SpellsDat({}), testsupport::NpcsDat({}));
    Tables.Reset();
    EXPECT_EQ(RaisedError([] { m_GameInfo::LoadGameInfo(); }), c.error);
    EXPECT_EQ(Tables.ObjCount, c.error == 0 ? 1 : 0);
    EXPECT_TRUE(TempFolderEntries().empty());
  }
}

// The description joins the standard error text, the entry name, its archive and the place of the
// fault. The tests compare the whole string, so any change of wording or order in the loader's
// messages has to be made here too.
TEST_F(GameInfoTest, EveryFailureNamesTheFileItsArchiveAndWhere) {
  struct Case {
    const char* what;
    std::function<void()> write;
    int number;
    const char* description;
  };
  // Declared outside the table because a lambda below captures it by reference and runs later, in
  // the loop.
  const std::string muchas = "muchas";
  const Case cases[] = {
      {"a spell file that is not there",
       [this] {
         WriteArchive(ArchiveWriter()
                          .Add("obj.dat", testsupport::ObjectsDat({}))
                          .Add("npcs.dat", testsupport::NpcsDat({})));
       },
       53, "File not found: hechizos.dat (GRAFICOS/INITs.WZKR): no esta en el archivo"},
      {"an object count that is no number",
       [&] {
         WriteData(testsupport::NumberedDataFile("NumOBJs", "OBJ", {}, &muchas),
                   testsupport::SpellsDat({}), testsupport::NpcsDat({}));
       },
       13, "Type mismatch: obj.dat (GRAFICOS/INITs.WZKR): [INIT] NumOBJs no es una cantidad"},
      {"an NPC value beyond its field",
       [this] {
         WriteData(testsupport::ObjectsDat({}), testsupport::SpellsDat({}),
                   testsupport::NpcsDat({{}, {{"GiveEXP", "2147483648"}}}));
       },
       6, "Overflow: npcs.dat (GRAFICOS/INITs.WZKR): Overflow en [NPC2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The archive is written here rather than when the table is built, since the cases share one
    // client folder and each write must be followed by its own load.
    c.write();
    Tables.Reset();
    try {
      m_GameInfo::LoadGameInfo();
      // Reached only when the load returns normally; without it a load that raised nothing would
      // pass unnoticed.
      ADD_FAILURE() << "nothing raised";
    } catch (const FileError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.description(), c.description);
    }
    EXPECT_TRUE(TempFolderEntries().empty());
  }
}

TEST_F(GameInfoTest, AMissingFileRaises53AfterTheFilesBeforeIt) {
  WriteArchive(ArchiveWriter()
                   .Add("obj.dat", testsupport::ObjectsDat({{{"Name", "Uno"}}}))
                   .Add("npcs.dat", testsupport::NpcsDat({{{"Name", "Lobo"}}})));
  // Files load in the order objects, spells, NPCs. The NPC file is present and valid, but its
  // count stays 0 because the missing spell file ends the load first.
  EXPECT_EQ(RaisedError([] { m_GameInfo::LoadGameInfo(); }), 53);
  EXPECT_EQ(Tables.ObjCount, 1);
  EXPECT_EQ(Tables.SpellCount, 0);
  EXPECT_EQ(Tables.NpcCount, 0);
  EXPECT_TRUE(TempFolderEntries().empty());
}

// ---- Lookups and text helpers.

TEST_F(GameInfoTest, SpellNameIsVacioOutsideTheLoadedSpells) {
  WriteData(testsupport::ObjectsDat({}),
            testsupport::SpellsDat({{{"Nombre", "Dardo"}}, {{"Nombre", "Curar"}}}),
            testsupport::NpcsDat({}));
  // The archive is already on disk at this point, which shows that the lookup reads the loaded
  // table and does not trigger a load.
  EXPECT_EQ(m_GameInfo::SpellName(1), "(Vacio)");  // nothing loaded yet
  m_GameInfo::LoadGameInfo();
  // Valid indexes run from 1 to SpellCount, so 0 and 3 are the nearest values outside the two
  // loaded spells.
  const std::pair<int16_t, const char*> cases[] = {
      {-1, "(Vacio)"}, {0, "(Vacio)"}, {1, "Dardo"}, {2, "Curar"}, {3, "(Vacio)"}};
  for (const auto& [index, name] : cases) EXPECT_EQ(m_GameInfo::SpellName(index), name) << index;
}

// Only the acute vowels lose their accent. The n with tilde, the u with diaeresis and the a with
// grave are upper-cased but kept, so a search typed without those marks does not match a name that
// has them.
TEST(NormalizeSearchText, UpperCasesAndDropsOnlyTheFiveVowelAccents) {
  // Windows-1252: ñ F1, Ñ D1, ú FA, á E1, é E9, í ED, ó F3, ü FC, Ü DC, à E0, À C0.
  const std::pair<const char*, const char*> cases[] = {
      {"\xf1"
       "and\xfa",
       "\xd1"
       "ANDU"},
      {"\xe1\xe9\xed\xf3\xfa", "AEIOU"},
      {"\xc1\xc9\xcd\xd3\xda", "AEIOU"},
      {"ping\xfcino", "PING\xdcINO"},
      {"\xe0 la", "\xc0 LA"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(m_GameInfo::NormalizeSearchText(text), expected) << text;
  }
}

TEST(ReplaceEveryMatch, SearchesAgainFromTheStartAndAlwaysEnds) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  // With "aab", replacing "ab" by "b" gives "ab", and searching again from the start gives "b";
  // "aaabbb" shrinks the same way to nothing. When the replacement contains the searched text,
  // starting over would never end, so a single pass is made: each "a" of "aa" becomes "aa", giving
  // "aaaa".
  const Case cases[] = {
      {"aXa", "a", "b", "bXb"},
      {"abc", "", "x", "abc"},    // empty find: unchanged
      {"aa", "a", "aa", "aaaa"},  // the replacement holds find: one pass
      {"xaby", "ab", "xaby", "xxabyy"},
      {"aab", "ab", "b", "b"},  // a replacement that makes a new match is replaced too
      {"aaabbb", "ab", "", ""},
      {"abab", "ab", "cd", "cdcd"},  // same length
      {"hola", "z", "y", "hola"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_GameInfo::ReplaceEveryMatch(c.text, c.find, c.replacement), c.expected)
        << c.text << " / " << c.find << " / " << c.replacement;
  }
}

}  // namespace
