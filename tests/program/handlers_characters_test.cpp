// The character handlers through the dispatch: creation, steps and turns (heading 0 kept),
// speech with its sweep of unnamed speakers and spell words, invisibility, slot numbers out of
// the table, and the clan chat that ends with the clan.
#include <string>
#include <utility>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/engine/Overlays.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingWriter.h"

namespace handlers_test {
namespace {

// Fixture for tests that feed server messages through the dispatch and then read the shared world,
// tiles, dialogs and main window. SetUp puts the user's character 1 at (50, 50) and character 2 at
// (52, 50), so a test starts from that two-character scene and sends just the messages it is
// about. ClanChatTest builds on the same scene and adds the keyboard and the clan chat button.
class CharacterHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    ui::Forms::Get<frmMain>();
    // The last message makes slot 1 the user's own character. It comes after both creations, so a
    // test that needs a creation to be treated as the user's own sends Create(1, ...) again.
    Deliver({ServerMsg::ChangeMap{1}, ServerMsg::AreaChanged{50, 50}, Create(1, 50, 50, "Tester"),
             Create(2, 52, 50, "Guardia"), ServerMsg::UserCharIndexInServer{1}});
    // The log must start empty because later tests look for a handler's name in it or expect it to
    // stay empty. A fatal failure here keeps the test body from running.
    ASSERT_EQ(ErrorLog(), "");
  }
  void TearDown() override {
    // The spell count is global and would outlive the test. Left at 1, it would make spell 1 count
    // as known in the next test.
    m_GameInfo::Tables.SpellCount = 0;
    HandlersTest::TearDown();
  }
  // Builds a creation that is valid as it stands, facing south (heading 3), so a test can spoil or
  // vary one value and know that this value caused the result.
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

// Uses character 2 for the colour and the own slot 1 for the labels. The expected colour
// 0xFF085014 is opaque alpha followed by 8, 80 and 20 in hex: 08, 50, 14.
TEST_F(CharacterHandlersTest, CreationAppliesTheNameColourAndTheOwnLabels) {
  const CharacterSlot& own = World.CharacterTable(1);
  EXPECT_EQ(own.Active, 1);
  // Row 8 is (8, 80, 20) in the fixture's colour table.
  EXPECT_EQ(static_cast<uint32_t>(World.CharacterTable(2).NameColor), 0xFF085014u);
  // Slot 1 is already in use, so this creation renames it in place. The label shows the clan on a
  // second line, with a line break where the space stood, while the Clan field keeps its angle
  // brackets.
  Deliver({Create(1, 50, 50, "Tester <Los Sabios>")});
  EXPECT_EQ(ui::Forms::Get<frmMain>().lblName(0).Caption(), "Tester\r\n<Los Sabios>");
  EXPECT_EQ(World.CharacterTable(1).Clan, "<Los Sabios>");
  // A raised-dialog name never changes the own labels.
  Deliver({Create(1, 50, 50, "-Otro")});
  EXPECT_EQ(ui::Forms::Get<frmMain>().lblName(0).Caption(), "Tester\r\n<Los Sabios>");
}

// Four creations, each with one bad number, must be refused before the slot, the tile or the
// highest slot is written. A half-applied creation would leave a tile or a slot pointing at a
// character that does not exist.
TEST_F(CharacterHandlersTest, BadNumbersInACreationChangeNothing) {
  // Copied before the bad messages, so the loop can show that a refused creation does not raise
  // it, even for slot 20000.
  const int16_t highest = World.HighestCharSlot;
  struct Case {
    const char* label;
    ServerMsg::CharacterCreate m;
  };
  ServerMsg::CharacterCreate slot = Create(20000, 51, 51, "X");
  // Here x and the slot are valid and y = 101 is the one bad value.
  ServerMsg::CharacterCreate tile = Create(3, 51, 101, "X");
  ServerMsg::CharacterCreate body = Create(3, 51, 51, "X");
  body.body = 5000;
  ServerMsg::CharacterCreate staffRow = Create(3, 51, 51, "X", 11);  // no row 11
  for (const Case& c :
       {Case{"slot", slot}, Case{"tile", tile}, Case{"body", body}, Case{"staff row", staffRow}}) {
    SCOPED_TRACE(c.label);
    // Emptied for each case, so the handler name found below must come from this case and not from
    // the one before.
    folder_.WriteFile("logs/Errores.log", "");
    Deliver({c.m});
    EXPECT_NE(ErrorLog().find("HandleCharacterCreate"), std::string::npos);
    EXPECT_EQ(World.HighestCharSlot, highest);
    // The body and staff-row cases aim at this valid tile and at slot 3, so they would show up
    // here if the handler wrote first and checked afterwards.
    EXPECT_EQ(MapCells(51, 51).Occupant, 0);
    EXPECT_EQ(World.CharacterTable(3).Active, 0);
    EXPECT_EQ(World.CharacterTable(3).DisplayName, "");
  }
}

TEST_F(CharacterHandlersTest, StepsMoveOneTileInTheIdsHeading) {
  // Headings run clockwise from north: 1 north, 2 east, 3 south, 4 west. From (52, 50) the four
  // steps give (52, 49), (53, 49), (53, 50) and (52, 50), a closed square that ends where it
  // began.
  const TilePos expected[] = {{52, 49}, {53, 49}, {53, 50}, {52, 50}};
  for (uint8_t heading = 1; heading <= 4; ++heading) {
    Deliver({ServerMsg::CharacterStep{2, heading}});
    const CharacterSlot& npc = World.CharacterTable(2);
    // The heading is cast to int for the failure text because a uint8_t would be streamed as a
    // character.
    EXPECT_EQ((TilePos{npc.X, npc.Y}), expected[heading - 1]) << int(heading);
    EXPECT_EQ(npc.Heading, heading);
    EXPECT_EQ(MapCells(npc.X, npc.Y).Occupant, 2);
  }
  // The first step entered this tile and the second left it, so a step must also clear the tile
  // behind the character.
  EXPECT_EQ(MapCells(52, 49).Occupant, 0);
  // Never-created slots: a step, a relocation and a turn do nothing.
  Deliver({ServerMsg::CharacterStep{9, 1}, ServerMsg::CharacterRelocate{9, 60, 60},
           ServerMsg::CharacterTurn{9, 2}});
  EXPECT_EQ(World.CharacterTable(9).Active, 0);
  EXPECT_EQ(MapCells(60, 60).Occupant, 0);
  EXPECT_EQ(ErrorLog(), "");
}

// An index of 0, below it or past the table resolves to 0: the message does nothing, logs
// nothing, and what follows it in the block still acts.
TEST_F(CharacterHandlersTest, ABadIndexDoesNothingAndTheRestOfTheBlockStillActs) {
  // Spell 1 is made a known spell, so the spell-words case below can fail on its character index
  // alone.
  m_GameInfo::Tables.SpellTable.ReDim(1, 1);
  m_GameInfo::Tables.SpellTable(1).PalabrasMagicas = "RAHMA NAWAN";
  m_GameInfo::Tables.SpellCount = 1;
  // Counts across the three bad indexes, 27 rounds in all. It gives every console line its own
  // text, so a line left by an earlier round cannot satisfy a later check.
  int line = 0;
  for (const int32_t bad : {0, -1, 10001}) {
    // The list is rebuilt for each bad index. The cast to int16_t keeps the value, since 0, -1 and
    // 10001 all fit.
    const std::vector<std::pair<const char*, ServerMsg::Any>> cases = {
        {"31 relocate", ServerMsg::CharacterRelocate{bad, 60, 60}},
        {"32 gone", ServerMsg::CharacterGone{bad}},
        {"118 step north", ServerMsg::CharacterStep{bad, 1}},
        {"119 step east", ServerMsg::CharacterStep{bad, 2}},
        {"120 step south", ServerMsg::CharacterStep{bad, 3}},
        {"121 step west", ServerMsg::CharacterStep{bad, 4}},
        {"122 turn", ServerMsg::CharacterTurn{bad, 2}},
        {"127 flags", ServerMsg::CharacterFlags{bad, 1, 1, 1, 1, 5, 5}},
        {"133 spell words", ServerMsg::IndexedChatOverHead{1, static_cast<int16_t>(bad)}},
    };
    for (const auto& [label, message] : cases) {
      SCOPED_TRACE(std::string(label) + " of " + std::to_string(bad));
      // Character 2 steps south and back by turns, so it stays inside the area.
      const uint8_t heading = line % 2 == 0 ? 3 : 1;
      // A copy taken before delivery. In round one y is 50 and the heading 3, so 51 is expected;
      // in round two the heading is 1 and y returns to 50.
      const int32_t y = World.CharacterTable(2).Y;
      // The increment comes after the heading was chosen from the old value, so the first line
      // reads "sigue 1" while the step was picked with 0.
      const std::string text = "sigue " + std::to_string(++line);
      // The bad message goes first in the block. The step and the console text after it can act
      // only if the dispatch carried on from the right place.
      EXPECT_EQ(Deliver({message, ServerMsg::CharacterStep{2, heading},
                         ServerMsg::ConsoleMessage{text, 0, 1}}),
                Protocol::DispatchResult::Continue);
      EXPECT_EQ(World.CharacterTable(2).Y, heading == 3 ? y + 1 : y - 1);
      EXPECT_NE(ui::Forms::Get<frmMain>().RecTxt().Text().find(text), std::string::npos);
      EXPECT_EQ(ErrorLog(), "");
    }
  }
  EXPECT_EQ(MapCells(60, 60).Occupant, 0);
  // The user's character is still there and has no dialog, so a bad index was not taken to mean
  // the own character.
  EXPECT_EQ(World.CharacterTable(1).Active, 1);
  EXPECT_EQ(CharDialogs.Find(1), nullptr);
}

// 22 and 122 keep a heading of 0 ("no step"), which the renderer draws facing south.
TEST_F(CharacterHandlersTest, HeadingZeroIsKeptByTheFullChangeAndTheTurn) {
  // Turning to 4 first shows that a turn takes effect, so the 0 that follows is a real change and
  // not a value left from before.
  Deliver({ServerMsg::CharacterTurn{2, 4}});
  EXPECT_EQ(World.CharacterTable(2).Heading, 4);
  Deliver({ServerMsg::CharacterTurn{2, 0}});
  EXPECT_EQ(World.CharacterTable(2).Heading, 0);
  // The turn to 1 comes first so that the final 0 can come only from the full change, whose fourth
  // field is the heading.
  Deliver({ServerMsg::CharacterTurn{2, 1}, ServerMsg::CharacterChange{2, 1, 1, 0, 0, 0, 0, 0, 0}});
  EXPECT_EQ(World.CharacterTable(2).Heading, 0);
  // A heading beyond the four is no heading: kept as it was.
  Deliver({ServerMsg::CharacterTurn{2, 2}, ServerMsg::CharacterTurn{2, 5},
           ServerMsg::CharacterChange{2, 1, 1, 9, 0, 0, 0, 0, 0}});
  // Heading 2 was set by the first message of the block. The turn to 5 and the change to 9 both
  // left it alone.
  EXPECT_EQ(World.CharacterTable(2).Heading, 2);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CharacterHandlersTest, SpeechCreatesADialogOverTheSpeaker) {
  // The spaces around the text are there to be trimmed: " hola " must be stored as "hola".
  Deliver({ServerMsg::ChatOverHead{" hola ", 1, 65535}});
  const DialogEntry* dialog = CharDialogs.Find(1);
  // Fatal on null, because the next lines read through the pointer.
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Text, "hola");
  EXPECT_EQ(dialog->Color, 65535);
  // Nobody on the console for a player who is not staff.
  EXPECT_EQ(ui::Forms::Get<frmMain>().RecTxt().Text(), "");
  // A slot that is not active gets no dialog.
  Deliver({ServerMsg::ChatOverHead{"eco", 9, 65535}});
  EXPECT_EQ(CharDialogs.Find(9), nullptr);
}

