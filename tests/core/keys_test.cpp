// Tests of the key bindings: names, binding rules, the file "init/BindKeys.bin", the staff key.
#include "client/core/clsTeclas.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/net/Protocol_Writes.h"
#include "tests/support/OptionFiles.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"

namespace {

// The 58 bytes of a file holding the defaults, written out by hand.
const std::string kDefaultFile = [] {
  const unsigned char bytes[] = {
      0x26, 0x00, 0x28, 0x00, 0x25, 0x00, 0x27, 0x00, 0x41, 0x00, 0x45, 0x00, 0x44, 0x00, 0x52,
      0x00, 0x4F, 0x00, 0x54, 0x00, 0x55, 0x00, 0x11, 0x00, 0x0D, 0x00, 0x2E, 0x00, 0x4D, 0x00,
      0x4C, 0x00, 0x4E, 0x00, 0x53, 0x00, 0x46, 0x00, 0x7B, 0x00, 0x77, 0x00, 0x73, 0x00, 0x6A,
      0x00, 0x24, 0x00, 0x23, 0x00, 0x51, 0x00, 0x00, 0x00, 0x43, 0x00, 0x78, 0x00};
  // The size is passed along because the bytes include zeros, at which a plain C string would end.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}();

// Defaults of bindings 1..29.
constexpr std::array<int16_t, 29> kDefaults = {38,  40,  37,  39, 65, 69, 68, 82, 79, 84,
                                               85,  17,  13,  46, 77, 76, 78, 83, 70, 123,
                                               119, 115, 106, 36, 35, 81, 0,  67, 120};

std::string FileOf(const std::vector<int>& codes) {
  return testsupport::KeyBindingFileBytes(codes);
}

// Widens the codes to int and returns a new vector, so a test can change its copy and also put in
// values that are no valid key.
std::vector<int> DefaultCodes() {
  return std::vector<int>(kDefaults.begin(), kDefaults.end());
}

// Bindings are numbered from 1 and the vector from 0, so binding i is found at out[i - 1].
std::vector<int> Bindings(const clsTeclas& keys) {
  std::vector<int> out;
  for (int16_t i = 1; i <= 29; ++i) out.push_back(keys.BindedKey(i));
  return out;
}

// Gives each test its own client folder and a writer that records the messages sent. The bindings
// object, World and KeyCommands belong to the whole process, so they are reset before and after
// each test.
class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bindings are loaded when KeyBindings() is first called. Releasing them here makes that
    // happen inside the test, from the new folder and not from the one of an earlier test.
    ReleaseKeyBindings();
    World.Reset();
    folder_.MakeDir("init");
    // As the program installs it.
    KeyCommands.SendInvisible = [] { Protocol_Writes::WriteCmdInvisible(); };
  }
  void TearDown() override {
    ReleaseKeyBindings();
    World.Reset();
    KeyCommands.Reset();
  }

  // Puts the own character in play, staff or not.
  static void PlayAs(bool staff) {
    // The staff rule depends on both values: which character is the player's own, and the status
    // level in its slot. Level 2 counts as staff and level 1 does not.
    World.OwnCharIndex = 7;
    World.CharacterTable(7).StatusLevel = staff ? 2 : 1;
  }

  testsupport::TempClientFolder folder_;
  testsupport::RecordingWriter sent_;
};

// KeyBindings() creates the object on its first call, while KeyBindingsExists() just looks. A file
// appears when SaveTeclas is called, not before.
TEST_F(KeysTest, FreshInstallGetsTheDefaultsAndSavesThemByteForByte) {
  EXPECT_FALSE(KeyBindingsExists());
  EXPECT_FALSE(KeyBindingsExists());  // asking never creates
  clsTeclas& keys = KeyBindings();
  EXPECT_TRUE(KeyBindingsExists());
  EXPECT_EQ(keys.Count(), 29);
  EXPECT_EQ(Bindings(keys), DefaultCodes());
  EXPECT_FALSE(folder_.Exists("init/BindKeys.bin"));  // loading writes nothing

  keys.SaveTeclas();
  EXPECT_EQ(folder_.ReadFile("init/BindKeys.bin"), kDefaultFile);
}

