// The party windows: the party text into the table and lists, the leader's controls, every
// button's client message, the views toggle, the buttons' pictures under the pointer, and the
// shares window's bounds and message.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/engine/WorldState.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPartyPorc.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/runtime/Vb.h"
#include "tests/support/ListItems.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::ListItems;

using testsupport::WrittenField;

// Each member is a name and two numbers joined by asterisks, with a comma between members.
// "Tester*1500*50" fills Label5, Label7 and Label8 of one row, the last number being the share.
// The comma at the end leaves an empty item, which must add no row.
constexpr const char* kTwo = "Tester*1500*50,Pedro*0*50,";

// Runs each test on a headless app with the world and the party shares reset on both sides.
// PartyShares is global and outlives the windows, so shares left by one test would otherwise show
// up in the next.
class PartyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    testsupport::ResetWorldForTests();
    PartyShares.Reset();
  }
  void TearDown() override {
    ui::App::Get().Shutdown();
    testsupport::ResetWorldForTests();
    PartyShares.Reset();
  }

  // Loads the party window with Pedro in List1, so that reject and accept have a name to select,
  // and the given text in the table and List2. The returned reference is to a form that ui::Forms
  // holds, so it must not be used once a click or Unload has closed the window.
  frmParty& Party(bool leader = true, const std::string& text = kTwo) {
    frmParty& party = ui::Forms::Get<frmParty>();
    party.List1().SetEnabled(true);
    party.List1().AddItem("Pedro");
    party.PrepararForm(leader, text);
    party.Show();
    return party;
  }
  static std::vector<std::string> Row(const frmParty& party, int row) {
    return {party.Label5(row).Caption(), party.Label7(row).Caption(), party.Label8(row).Caption()};
  }

  // These members are built before SetUp and destroyed after TearDown, so the folder, clock, audio
  // and writer are in place for the whole life of the app.
  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  testsupport::FakeWorldAudio audio;
  testsupport::RecordingWriter writer;
};

