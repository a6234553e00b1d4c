// The staff messages through the real dispatch: the panel shown over the main window with one
// request for names, the name list only while the panel shows, the spawn list appended to and
// summoned from, and lists far too long or full of empty names.
#include <string>
#include <vector>

#include "client/windows/frmPanelGm.h"
#include "client/windows/frmSpawnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/RecordingWriter.h"

namespace handlers_test {
namespace {

using testsupport::WireField;

class StaffHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    ui::Forms::Get<frmMain>().Show();
  }
  static std::vector<std::string> Rows(const ui::ComboBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
    return rows;
  }
  std::vector<int32_t> SentIds() const {
    std::vector<int32_t> ids;
    for (const std::string& payload : sent_) {
      ids.push_back(std::get<int32_t>(testsupport::DecodeFields(payload).at(0).value));
    }
    return ids;
  }
  static ServerMsg::UserNameList Names(std::string list) { return {std::move(list)}; }
  static ServerMsg::SpawnList Creatures(std::string list) { return {std::move(list)}; }
};

TEST_F(StaffHandlersTest, ThePanelShowsOverTheMainWindowAndAsksForNamesOnce) {
  Deliver({ServerMsg::ShowGMPanelForm{}});
  ASSERT_TRUE(ui::Forms::IsVisible<frmPanelGm>());
  EXPECT_EQ(ui::Forms::Get<frmPanelGm>().Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(SentIds(), (std::vector<int32_t>{154}));
  Deliver({ServerMsg::ShowGMPanelForm{}});
  EXPECT_EQ(SentIds(), (std::vector<int32_t>{154}));
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(StaffHandlersTest, NamesFillOnlyTheOpenPanelSortedWithTheFirstSelected) {
  Deliver({Names(std::string("TESTER\0pepe\0Ana", 15))});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmPanelGm>());

  Deliver({ServerMsg::ShowGMPanelForm{}, Names(std::string("TESTER\0pepe\0Ana", 15))});
  frmPanelGm& panel = ui::Forms::Get<frmPanelGm>();
  EXPECT_EQ(Rows(panel.cboListaUsus()), (std::vector<std::string>{"Ana", "pepe", "TESTER"}));
  EXPECT_EQ(panel.cboListaUsus().ListIndex(), 0);
  EXPECT_EQ(panel.cboListaUsus().Text(), "Ana");

  // A new list replaces the old one.
  Deliver({Names(std::string("PEPE\0Zoe", 8))});
  EXPECT_EQ(Rows(panel.cboListaUsus()), (std::vector<std::string>{"PEPE", "Zoe"}));
  EXPECT_EQ(panel.cboListaUsus().Text(), "PEPE");

  // Hidden, the panel keeps its list.
  panel.Hide();
  Deliver({Names("Otro")});
  EXPECT_EQ(Rows(panel.cboListaUsus()), (std::vector<std::string>{"PEPE", "Zoe"}));

  // The empty list is one empty name, selected: the user buttons then do nothing.
  panel.Show();
  Deliver({Names("")});
  EXPECT_EQ(Rows(panel.cboListaUsus()), (std::vector<std::string>{""}));
  EXPECT_EQ(panel.cboListaUsus().ListIndex(), 0);
  sent_.clear();
  ui::DialogScript script;
  ui::EventInjector().Click(panel, "cmdUNBAN");
  ui::EventInjector().Click(panel, "cmdSUM");
  ui::DoEvents();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(StaffHandlersTest, SpawnListsAppendAndSpawnCountsOverTheWholeList) {
  Deliver({Creatures(std::string("Lobo\0Orco\0Dragon", 16))});
  frmSpawnList& spawn = ui::Forms::Get<frmSpawnList>();
  EXPECT_TRUE(spawn.IsVisible());
  EXPECT_EQ(spawn.Owner(), ui::Forms::Find<frmMain>());
  Deliver({Creatures(std::string("Rata\0Ogro\0Golem", 15))});
  ASSERT_EQ(spawn.lstCriaturas().ListCount(), 6);
  EXPECT_EQ(spawn.lstCriaturas().List(4), "Ogro");

  sent_.clear();
  ui::EventInjector().Click(spawn, "Command1");
  ui::DoEvents();
  clock_.AdvanceMs(1000);  // not a double click
  spawn.lstCriaturas().SetListIndex(4);
  ui::EventInjector().Click(spawn, "Command1");
  ui::DoEvents();
  ASSERT_EQ(sent_.size(), 2U);
  EXPECT_EQ(testsupport::DecodeFields(sent_[0]),
            (std::vector<WireField>{WireField::Long(176), WireField::Long(0)}));
  EXPECT_EQ(testsupport::DecodeFields(sent_[1]),
            (std::vector<WireField>{WireField::Long(176), WireField::Long(5)}));
}

// Large inputs: the suite carries the "slow" label.
class StaffHandlersSlow : public StaffHandlersTest {};

TEST_F(StaffHandlersSlow, ListsFarTooLongOrOfEmptyNamesAreTakenWhole) {
  // The longest string a message can carry: every byte a separator, then names that sort in
  // the reverse of their order of arrival.
  const std::string separators(65535, '\0');
  std::string reversed;
  for (char a = 'Z'; a >= 'A'; --a) {
    for (char b = 'Z'; b >= 'A'; --b) {
      for (int k = 0; k < 32; ++k) reversed += std::string{a, b, '\0'};
    }
  }
  reversed.pop_back();
  Deliver({ServerMsg::ShowGMPanelForm{}, Names(separators)});
  frmPanelGm& panel = ui::Forms::Get<frmPanelGm>();
  EXPECT_EQ(panel.cboListaUsus().ListCount(), 65536);
  EXPECT_EQ(panel.cboListaUsus().Text(), "");
  Deliver({Names(reversed)});
  ASSERT_EQ(panel.cboListaUsus().ListCount(), 26 * 26 * 32);
  EXPECT_EQ(panel.cboListaUsus().List(0), "AA");
  EXPECT_EQ(panel.cboListaUsus().List(26 * 26 * 32 - 1), "ZZ");
  EXPECT_EQ(panel.cboListaUsus().Text(), "AA");
  Deliver({Creatures(separators), Creatures(separators)});
  EXPECT_EQ(ui::Forms::Get<frmSpawnList>().lstCriaturas().ListCount(), 2 * 65536);
  EXPECT_EQ(ErrorLog(), "");
}

}  // namespace
}  // namespace handlers_test