// An unnamed speaker first takes the dialogs of the unnamed characters around the user away:
// names of one letter count as none, raised dialogs and characters past the area stay.
TEST_F(CharacterHandlersTest, AnUnnamedSpeakerClearsTheUnnamedDialogsAroundTheUser) {
  // Positions are chosen around the user at (50, 50). Character 7 is six rows away and loses its
  // dialog, character 8 is seven rows away and keeps it, so the reach in rows ends between the
  // two.
  Deliver({Create(3, 53, 50, ""), Create(4, 54, 50, "-"), Create(5, 59, 50, ""),
           Create(6, 50, 53, "Ana"), Create(7, 50, 56, "Z"), Create(8, 50, 57, "")});
  // Checked first because "-" is also a one-letter name. Without the raised flag, character 4
  // would fall under the rule that clears character 7.
  ASSERT_TRUE(World.CharacterTable(4).RaisedDialog);
  // The speaker, character 3, is left out: its dialog must come from the speech itself, which is
  // added after the sweep.
  for (int16_t c : {4, 5, 6, 7, 8}) CharDialogs.CreateDialog("antes", c, 255);
  Deliver({ServerMsg::ChatOverHead{"grr", 3, 255}});
  EXPECT_NE(CharDialogs.Find(3), nullptr);
  EXPECT_NE(CharDialogs.Find(4), nullptr) << "a raised dialog stays";
  EXPECT_NE(CharDialogs.Find(5), nullptr) << "nine columns away";
  EXPECT_NE(CharDialogs.Find(6), nullptr) << "a named character";
  EXPECT_EQ(CharDialogs.Find(7), nullptr) << "a one-letter name is no name";
  EXPECT_NE(CharDialogs.Find(8), nullptr) << "seven rows away";
  // A named speaker takes nothing away.
  CharDialogs.CreateDialog("antes", 7, 255);
  // Character 7 is as near and as nameless as before, so its dialog stays because the speaker has
  // a name.
  Deliver({ServerMsg::ChatOverHead{"hola", 6, 255}});
  EXPECT_NE(CharDialogs.Find(7), nullptr);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CharacterHandlersTest, StaffSeesSpeechOnTheConsoleExceptSpellWords) {
  // A fixed clock makes the time stamp exact. It prints day first with leading zeros: 7 March
  // 2024, 9:05:04 becomes 07/03/2024 09:05:04.
  clock_.SetWallClock(vb::DateTime{2024, 3, 7, 9, 5, 4});
  World.CharacterTable(1).StatusLevel = 2;
  MainWindow.ShowChatInConsole = true;
  // 16776960 is the colour that the spell-words test below expects on a spell dialog. Speech in it
  // stays off the console even for staff, while the same speaker in colour 255 is printed.
  Deliver({ServerMsg::ChatOverHead{"ABRA", 2, 16776960}});
  EXPECT_EQ(ui::Forms::Get<frmMain>().RecTxt().Text(), "");
  Deliver({ServerMsg::ChatOverHead{"hola", 2, 255}});
  EXPECT_EQ(ui::Forms::Get<frmMain>().RecTxt().Text(), "07/03/2024 09:05:04 Guardia: hola");
}

