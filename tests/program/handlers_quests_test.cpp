// The quest messages through the real dispatch: the quest list fills and shows its window and
// asks for the first quest; a quest's sheet lands in the list's details or in the offer window;
// hostile counts and unknown NPCs or objects drop the rest of the frame without a window.
#include <string>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/windows/frmQuestInfo.h"
#include "client/windows/frmQuests.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/ListItems.h"
#include "tests/support/RecordingWriter.h"

namespace handlers_test {
namespace {

using testsupport::ListItems;

using testsupport::WireField;

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa". The tests use it to show that a handler was logged exactly once.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Gives the quest sheets small name tables to look up: one NPC and two objects. Any higher number,
// such as NPC 99 or object 3, is therefore unknown.
class QuestHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    // The tables are numbered from 1, and their counts are separate fields that have to be set
    // along with the array bounds.
    auto& t = m_GameInfo::Tables;
    t.NpcTable.ReDim(1, 1);
    t.NpcCount = 1;
    t.NpcTable(1).Name = "Lobo";
    t.ObjTable.ReDim(1, 2);
    t.ObjCount = 2;
    t.ObjTable(1).Name = "Manzana";
    t.ObjTable(2).Name = "Espada";
    ui::Forms::Get<frmMain>().Show();
  }
  // The tables are global, so they are emptied before the next test can see these names.
  void TearDown() override {
    m_GameInfo::Tables.Reset();
    HandlersTest::TearDown();
  }
  // The count is passed apart from the names so that a test can make them disagree, as with 3 and
  // "A-B".
  static ServerMsg::QuestNames Names(int32_t count, std::string names) {
    ServerMsg::QuestNames m;
    m.count = count;
    m.names = std::move(names);
    return m;
  }
  // The sample sheet: "Lobos", a kill goal of NPC 1, an item goal of object 1, a reward of
  // object 2.
  static ServerMsg::QuestSheet Sheet(bool inProgress) {
    ServerMsg::QuestSheet m;
    m.inProgress = inProgress ? 1 : 0;
    m.name = "Lobos";
    m.details = "Caza lobos";
    m.requiredLevel = 10;
    m.killGoalCount = 1;
    // A kill goal is the amount, the NPC and the number killed so far: 1500 of NPC 1, with 3
    // killed when the quest is in progress.
    m.killGoals = {{1500, 1, inProgress ? 3 : 0}};
    m.itemGoalCount = 1;
    // Item goals and rewards are an amount followed by an object number, so {2, 1} is two of
    // "Manzana" and {1, 2} further down is one "Espada".
    m.itemGoals = {{2, 1}};
    m.gold = 5000;
    m.exchangePoints = 0;
    m.experience = 1200;
    m.rewardCount = 1;
    m.rewards = {{1, 2}};
    return m;
  }
};