TEST_F(PartyWindowTest, PrepararFormFillsRowsAndListAndShowsLeaderControlsOnlyToTheLeader) {
  struct Case {
    const char* what;
    bool leader;
    std::string text;
    std::vector<std::string> names;
  };
  // An item that is empty or has an empty name takes no row: after "*7*7" Pedro still lands in row
  // 1. With six members List2 is checked for all six names, but the table only up to row 4.
  const std::vector<Case> cases{
      {"leader, trailing comma", true, kTwo, {"Tester", "Pedro"}},
      {"member", false, "Tester*1500*50,Pedro*0*50", {"Tester", "Pedro"}},
      {"empty item", true, "Tester*1500*50,,Pedro*0*50", {"Tester", "Pedro"}},
      {"empty name", true, "Tester*1500*50,*7*7,Pedro*0*50", {"Tester", "Pedro"}},
      {"six members", true, "A*1*20,B*2*20,C*3*20,D*4*20,E*5*10,F*6*10",
       {"A", "B", "C", "D", "E", "F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmParty& party = ui::Forms::Get<frmParty>();
    // A marker set before the fill shows whether PrepararForm writes past the last member. Two
    // members leave it alone, while six overwrite it with "E".
    party.Label5(4).SetCaption("keep");
    party.PrepararForm(c.leader, c.text);
    EXPECT_EQ(ListItems(party.List2()), c.names);
    EXPECT_EQ(party.Label5(0).Caption(), c.names[0]);
    EXPECT_EQ(Row(party, 1)[0], c.names[1]);
    if (c.names.size() == 2) {
      EXPECT_EQ(Row(party, 0), (std::vector<std::string>{"Tester", "1500", "50"}));
      EXPECT_EQ(Row(party, 1), (std::vector<std::string>{"Pedro", "0", "50"}));
      EXPECT_EQ(party.Label5(4).Caption(), "keep");  // rows after the last are untouched
    } else {
      EXPECT_EQ(Row(party, 4), (std::vector<std::string>{"E", "5", "10"}));
    }
    EXPECT_EQ(party.Ctl("Label6").Visible(), c.leader);
    for (const int i : {3, 5, 6, 7}) EXPECT_EQ(party.boton(i).Visible(), c.leader) << i;
    EXPECT_TRUE(party.boton(1).Visible());
    EXPECT_TRUE(party.boton(2).Visible());
    // Unloading makes the next case start from a newly loaded form, so captions and visibility
    // from this one cannot satisfy its checks.
    party.Unload();
  }
}

TEST_F(PartyWindowTest, ButtonsSendTheirMessagesAndCloseOrStay) {
  World.OwnCharIndex = 1;
  // The capitals differ from "Tester" in the list on purpose: the "remove oneself" case closes the
  // window only if the names are compared without regard to case.
  World.CharacterTable(1).DisplayName = "TESTER";
  struct Case {
    const char* what;
    int button;
    int list;  // 1 or 2: the list selected in; 0 none
    std::string select;
    std::vector<std::vector<WrittenField>> sent;
    bool staysLoaded;
  };
  // Removing another member keeps the window open, while removing oneself sends the same kind of
  // message and closes it. With nothing selected, no message goes out and the window stays.
  const std::vector<Case> cases{
      {"create", 1, 0, "", {}, true},
      {"leave", 2, 0, "", {{WrittenField::I(122)}}, false},
      {"reject", 3, 1, "Pedro", {{WrittenField::I(123), WrittenField::S("Pedro")}}, false},
      {"remove another", 6, 2, "Pedro", {{WrittenField::I(123), WrittenField::S("Pedro")}}, true},
      {"remove oneself", 6, 2, "Tester", {{WrittenField::I(123), WrittenField::S("Tester")}},
       false},
      {"accept", 7, 1, "Pedro", {{WrittenField::I(127), WrittenField::S("Pedro")}}, true},
      {"reject, nothing selected", 3, 0, "", {}, true},
      {"remove, nothing selected", 6, 0, "", {}, true},
      {"accept, nothing selected", 7, 0, "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmParty& party = Party();
    if (c.list != 0) {
      ui::ListBox& list = c.list == 1 ? party.List1() : party.List2();
      for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i) == c.select) list.SetListIndex(i);
      }
    }
    // Cleared after the form is filled and the row selected, so that what is counted below comes
    // from the click alone.
    writer.Clear();
    audio.Clear();
    party.boton(c.button).Click.Emit();
    EXPECT_EQ(writer.written(), c.sent);
    // The click sound plays exactly once per press, even when nothing is selected and no message
    // is sent.
    ASSERT_EQ(audio.Of("effect").size(), 1u);
    EXPECT_EQ(audio.Of("effect")[0].name, "Click.wav");
    // The window is looked up again because the party reference is dead if the click closed it.
    // The checks that follow use party only in cases where it stays loaded.
    EXPECT_EQ(ui::Forms::Find<frmParty>() != nullptr, c.staysLoaded);
    if (c.button == 6 && c.staysLoaded && c.list != 0) {
      // The click only sends the request; the name is not taken out of List2 here.
      EXPECT_EQ(ListItems(party.List2()), (std::vector<std::string>{"Tester", "Pedro"}));
    }
    if (c.button == 1) {
      EXPECT_FALSE(party.boton(1).Visible());
      for (const int i : {3, 5, 6, 7}) EXPECT_FALSE(party.boton(i).Enabled()) << i;
    }
    if (ui::Forms::Find<frmParty>() != nullptr) party.Unload();
  }
}

TEST_F(PartyWindowTest, APointerClickReachesCreateAndLeaveEach) {
  // Both show at design; a press on each one's centre runs that button.
  frmParty& party = Party();
  ui::EventInjector in;
  writer.Clear();
  in.Click(party, "boton", 1);
  // The injected click goes through the window's input handling, unlike Click.Emit, so events are
  // run before the result is checked.
  ui::DoEvents();
  ASSERT_NE(ui::Forms::Find<frmParty>(), nullptr);
  EXPECT_TRUE(writer.written().empty());
  EXPECT_FALSE(party.boton(1).Visible());
  EXPECT_FALSE(party.boton(7).Enabled());
  in.Click(party, "boton", 2);
  ui::DoEvents();
  EXPECT_EQ(writer.written(), (std::vector<std::vector<WrittenField>>{{WrittenField::I(122)}}));
  EXPECT_EQ(ui::Forms::Find<frmParty>(), nullptr);
}

TEST_F(PartyWindowTest, RemovingOneselfNeedsAnOwnCharacterWithoutTheNameMarker) {
  for (const bool marked : {false, true}) {
    World.OwnCharIndex = marked ? 1 : 0;  // no own character, then one with the marker
    // The name matches the selected row in both passes. What keeps the window open is therefore
    // first the index of 0 and then RaisedDialog, not a different name.
    World.CharacterTable(1).DisplayName = "Tester";
    World.CharacterTable(1).RaisedDialog = marked;
    frmParty& party = Party();
    party.List2().SetListIndex(0);
    party.boton(6).Click.Emit();
    EXPECT_NE(ui::Forms::Find<frmParty>(), nullptr);
    EXPECT_EQ(party.List2().ListCount(), 2);
    party.Unload();
  }
}

