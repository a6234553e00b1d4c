// The clan-versus-clan messages through the real dispatch: a challenge asks the player, and
// the answer goes back to the challenging clan; the lobby's sub-commands open, refill and close
// it, and a hostile maximum of players is logged before the lobby shows.
#include <string>
#include <vector>

#include "client/engine/SessionState.h"
#include "client/windows/frmPrepareCVC.h"
#include "client/windows/frmYesOrNo.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/RecordingWriter.h"

namespace handlers_test {
namespace {

// Runs clan-challenge messages through Deliver and checks what they leave behind: the question
// window, the lobby, the Confirm, PrepareCvc and Session globals, the payloads in sent_ and the
// error log. Those globals outlive a single test, so SetUp puts them back to a known state after
// the base fixture is ready. The main window is shown first because the question and the lobby are
// expected to have it as their owner.
class CvcHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    Confirm.Reset();
    PrepareCvc.Reset();
    Session.YesNoPurpose = 0;
    ui::Forms::Get<frmMain>().Show();
  }
  void TearDown() override {
    Confirm.Reset();
    Session.YesNoPurpose = 0;
    HandlersTest::TearDown();
  }
  static ServerMsg::CVCInvitation Invitation(std::string clan, uint8_t players) {
    ServerMsg::CVCInvitation m;
    m.clan = std::move(clan);
    m.playerCount = players;
    return m;
  }
  // The values are positional, and callers spell out the width of each number, as in int16_t{5} or
  // int32_t{0}, so that the list holds the type the message is meant to carry. With no values it
  // makes a bare sub-command, which is how the tests close the lobby.
  static ServerMsg::CVC Sub(int16_t sub, std::vector<ServerMsg::CvcValue> values = {}) {
    ServerMsg::CVC m;
    m.subCommand = sub;
    m.values = std::move(values);
    return m;
  }
  // The sample acceptance, with `players` as the maximum per side.
  static ServerMsg::CVC Acceptance(int16_t players) {
    // The maximum comes first; the fifth value, "Alfa", is the clan the lobby shows in lblClan.
    return Sub(2, {players, int16_t{0}, int16_t{0}, int32_t{1234567}, std::string("Alfa"),
                   std::string("Tester,Pedro*,Juan"), std::string("Pedro"), int32_t{0},
                   std::string("Beta"), std::string("Ana,Luis"), std::string("")});
  }
  std::string Question() const { return ui::Forms::Get<frmYesOrNo>().msg().Caption(); }
};