// The cases run one after another on the same window, so each list has to replace the one before;
// rows that were appended would fail the second case.
TEST_F(QuestHandlersTest, TheListFillsShowsAndAsksForTheFirstQuest) {
  struct Case {
    int32_t count;
    std::string names;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases{
      {2, "Q1-Q2", {"Q1", "Q2"}},
      // Past the last name the fields wrap round; a "-" inside a name splits it.
      {3, "A-B", {"A", "B", "A"}},
      {1, "Caza-lobos", {"Caza"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    // Drops the request sent for the previous case, so that exactly one is expected below.
    sent_.clear();
    Deliver({Names(c.count, c.names)});
    frmQuests* quests = ui::Forms::Find<frmQuests>();
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(ListItems(quests->lstQuests()), c.listed);
    EXPECT_EQ(quests->lstQuests().ListIndex(), -1);
    EXPECT_TRUE(quests->IsVisible());
    EXPECT_EQ(quests->Owner(), ui::Forms::Find<frmMain>());
    ASSERT_EQ(sent_.size(), 1u);
    // The request is two numbers, the message id 284 and quest 1. It goes out although no row is
    // selected: the list index is still -1.
    EXPECT_EQ(testsupport::DecodeFields(sent_[0]),
              (std::vector<WireField>{WireField::Long(284), WireField::Long(1)}));
  }
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(QuestHandlersTest, AnEmptyListClosesTheWindowAndSendsNothing) {
  Deliver({Names(1, "Q1")});
  ASSERT_NE(ui::Forms::Find<frmQuests>(), nullptr);
  // The first list has already sent its request, which must not be mistaken for one sent by the
  // empty list.
  sent_.clear();
  Deliver({Names(0, "")});
  EXPECT_EQ(ui::Forms::Find<frmQuests>(), nullptr);
  EXPECT_TRUE(sent_.empty());
  // Without a window, an empty list loads none.
  Deliver({Names(0, "")});
  EXPECT_EQ(ui::Forms::Find<frmQuests>(), nullptr);
  EXPECT_EQ(ErrorLog(), "");
}

// 300 does not fit in a byte, whose largest value is 255. The handler fails before it touches the
// list, so "Q1" is still there, and "X-Y" never arrives because the frame is abandoned.
TEST_F(QuestHandlersTest, ACountBeyondAByteIsLoggedAndDropsTheRestOfTheFrame) {
  Deliver({Names(1, "Q1")});
  sent_.clear();
  ASSERT_EQ(Deliver({Names(300, "A-B"), Names(2, "X-Y")}), Protocol::DispatchResult::Abandon);
  EXPECT_EQ(Occurrences(ErrorLog(), "HandleQuestNames"), 1u) << ErrorLog();
  EXPECT_EQ(ListItems(ui::Forms::Get<frmQuests>().lstQuests()), (std::vector<std::string>{"Q1"}));
  EXPECT_TRUE(sent_.empty());
}

TEST_F(QuestHandlersTest, ASheetInProgressFillsTheListsDetailsAndShowsNoWindow) {
  Deliver({Sheet(true)});
  // "\xF3" is the single byte for an accented o in the Windows-1252 code page; the escape ends
  // there because "n" is not a hex digit. The sample has no exchange points, so no line for them
  // appears among the rewards.
  const std::string expected =
      "Misi\xF3n: Lobos\r\n"
      "Detalles: Caza lobos\r\n"
      "Nivel requerido: 10\r\n"
      "\r\n"
      "OBJETIVOS\r\n"
      "*) Matar 1.500 Lobo. (Has matado 3)\r\n"
      "*) Conseguir 2 Manzana.\r\n"
      "\r\n"
      "RECOMPENSAS\r\n"
      "*) Oro: 5.000 monedas de oro.\r\n"
      "*) Experiencia: 1.200 puntos de experiencia.\r\n"
      "*) 1 Espada\r\n";
  frmQuests* quests = ui::Forms::Find<frmQuests>();
  ASSERT_NE(quests, nullptr);
  EXPECT_EQ(quests->txtInfo().Text(), expected);
  // The sheet loads the list window to hold its text but leaves it hidden; showing it is up to the
  // quest list message.
  EXPECT_FALSE(quests->IsVisible());
  EXPECT_EQ(ui::Forms::Find<frmQuestInfo>(), nullptr);
  // The next list shows the window, and clears the details until the server answers.
  Deliver({Names(1, "Lobos")});
  EXPECT_TRUE(quests->IsVisible());
  EXPECT_EQ(quests->txtInfo().Text(), "");
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(QuestHandlersTest, AnOfferedSheetShowsTheOfferWindowWithoutKillCounts) {
  Deliver({Sheet(false)});
  frmQuestInfo* offer = ui::Forms::Find<frmQuestInfo>();
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->IsVisible());
  EXPECT_EQ(offer->Owner(), ui::Forms::Find<frmMain>());
  // The line break directly after the name proves that no kill count follows it.
  EXPECT_NE(offer->txtInfo().Text().find("*) Matar 1.500 Lobo.\r\n"), std::string::npos);
  EXPECT_EQ(offer->txtInfo().Text().find("Has matado"), std::string::npos);
  EXPECT_EQ(ui::Forms::Find<frmQuests>(), nullptr);
}

// Goals and reward objects are written even with an amount of 0. Gold, exchange points and
// experience get a line when above zero: 7 exchange points do, gold 0 and experience -5 do not.
TEST_F(QuestHandlersTest, ZerosShowAsZeroAndEmptyRewardsWriteNoLine) {
  ServerMsg::QuestSheet m = Sheet(true);
  m.killGoals = {{0, 1, 0}};
  m.itemGoals = {{0, 1}};
  m.gold = 0;
  m.exchangePoints = 7;
  m.experience = -5;
  m.rewards = {{0, 2}};
  Deliver({m});
  const std::string text = ui::Forms::Get<frmQuests>().txtInfo().Text();
  EXPECT_NE(text.find("*) Matar 0 Lobo. (Has matado 0)\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("*) Conseguir 0 Manzana.\r\n"), std::string::npos) << text;
  // Searching for the three lines as one string also checks their order, and that nothing stands
  // between the heading and the exchange points.
  EXPECT_NE(text.find("RECOMPENSAS\r\n*) Canjes: 7 puntos de canje.\r\n*) 0 Espada\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Oro"), std::string::npos);
  EXPECT_EQ(text.find("Experiencia"), std::string::npos);
}

// Covers both kinds of sheet and both tables: an offered quest whose kill goal names NPC 99, and a
// quest in progress whose reward is object 3, one past the last object.
TEST_F(QuestHandlersTest, AnUnknownNpcOrObjectIsLoggedAndChangesNoWindow) {
  struct Case {
    const char* what;
    ServerMsg::QuestSheet sheet;
  };
  ServerMsg::QuestSheet npc = Sheet(false);
  npc.killGoals[0].npc = 99;
  ServerMsg::QuestSheet object = Sheet(true);
  object.rewards[0].object = 3;
  for (const Case& c : {Case{"npc 99", npc}, Case{"object 3", object}}) {
    SCOPED_TRACE(c.what);
    // Empties the log so that the single entry expected below belongs to this case.
    folder_.WriteFile("logs/Errores.log", "");
    // The quest list sent after the bad sheet would load frmQuests and send a request if it ran,
    // so the missing window and the empty send list both show that it was dropped.
    ASSERT_EQ(Deliver({c.sheet, Names(1, "Q1")}), Protocol::DispatchResult::Abandon);
    EXPECT_EQ(Occurrences(ErrorLog(), "HandleQuestSheet"), 1u) << ErrorLog();
    EXPECT_EQ(ui::Forms::Find<frmQuestInfo>(), nullptr);
    EXPECT_EQ(ui::Forms::Find<frmQuests>(), nullptr);  // the list after it was dropped
    EXPECT_TRUE(sent_.empty());
  }
}

}  // namespace
}  // namespace handlers_test