TEST_F(CharacterHandlersTest, SpellWordsNeedAKnownSpell) {
  m_GameInfo::Tables.SpellTable.ReDim(1, 1);
  m_GameInfo::Tables.SpellTable(1).PalabrasMagicas = "RAHMA NAWAN";
  m_GameInfo::Tables.SpellCount = 1;
  // With one known spell the valid range is 1 to 1, so 0 and 2 test both sides of it.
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
  // The overlay lists are global. They are emptied here so that the sizes count from zero, and
  // again at the end so that nothing reaches the next test.
  mod_RenderDamages::Damages.Reset();
  mDx8_Proyectiles::Flying.Reset();
  // The message carries no position: the number appears at the tile of character 2, which is (52,
  // 50). The damage 17 is stored as text.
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

  // Flies from character 1 to character 2 with graphic 7. The target is held in pixels of 32 per
  // tile, so column 52 gives 1664.
  Deliver({ServerMsg::CreateProjectile{1, 2, 7}});
  ASSERT_EQ(mDx8_Proyectiles::Flying.Projectiles.size(), 1u);
  EXPECT_EQ(mDx8_Proyectiles::Flying.Projectiles[0].Anim.GrhIndex, 7);
  EXPECT_EQ(mDx8_Proyectiles::Flying.Projectiles[0].TargetX, 52 * 32);
  // A target index of 0 names no character, so the list keeps its single projectile.
  Deliver({ServerMsg::CreateProjectile{1, 0, 7}});
  EXPECT_EQ(mDx8_Proyectiles::Flying.Projectiles.size(), 1u);
  mod_RenderDamages::Damages.Reset();
  mDx8_Proyectiles::Flying.Reset();
}

