// Tests of the index file loaders, the weapon, shield and name colour tables, and their lookups.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/core/FileError.h"
#include "client/core/GameIni_Index.h"
#include "client/core/GrhTable.h"
#include "platform/ui/MsgBox.h"
#include "tests/gamedata/GameDataFixture.h"

namespace {

using GameIni::Data;
using testsupport::ArchiveWriter;
using testsupport::FieldMap;
using testsupport::RaisedError;
using Heads = std::vector<std::array<int16_t, 4>>;

// A graphic table in which graphic 10 is a 4-frame, 400 ms animation, so that an animation set
// "stopped" is told apart from one started (which would run). Other numbers up to 100 are
// empty entries; numbers above it lie outside the table and are only stored.
constexpr int32_t kAnimated = 10;

// Feeds small index and data files, built in memory, to the GameIni loaders and compares the
// tables they leave in the global Data with values worked out by hand. A typical test packs its
// files with ArchiveWriter, installs them with WriteArchive, calls a Load function and reads Data
// back; others pass bytes straight to a Parse function. Data and the graphic table outlive a test,
// so SetUp resets both and TearDown clears them again. The graphic table must exist before a
// loader runs, because animation sets take their frame data from it.
class IndexFilesTest : public gamedata_test::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    Data.Reset();
    // The lower bound is 0 because weapon headings without a graphic are still initialised from
    // entry 0.
    Mod_TileEngine::GrhTable.ReDim(0, 100);
    Mod_TileEngine::GrhEntry& e = Mod_TileEngine::GrhTable(kAnimated);
    e.FrameCount = 4;
    // Frames are numbered from 1, so the bounds 1 to 4 have to agree with FrameCount.
    e.FrameList.ReDim(1, 4);
    for (int i = 1; i <= 4; ++i) e.FrameList(i) = i;
    e.Duration = 400;
  }
  // Undoes SetUp in reverse: the state added here goes first, and the base fixture is taken down
  // last.
  void TearDown() override {
    Data.Reset();
    Mod_TileEngine::GrhTable.Erase();
    GameDataTest::TearDown();
  }

  // Collects the four graphic numbers of a set so that one comparison covers them all. Headings
  // count from 1 and the array from 0, so heading 4 ends up in out[3].
  static std::array<int32_t, 4> Graphics(const GameIni::AnimSet4& set) {
    std::array<int32_t, 4> out{};
    for (int d = 1; d <= 4; ++d) out[d - 1] = set.Heading(d).GrhIndex;
    return out;
  }
  using G4 = std::array<int32_t, 4>;
};

// ---- Index files.