TEST_F(PartyWindowTest, TheArrowSwitchesBetweenTableAndLists) {
  frmParty& party = Party();
  party.Ctl("Label6").Click.Emit();
  EXPECT_EQ(party.Ctl<ui::Label>("Label6").Caption(), "<<");
  for (const char* name : {"List1", "List2", "Label2", "Label3"}) {
    EXPECT_TRUE(party.Ctl(name).Visible()) << name;
  }
  EXPECT_FALSE(party.Ctl("Frame1").Visible());
  // The row labels disappear with Frame1, so the check asks for effective visibility rather than
  // the label's own setting.
  EXPECT_FALSE(party.Label5(0).EffectivelyVisible());
  party.Ctl("Label6").Click.Emit();
  EXPECT_EQ(party.Ctl<ui::Label>("Label6").Caption(), ">>");
  EXPECT_FALSE(party.List1().Visible());
  EXPECT_TRUE(party.Ctl("Frame1").Visible());
  party.Ctl("Label1").Click.Emit();
  EXPECT_EQ(ui::Forms::Find<frmParty>(), nullptr);
}

TEST_F(PartyWindowTest, ButtonPicturesFollowThePointerAndTheEnabledState) {
  const std::string bmp = testsupport::Bmp24FromArgb(2, 2, std::vector<uint32_t>(4, 0xFF102030));
  folder.MakeDir("Graficos/Button/Party");
  // The bare name is the normal picture, S the one under the pointer and N the disabled one. The
  // files must exist before the form loads; only their names are compared later, so one small
  // bitmap serves for all of them.
  for (const char* stem : {"bCreateParty", "bQuitParty", "bRejectParty", "bChangePorc",
                           "bRemoveParty", "bAcceptParty"}) {
    for (const char* suffix : {"", "S", "N"}) {
      folder.WriteFile(std::string("Graficos/Button/Party/") + stem + suffix + ".jpg", bmp);
    }
  }
  auto picture = [](const frmParty& p, int i) {
    const std::string& source = p.boton(i).PictureSource();
    const size_t slash = source.find_last_of("/\\");
    return slash == std::string::npos ? source : source.substr(slash + 1);
  };
  frmParty& party = Party();
  EXPECT_EQ(picture(party, 7), "bAcceptParty.jpg");
  party.boton.MouseMove.Emit(6, 0, 0, 1.0f, 1.0f);
  EXPECT_EQ(picture(party, 6), "bRemovePartyS.jpg");
  party.boton.MouseMove.Emit(7, 0, 0, 1.0f, 1.0f);
  EXPECT_EQ(picture(party, 7), "bAcceptPartyS.jpg");
  EXPECT_EQ(picture(party, 6), "bRemovePartyS.jpg");  // button 6 keeps its hover picture
  // Moving over the form itself is what puts the buttons back, and it resets both hovered buttons
  // at once.
  party.MouseMove.Emit(0, 0, 5.0f, 5.0f);
  EXPECT_EQ(picture(party, 6), "bRemoveParty.jpg");
  EXPECT_EQ(picture(party, 7), "bAcceptParty.jpg");
  party.boton(1).Click.Emit();  // create: the leader's buttons disabled
  // A disabled button does not take the hover picture. It also keeps its normal one until the next
  // move over the form, which brings in the N picture.
  party.boton.MouseMove.Emit(7, 0, 0, 1.0f, 1.0f);
  EXPECT_EQ(picture(party, 7), "bAcceptParty.jpg");
  party.MouseMove.Emit(0, 0, 5.0f, 5.0f);
  EXPECT_EQ(picture(party, 7), "bAcceptPartyN.jpg");
  EXPECT_EQ(picture(party, 2), "bQuitParty.jpg");
}

TEST_F(PartyWindowTest, SharesLoadFromTheTableAndStayWithinAByte) {
  Party(true, "Tester*1500*50,Pedro*0*abc,");
  frmPartyPorc& shares = ui::Forms::Get<frmPartyPorc>();
  shares.Show();
  // A share that is not a byte loads as 0, which the box's Change turns into 1.
  EXPECT_EQ(PartyShares.PartyShares, (std::array<uint8_t, 5>{50, 1, 0, 0, 0}));
  EXPECT_TRUE(shares.Porc(1).Visible());
  EXPECT_FALSE(shares.Porc(2).Visible());
  EXPECT_EQ(shares.Pj(0).Caption(), "Tester");
  struct Case {
    std::string typed, shown;
  };
  // Typed values below 1 become 1. The upper limit acts only beyond a byte: 150 and 255 stay, but
  // 300 becomes 100, not 255. A half rounds to the even number, so 12.5 gives 12.
  const std::vector<Case> cases{{"0", "1"},     {"-5", "1"},    {"", "1"},   {"300", "100"},
                                {"150", "150"}, {"255", "255"}, {"12.5", "12"}};
  for (const Case& c : cases) {
    // Setting the text runs the box's Change, which corrects the text and stores the share
    // together, so both are compared.
    shares.Porc(1).SetText(c.typed);
    EXPECT_EQ(shares.Porc(1).Text(), c.shown) << c.typed;
    EXPECT_EQ(vb::CStr(static_cast<int32_t>(PartyShares.PartyShares[1])), c.shown) << c.typed;
  }
  shares.Porc(1).SetText("50");
  shares.Boton(1).Click.Emit();
  // The message always has five share bytes after its number, with 0 for rows that have no member.
  // Sending also clears the stored shares and closes the window.
  EXPECT_EQ(writer.written(), (std::vector<std::vector<WrittenField>>{
                        {WrittenField::I(128), WrittenField::B(50), WrittenField::B(50),
                         WrittenField::B(0), WrittenField::B(0), WrittenField::B(0)}}));
  EXPECT_EQ(PartyShares.PartyShares, (std::array<uint8_t, 5>{}));
  EXPECT_EQ(ui::Forms::Find<frmPartyPorc>(), nullptr);
}

