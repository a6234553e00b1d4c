// The character handlers: the name grammar as a table, creation through the dispatch, steps
// and turns, speech and spell words, invisibility, and slot numbers out of the table.
#include "client/core/m_GameInfo.h"
#include "client/engine/Overlays.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "tests/program/HandlersFixture.h"

namespace handlers_test {
namespace {

using Protocol::NameMessage;
using Protocol::ParsedName;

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
    SCOPED_TRACE(c.label);
    const ParsedName p =
        Protocol::ParseNameText(c.message, c.text, c.flags, c.level, c.level > 1, c.ownStaff);
    EXPECT_EQ(p.DisplayName, c.name);
    EXPECT_EQ(p.Clan, c.clan);
    EXPECT_EQ(p.RaisedDialog.value_or(false), c.raised);
    EXPECT_EQ(p.Hidden.value_or(false), c.hidden);
    EXPECT_EQ(p.Invisible.value_or(false), c.invisible);
    EXPECT_EQ(p.MarkE.value_or(false), c.markE);
    EXPECT_EQ(p.NameTag.value_or(0), c.tag);
    EXPECT_EQ(p.ColorRow.value_or(0), c.row);
  }
}

class CharacterHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    ui::Forms::Get<frmMain>();
    Deliver({ServerMsg::ChangeMap{1}, ServerMsg::AreaChanged{50, 50}, Create(1, 50, 50, "Tester"),
             Create(2, 52, 50, "Guardia"), ServerMsg::UserCharIndexInServer{1}});
    ASSERT_EQ(ErrorLog(), "");
  }
  void TearDown() override {
    m_GameInfo::Tables.SpellCount = 0;
    HandlersTest::TearDown();
  }
  static ServerMsg::CharacterCreate Create(int32_t index, int32_t x, int32_t y,
                                           const std::string& name, int32_t level = 1) {
    ServerMsg::CharacterCreate m;
    m.index = index;
    m.body = 1;
    m.head = 1;
    m.heading = 3;
    m.x = x;
    m.y = y;
    m.name = name;
    m.statusLevel = level;
    return m;
  }
};

TEST_F(CharacterHandlersTest, CreationAppliesTheNameColourAndTheOwnLabels) {
  const CharacterSlot& own = World.CharacterTable(1);
  EXPECT_EQ(own.Active, 1);
  // Row 8 is (8, 80, 20) in the fixture's colour table.
  EXPECT_EQ(static_cast<uint32_t>(World.CharacterTable(2).NameColor), 0xFF085014u);
  Deliver({Create(1, 50, 50, "Tester <Los Sabios>")});
  EXPECT_EQ(ui::Forms::Get<frmMain>().lblName(0).Caption(), "Tester\r\n<Los Sabios>");
  EXPECT_EQ(World.CharacterTable(1).Clan, "<Los Sabios>");
  // A raised-dialog name never changes the own labels.
  Deliver({Create(1, 50, 50, "-Otro")});
  EXPECT_EQ(ui::Forms::Get<frmMain>().lblName(0).Caption(), "Tester\r\n<Los Sabios>");
}

TEST_F(CharacterHandlersTest, BadNumbersInACreationChangeNothing) {
  const int16_t highest = World.HighestCharSlot;
  struct Case {
    const char* label;
    ServerMsg::CharacterCreate m;
  };
  ServerMsg::CharacterCreate slot = Create(20000, 51, 51, "X");
  ServerMsg::CharacterCreate tile = Create(3, 51, 101, "X");
  ServerMsg::CharacterCreate body = Create(3, 51, 51, "X");
  body.body = 5000;
  ServerMsg::CharacterCreate staffRow = Create(3, 51, 51, "X", 11);  // no row 11
  for (const Case& c :
       {Case{"slot", slot}, Case{"tile", tile}, Case{"body", body}, Case{"staff row", staffRow}}) {
    SCOPED_TRACE(c.label);
    folder_.WriteFile("logs/Errores.log", "");
    Deliver({c.m});
    EXPECT_NE(ErrorLog().find("HandleCharacterCreate"), std::string::npos);
    EXPECT_EQ(World.HighestCharSlot, highest);
    EXPECT_EQ(MapCells(51, 51).Occupant, 0);
    EXPECT_EQ(World.CharacterTable(3).Active, 0);
    EXPECT_EQ(World.CharacterTable(3).DisplayName, "");
  }
}

TEST_F(CharacterHandlersTest, StepsMoveOneTileInTheIdsHeading) {
  const TilePos expected[] = {{52, 49}, {53, 49}, {53, 50}, {52, 50}};
  for (uint8_t heading = 1; heading <= 4; ++heading) {
    Deliver({ServerMsg::CharacterStep{2, heading}});
    const CharacterSlot& npc = World.CharacterTable(2);
    EXPECT_EQ((TilePos{npc.X, npc.Y}), expected[heading - 1]) << int(heading);
    EXPECT_EQ(npc.Heading, heading);
    EXPECT_EQ(MapCells(npc.X, npc.Y).Occupant, 2);
  }
  EXPECT_EQ(MapCells(52, 49).Occupant, 0);
  // Never-created slots: a step, a relocation and a turn do nothing.
  Deliver({ServerMsg::CharacterStep{9, 1}, ServerMsg::CharacterRelocate{9, 60, 60},
           ServerMsg::CharacterTurn{9, 2}});
  EXPECT_EQ(World.CharacterTable(9).Active, 0);
  EXPECT_EQ(MapCells(60, 60).Occupant, 0);
  EXPECT_EQ(ErrorLog(), "");
  // A number beyond the table fails the untrapped handler: logged, rest of the frame dropped.
  EXPECT_EQ(Deliver({ServerMsg::CharacterStep{10001, 1}, ServerMsg::CharacterStep{2, 1}}),
            Protocol::DispatchResult::Abandon);
  EXPECT_NE(ErrorLog().find("HandleCharacterStep"), std::string::npos);
  EXPECT_EQ(World.CharacterTable(2).Y, 50);
}