TEST_F(CharacterHandlersTest, InvisibilityWithIndexZeroReadsOnlyTheIndex) {
  // The map change behind it proves the reading position: had the handler taken more or fewer
  // bytes than were sent, the map would not become 2.
  EXPECT_EQ(Deliver({ServerMsg::SetInvisible{0, true, true}, ServerMsg::ChangeMap{2}}),
            Protocol::DispatchResult::Continue);
  EXPECT_EQ(UserStatus.CurrentMap, 2);
  Deliver({ServerMsg::SetInvisible{2, true, false}});
  EXPECT_TRUE(World.CharacterTable(2).Invisible);
  // The starting step is checked as a range from 1 to 5, not as one value. Becoming visible again
  // must bring it back to 0.
  EXPECT_GE(World.CharacterTable(2).InvisibleStep, 1);
  EXPECT_LE(World.CharacterTable(2).InvisibleStep, 5);
  Deliver({ServerMsg::SetInvisible{2, false, false}});
  EXPECT_EQ(World.CharacterTable(2).InvisibleStep, 0);
}

// ---- Clan chat.

class ClanChatTest : public CharacterHandlersTest {
 protected:
  void SetUp() override {
    CharacterHandlersTest::SetUp();
    // The button's picture must exist on disk before the mode is switched on, because the tests
    // read the picture's source as the visible sign of clan chat.
    folder_.MakeDir("GRAFICOS/Button/Selected");
    folder_.WriteFile("GRAFICOS/Button/Selected/CMSG.jpg",
                      testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF204060)));
    Main().Show();
    ui::DoEvents();
  }
  static frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  // A member of a clan who switched clan chat on with its button.
  void JoinClanChat() {
    Deliver({Create(1, 50, 50, "Tester <Los Sabios>")});
    // The button is pressed only when the mode is off. Three of the cases in the first clan test
    // leave it on, and the next round joins again.
    if (!MainWindow.ClanChatMode) Main().Image("imgCMSG").Click.Emit();
    // A fatal failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(MainWindow.ClanChatMode);
    ASSERT_NE(Main().Image("imgCMSG").PictureSource(), "");
  }
  // The player presses Enter, types the text and presses Enter again.
  void TypeLine(const std::string& text) {
    // The first pass opens the chat line and types, the second sends it. Events are pumped after
    // each injected action so that the window handles them in this order.
    ui::EventInjector in;
    for (const bool open : {true, false}) {
      in.KeyDown(ui::vbKeyReturn, 0);
      ui::DoEvents();
      in.KeyUp(ui::vbKeyReturn, 0);
      ui::DoEvents();
      if (open) {
        in.Type(text);
        ui::DoEvents();
      }
    }
  }
  // Decodes each recorded payload into its fields. Comparing the whole list also shows that
  // nothing else was sent.
  std::vector<std::vector<testsupport::WireField>> Sent() const {
    std::vector<std::vector<testsupport::WireField>> out;
    for (const std::string& payload : sent_) out.push_back(testsupport::DecodeFields(payload));
    return out;
  }
};