// Releasing the object discards what is in memory, so the next KeyBindings() can know X and Z from
// the saved file alone.
TEST_F(KeysTest, BindingsTwentyEightAndTwentyNineSurviveARestart) {
  KeyBindings().SetBindedKey(28, 'X');
  KeyBindings().SetBindedKey(29, 'Z');
  ASSERT_EQ(KeyBindings().BindedKey(27), 0);  // unbound: saved as 0
  // The shutdown: save when the object exists, then release.
  KeyBindings().SaveTeclas();
  ReleaseKeyBindings();
  EXPECT_FALSE(KeyBindingsExists());

  EXPECT_EQ(KeyBindings().BindedKey(28), 'X');
  EXPECT_EQ(KeyBindings().BindedKey(29), 'Z');
  EXPECT_EQ(KeyBindings().BindedKey(27), 0);
}

TEST_F(KeysTest, LoadKeepsNamedCodesAndDefaultsTheRest) {
  // Vector positions are one lower than binding numbers: shifted[27] is binding 28. As these
  // values differ from the defaults, a loader that falls back to the defaults too early would
  // show.
  std::vector<int> shifted = DefaultCodes();  // every slot a different named key
  shifted[0] = 'B';
  shifted[5] = 'G';
  shifted[27] = 'X';
  shifted[28] = 96;  // "0 (NumPad)"

  struct Case {
    const char* what;
    std::string file;
    std::vector<int> expected;
  };
  std::vector<Case> cases;
  {
    // A 0 in the file is a missing key for its own binding and not the end of the data, so what
    // follows must still be read.
    std::vector<int> f = DefaultCodes();
    f[27] = 88;  // binding 27 = 0 and binding 28 = 'X'
    cases.push_back({"27 unbound does not stop 28", FileOf(f), f});
  }
  {
    std::vector<int> f = shifted;
    // One code without a name sends just its own binding back to the default, 65 here. The others
    // keep what the file says.
    f[4] = 53;  // digit 5: no name
    std::vector<int> want = shifted;
    want[4] = 65;
    cases.push_back({"slot 5 without a name", FileOf(f), want});
  }
  {
    std::vector<int> f = shifted;
    f[0] = 0;
    f[1] = -1;   // 0xFFFF
    f[2] = 116;  // F5: refused
    f[3] = 300;
    std::vector<int> want = shifted;
    want[0] = 38;
    want[1] = 40;
    want[2] = 37;
    want[3] = 39;
    cases.push_back({"codes without a name in the first slots", FileOf(f), want});
  }
  {
    // Five codes of two bytes make 10 bytes. "Q" stands in the file twice and is also the default
    // of binding 26, and all three stay, because loading does not apply the clash rule of
    // SetBindedKey.
    std::vector<int> f = {'Q', 'W', 'Q', 'S', 'D'};
    std::vector<int> want = DefaultCodes();
    for (int i = 0; i < 5; ++i) want[i] = f[i];
    cases.push_back({"a 10-byte file: 6..29 default; duplicates kept", FileOf(f), want});
    cases.push_back({"a trailing odd byte is ignored", FileOf(f) + "\x41", want});
  }
  // The two codes after the first 58 bytes must be ignored.
  cases.push_back({"longer than 58 bytes", FileOf(shifted) + FileOf({'Z', 'Z'}), shifted});
  cases.push_back({"an empty file", "", DefaultCodes()});

  for (const Case& c : cases) {
    folder_.WriteFile("init/BindKeys.bin", c.file);
    // Needed in every round, since an existing object would keep its bindings and the new file
    // would not be read.
    ReleaseKeyBindings();
    EXPECT_EQ(Bindings(KeyBindings()), c.expected) << c.what;
    // The in-memory load over the same bytes agrees with the file load.
    clsTeclas& keys = KeyBindings();
    keys.LoadTeclasFromBytes(c.file);
    EXPECT_EQ(Bindings(keys), c.expected) << c.what;
  }
}

TEST_F(KeysTest, TheFileIsFoundInAnyLetterCase) {
  std::vector<int> f = DefaultCodes();
  f[9] = 'Y';
  folder_.WriteFile("init/bindkeys.BIN", FileOf(f));
  EXPECT_EQ(KeyBindings().BindedKey(10), 'Y');
}