TEST_F(CharacterHandlersTest, SpeechCreatesADialogOverTheSpeaker) {
  Deliver({ServerMsg::ChatOverHead{" hola ", 1, 65535}});
  const DialogEntry* dialog = CharDialogs.Find(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Text, "hola");
  EXPECT_EQ(dialog->Color, 65535);
  // Nobody on the console for a player who is not staff.
  EXPECT_EQ(ui::Forms::Get<frmMain>().RecTxt().Text(), "");
  // A slot that is not active gets no dialog.
  Deliver({ServerMsg::ChatOverHead{"eco", 9, 65535}});
  EXPECT_EQ(CharDialogs.Find(9), nullptr);
}

TEST_F(CharacterHandlersTest, StaffSeesSpeechOnTheConsoleExceptSpellWords) {
  clock_.SetWallClock(vb::DateTime{2024, 3, 7, 9, 5, 4});
  World.CharacterTable(1).StatusLevel = 2;
  MainWindow.ShowChatInConsole = true;
  Deliver({ServerMsg::ChatOverHead{"ABRA", 2, 16776960}});
  EXPECT_EQ(ui::Forms::Get<frmMain>().RecTxt().Text(), "");
  Deliver({ServerMsg::ChatOverHead{"hola", 2, 255}});
  EXPECT_EQ(ui::Forms::Get<frmMain>().RecTxt().Text(), "07/03/2024 09:05:04 Guardia: hola");
}

TEST_F(CharacterHandlersTest, SpellWordsNeedAKnownSpell) {
  m_GameInfo::Tables.SpellTable.ReDim(1, 1);
  m_GameInfo::Tables.SpellTable(1).PalabrasMagicas = "RAHMA NAWAN";
  m_GameInfo::Tables.SpellCount = 1;
  Deliver({ServerMsg::IndexedChatOverHead{0, 2}, ServerMsg::IndexedChatOverHead{2, 2}});
  EXPECT_EQ(CharDialogs.Find(2), nullptr);
  Deliver({ServerMsg::IndexedChatOverHead{1, 2}});
  ASSERT_NE(CharDialogs.Find(2), nullptr);
  EXPECT_EQ(CharDialogs.Find(2)->Text, "RAHMA NAWAN");
  EXPECT_EQ(CharDialogs.Find(2)->Color, 16776960);
  // Spell words live shorter than speech: the dialog carries the spell flag.
  EXPECT_EQ(CharDialogs.Find(2)->IsSpell, 1);
}

TEST_F(CharacterHandlersTest, DamageNumbersAndProjectilesGoToTheOverlays) {
  mod_RenderDamages::Damages.Reset();
  mDx8_Proyectiles::Flying.Reset();
  Deliver({ServerMsg::CreateDamage{2, 17, 255, 0, 0}});
  ASSERT_EQ(mod_RenderDamages::Damages.DamageNumbers.size(), 1u);
  const mod_RenderDamages::DamageNumber& d = mod_RenderDamages::Damages.DamageNumbers[0];
  EXPECT_EQ(d.TileX, 52);
  EXPECT_EQ(d.TileY, 50);
  EXPECT_EQ(d.Text, "17");
  EXPECT_EQ(d.Red, 255);
  // A colour part outside a byte, or a slot outside the table, adds nothing.
  Deliver({ServerMsg::CreateDamage{2, 5, 300, 0, 0}});
  Deliver({ServerMsg::CreateDamage{20000, 5, 1, 1, 1}});
  EXPECT_EQ(mod_RenderDamages::Damages.DamageNumbers.size(), 1u);

  Deliver({ServerMsg::CreateProjectile{1, 2, 7}});
  ASSERT_EQ(mDx8_Proyectiles::Flying.Projectiles.size(), 1u);
  EXPECT_EQ(mDx8_Proyectiles::Flying.Projectiles[0].Anim.GrhIndex, 7);
  EXPECT_EQ(mDx8_Proyectiles::Flying.Projectiles[0].TargetX, 52 * 32);
  Deliver({ServerMsg::CreateProjectile{1, 0, 7}});
  EXPECT_EQ(mDx8_Proyectiles::Flying.Projectiles.size(), 1u);
  mod_RenderDamages::Damages.Reset();
  mDx8_Proyectiles::Flying.Reset();
}

TEST_F(CharacterHandlersTest, InvisibilityWithIndexZeroReadsOnlyTheIndex) {
  EXPECT_EQ(Deliver({ServerMsg::SetInvisible{0, true, true}, ServerMsg::ChangeMap{2}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(UserStatus.CurrentMap, 2);
  Deliver({ServerMsg::SetInvisible{2, true, false}});
  EXPECT_TRUE(World.CharacterTable(2).Invisible);
  EXPECT_GE(World.CharacterTable(2).InvisibleStep, 1);
  EXPECT_LE(World.CharacterTable(2).InvisibleStep, 5);
  Deliver({ServerMsg::SetInvisible{2, false, false}});
  EXPECT_EQ(World.CharacterTable(2).InvisibleStep, 0);
}

TEST_F(CharacterHandlersTest, GoneRemovesTheCharacterAndItsTile) {
  Deliver({ServerMsg::CharacterGone{2}});
  EXPECT_EQ(World.CharacterTable(2).Active, 0);
  EXPECT_EQ(MapCells(52, 50).Occupant, 0);
}

}  // namespace
}  // namespace handlers_test