TEST_F(IndexFilesTest, LoadsTheFiveIndexFilesFromTheArchive) {
  // Heads and bodies each get a second record whose first graphic is 0 while its other fields are
  // not, to show that the whole record is skipped. The second effect has animation 0 as well, but
  // effects are expected to be kept as read.
  WriteArchive(
      ArchiveWriter()
          .Add("cabezas.ind", testsupport::HeadsIndex({{kAnimated, 11, 12, 13}, {0, 5, 6, 7}}))
          .Add("cascos.ind", testsupport::HelmetsIndex({{30, 31, 32, 33}}))
          .Add("personajes.ind",
               testsupport::BodiesIndex({{{40, 41, 42, 43}, -3, -38}, {{0, 1, 1, 1}, 5, 5}}))
          .Add("fxs.ind", testsupport::FxsIndex({{50, 2, -4}, {0, 7, 8}}))
          .Add("fk.ind", testsupport::RainFlagsIndex({1, 0, 1})));

  GameIni::LoadHeads();
  GameIni::LoadHelmets();
  GameIni::LoadBodies();
  GameIni::LoadFxs();
  GameIni::LoadMapRainFlags();

  // Tables count from 1, so the upper bound equals the record count. ASSERT ends the test here if
  // the size is wrong, before the entries are indexed.
  ASSERT_EQ(Data.HeadTable.UBound(), 2);
  EXPECT_EQ(Graphics(Data.HeadTable(1)), (G4{kAnimated, 11, 12, 13}));
  // Set stopped: an animated graphic is rewound but does not run.
  const Mod_TileEngine::GrhAnim& north = Data.HeadTable(1).Heading(1);
  EXPECT_EQ(north.Running, 0);
  // Frame positions start at 1, so 1.0 means rewound to the first frame, while an entry that was
  // never initialised holds 0.
  EXPECT_EQ(north.FramePos, 1.0f);
  // The index file holds graphic numbers only; the 400 comes from entry 10 of the graphic table
  // set up in SetUp.
  EXPECT_EQ(north.Duration, 400.0f);
  // A record whose heading-1 graphic is 0 leaves the entry empty.
  EXPECT_EQ(Graphics(Data.HeadTable(2)), (G4{0, 0, 0, 0}));
  // The file gives heading 2 the graphic 5. A position of 0 instead of 1 shows that this heading
  // was not initialised at all, not even with graphic 0.
  EXPECT_EQ(Data.HeadTable(2).Heading(2).FramePos, 0.0f);

  ASSERT_EQ(Data.HelmetTable.UBound(), 1);
  EXPECT_EQ(Graphics(Data.HelmetTable(1)), (G4{30, 31, 32, 33}));

  ASSERT_EQ(Data.BodyTable.UBound(), 2);
  EXPECT_EQ(Graphics(Data.BodyTable(1).Walk), (G4{40, 41, 42, 43}));
  EXPECT_EQ(Data.BodyTable(1).HeadOffsetX, -3);
  // Offsets are signed: -38 has to come back negative and not as a large unsigned value.
  EXPECT_EQ(Data.BodyTable(1).HeadOffsetY, -38);
  EXPECT_EQ(Graphics(Data.BodyTable(2).Walk), (G4{0, 0, 0, 0}));
  EXPECT_EQ(Data.BodyTable(2).HeadOffsetX, 0);  // an empty body copies nothing

  ASSERT_EQ(Data.FxTable.UBound(), 2);
  EXPECT_EQ(Data.FxTable(1).Animation, 50);
  EXPECT_EQ(Data.FxTable(1).OffsetX, 2);
  EXPECT_EQ(Data.FxTable(1).OffsetY, -4);
  EXPECT_EQ(Data.FxTable(2).Animation, 0);  // stored as read, zero or not
  EXPECT_EQ(Data.FxTable(2).OffsetX, 7);
  EXPECT_EQ(Data.FxTable(2).OffsetY, 8);
  // The running animations get the same bounds as FxTable, so one effect number indexes both
  // tables.
  ASSERT_EQ(Data.FxAnimations.LBound(), 1);
  ASSERT_EQ(Data.FxAnimations.UBound(), 2);
  EXPECT_EQ(Data.FxAnimations(1).GrhIndex, 0);  // nothing started

  ASSERT_EQ(Data.MapRainFlags.UBound(), 3);
  // Flag 2 is a stored 0, which MapRainFlag also returns for maps outside the table; the bound
  // checked above proves that the record was read.
  EXPECT_EQ(GameIni::MapRainFlag(1), 1);
  EXPECT_EQ(GameIni::MapRainFlag(2), 0);
  EXPECT_EQ(GameIni::MapRainFlag(3), 1);

  EXPECT_TRUE(TempFolderEntries().empty());
}

// The replacement goes by head number and touches heading 4 only: {1, 2, 3, 7} becomes {1, 2, 3,
// 12002}. Head 500 has the same record and must come through unchanged, which catches an
// off-by-one in the number.
TEST_F(IndexFilesTest, HeadFiveHundredOneAlwaysFacesWestWithGraphic12002) {
  // Head n sits at heads[n - 1]. With 502 records, head 501 has a neighbour on both sides and is
  // not the last entry.
  Heads heads(502, {0, 0, 0, 0});
  heads[499] = {1, 2, 3, 7};  // head 500
  heads[500] = {1, 2, 3, 7};  // head 501
  GameIni::ParseHeads(testsupport::HeadsIndex(heads));
  EXPECT_EQ(Graphics(Data.HeadTable(500)), (G4{1, 2, 3, 7}));
  EXPECT_EQ(Graphics(Data.HeadTable(501)), (G4{1, 2, 3, 12002}));

  // Only heads: helmet 501 keeps its graphic.
  GameIni::ParseHelmets(testsupport::HelmetsIndex(heads));
  EXPECT_EQ(Graphics(Data.HelmetTable(501)), (G4{1, 2, 3, 7}));

  // An empty head 501 stays empty.
  heads[500] = {0, 2, 3, 7};
  GameIni::ParseHeads(testsupport::HeadsIndex(heads));
  EXPECT_EQ(Graphics(Data.HeadTable(501)), (G4{0, 0, 0, 0}));
}