// The old file is longer than 58 bytes, so any leftover of it would show. Its content "xx" reads
// as code 0x7878 = 30840, which has no name, so loading gives the defaults and the save writes
// exactly those.
TEST_F(KeysTest, SaveReplacesTheWholeFileAndFailsSilently) {
  folder_.WriteFile("init/BindKeys.bin", std::string(100, 'x'));
  KeyBindings().SaveTeclas();
  EXPECT_EQ(folder_.ReadFile("init/BindKeys.bin"), kDefaultFile);

  // Without the "init" folder nothing is written and the folder is not made.
  testsupport::TempClientFolder bare;
  // The object still exists from above, so this call tests the save alone, now with the new folder
  // as the client folder. It must return without an error.
  KeyBindings().SaveTeclas();
  EXPECT_FALSE(bare.Exists("init"));
  EXPECT_FALSE(bare.Exists("BindKeys.bin"));
}

TEST_F(KeysTest, SetBindedKeyRefusesClashesUnnamedKeysAndBadIndexes) {
  struct Case {
    const char* what;
    int index;
    int code;
    bool accepted;
  };
  // A key is refused when it has no name or when another binding holds it, but a key held by 19 or
  // 24 does not count as taken. The exception depends on the holder, not on the binding being set:
  // 5 may take the "F" of 19, while 24 may not take the "Q" of 26.
  const std::vector<Case> cases = {
      {"'Q' while 26 holds it", 5, 'Q', false},
      {"'F': binding 19 may share", 5, 'F', true},
      {"19 takes 'Inicio', which only 24 holds", 19, 36, true},
      {"24 takes 'Q' held by 26", 24, 'Q', false},
      {"a free letter", 5, 'Z', true},
      {"a digit", 5, '7', false},
      {"0", 5, 0, false},
      {"F5", 5, 116, false},
      {"F10", 5, 121, false},
      {"a free keypad digit", 1, 101, true},
      {"its own key again", 1, 38, false},
      {"index 0", 0, 'Z', false},
      {"index 30", 30, 'Z', false},
  };
  for (const Case& c : cases) {
    clsTeclas& keys = KeyBindings();
    // Back to the defaults before each row, so that an accepted change cannot cause a clash in a
    // later one.
    keys.LoadDefaults();
    const std::vector<int> before = Bindings(keys);
    keys.SetBindedKey(static_cast<int16_t>(c.index), static_cast<int16_t>(c.code));
    std::vector<int> want = before;
    if (c.accepted) want[c.index - 1] = c.code;
    EXPECT_EQ(Bindings(keys), want) << c.what;
  }
  // Reading outside 1 to 29 gives 0, the same answer as for an unbound key.
  EXPECT_EQ(KeyBindings().BindedKey(0), 0);
  EXPECT_EQ(KeyBindings().BindedKey(30), 0);
  EXPECT_EQ(KeyBindings().BindedKey(-1), 0);
}

// This is the clash test seen from the other side: a key held by 19 or 24 alone counts as free,
// which lets other bindings share it.
TEST_F(KeysTest, KeyAssignedLeavesOutBindingsNineteenAndTwentyFour) {
  const clsTeclas& keys = KeyBindings();
  EXPECT_TRUE(keys.KeyAssigned(38));
  EXPECT_TRUE(keys.KeyAssigned(120));   // binding 29
  EXPECT_FALSE(keys.KeyAssigned('F'));  // only 19
  EXPECT_FALSE(keys.KeyAssigned(36));   // only 24
  EXPECT_FALSE(keys.KeyAssigned('Z'));
}

