// The option file "init/Configs.ini", the two volumes of "Configuration.toml" and the setup
// record "init/vo.dat": reading, writing and their defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/Mod_General.h"
#include "client/core/mod_GameLoad.h"
#include "client/core/mod_Screenshot.h"
#include "tests/support/OptionFiles.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::ConfigsIniText;
using testsupport::SetupFileBytes;
using testsupport::SetupFileFields;

// Options, setup record, guild dialogs and screenshot settings are globals that outlive a test.
// Whatever one test or one loop case leaves behind would otherwise leak into the next.
void ResetState() {
  ClientOptions.Reset();
  SetupData.Reset();
  GuildDialogs = ClsDialogsGuild{};
  mod_Screenshot::Settings.Reset();
}

// Gives each test a fresh client folder and default globals, and restores the globals afterwards
// so that other suites in the same program are not affected. The tests drive the client's load and
// save routines and then look at the globals or at the bytes on disk.
class Options : public ::testing::Test {
 protected:
  void SetUp() override { ResetState(); }
  void TearDown() override { ResetState(); }

  // The file parsed by python3's tomllib, as JSON with sorted keys; "error" when it does not
  // parse.
  std::string TomlAsJson(const std::string& rel) const {
    int status = -1;
    // The script sits between single quotes for the shell, so the Python inside uses double quotes
    // only. A parse error is caught and printed, which keeps the exit status at 0, while a missing
    // file is not caught and fails the status check.
    std::string out = testsupport::RunCommand(
        "python3 -c 'import tomllib, json, sys\n"
        "try:\n"
        "    print(json.dumps(tomllib.load(open(sys.argv[1], \"rb\")), sort_keys=True))\n"
        "except tomllib.TOMLDecodeError:\n"
        "    print(\"error\")' '" +
            folder.Abs(rel) + "'",
        &status);
    EXPECT_EQ(status, 0);
    // Python's print ends with a line break, which would spoil the comparison with the expected
    // JSON.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Built before SetUp and destroyed after TearDown, so the folder exists for the whole test.
  testsupport::TempClientFolder folder;
};

// ---- Reading "Configs.ini".

struct BoolField {
  // Pairs a key of the file with the field it must fill, as a pointer to member, so one loop can
  // check any of them.
  const char* key;
  bool ClientConfig::*field;
};

const BoolField kBoolFields[] = {
    {"Arboles", &ClientConfig::Arboles},     {"UsarAlpha", &ClientConfig::UsarAlpha},
    {"EfectComb", &ClientConfig::EfectComb}, {"Limitar", &ClientConfig::Limitar},
    {"NoRes", &ClientConfig::NoRes},         {"UserMemvideo", &ClientConfig::UserMemvideo},
    {"Rpassword", &ClientConfig::Rpassword}, {"Cursors", &ClientConfig::Cursors},
    {"VSync", &ClientConfig::VSync},         {"ConsolaFlotante", &ClientConfig::ConsolaFlotante},
};

// Sets one key at a time and checks all the boolean fields, so a key wired to the wrong field
// shows up twice: its own field stays false and another turns true.
TEST_F(Options, EachBooleanKeyFillsItsOwnField) {
  for (const BoolField& wanted : kBoolFields) {
    SCOPED_TRACE(wanted.key);
    ClientOptions.Reset();
    testsupport::WriteConfigsIni(folder, ConfigsIniText({{wanted.key, "1"}}));
    mod_GameLoad::LoadClientConfig();
    for (const BoolField& f : kBoolFields) {
      // Comparing the two member pointers gives the expected value: true for the field of the key
      // just written, false for the others.
      EXPECT_EQ(ClientOptions.*f.field, f.field == wanted.field) << f.key;
    }
  }
}

TEST_F(Options, OnlyTheDigitOneReadsAsTrue) {
  struct Case {
    std::optional<std::string> value;  // nullopt: key absent
    bool expected;
  };
  const Case cases[] = {
      {"1", true},     {" 1 ", true},  // the profile reader trims blanks
      {"true", false}, {"True", false}, {"01", false}, {"1.0", false},
      {"-1", false},   {"0", false},    {"", false},   {std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("<absent>"));
    ClientOptions.Reset();
    ClientOptions.Arboles = !c.expected;  // so every case is seen to change the field
    // The second key keeps the section from being empty in the case where "Arboles" is absent.
    std::vector<std::pair<std::string, std::string>> keys = {{"Limitar", "0"}};
    if (c.value) keys.emplace_back("Arboles", *c.value);
    testsupport::WriteConfigsIni(folder, ConfigsIniText(keys));
    mod_GameLoad::LoadClientConfig();
    EXPECT_EQ(ClientOptions.Arboles, c.expected);
  }
}

TEST_F(Options, ByteKeysTakeTheLeadingNumberAndKeepTheFieldOnOverflow) {
  // `before` is put in the field ahead of the load. It differs from `expected` except in the cases
  // where an overflow must leave the field alone, so a kept value and a written one cannot be
  // confused.
  struct Case {
    const char* key;
    std::optional<std::string> value;  // nullopt: key absent
    uint8_t ClientConfig::*field;
    uint8_t before;
    uint8_t expected;
  };
  const Case cases[] = {
      {"TerrainAnim", "12", &ClientConfig::TerrainAnim, 9, 12},
      {"TerrainAnim", "255", &ClientConfig::TerrainAnim, 9, 255},
      {"TerrainAnim", "300", &ClientConfig::TerrainAnim, 9, 9},
      {"TerrainAnim", "256", &ClientConfig::TerrainAnim, 9, 9},
      {"TerrainAnim", "-1", &ClientConfig::TerrainAnim, 9, 9},
      {"TerrainAnim", "7 fps", &ClientConfig::TerrainAnim, 9, 7},
      {"TerrainAnim", "abc", &ClientConfig::TerrainAnim, 9, 0},
      {"TerrainAnim", "", &ClientConfig::TerrainAnim, 9, 0},
      {"TerrainAnim", std::nullopt, &ClientConfig::TerrainAnim, 9, 0},
      {"EfectoDopa", "4", &ClientConfig::EfectoDopa, 0, 4},
      {"LockWindow", "1", &ClientConfig::LockWindow, 0, 1},
      {"NoMoverseAlHablar", "1", &ClientConfig::NoMoverseAlHablar, 0, 1},
      {"ScrollHechi", "2", &ClientConfig::ScrollHechi, 0, 2},
      {"ScrollHechi", "999", &ClientConfig::ScrollHechi, 6, 6},
      // The drop speed keeps 1 to 3; anything else, an overflow included, gives 1.
      {"EfectoCaida", "2", &ClientConfig::EfectoCaida, 3, 2},
      {"EfectoCaida", "3", &ClientConfig::EfectoCaida, 2, 3},
      {"EfectoCaida", "7", &ClientConfig::EfectoCaida, 2, 1},
      {"EfectoCaida", "", &ClientConfig::EfectoCaida, 2, 1},
      {"EfectoCaida", "0", &ClientConfig::EfectoCaida, 2, 1},
      {"EfectoCaida", "300", &ClientConfig::EfectoCaida, 2, 1},
      {"EfectoCaida", std::nullopt, &ClientConfig::EfectoCaida, 2, 1},
  };
  // The field holds 0 to 255. "7 fps" gives 7, while "abc", an empty value and an absent key give
  // 0. "256" and "-1" do not fit, so the 9 already there stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value.value_or("<absent>"));
    ClientOptions.Reset();
    ClientOptions.*c.field = c.before;
    std::vector<std::pair<std::string, std::string>> keys = {{"Arboles", "1"}};
    if (c.value) keys.emplace_back(c.key, *c.value);
    testsupport::WriteConfigsIni(folder, ConfigsIniText(keys));
    mod_GameLoad::LoadClientConfig();
    EXPECT_EQ(ClientOptions.*c.field, c.expected);
  }
}

