// The party messages through the real dispatch: the member list and the rows of a loaded
// party window, leaving the party (and party chat with it), the party window's data, and the
// disconnect's party reset.
#include <string>
#include <vector>

#include "client/engine/Overlays.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPartyPorc.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/ListItems.h"
#include "tests/support/Pictures.h"

namespace handlers_test {
namespace {

using testsupport::ListItems;

// The party list and the overlay hooks are globals, so the fixture clears them around each test; a
// member left over from one test would otherwise show up in the next.
class PartyHandlersTest : public HandlersTest {
 protected:
  // The base fixture is set up first. The main window is shown because the party window is
  // expected to have it as owner.
  void SetUp() override {
    HandlersTest::SetUp();
    mDx8_Party::Party.Reset();
    frmParty::InstallHooks();
    ui::Forms::Get<frmMain>().Show();
  }
  // Runs in the reverse order of SetUp(): the hooks and the party are cleared before the base
  // fixture goes away.
  void TearDown() override {
    OverlayHooks.Reset();
    mDx8_Party::Party.Reset();
    HandlersTest::TearDown();
  }
  // The count is taken from the vector before the move, because a moved-from vector can no longer
  // be relied on for its size. The count in the message therefore agrees with its rows.
  static ServerMsg::PartyDetails Details(std::vector<ServerMsg::PartyMember> members) {
    ServerMsg::PartyDetails m;
    m.count = static_cast<int32_t>(members.size());
    m.members = std::move(members);
    return m;
  }
  // The member rows are fixed, each one closed by a comma, so two rows come out and no empty third
  // one. The leader flag, the requests and the total are what the tests vary.
  static ServerMsg::SendPartyData Data(bool leader, std::string requests, double total) {
    ServerMsg::SendPartyData m;
    m.leader = leader;
    m.requests = std::move(requests);
    m.memberData = "Tester*1500*50,Pedro*0*50,";
    m.totalExperience = total;
    return m;
  }
};

// Members are numbered from 1 but the window's label rows from 0, so member 1 is shown by
// Label5(0), Label7(0) and Label8(0).
TEST_F(PartyHandlersTest, DetailsSetAndRemoveMembersAndEmptyALoadedWindowsRow) {
  Deliver({Details({{"Tester", 1500}, {"Pedro", 0}})});
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(1).Name, "Tester");
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(1).Exp, 1500);
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(2).Name, "Pedro");
  // Without a party window, removing a member never loads one.
  Deliver({Details({{"", 0}, {"Pedro", 0}})});
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(1).Name, "");
  EXPECT_EQ(ui::Forms::Find<frmParty>(), nullptr);

  // The party data loads the window and writes "Tester" into row 0 from its own member data,
  // although slot 1 of the member list is empty by now. That gives the next message a filled row
  // to clear.
  Deliver({Data(true, "", 1500)});
  frmParty& party = ui::Forms::Get<frmParty>();
  ASSERT_EQ(party.Label5(0).Caption(), "Tester");
  Deliver({Details({{"", 0}, {"Pedro", 0}})});
  EXPECT_EQ(party.Label5(0).Caption(), "");
  EXPECT_EQ(party.Label7(0).Caption(), "");
  EXPECT_EQ(party.Label8(0).Caption(), "");
  EXPECT_EQ(party.Label5(1).Caption(), "Pedro");
  EXPECT_EQ(ErrorLog(), "");
}

// 3e9 is above 2,147,483,647, the largest 32-bit signed value. The handler fails before the member
// is stored, and the dispatch goes on to the party data, which is why the window is loaded and
// visible at the end.
TEST_F(PartyHandlersTest, AnExperienceBeyondALongIsLoggedAndTheNextMessageRuns) {
  ASSERT_EQ(Deliver({Details({{"Tester", 3e9}}), Data(false, "", 0)}),
            Protocol::DispatchResult::Continue);
  EXPECT_NE(ErrorLog().find("HandlePartyDetails"), std::string::npos) << ErrorLog();
  EXPECT_EQ(mDx8_Party::Party.PartyMembers(1).Name, "");
  ASSERT_NE(ui::Forms::Find<frmParty>(), nullptr);
  EXPECT_TRUE(ui::Forms::Find<frmParty>()->IsVisible());
}