TEST_F(IndexFilesTest, CountsAndShortFiles) {
  // Count 0 gives an empty table, whatever follows it.
  GameIni::ParseHeads(testsupport::IndexFile(0, testsupport::AnimSetRecords({{1, 2, 3, 4}})));
  // The table is dimensioned but has no entries, so a lookup gives nullptr instead of raising an
  // error.
  EXPECT_TRUE(Data.HeadTable.IsSized());
  EXPECT_EQ(Data.HeadTable.Count(), 0);
  EXPECT_EQ(GameIni::HeadAt(1), nullptr);

  // A file cut in the middle of record 2 reads zeros for the missing part.
  std::string records = testsupport::AnimSetRecords({{1, 2, 3, 4}, {5, 6, 7, 8}});
  // A record is four 16-bit numbers, 8 bytes in all. The 11 bytes kept are record 1, the two bytes
  // of the 5 and the low byte of the 6. The lost high byte reads as 0, so heading 2 is still 6,
  // while headings 3 and 4 become 0.
  records.resize(8 + 3);  // record 2: heading 1 and the low byte of heading 2
  // The header promises 3 records although the data ends inside the second, so record 3 is read as
  // all zeros and stays empty.
  WriteArchive(ArchiveWriter().Add("cabezas.ind", testsupport::IndexFile(3, records)));
  GameIni::LoadHeads();
  ASSERT_EQ(Data.HeadTable.UBound(), 3);
  EXPECT_EQ(Graphics(Data.HeadTable(1)), (G4{1, 2, 3, 4}));
  EXPECT_EQ(Graphics(Data.HeadTable(2)), (G4{5, 6, 0, 0}));
  EXPECT_EQ(Graphics(Data.HeadTable(3)), (G4{0, 0, 0, 0}));

  // A file shorter than its header has a count of 0.
  GameIni::ParseMapRainFlags(std::string(100, 'x'));
  // The count comes after a 255-byte description and two 32-bit numbers, so 100 bytes end long
  // before it and none of the x characters is taken for a count.
  EXPECT_EQ(Data.MapRainFlags.Count(), 0);

  // A negative count raises 9 and leaves the table as it was, for every index file.
  const std::string negative = testsupport::IndexFile(-1, std::string(64, '\1'));
  // Fills the table with a valid record first, so that the last check of this test can tell an
  // untouched table from a cleared one.
  GameIni::ParseHeads(testsupport::HeadsIndex({{1, 2, 3, 4}}));
  const std::function<void(std::string_view)> parsers[] = {
      GameIni::ParseHeads, GameIni::ParseHelmets, GameIni::ParseBodies, GameIni::ParseFxs,
      GameIni::ParseMapRainFlags};
  for (const auto& parse : parsers) EXPECT_EQ(RaisedError([&] { parse(negative); }), 9);
  EXPECT_EQ(Graphics(Data.HeadTable(1)), (G4{1, 2, 3, 4}));
}

// A missing archive and a missing entry raise the same number here; the kind of the FileError,
// checked in a later test, tells them apart.
TEST_F(IndexFilesTest, AMissingIndexFileRaises53) {
  const std::function<void()> loaders[] = {GameIni::LoadHeads, GameIni::LoadHelmets,
                                           GameIni::LoadBodies, GameIni::LoadFxs,
                                           GameIni::LoadMapRainFlags};
  // No archive at all, then an archive without the entries.
  for (const auto& load : loaders) EXPECT_EQ(RaisedError(load), 53);
  WriteArchive(ArchiveWriter().Add("other.ind", testsupport::HeadsIndex({{1, 1, 1, 1}})));
  for (const auto& load : loaders) EXPECT_EQ(RaisedError(load), 53);
  EXPECT_TRUE(TempFolderEntries().empty());
}

// The FileError a call raises; nullopt when it raises none (any other error fails the test).
std::optional<FileError> CaughtFileError(const std::function<void()>& call) {
  try {
    call();
  } catch (const FileError& e) {
    return e;
  } catch (const std::exception& e) {
    // ADD_FAILURE records the failure but does not leave the function, so nullopt is still
    // returned and the caller's own assertion then stops the test.
    ADD_FAILURE() << "not a FileError: " << e.what();
  }
  return std::nullopt;
}