TEST_F(CvcHandlersTest, AChallengeAsksThePlayerAndTheLatestChallengerIsAnswered) {
  // Both challenges travel in one frame, so the second is handled while the first question is
  // still unanswered. Question and stored challenger must both move on to Beta; a stale name would
  // send the answer to Alfa.
  Deliver({Invitation("Alfa", 3), Invitation("Beta", 5)});
  frmYesOrNo* question = ui::Forms::Find<frmYesOrNo>();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->IsVisible());
  EXPECT_EQ(question->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(question->msg().Caption(),
            "El clan \"Beta\"\r\nTe desafia en un reto Clan vs Clan\r\n"
            "Jugadores m\xE1ximos permitidos: 5");
  // The purpose is 4 while the challenge waits for an answer and goes back to 0 after the click
  // below.
  EXPECT_EQ(Session.YesNoPurpose, 4);
  EXPECT_EQ(Confirm.CvcChallengerClan, "Beta");

  question->imgNo_Click();
  using testsupport::WireField;
  ASSERT_EQ(sent_.size(), 1u);
  // The refusal is a single message that ends with the name kept in Confirm.CvcChallengerClan.
  EXPECT_EQ(testsupport::DecodeFields(sent_[0]),
            (std::vector<WireField>{WireField::Long(286), WireField::Byte(3),
                                    WireField::String("Beta")}));
  EXPECT_EQ(Session.YesNoPurpose, 0);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CvcHandlersTest, SubCommandOneAsksLikeTheInvitation) {
  // Here the player count comes before the clan, the reverse of the argument order of Invitation.
  Deliver({Sub(1, {int16_t{5}, std::string("Beta")})});
  frmYesOrNo* question = ui::Forms::Find<frmYesOrNo>();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->IsVisible());
  EXPECT_EQ(Question(),
            "El clan \"Beta\"\r\nTe desafia en un reto Clan vs Clan\r\n"
            "Jugadores m\xE1ximos permitidos: 5");
  EXPECT_EQ(Session.YesNoPurpose, 4);
  EXPECT_EQ(Confirm.CvcChallengerClan, "Beta");
  // A second challenge overwrites the question and the challenger.
  Deliver({Sub(1, {int16_t{3}, std::string("Gamma")})});
  EXPECT_EQ(Confirm.CvcChallengerClan, "Gamma");
  EXPECT_NE(Question().find("\"Gamma\""), std::string::npos);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CvcHandlersTest, TheLobbyOpensOnAcceptanceAndClosesOnThreeAndSix) {
  // The second pass also shows that a lobby can be opened again after it was closed.
  for (const int16_t closing : {int16_t{3}, int16_t{6}}) {
    SCOPED_TRACE(closing);
    Deliver({Acceptance(5)});
    frmPrepareCVC* lobby = ui::Forms::Find<frmPrepareCVC>();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->IsVisible());
    EXPECT_EQ(lobby->Owner(), ui::Forms::Find<frmMain>());
    EXPECT_EQ(lobby->Ctl<ui::Label>("lblClan").Caption(), "Alfa");
    EXPECT_EQ(lobby->lblInfo(0).Caption(), "1/5 jugadores seleccionados");
    EXPECT_EQ(PrepareCvc.CvcMaxUsers, 5);
    Deliver({Sub(closing)});
    // Find returning null means the lobby was unloaded, not merely hidden.
    EXPECT_EQ(ui::Forms::Find<frmPrepareCVC>(), nullptr);
  }
  // Closing a lobby that is not there loads none.
  Deliver({Sub(3)});
  EXPECT_EQ(ui::Forms::Find<frmPrepareCVC>(), nullptr);
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CvcHandlersTest, LaterSubCommandsReachTheLobbyByNameWithoutShowingIt) {
  // No acceptance came first, so this message has to load the lobby itself and still leave it
  // hidden. The pointer taken below stays usable because nothing in this test closes the window.
  Deliver({Sub(4, {false, std::string("Ana,Luis"), std::string("Luis")})});
  frmPrepareCVC* lobby = ui::Forms::Find<frmPrepareCVC>();
  ASSERT_NE(lobby, nullptr);
  EXPECT_FALSE(lobby->IsVisible());
  EXPECT_EQ(lobby->lstParticipantesE().List(0), "Luis");
  Deliver({Sub(5, {false, int16_t{1}}), Sub(7, {int16_t{3}, std::string("Ana")}), Sub(8, {true})});
  EXPECT_EQ(lobby->lblInfo(1).Caption(), "2 jugadores confirmados.");
  EXPECT_FALSE(lobby->Button("cmdConfirmarSel").Enabled());
  Deliver({Sub(7, {int16_t{0}})});
  // A sub-command 7 with 0 and no name empties the label instead of writing a count of zero.
  EXPECT_EQ(lobby->lblInfo(1).Caption(), "");
  EXPECT_FALSE(lobby->IsVisible());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CvcHandlersTest, AnUnknownSubCommandDoesNothingAndTheNextMessageRuns) {
  // An unknown number is not an error: the dispatch goes on, the log stays empty and the
  // invitation behind it is still handled.
  ASSERT_EQ(Deliver({Sub(9), Invitation("Beta", 5)}), Protocol::DispatchResult::Continue);
  EXPECT_EQ(ui::Forms::Find<frmPrepareCVC>(), nullptr);
  ASSERT_NE(ui::Forms::Find<frmYesOrNo>(), nullptr);
  EXPECT_TRUE(ui::Forms::Find<frmYesOrNo>()->IsVisible());
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(CvcHandlersTest, AMaximumBeyondAByteIsLoggedAndShowsNoLobby) {
  // 300 does not fit in a byte, whose limit is 255. Unlike the unknown sub-command, this failure
  // ends the frame with Abandon.
  ASSERT_EQ(Deliver({Acceptance(300), Invitation("Beta", 5)}), Protocol::DispatchResult::Abandon);
  EXPECT_NE(ErrorLog().find("HandleCVC"), std::string::npos) << ErrorLog();
  frmPrepareCVC* lobby = ui::Forms::Find<frmPrepareCVC>();
  // The lobby may be loaded or not when the failure comes; if it is, it must be hidden and its
  // participant list still empty.
  EXPECT_TRUE(lobby == nullptr || !lobby->IsVisible());
  if (lobby != nullptr) {
    EXPECT_EQ(lobby->lstParticipantes().ListCount(), 0);
  }
  // The rest of the frame was dropped.
  EXPECT_EQ(ui::Forms::Find<frmYesOrNo>(), nullptr);
}

}  // namespace
}  // namespace handlers_test