TEST_F(Options, SectionNameAndFileNameIgnoreLetterCase) {
  // Folder, file and section are all in capitals here, while the client knows them as
  // "init/Configs.ini" and "[Init]".
  folder.MakeDir("INIT");
  folder.WriteFile("INIT/CONFIGS.INI", "[INIT]\r\nCursors=1\r\nEfectoCaida=3\r\n");
  mod_GameLoad::LoadClientConfig();
  EXPECT_TRUE(ClientOptions.Cursors);
  EXPECT_EQ(ClientOptions.EfectoCaida, 3);
}

TEST_F(Options, WithoutTheOptionFileOnlyTheDropSpeedIsReset) {
  // Values that differ from the defaults, so a load that cleared the options would be noticed.
  ClientOptions.Arboles = true;
  ClientOptions.TerrainAnim = 5;
  ClientOptions.EfectoCaida = 3;
  mod_GameLoad::LoadClientConfig();
  EXPECT_TRUE(ClientOptions.Arboles);
  EXPECT_EQ(ClientOptions.TerrainAnim, 5);
  EXPECT_EQ(ClientOptions.EfectoCaida, 1);
}

// ---- Reading the volumes.

TEST_F(Options, VolumesComeFromTheAudioSectionOfTheSettingsFile) {
  // One layout of the folder and the two volumes expected after a load. `withOptionFile` decides
  // whether "init/Configs.ini" exists, which must make no difference to the volumes.
  struct Case {
    const char* name;
    std::optional<std::string> toml;  // nullopt: no file
    bool withOptionFile;
    uint8_t effect, music;
  };
  const Case cases[] = {
      {"no files at all", std::nullopt, false, 100, 100},
      {"no settings file", std::nullopt, true, 100, 100},
      {"both keys", "[Audio]\nEffectVolume = 30\nMusicVolume = 45\n", false, 30, 45},
      {"both keys, option file present", "[Audio]\r\nEffectVolume=0\r\nMusicVolume=7\r\n", true, 0,
       7},
      {"keys absent", "[Audio]\nMusicEnabled = true\n", false, 100, 100},
      {"keys in another table", "[Graphics]\nEffectVolume = 5\nMusicVolume = 6\n", false, 100, 100},
      {"a trailing comment", "[Audio]\nEffectVolume = 80 # loud\nMusicVolume = 9\n", false, 80, 9},
      {"out of range keeps the field", "[Audio]\nEffectVolume = 300\nMusicVolume = -4\n", false, 77,
       66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientOptions.Reset();
    // 77 and 66 appear in no file, so they mark an untouched field. They survive only when the
    // stored number does not fit in a byte; an absent key or file replaces them with 100.
    ClientOptions.EffectVolume = 77;
    ClientOptions.MusicVolume = 66;
    if (c.toml) {
      folder.WriteFile("Configuration.toml", *c.toml);
    } else if (folder.Exists("Configuration.toml")) {
      // All cases share one folder, so the file written by an earlier case has to go before a case
      // that expects none.
      std::remove(folder.Abs("Configuration.toml").c_str());
    }
    if (c.withOptionFile) {
      // Volume keys in the option file itself are not where the volumes live.
      testsupport::WriteConfigsIni(folder,
                                   ConfigsIniText({{"EffectVolume", "30"}, {"MusicVolume", "40"}}));
    } else if (folder.Exists("init/Configs.ini")) {
      std::remove(folder.Abs("init/Configs.ini").c_str());
    }
    // The option file's own volume keys say 30 and 40, so reading them from there would show at
    // once in the cases that expect 100 and 100 or 0 and 7.
    mod_GameLoad::LoadClientConfig();
    EXPECT_EQ(ClientOptions.EffectVolume, c.effect);
    EXPECT_EQ(ClientOptions.MusicVolume, c.music);
  }
}

// ---- Saving.

TEST_F(Options, SavingIntoAMissingOptionFileWritesTheSixteenKeysInOrder) {
  // Saving does not create this folder, so it has to exist for the option file to be written.
  folder.MakeDir("init");
  ClientOptions.UsarAlpha = true;
  ClientOptions.Cursors = true;
  ClientOptions.Noche = true;      // not stored
  ClientOptions.SetupSwitchA = 7;  // not stored
  ClientOptions.TerrainAnim = 1;
  ClientOptions.EfectoCaida = 2;
  ClientOptions.ScrollHechi = 200;
  ClientOptions.EffectVolume = 12;
  ClientOptions.MusicVolume = 0;
  mod_GameLoad::SaveClientConfig();

  // The whole text is compared, which fixes the order of the keys, the CR LF line ends and the
  // absence of anything else, the volumes included.
  EXPECT_EQ(folder.ReadFile("init/Configs.ini"),
            "[Init]\r\n"
            "UsarAlpha=1\r\n"
            "Arboles=0\r\n"
            "EfectComb=0\r\n"
            "Limitar=0\r\n"
            "NoRes=0\r\n"
            "UserMemvideo=0\r\n"
            "Rpassword=0\r\n"
            "Cursors=1\r\n"
            "VSync=0\r\n"
            "ConsolaFlotante=0\r\n"
            "TerrainAnim=1\r\n"
            "EfectoDopa=0\r\n"
            "EfectoCaida=2\r\n"
            "LockWindow=0\r\n"
            "NoMoverseAlHablar=0\r\n"
            "ScrollHechi=200\r\n");
  // The volumes go to the settings file in the client folder, under "[Audio]", and not to the
  // option file.
  EXPECT_EQ(folder.ReadFile("Configuration.toml"),
            "[Audio]\r\nEffectVolume=12\r\nMusicVolume=0\r\n");
}

TEST_F(Options, EveryStoredOptionSurvivesASaveAndALoad) {
  // The file already holds a key and a section that are not options of the record, and an
  // "Arboles" that the save has to turn from 1 to 0.
  testsupport::WriteConfigsIni(folder,
                               "[Init]\r\nShowEquipStats=1\r\nArboles=1\r\n"
                               "[Desktop]\r\nWidth=1920\r\n");
  ClientConfig saved;
  saved.Arboles = false;
  saved.UsarAlpha = true;
  saved.EfectComb = true;
  saved.Limitar = true;
  saved.NoRes = true;
  saved.UserMemvideo = true;
  saved.Rpassword = true;
  saved.Cursors = true;
  saved.VSync = true;
  saved.ConsolaFlotante = true;
  saved.Noche = true;
  saved.SetupSwitchA = 1;
  saved.SetupSwitchB = 2;
  saved.SetupSwitchC = 3;
  // The numbers differ from one another wherever possible, so two fields swapped on the way to or
  // from the file would be caught. 255 is the largest value a byte can carry.
  saved.EffectVolume = 31;
  saved.MusicVolume = 32;
  saved.TerrainAnim = 33;
  saved.EfectoDopa = 34;
  saved.EfectoCaida = 3;
  saved.LockWindow = 35;
  saved.NoMoverseAlHablar = 1;
  saved.ScrollHechi = 255;
  ClientOptions = saved;
  mod_GameLoad::SaveClientConfig();

  // Cleared between the save and the load, so what is checked below can only have come from the
  // files.
  ClientOptions.Reset();
  mod_GameLoad::LoadClientConfig();
  const ClientConfig& got = ClientOptions;
  EXPECT_FALSE(got.Arboles);
  EXPECT_TRUE(got.UsarAlpha && got.EfectComb && got.Limitar && got.NoRes && got.UserMemvideo &&
              got.Rpassword && got.Cursors && got.VSync && got.ConsolaFlotante);
  EXPECT_EQ(got.EffectVolume, 31);
  EXPECT_EQ(got.MusicVolume, 32);
  EXPECT_EQ(got.TerrainAnim, 33);
  EXPECT_EQ(got.EfectoDopa, 34);
  EXPECT_EQ(got.EfectoCaida, 3);
  EXPECT_EQ(got.LockWindow, 35);
  EXPECT_EQ(got.NoMoverseAlHablar, 1);
  EXPECT_EQ(got.ScrollHechi, 255);
  // Not stored: back at their defaults.
  EXPECT_FALSE(got.Noche);
  EXPECT_EQ(got.SetupSwitchA, 0);
  EXPECT_EQ(got.SetupSwitchB, 0);
  EXPECT_EQ(got.SetupSwitchC, 0);

  // Keys and sections the record does not own are left alone.
  const std::string text = folder.ReadFile("init/Configs.ini");
  // "Arboles" is changed on its old line, right after the foreign key; the keys that were missing
  // must not push in between.
  EXPECT_NE(text.find("[Init]\r\nShowEquipStats=1\r\nArboles=0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Desktop]\r\nWidth=1920\r\n"), std::string::npos) << text;
}

TEST_F(Options, AFreshInstallKeepsFullVolumeUnlessThePlayerChangesIt) {
  folder.MakeDir("init");
  // This load matters: it turns the volumes from their reset value of 0 into the default of 100. A
  // save without it writes zeros, as SavingWithoutTheInitFolderCreatesNothingThere shows.
  mod_GameLoad::LoadClientConfig();  // neither file exists
  mod_GameLoad::SaveClientConfig();
  EXPECT_EQ(TomlAsJson("Configuration.toml"),
            R"({"Audio": {"EffectVolume": 100, "MusicVolume": 100}})");

  ClientOptions.EffectVolume = 30;
  mod_GameLoad::SaveClientConfig();
  // Only the changed volume moves; the other is written again with the value it was loaded with.
  EXPECT_EQ(TomlAsJson("Configuration.toml"),
            R"({"Audio": {"EffectVolume": 30, "MusicVolume": 100}})");
}

TEST_F(Options, SavingKeepsTheOtherLinesOfTheSettingsFile) {
  folder.MakeDir("init");
  const std::string before =
      "# audio and display settings\n"
      "[Audio]\n"
      "MusicEnabled = true\n"
      "MusicVolume = 80\n"
      "EffectEnabled = false\n"
      "InterfaceEnabled = true\n"
      "InterfaceVolume = 55\n"
      "\n"
      "[Graphics]\n"
      "Fullscreen = false\n";
  folder.WriteFile("Configuration.toml", before);
  mod_GameLoad::LoadClientConfig();
  EXPECT_EQ(ClientOptions.MusicVolume, 80);
  // The file has no "EffectVolume", so the load supplies 100 and the save below adds that line to
  // the file.
  EXPECT_EQ(ClientOptions.EffectVolume, 100);
  ClientOptions.MusicVolume = 30;
  mod_GameLoad::SaveClientConfig();

  EXPECT_EQ(TomlAsJson("Configuration.toml"),
            R"({"Audio": {"EffectEnabled": false, "EffectVolume": 100, "InterfaceEnabled": true, )"
            R"("InterfaceVolume": 55, "MusicEnabled": true, "MusicVolume": 30}, )"
            R"("Graphics": {"Fullscreen": false}})");

  // Without the two volume lines, the file is the old one without its volume line.
  const std::string after = folder.ReadFile("Configuration.toml");
  // Gathers every line of the saved file except the two volumes, wherever they stand, so the rest
  // can be compared byte for byte.
  std::string others;
  size_t pos = 0;
  while (pos < after.size()) {
    size_t end = after.find('\n', pos);
    // Moves `end` past the line break so that the line keeps it. A last line without one runs to
    // the end of the text.
    end = end == std::string::npos ? after.size() : end + 1;
    const std::string line = after.substr(pos, end - pos);
    // Searching backwards from position 0 can only match at the start of the line, so this means
    // "begins with". Saved volume lines have no blanks around "=", which is why "MusicVolume=30"
    // is dropped here while the untouched "InterfaceVolume = 55" stays.
    if (line.rfind("EffectVolume=", 0) != 0 && line.rfind("MusicVolume=", 0) != 0) {
      others += line;
    }
    pos = end;
  }
  std::string expected = before;
  // 17 is the length of "MusicVolume = 80" with its line break. That line is taken out because its
  // rewritten form was left out of `others`.
  expected.erase(expected.find("MusicVolume = 80\n"), 17);
  EXPECT_EQ(others, expected);
}

TEST_F(Options, SavingWithoutTheInitFolderCreatesNothingThere) {
  ClientOptions.Arboles = true;
  // A missing folder makes the option file's save do nothing; it must not raise, since the
  // settings file still has to be written.
  EXPECT_NO_THROW(mod_GameLoad::SaveClientConfig());
  EXPECT_FALSE(folder.Exists("init"));
  // The settings file lives in the client folder itself and is still written.
  EXPECT_EQ(TomlAsJson("Configuration.toml"),
            R"({"Audio": {"EffectVolume": 0, "MusicVolume": 0}})");
}

// ---- The setup record.

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char shifted right would give a negative index into `digits`.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST_F(Options, AStartWithoutTheRecordWritesTheFreshRecordAtShutdown) {
  folder.MakeDir("init");
  // Switched off first, so the check below proves that the read itself turned it on.
  GuildDialogs.Activo = false;
  Mod_General::ReadSetupFile();
  // -1 marks a start without a record. A file that exists, even an empty one, gives a different
  // marker.
  EXPECT_EQ(SetupData.Marker, -1);
  EXPECT_TRUE(SetupData.GuildNewsOn);
  EXPECT_TRUE(GuildDialogs.Activo);
  EXPECT_FALSE(mod_Screenshot::Settings.WholeScreen);

  Mod_General::WriteSetupFile();
  // The record is 32 bytes, low byte first: marker at 0, one reserved byte, a reserved word at 3,
  // switches at 5 and 7, the screenshot word at 9, the third switch at 11, 13 reserved bytes, two
  // guild words at 26 and 28, the line count at 30 and a pad byte.
  EXPECT_EQ(Hex(folder.ReadFile("init/vo.dat")),
            "FF FF 00 00 00 FF FF FF FF 00 00 FF FF "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 05 00");
}

TEST_F(Options, ReadingTheRecordAlsoLoadsTheOptions) {
  testsupport::WriteConfigsIni(folder, ConfigsIniText({{"Arboles", "1"}, {"EfectoCaida", "3"}}));
  // No record exists in this test, and the options are loaded all the same. The music volume of
  // 100 is the default for a missing settings file.
  Mod_General::ReadSetupFile();
  EXPECT_TRUE(ClientOptions.Arboles);
  EXPECT_EQ(ClientOptions.EfectoCaida, 3);
  EXPECT_EQ(ClientOptions.MusicVolume, 100);
}

TEST_F(Options, AHandmadeRecordRoundTripsWithItsSwitchesOff) {
  // Each reserved field gets a recognisable value, because the client must carry these bytes
  // through a read and a write unchanged.
  SetupFileFields fields;
  fields.Marker = 0x1234;
  fields.Reserved1 = 0xAB;
  fields.Reserved2 = -2;
  fields.FullScreenShots = 1;
  fields.Reserved3 = "ABCDEFGHIJKLM";
  fields.NoGuildNews = -1;
  fields.GuildDialogsOff = -1;
  fields.GuildDialogLines = 9;
  fields.Pad = 0x77;
  testsupport::WriteSetupFile(folder, SetupFileBytes(fields));

  Mod_General::ReadSetupFile();
  EXPECT_TRUE(mod_Screenshot::Settings.WholeScreen);
  // The file stores the opposite of what the globals hold: -1 means "no news" and "dialogs off",
  // so both globals become false.
  EXPECT_FALSE(SetupData.GuildNewsOn);
  EXPECT_FALSE(GuildDialogs.Activo);
  EXPECT_EQ(SetupData.Marker, 0x1234);

  Mod_General::WriteSetupFile();
  SetupFileFields expected = fields;
  // The three switches are written from the options and not from what was read. The options hold 0
  // here, which gives -1, although the file had none of them set.
  expected.SwitchA = expected.SwitchB = expected.SwitchC = -1;
  expected.GuildDialogLines = 5;  // the line count now, not the one read
  expected.Pad = 0;
  EXPECT_EQ(Hex(folder.ReadFile("init/vo.dat")), Hex(SetupFileBytes(expected)));

  // Clears the globals so that the second read has to find the settings in the file the client
  // itself wrote.
  ResetState();
  Mod_General::ReadSetupFile();
  EXPECT_TRUE(mod_Screenshot::Settings.WholeScreen);
  EXPECT_FALSE(SetupData.GuildNewsOn);
  EXPECT_FALSE(GuildDialogs.Activo);
}

TEST_F(Options, OnlyMinusOneSwitchesGuildNewsAndLinesOff) {
  struct Case {
    int16_t stored;
    bool on;
  };
  // Any value but -1 counts as "on", even -2 and 0x7FFF, so testing the stored word for non-zero
  // would be wrong here. The screenshot word follows the other rule, as the next test shows.
  const Case cases[] = {{-1, false}, {0, true}, {1, true}, {-2, true}, {0x7FFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The globals are reset in each case because the folder and the test object are shared by the
    // whole loop.
    ResetState();
    SetupFileFields fields;
    fields.NoGuildNews = c.stored;
    fields.GuildDialogsOff = c.stored;
    testsupport::WriteSetupFile(folder, SetupFileBytes(fields));
    Mod_General::ReadSetupFile();
    EXPECT_EQ(SetupData.GuildNewsOn, c.on);
    EXPECT_EQ(GuildDialogs.Activo, c.on);
  }
}

TEST_F(Options, AnyNonZeroValueMakesScreenshotsTakeTheWholeScreen) {
  struct Case {
    int16_t stored;
    bool whole;
  };
  // 0x0100 has a low byte of 0, so it reads as true only if both bytes of the word are looked at.
  const Case cases[] = {{0, false}, {1, true}, {-1, true}, {0x0100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ResetState();
    SetupFileFields fields;
    fields.FullScreenShots = c.stored;
    testsupport::WriteSetupFile(folder, SetupFileBytes(fields));
    Mod_General::ReadSetupFile();
    EXPECT_EQ(mod_Screenshot::Settings.WholeScreen, c.whole);
    // Written back as read.
    Mod_General::WriteSetupFile();
    // Offset 9 is the marker's 2 bytes, 1 reserved byte, 2 reserved bytes and two switches of 2
    // bytes each. The exact word must come back, so 0x0100 must not turn into 1 or -1.
    EXPECT_EQ(testsupport::I16At(folder.ReadFile("init/vo.dat"), 9), c.stored);
  }
}

TEST_F(Options, AShortRecordReadsAsZerosBeyondItsEnd) {
  SetupFileFields fields;
  fields.Marker = 7;
  fields.Reserved1 = 1;
  fields.Reserved2 = 2;
  fields.SwitchA = 3;
  fields.SwitchB = 4;
  fields.FullScreenShots = 0x0101;  // only its low byte lies inside the ten bytes
  fields.NoGuildNews = -1;
  fields.GuildDialogsOff = -1;
  // Ten bytes end in the middle of the screenshot word, which fills offsets 9 and 10. Its low byte
  // 0x01 is read and the high byte counts as 0, so 0x0101 becomes 1.
  testsupport::WriteSetupFile(folder, SetupFileBytes(fields).substr(0, 10));

  Mod_General::ReadSetupFile();
  EXPECT_EQ(SetupData.Marker, 7);  // the file exists, so no -1
  EXPECT_EQ(SetupData.FullScreenShots, 1);
  EXPECT_TRUE(mod_Screenshot::Settings.WholeScreen);
  // The two -1 words lay beyond the cut and read as 0, which means news and dialogs are on.
  EXPECT_TRUE(SetupData.GuildNewsOn);
  EXPECT_TRUE(GuildDialogs.Activo);

  // Writing makes the record whole again: all 32 bytes are there, with the bytes that could be
  // read kept.
  Mod_General::WriteSetupFile();
  SetupFileFields expected;
  expected.Marker = 7;
  expected.Reserved1 = 1;
  expected.Reserved2 = 2;
  expected.SwitchA = expected.SwitchB = expected.SwitchC = -1;
  expected.FullScreenShots = 1;
  expected.GuildDialogLines = 5;
  EXPECT_EQ(Hex(folder.ReadFile("init/vo.dat")), Hex(SetupFileBytes(expected)));
}

TEST_F(Options, AnEmptyRecordIsAllZerosAndALongOneIsCutToItsSize) {
  testsupport::WriteSetupFile(folder, "");
  Mod_General::ReadSetupFile();
  // The marker is 0 and not -1, because the file exists even though it holds nothing.
  EXPECT_EQ(SetupData.Marker, 0);
  EXPECT_TRUE(SetupData.GuildNewsOn);

  ResetState();
  SetupFileFields fields;
  fields.Marker = 0x0102;
  fields.GuildDialogsOff = -1;
  // Eight bytes too many, 40 in all. They must not reach any field, and the write below must not
  // leave them behind.
  testsupport::WriteSetupFile(folder, SetupFileBytes(fields) + std::string(8, '\xFF'));
  Mod_General::ReadSetupFile();
  EXPECT_EQ(SetupData.Marker, 0x0102);
  EXPECT_FALSE(GuildDialogs.Activo);
  Mod_General::WriteSetupFile();
  EXPECT_EQ(folder.ReadFile("init/vo.dat").size(), 32u);
}

TEST_F(Options, ThePlayersSwitchesAndTheLineCountAreWritten) {
  folder.MakeDir("init");
  Mod_General::ReadSetupFile();
  // Changed after the read, as a player would do during the game, so the write has to take the
  // current globals and not the record as it was loaded.
  SetupData.GuildNewsOn = false;
  GuildDialogs.Activo = false;
  GuildDialogs.CantidadDialogos = 7;
  ClientOptions.SetupSwitchB = 255;  // the one value that writes a 0 switch
  Mod_General::WriteSetupFile();
  // Compared with a fresh record, the second switch at offset 7 is now 0, both guild words are -1,
  // and the line count is 7.
  EXPECT_EQ(Hex(folder.ReadFile("init/vo.dat")),
            "FF FF 00 00 00 FF FF 00 00 00 00 FF FF "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "FF FF FF FF 07 00");
}

TEST_F(Options, TheRecordIsFoundInAnyLetterCaseAndRewrittenInPlace) {
  SetupFileFields fields;
  fields.Marker = 42;
  fields.NoGuildNews = -1;
  folder.MakeDir("INIT");
  folder.WriteFile("INIT/VO.DAT", SetupFileBytes(fields));
  Mod_General::ReadSetupFile();
  EXPECT_FALSE(SetupData.GuildNewsOn);
  Mod_General::WriteSetupFile();
  // A lower-case folder would mean that the write had made a second copy instead of reusing the
  // one it read from.
  EXPECT_FALSE(folder.Exists("init"));
  // The marker is still 42, so the file was rewritten from the record that was read and not from a
  // fresh one.
  EXPECT_EQ(testsupport::I16At(folder.ReadFile("INIT/VO.DAT"), 0), 42);
  EXPECT_EQ(folder.ReadFile("INIT/VO.DAT").size(), 32u);
}

TEST_F(Options, WithoutTheInitFolderTheRecordIsNotWrittenAndNothingFails) {
  Mod_General::ReadSetupFile();
  EXPECT_EQ(SetupData.Marker, -1);
  EXPECT_NO_THROW(Mod_General::WriteSetupFile());
  EXPECT_FALSE(folder.Exists("init"));
  // The record must not end up in the client folder itself when its own folder is missing.
  EXPECT_FALSE(folder.Exists("vo.dat"));
}

}  // namespace