// Runs each of the five loaders against each of four kinds of damage, 20 rounds in all, and checks
// every part of the error.
TEST_F(IndexFilesTest, EveryFailureNamesTheFileAndItsArchive) {
  struct Loader {
    const char* file;
    std::function<void()> load;
  };
  const Loader loaders[] = {{"cabezas.ind", GameIni::LoadHeads},
                            {"cascos.ind", GameIni::LoadHelmets},
                            {"personajes.ind", GameIni::LoadBodies},
                            {"fxs.ind", GameIni::LoadFxs},
                            {"fk.ind", GameIni::LoadMapRainFlags}};
  // One way to spoil the archive and the error expected from it. The entry name is passed to make
  // because the bad count has to be stored under the name that the loader asks for; the other
  // cases ignore it.
  struct Damage {
    const char* what;
    std::function<void(const std::string& file)> make;
    int number;
    FileError::Kind kind;
    const char* detail;  // a part of the description
  };
  // The count is a signed 16-bit field, so the bytes FF FF read as -1. The 64 bytes after it make
  // sure that the count is what gets rejected and not a lack of data.
  const std::string counted = testsupport::IndexFile(-1, std::string(64, '\1'));
  // The first two cases share number 53 and differ only in kind and detail text, so the number
  // alone would not show which of them happened.
  const Damage damages[] = {
      {"no archive", [this](const std::string&) { client_.MakeDir("GRAFICOS"); }, 53,
       FileError::Kind::kArchiveMissing, "no existe el archivo"},
      {"not in the archive",
       [this](const std::string&) { WriteArchive(ArchiveWriter().Add("otro.ind", "x")); }, 53,
       FileError::Kind::kMissing, "no esta en el archivo"},
      {"a record count of FF FF",
       [&](const std::string& file) { WriteArchive(ArchiveWriter().Add(file, counted)); }, 9,
       FileError::Kind::kDamaged, "la cantidad de registros es -1"},
      {"the archive cut to one byte",
       [this](const std::string&) {
         // The round has just deleted this folder, so it must be made again before a file can be
         // written into it directly.
         client_.MakeDir("GRAFICOS");
         client_.WriteFile("GRAFICOS/INITs.WZKR", "x");
       },
       62, FileError::Kind::kArchiveDamaged, "la cabecera esta cortada"},
  };
  for (const Damage& damage : damages) {
    for (const Loader& loader : loaders) {
      SCOPED_TRACE(std::string(damage.what) + ", " + loader.file);
      // Clears what the previous round wrote. This has to come before make, or an earlier archive
      // could still be there when a case needs it to be absent.
      std::filesystem::remove_all(client_.Abs("GRAFICOS"));
      damage.make(loader.file);
      const std::optional<FileError> error = CaughtFileError(loader.load);
      // The optional is dereferenced from here on, so the test must stop if no error was caught.
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->number(), damage.number);
      EXPECT_EQ(error->kind(), damage.kind);
      EXPECT_EQ(error->file(), loader.file);
      EXPECT_EQ(error->archive(), "GRAFICOS/INITs.WZKR");
      const std::string& description = error->description();
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means that the description begins with the standard text for the number, then the file,
      // then the archive in brackets.
      EXPECT_EQ(description.rfind(VbError::DescriptionFor(damage.number) + ": " + loader.file +
                                      " (GRAFICOS/INITs.WZKR): ",
                                  0),
                0u)
          << description;
      EXPECT_NE(description.find(damage.detail), std::string::npos) << description;
      EXPECT_TRUE(TempFolderEntries().empty());
    }
  }
}

TEST_F(IndexFilesTest, ShieldAndWeaponFilesThatCannotBeReadAreNamed) {
  client_.MakeDir("logs");
  // 40000 is above 32767, the largest signed 16-bit value, so reading the count raises error 6.
  const std::string count = "40000";
  WriteArchive(ArchiveWriter().Add("escudos.dat",
                                   testsupport::NumberedDataFile("NumEscudos", "ESC", {}, &count)));
  const std::optional<FileError> tooMany = CaughtFileError([] { GameIni::LoadShields(); });
  ASSERT_TRUE(tooMany.has_value());
  EXPECT_EQ(tooMany->number(), 6);
  EXPECT_EQ(tooMany->file(), "escudos.dat");
  // The description must name the key whose value could not be used, not just the file.
  EXPECT_NE(tooMany->description().find("NumEscudos"), std::string::npos) << tooMany->description();

  // Weapons stay silent, but the log says which file was not there.
  WriteArchive(ArchiveWriter().Add("otro.dat", "x"));
  // Called without a handler: if it raised an error, the exception would fail the test.
  GameIni::LoadWeapons();
  EXPECT_TRUE(boxes_.boxes().empty());
  const std::string log = client_.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("armas.dat (GRAFICOS/INITs.WZKR)"), std::string::npos) << log;
}