TEST_F(ClanChatTest, AnOwnNameWithoutAClanEndsClanChatAndTheNextLineIsSpeech) {
  using testsupport::WireField;
  struct Case {
    const char* label;
    ServerMsg::Any message;
    bool ends;
  };
  ServerMsg::UpdateTagAndStatus ownTag;
  ownTag.index = 1;
  ownTag.name = "Tester";
  ServerMsg::UpdateTagAndStatus ownTagInClan = ownTag;
  ownTagInClan.name = "Tester <Los Sabios>";
  // Covers three messages that can rename a character: nick change, tag update and creation. The
  // mode ends only when the name is the user's own and has no clan.
  const Case cases[] = {
      {"another character without a clan", ServerMsg::CharacterChangeNick{2, "Guardia"}, false},
      {"the own name in the clan", ServerMsg::CharacterChangeNick{1, "Tester <Los Sabios>"}, false},
      {"the own tag in the clan", ownTagInClan, false},
      {"the own name without a clan", ServerMsg::CharacterChangeNick{1, "Tester"}, true},
      {"the own tag without a clan", ownTag, true},
      {"the own character created without a clan", Create(1, 50, 50, "Tester"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Joined anew for each case, since the last three cases end the mode.
    JoinClanChat();
    ASSERT_EQ(Deliver({c.message}), Protocol::DispatchResult::Continue) << ErrorLog();
    EXPECT_EQ(MainWindow.ClanChatMode, !c.ends);
    EXPECT_EQ(Main().Image("imgCMSG").PictureSource().empty(), c.ends);
    // Drops what was recorded up to here, so just the typed line is compared.
    sent_.clear();
    TypeLine("hola");
    // The first field tells the two kinds of message apart: the same "hola" goes out under 11 as
    // speech and under 97 as clan chat.
    const WireField id = WireField::Long(c.ends ? 11 : 97);
    EXPECT_EQ(Sent(), (std::vector<std::vector<WireField>>{{id, WireField::String("hola")}}));
  }
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(ClanChatTest, TheDisconnectEndsClanChat) {
  JoinClanChat();
  Deliver({ServerMsg::Disconnect{}});
  EXPECT_FALSE(MainWindow.ClanChatMode);
  // The main window must survive the disconnect as the same object, so the empty picture below is
  // read from the window whose button was pressed.
  ASSERT_EQ(ui::Forms::Find<frmMain>(), &Main());
  EXPECT_EQ(Main().Image("imgCMSG").PictureSource(), "");
}

// The slot and the tile are separate state. Clearing one without the other would leave a tile
// occupied by a character that is gone.
TEST_F(CharacterHandlersTest, GoneRemovesTheCharacterAndItsTile) {
  Deliver({ServerMsg::CharacterGone{2}});
  EXPECT_EQ(World.CharacterTable(2).Active, 0);
  EXPECT_EQ(MapCells(52, 50).Occupant, 0);
}

}  // namespace
}  // namespace handlers_test
