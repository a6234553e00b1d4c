// The clan-versus-clan messages through the real dispatch: a challenge asks the player, and
// the answer goes back to the challenging clan.
#include <string>
#include <vector>

#include "client/engine/SessionState.h"
#include "client/windows/frmYesOrNo.h"
#include "tests/program/HandlersFixture.h"
#include "tests/support/RecordingWriter.h"

namespace handlers_test {
namespace {

class CvcHandlersTest : public HandlersTest {
 protected:
  void SetUp() override {
    HandlersTest::SetUp();
    Confirm.Reset();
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
};

TEST_F(CvcHandlersTest, AChallengeAsksThePlayerAndTheLatestChallengerIsAnswered) {
  Deliver({Invitation("Alfa", 3), Invitation("Beta", 5)});
  frmYesOrNo* question = ui::Forms::Find<frmYesOrNo>();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->IsVisible());
  EXPECT_EQ(question->Owner(), ui::Forms::Find<frmMain>());
  EXPECT_EQ(question->msg().Caption(),
            "El clan \"Beta\"\r\nTe desafia en un reto Clan vs Clan\r\n"
            "Jugadores m\xE1ximos permitidos: 5");
  EXPECT_EQ(Session.YesNoPurpose, 4);
  EXPECT_EQ(Confirm.CvcChallengerClan, "Beta");

  question->imgNo_Click();
  using testsupport::WireField;
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(testsupport::DecodeFields(sent_[0]),
            (std::vector<WireField>{WireField::Long(286), WireField::Byte(3),
                                    WireField::String("Beta")}));
  EXPECT_EQ(Session.YesNoPurpose, 0);
  EXPECT_EQ(ErrorLog(), "");
}

}  // namespace
}  // namespace handlers_test