TEST_F(IndexFilesTest, LookupsGiveNothingForNumbersOutsideTheirTables) {
  GameIni::ParseHeads(testsupport::HeadsIndex({{1, 1, 1, 1}, {2, 2, 2, 2}}));
  GameIni::ParseHelmets(testsupport::HelmetsIndex({{3, 3, 3, 3}}));
  GameIni::ParseBodies(testsupport::BodiesIndex({{{4, 4, 4, 4}, 1, 2}}));
  GameIni::ParseFxs(testsupport::FxsIndex({{5, 0, 0}}));
  GameIni::ParseMapRainFlags(testsupport::RainFlagsIndex({1, 1}));

  // Addresses are compared, not contents: a lookup returns a pointer into the table itself and not
  // to a copy.
  EXPECT_EQ(GameIni::HeadAt(2), &Data.HeadTable(2));
  EXPECT_EQ(GameIni::HelmetAt(1), &Data.HelmetTable(1));
  EXPECT_EQ(GameIni::BodyAt(1), &Data.BodyTable(1));
  EXPECT_EQ(GameIni::FxAt(1), &Data.FxTable(1));
  EXPECT_EQ(GameIni::FxAnimationAt(1), &Data.FxAnimations(1));
  // No colour file is loaded in this test; the ten rows are there as soon as Data has been reset.
  EXPECT_EQ(GameIni::NickColorAt(10), &Data.NickColors(10));
  EXPECT_EQ(GameIni::MapRainFlag(2), 1);

  // 3 is the first number past the two-entry tables, and the 64-bit limits check that the range
  // test also holds at the ends of its parameter type.
  for (int64_t n : {int64_t{-1}, int64_t{0}, int64_t{3}, int64_t{32768},
                    std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(GameIni::HeadAt(n), nullptr);
    EXPECT_EQ(GameIni::HelmetAt(n), nullptr);
    EXPECT_EQ(GameIni::BodyAt(n), nullptr);
    EXPECT_EQ(GameIni::FxAt(n), nullptr);
    EXPECT_EQ(GameIni::FxAnimationAt(n), nullptr);
    EXPECT_EQ(GameIni::WeaponAt(n), nullptr);  // never loaded
    EXPECT_EQ(GameIni::ShieldAt(n), nullptr);
    // This lookup returns the flag itself, so a map outside the table reads as 0, the same as a
    // stored 0.
    EXPECT_EQ(GameIni::MapRainFlag(n), 0);
    // The colour table has ten rows, so 3 is a valid number there and is left out of this check.
    if (n != 3) {
      EXPECT_EQ(GameIni::NickColorAt(n), nullptr);
    }
  }
  EXPECT_EQ(GameIni::NickColorAt(11), nullptr);
  // Heading is stricter than the table lookups: a number outside 1 to 4 raises error 9 instead of
  // giving a null result.
  EXPECT_EQ(RaisedError([] { Data.HeadTable(1).Heading(5); }), 9);
  EXPECT_EQ(RaisedError([] { Data.HeadTable(1).Heading(0); }), 9);
}

// ---- Weapons and shields.

TEST_F(IndexFilesTest, WeaponsInitialiseEveryEntryAndHeading) {
  const std::string count = "2 armas";  // the leading number counts
  // Weapon 1 lacks Dir3, which must read as 0 without shifting Dir4. Weapon 2 has a blank after
  // one key and before its value, plus a value that is not a number.
  WriteArchive(ArchiveWriter().Add(
      "armas.dat", testsupport::NumberedDataFile(
                       "NumArmas", "ARMA",
                       {{{"Dir1", "10"}, {"Dir2", "101"}, {"Dir4", "103"}},  // no Dir3
                        {{"Dir1 ", " 7"}, {"Dir2", "x"}}},  // key-by-key reading trims blanks
                       &count)));

  GameIni::LoadWeapons();

  ASSERT_EQ(Data.WeaponTable.UBound(), 2);
  EXPECT_EQ(Graphics(Data.WeaponTable(1)), (G4{kAnimated, 101, 0, 103}));
  EXPECT_EQ(Data.WeaponTable(1).Heading(1).Running, 0);
  EXPECT_EQ(Data.WeaponTable(1).Heading(1).FramePos, 1.0f);
  // "Dir1 " with " 7" gives 7, "x" gives 0, and the two keys that are absent give 0 as well.
  EXPECT_EQ(Graphics(Data.WeaponTable(2)), (G4{7, 0, 0, 0}));
  // Initialised even with graphic 0 (entry 0 of the graphic table rewinds the animation).
  EXPECT_EQ(Data.WeaponTable(2).Heading(3).FramePos, 1.0f);
  EXPECT_EQ(GameIni::WeaponAt(2), &Data.WeaponTable(2));
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(TempFolderEntries().empty());
}

// Whatever is wrong with the weapon file, the loader must neither raise an error nor show a
// message, and must replace the old table with one that has no entries.
TEST_F(IndexFilesTest, BadWeaponFilesGiveAnEmptyTableSilently) {
  struct Case {
    const char* name;
    std::string archiveEntry;  // "" : no armas.dat in the archive
  };
  // One valid weapon record is always written, so an empty table can only come from the count.
  const auto withCount = [](const std::string& count) {
    return testsupport::NumberedDataFile("NumArmas", "ARMA", {{{"Dir1", "5"}}}, &count);
  };
  const Case cases[] = {{"missing", ""},
                        {"count 32768", withCount("32768")},
                        {"count -1", withCount("-1")},
                        {"count text", withCount("muchas")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveWriter archive;
    // An unrelated entry keeps the archive itself valid, so the first case tests a missing file
    // and not a missing archive.
    archive.Add("otro.dat", "x");
    if (!c.archiveEntry.empty()) archive.Add("armas.dat", c.archiveEntry);
    WriteArchive(archive);
    Data.WeaponTable.ReDim(1, 3);  // an earlier table goes
    // A result of 0 means that no error was raised.
    EXPECT_EQ(RaisedError([] { GameIni::LoadWeapons(); }), 0);
    EXPECT_TRUE(Data.WeaponTable.IsSized());
    EXPECT_EQ(Data.WeaponTable.Count(), 0);
    EXPECT_TRUE(TempFolderEntries().empty());
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

// Shields are read differently from weapons: the blank in "Dir1 " stays part of the key, so Dir1
// is not found and heading 1 gets 0, where the weapon loader accepts the same spelling.
TEST_F(IndexFilesTest, ShieldsUseTheWholeFileReaderAndKeepTheirCount) {
  WriteArchive(ArchiveWriter().Add(
      "escudos.dat",
      testsupport::ShieldsDat({{{"Dir1 ", "5"}, {"Dir2", "6"}},  // key "DIR1 ": not found
                               {{"Dir1", "7"}, {"Dir2", "8"}, {"Dir3", "9"}, {"Dir4", "10"}}})));

  GameIni::LoadShields();

  EXPECT_EQ(Data.ShieldCount, 2);
  ASSERT_EQ(Data.ShieldTable.UBound(), 2);
  EXPECT_EQ(Graphics(Data.ShieldTable(1)), (G4{0, 6, 0, 0}));
  EXPECT_EQ(Graphics(Data.ShieldTable(2)), (G4{7, 8, 9, kAnimated}));
  // Shield 2 faces heading 4 with the animated graphic 10, so this shows that shields are set
  // stopped too.
  EXPECT_EQ(Data.ShieldTable(2).Heading(4).Running, 0);
  EXPECT_EQ(GameIni::ShieldAt(1), &Data.ShieldTable(1));
  EXPECT_TRUE(TempFolderEntries().empty());
}

// Takes the same bad counts as the weapon test, 32768 and -1, but here the error must reach the
// caller.
TEST_F(IndexFilesTest, ShieldFailuresRaiseToTheCaller) {
  const auto withCount = [](const std::string& count) {
    return testsupport::NumberedDataFile("NumEscudos", "ESC", {}, &count);
  };
  struct Case {
    const char* name;
    std::string entry;
    int error;
  };
  // 32768 is one more than a signed 16-bit number holds. 3000000000 exceeds 2147483647, the
  // largest 32-bit Long, so a single graphic number is enough to make the load fail.
  const Case cases[] = {
      {"missing", "", 53},
      {"count 32768", withCount("32768"), 6},
      {"count -1", withCount("-1"), 6},
      {"graphic beyond a Long", testsupport::ShieldsDat({{{"Dir1", "3000000000"}}}), 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveWriter archive;
    archive.Add("otro.dat", "x");
    if (!c.entry.empty()) archive.Add("escudos.dat", c.entry);
    WriteArchive(archive);
    EXPECT_EQ(RaisedError([] { GameIni::LoadShields(); }), c.error);
    EXPECT_TRUE(TempFolderEntries().empty());
  }
}

// ---- Name colours.

TEST_F(IndexFilesTest, NickColorsReadRowsOneToTenAndKeepBadComponents) {
  // Starts every component at 5, so that one left alone can be told from one read as 0.
  for (int row = 1; row <= 10; ++row) Data.NickColors(row) = {5, 5, 5};
  // Rows 0 and 11 lie outside the table. Row 2 mixes a value above 255, a text and a number with
  // blanks around it; row 3 has a negative number, a decimal and 256. Row 10 writes its first key
  // in lower case.
  WriteArchive(ArchiveWriter().Add(
      "colores.dat", testsupport::ColorsDat({{0, {{"R", "1"}, {"G", "1"}, {"B", "1"}}},
                                             {1, {{"R", "10"}, {"G", "20"}, {"B", "30"}}},
                                             {2, {{"R", "300"}, {"G", "x"}, {"B", " 7 "}}},
                                             {3, {{"R", "-1"}, {"G", "12.0"}, {"B", "256"}}},
                                             {10, {{"r", "255"}, {"G", "0"}, {"B", "128"}}},
                                             {11, {{"R", "99"}, {"G", "99"}, {"B", "99"}}}})));

  GameIni::LoadNickColors();

  // Each component is judged by itself: in row 2 the 300 and the "x" are refused and keep 5, while
  // " 7 " is trimmed and stored. Row 3 keeps all three fives, and the lower-case key in row 10
  // still sets 255.
  const std::array<uint8_t, 3> expected[10] = {{10, 20, 30}, {5, 5, 7},    {5, 5, 5}, {5, 5, 5},
                                               {5, 5, 5},    {5, 5, 5},    {5, 5, 5}, {5, 5, 5},
                                               {5, 5, 5},    {255, 0, 128}};
  for (int row = 1; row <= 10; ++row) {
    const GameIni::NickColor& c = Data.NickColors(row);
    EXPECT_EQ((std::array<uint8_t, 3>{c.R, c.G, c.B}), expected[row - 1]) << "row " << row;
  }
  // Row 11 of the file must not make the table grow.
  EXPECT_EQ(Data.NickColors.UBound(), 10);
  EXPECT_TRUE(boxes_.boxes().empty());
  EXPECT_TRUE(TempFolderEntries().empty());
}

// The third way to treat a missing file: weapons stay silent, shields raise an error, and colours
// show a message, return normally and leave the table as it was.
TEST_F(IndexFilesTest, AMissingColourFileShowsOneMessageAndKeepsTheColours) {
  Data.NickColors(7) = {1, 2, 3};
  WriteArchive(ArchiveWriter().Add("otro.dat", "x"));

  GameIni::LoadNickColors();

  // Exactly one box is required, and the assertion also guards the indexing of the first box
  // below.
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "ERROR: Reinstale el cliente!\r\nFalta colores.dat en GRAFICOS/INITs.WZKR.");
  // The flags are a combination of bits, so the critical icon is masked out and compared without
  // fixing the others.
  EXPECT_EQ(boxes_.boxes()[0].flags & ui::vbCritical, ui::vbCritical);
  EXPECT_EQ(Data.NickColors(7).R, 1);
  EXPECT_EQ(Data.NickColors(7).G, 2);
  EXPECT_EQ(Data.NickColors(7).B, 3);
  EXPECT_TRUE(TempFolderEntries().empty());
}

// ---- The private temporary folder.

TEST_F(IndexFilesTest, EveryLoaderLeavesTheTemporaryFolderEmpty) {
  const std::function<void()> loaders[] = {GameIni::LoadHeads,        GameIni::LoadHelmets,
                                           GameIni::LoadBodies,       GameIni::LoadFxs,
                                           GameIni::LoadMapRainFlags, GameIni::LoadWeapons,
                                           GameIni::LoadShields,      GameIni::LoadNickColors};
  // One text serves all three data files: both counts are too large for 16 bits, and it has no
  // colour rows at all.
  const std::string broken = "[INIT]\r\nNumEscudos=99999\r\nNumArmas=99999\r\n";
  // Covers success, bad contents and entries whose stored data is cut short. The last archive has
  // no index files, so the five index loaders meet a missing entry there.
  const std::vector<std::pair<const char*, ArchiveWriter>> archives = {
      {"good", ArchiveWriter()
                   .Add("cabezas.ind", testsupport::HeadsIndex({{1, 2, 3, 4}}))
                   .Add("cascos.ind", testsupport::HelmetsIndex({{1, 2, 3, 4}}))
                   .Add("personajes.ind", testsupport::BodiesIndex({{{1, 2, 3, 4}, 0, 0}}))
                   .Add("fxs.ind", testsupport::FxsIndex({{1, 0, 0}}))
                   .Add("fk.ind", testsupport::RainFlagsIndex({1}))
                   .Add("armas.dat", testsupport::WeaponsDat({{{"Dir1", "1"}}}))
                   .Add("escudos.dat", testsupport::ShieldsDat({{{"Dir1", "1"}}}))
                   .Add("colores.dat", testsupport::ColorsDat({{1, {{"R", "1"}}}}))},
      {"broken", ArchiveWriter()
                     .Add("cabezas.ind", testsupport::IndexFile(-5, ""))
                     .Add("cascos.ind", testsupport::IndexFile(-5, ""))
                     .Add("personajes.ind", testsupport::IndexFile(-5, ""))
                     .Add("fxs.ind", testsupport::IndexFile(-5, ""))
                     .Add("fk.ind", testsupport::IndexFile(-5, ""))
                     .Add("armas.dat", broken)
                     .Add("escudos.dat", broken)
                     .Add("colores.dat", broken)},
      {"corrupt entries", ArchiveWriter()
                              .Add("armas.dat", broken, ArchiveWriter::Fault::kTruncatedData)
                              .Add("escudos.dat", broken, ArchiveWriter::Fault::kTruncatedData)
                              .Add("colores.dat", broken, ArchiveWriter::Fault::kTruncatedData)},
  };
  for (const auto& [name, archive] : archives) {
    WriteArchive(archive);
    for (size_t i = 0; i < std::size(loaders); ++i) {
      // Whether a loader raises an error does not matter here, only that the temporary folder is
      // empty afterwards. Only VbError is swallowed; another type of exception would still fail
      // the test.
      try {
        loaders[i]();
      } catch (const VbError&) {
      }
      EXPECT_TRUE(TempFolderEntries().empty()) << name << ", loader " << i;
    }
  }
}

// ---- The fixture writers, checked against Python.

TEST_F(IndexFilesTest, WritersMatchPythonsStructAndConfigparser) {
  // The values exercise the byte layout: 300 needs both bytes, and -2, -9 and -32768 check the
  // sign. The file is 255 + 4 + 4 + 2 bytes of header and 16 of records, 281 in all.
  const std::string ind = testsupport::IndexFile(
      2, testsupport::AnimSetRecords({{1, -2, 300, 4}, {5, 6, 7, -32768}}), "desc", 7, -9);
  client_.WriteFile("x.ind", ind);
  client_.WriteFile(
      "x.dat", testsupport::ObjectsDat({{{"Name", "Espada"}, {"Valor", "3"}}, {{"CP1", "Mago"}}}));
  // The "<" in the formats means little-endian without padding. Equal counts of CR LF and LF prove
  // that no line ends in a bare LF. Setting optionxform to str keeps the case of the keys, which
  // configparser would otherwise turn to lower case.
  client_.WriteFile("check.py",
                    "import sys, struct, configparser\n"
                    "want = b'desc'.ljust(255, b' ') + struct.pack('<iih', 7, -9, 2)\n"
                    "want += struct.pack('<8h', 1, -2, 300, 4, 5, 6, 7, -32768)\n"
                    "print(open(sys.argv[1], 'rb').read() == want)\n"
                    "raw = open(sys.argv[2], 'rb').read()\n"
                    "print(raw.count(b'\\r\\n') == raw.count(b'\\n'))\n"
                    "c = configparser.ConfigParser()\n"
                    "c.optionxform = str\n"
                    "c.read_string(raw.decode('cp1252'))\n"
                    "for s in c.sections():\n"
                    "    print(s, sorted(c[s].items()))\n");
  // Starts as a failure value, so a command that never reports a status cannot pass for a success.
  int status = -1;
  // The paths are put in single quotes so that a blank in the temporary folder's name does not
  // split an argument.
  const std::string out =
      testsupport::RunCommand("python3 '" + client_.Abs("check.py") + "' '" + client_.Abs("x.ind") +
                                  "' '" + client_.Abs("x.dat") + "'",
                              &status);
  ASSERT_EQ(status, 0) << out;
  // NumOBJs was not passed in: the writer has to derive the 2 from the number of records and
  // number the sections from 1.
  EXPECT_EQ(out,
            "True\nTrue\n"
            "INIT [('NumOBJs', '2')]\n"
            "OBJ1 [('Name', 'Espada'), ('Valor', '3')]\n"
            "OBJ2 [('CP1', 'Mago')]\n");
}

}  // namespace