TEST_F(KeysTest, ReadableNames) {
  struct Case {
    int code;
    const char* name;
  };
  // Codes with an empty name cannot be bound. The last two rows, -65 and 65 + 256 = 321, would be
  // taken for "A" by a lookup that dropped the sign or the high byte.
  const std::vector<Case> cases = {
      {65, "A"},
      {90, "Z"},
      {73, "I"},
      {96, "0 (NumPad)"},
      {105, "9 (NumPad)"},
      {112, "F1"},
      {113, "F2"},
      {115, "F4"},
      {119, "F8"},
      {120, "F9"},
      {122, "F11"},
      {127, "F16"},
      {114, ""},
      {116, ""},
      {117, ""},
      {118, ""},
      {121, ""},
      {128, ""},
      {8, "Borrar"},
      {13, "Enter"},
      {16, "Shift"},
      {17, "Control"},
      {18, "Alt"},
      {19, "Pausa"},
      {20, "Blq Mayus"},
      {27, "Esc"},
      {32, "Espacio"},
      {33, "Ret Pag"},
      {34, "Av Pag"},
      {35, "Fin"},
      {36, "Inicio"},
      {37, "Izquierda"},
      {38, "Arriba"},
      {39, "Derecha"},
      {40, "Abajo"},
      {45, "Insertar"},
      {46, "Suprimir"},
      {106, "* (NumPad)"},
      {107, "+ (NumPad)"},
      {108, "Enter (NumPad)"},
      {109, "- (NumPad)"},
      {110, ". (NumPad)"},
      {111, "/ (NumPad)"},
      {144, "Blq Num"},
      {145, "Blq Despl"},
      {0, ""},
      {48, ""},
      {57, ""},
      {44, ""},
      {91, ""},
      {12, ""},
      {186, ""},
      {-65, ""},
      {65 + 256, ""},
  };
  clsTeclas& keys = KeyBindings();
  for (const Case& c : cases) {
    EXPECT_EQ(clsTeclas::KeyName(static_cast<int16_t>(c.code)), c.name) << c.code;
    EXPECT_EQ(keys.ReadableName(static_cast<int16_t>(c.code)), c.name) << c.code;
  }
  // 26 letters, 10 keypad digits, 11 function keys, 19 named keys, 6 keypad signs, 2 locks.
  int bindable = 0;
  // The counter is an int because an int16_t could never go past 32767, and the loop would not
  // end.
  for (int code = -32768; code <= 32767; ++code) {
    if (!clsTeclas::KeyName(static_cast<int16_t>(code)).empty()) ++bindable;
  }
  EXPECT_EQ(bindable, 74);
  // No character is in play here, so even asking for the name of key 73 sent nothing.
  EXPECT_TRUE(sent_.messages().empty());
}

TEST_F(KeysTest, ForStaffTheKeyITogglesInvisibilityEachTimeItsNameIsAsked) {
  PlayAs(true);
  clsTeclas& keys = KeyBindings();
  // For staff, ReadableName(73) does two things: it sends the invisibility command, message 152,
  // and it returns an empty name. A second question sends it again, so code that just needs the
  // name should use KeyName.
  EXPECT_EQ(keys.ReadableName(73), "");
  ASSERT_EQ(sent_.ids(), std::vector<int32_t>{152});
  EXPECT_EQ(sent_.messages()[0].fields,
            std::vector<testsupport::WireField>{testsupport::WireField::Long(152)});
  EXPECT_EQ(keys.ReadableName(73), "");
  EXPECT_EQ(sent_.ids(), (std::vector<int32_t>{152, 152}));
  // Other keys, the side-effect-free name and binding are untouched by the rule.
  EXPECT_EQ(keys.ReadableName('A'), "A");
  EXPECT_EQ(clsTeclas::KeyName(73), "I");
  EXPECT_EQ(sent_.messages().size(), 2u);
}

// Neither half of the condition is enough: first an own character without staff level, then a
// staff level in slot 7 without an own character.
TEST_F(KeysTest, TheStaffRuleNeedsAStaffCharacterInPlay) {
  PlayAs(false);
  EXPECT_EQ(KeyBindings().ReadableName(73), "I");
  World.Reset();
  World.CharacterTable(7).StatusLevel = 2;  // a staff slot, but no own character
  EXPECT_EQ(KeyBindings().ReadableName(73), "I");
  EXPECT_TRUE(sent_.messages().empty());
}

// The key has to be refused without calling ReadableName, since that would send the command. The
// same call works for a player who is not staff, because 73 is free among the defaults.
TEST_F(KeysTest, StaffCannotBindTheKeyIAndBindingSendsNothing) {
  PlayAs(true);
  clsTeclas& keys = KeyBindings();
  keys.SetBindedKey(5, 73);
  EXPECT_EQ(keys.BindedKey(5), 65);
  EXPECT_TRUE(sent_.messages().empty());
  PlayAs(false);
  keys.SetBindedKey(5, 73);
  EXPECT_EQ(keys.BindedKey(5), 73);
}

// Loading judges codes by KeyName, which knows nothing of staff, so a saved 73 is kept. This holds
// for the load on first use and for an explicit LoadTeclas, and neither may send the command.
TEST_F(KeysTest, LoadingAFileHoldingIForStaffSendsNothing) {
  PlayAs(true);
  std::vector<int> f = DefaultCodes();
  f[4] = 73;
  folder_.WriteFile("init/BindKeys.bin", FileOf(f));
  EXPECT_EQ(KeyBindings().BindedKey(5), 73);
  KeyBindings().LoadTeclas();
  EXPECT_EQ(KeyBindings().BindedKey(5), 73);
  EXPECT_TRUE(sent_.messages().empty());
}

}  // namespace