TEST_F(PartyWindowTest, SharesLoadEachRowsShareAsAByte) {
  struct Case {
    std::string share;
    std::string shown;  // after the box's Change: 0 shows as 1
  };
  // Loading differs from typing: 256 does not fit a byte, so it loads as 0 and then shows as 1,
  // where a typed 300 gives 100. Text such as "50abc" is refused whole, not read as 50. Halves go
  // to the even number, 12.5 to 12 and 13.5 to 14.
  const std::vector<Case> cases{{"50", "50"},  {"255", "255"}, {"12.5", "12"}, {"13.5", "14"},
                                {"256", "1"},  {"-1", "1"},    {"abc", "1"},   {"50abc", "1"},
                                {"", "1"},     {"0", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.share);
    frmParty& party = Party(true, "Tester*1500*" + c.share);
    frmPartyPorc& shares = ui::Forms::Get<frmPartyPorc>();
    // Shown with the party window as owner, so that unloading the party window also closes this
    // one and the next case loads its share afresh.
    shares.Show(&party);
    EXPECT_EQ(shares.Porc(0).Text(), c.shown);
    EXPECT_EQ(vb::CStr(static_cast<int32_t>(PartyShares.PartyShares[0])), c.shown);
    party.Unload();
    ASSERT_EQ(ui::Forms::Find<frmPartyPorc>(), nullptr);
  }
}

TEST_F(PartyWindowTest, ASmallerPartySendsNoShareForItsEmptyRows) {
  // Shares of a five-member party, left when the windows closed without the shares buttons
  // (the party window's own close takes the shares window with it).
  frmParty& five = Party(true, "A*1*20,B*2*20,C*3*20,D*4*20,E*5*20");
  five.boton(5).Click.Emit();
  ASSERT_NE(ui::Forms::Find<frmPartyPorc>(), nullptr);
  five.Ctl("Label1").Click.Emit();
  ASSERT_EQ(ui::Forms::Find<frmPartyPorc>(), nullptr);

  frmParty& two = Party(true, "Tester*1500*50,Pedro*0*50");
  two.boton(5).Click.Emit();
  // Rows 2 to 4 must be written as 0 on loading; otherwise the 20s of the five-member party would
  // remain there and be sent with the two 50s.
  EXPECT_EQ(PartyShares.PartyShares, (std::array<uint8_t, 5>{50, 50, 0, 0, 0}));
  writer.Clear();
  ui::Forms::Get<frmPartyPorc>().Boton(1).Click.Emit();
  EXPECT_EQ(writer.written(), (std::vector<std::vector<WrittenField>>{
                                  {WrittenField::I(128), WrittenField::B(50), WrittenField::B(50),
                                   WrittenField::B(0), WrittenField::B(0), WrittenField::B(0)}}));
}

TEST_F(PartyWindowTest, SharesCancelSendsNothing) {
  Party();
  frmParty& party = ui::Forms::Get<frmParty>();
  party.boton(5).Click.Emit();
  frmPartyPorc* shares = ui::Forms::Find<frmPartyPorc>();
  ASSERT_NE(shares, nullptr);
  EXPECT_TRUE(shares->IsVisible());
  EXPECT_EQ(shares->Owner(), &party);
  writer.Clear();
  shares->Boton(0).Click.Emit();
  EXPECT_TRUE(writer.messages().empty());
  // Cancel clears the shares that loading had set to 50 and 50, just as sending does.
  EXPECT_EQ(PartyShares.PartyShares, (std::array<uint8_t, 5>{}));
  EXPECT_EQ(ui::Forms::Find<frmPartyPorc>(), nullptr);
}

}  // namespace