TEST_F(PartyHandlersTest, LeavingEmptiesThePartyClosesBothWindowsAndEndsPartyChat) {
  Deliver({Details({{"Tester", 1500}, {"Pedro", 0}}), Data(true, "", 1500)});
  ui::Forms::Get<frmPartyPorc>().Show(ui::Forms::Find<frmParty>());
  // The picture is written before SetPMSG() so that the button has one to lose. Without the
  // assertion that the source is not empty, the later check for an empty source would prove
  // nothing.
  folder_.MakeDir("GRAFICOS/Button/Selected");
  folder_.WriteFile("GRAFICOS/Button/Selected/PMSG.jpg",
                    testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF204060)));
  frmMain& main = ui::Forms::Get<frmMain>();
  main.SetPMSG();
  ASSERT_TRUE(MainWindow.PartyChatMode);
  ASSERT_NE(main.Image("imgPMSG").PictureSource(), "");
  Deliver({ServerMsg::PartyExit{}});
  // The loop covers slots 1 to 5 although two were filled, so a leftover in a later slot would
  // show too.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(mDx8_Party::Party.PartyMembers(i).Name, "") << i;
  EXPECT_EQ(ui::Forms::Find<frmParty>(), nullptr);
  EXPECT_EQ(ui::Forms::Find<frmPartyPorc>(), nullptr);
  EXPECT_FALSE(MainWindow.PartyChatMode);
  EXPECT_EQ(main.Image("imgPMSG").PictureSource(), "");
}

TEST_F(PartyHandlersTest, PartyDataFillsTheRequestsAndTotalForTheLeaderOnly) {
  // Empty fields are skipped: "Pedro,,Juan," holds an empty field between the two commas and
  // another after the last one, yet the list gets two entries.
  Deliver({Data(true, "Pedro,,Juan,", 0)});
  frmParty& party = ui::Forms::Get<frmParty>();
  EXPECT_TRUE(party.IsVisible());
  EXPECT_EQ(party.Owner(), ui::Forms::Find<frmMain>());
  EXPECT_TRUE(party.List1().Enabled());
  EXPECT_EQ(ListItems(party.List1()), (std::vector<std::string>{"Pedro", "Juan"}));
  EXPECT_EQ(party.Ctl<ui::Label>("Label11").Caption(), "0");
  EXPECT_EQ(ListItems(party.List2()), (std::vector<std::string>{"Tester", "Pedro"}));
  EXPECT_TRUE(party.boton(7).Visible());

  // For a member who is not the leader the request list is left as it was, even though this
  // message carries no requests. The total is still updated, with a dot between thousands, and
  // boton(7) is hidden.
  Deliver({Data(false, "", 1500)});
  EXPECT_EQ(ListItems(party.List1()), (std::vector<std::string>{"Pedro", "Juan"}));
  EXPECT_EQ(party.Ctl<ui::Label>("Label11").Caption(), "1.500");
  EXPECT_FALSE(party.boton(7).Visible());
  // The same empty request string does clear the list when the leader flag is set.
  Deliver({Data(true, "", 1234567)});
  EXPECT_EQ(party.List1().ListCount(), 0);
  EXPECT_EQ(party.Ctl<ui::Label>("Label11").Caption(), "1.234.567");
}

// The same party, window and chat picture as for leaving, but ended by the disconnect, which
// closes the party window and keeps the main one.
TEST_F(PartyHandlersTest, TheDisconnectEmptiesThePartyAndEndsPartyChat) {
  Deliver({Details({{"Tester", 1500}, {"Pedro", 0}}), Data(true, "", 1500)});
  folder_.MakeDir("GRAFICOS/Button/Selected");
  folder_.WriteFile("GRAFICOS/Button/Selected/PMSG.jpg",
                    testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF204060)));
  frmMain& main = ui::Forms::Get<frmMain>();
  main.SetPMSG();
  ASSERT_TRUE(MainWindow.PartyChatMode);
  ASSERT_NE(main.Image("imgPMSG").PictureSource(), "");
  Deliver({ServerMsg::Disconnect{}});
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(mDx8_Party::Party.PartyMembers(i).Name, "") << i;
  EXPECT_FALSE(MainWindow.PartyChatMode);
  // The main window stays loaded (hidden) for the next login, without the party chat picture.
  ASSERT_EQ(ui::Forms::Find<frmMain>(), &main);
  EXPECT_EQ(main.Image("imgPMSG").PictureSource(), "");
  EXPECT_EQ(ui::Forms::Find<frmParty>(), nullptr);
}

}  // namespace
}  // namespace handlers_test
