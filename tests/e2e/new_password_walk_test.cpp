// The change-password window and the movement keys: while the window that "/PASSWORD" opens on
// the chat line shows, a held arrow takes no step (the player is typing a password); once the
// window is closed, the same arrow walks again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/e2e/ClientHarness.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

using testsupport::WireField;

constexpr int kUp = 38;
constexpr int32_t kStep = 14;

class NewPasswordWalkTest : public ClientCase {
 protected:
  // A whole line typed on the chat line and sent with Enter.
  void ChatLine(const std::string& text) {
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitForState("chat", "1"));
    client->Send("text " + text);
    // The window the line opens may show before the chat line closes: its event is looked for
    // from the Enter on.
    const size_t sent = client->ReadPosition();
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitForState("chat", "0"));
    client->Rewind(sent);
  }

  // Holds the arrow as a player does, then counts the steps that reached the server until a
  // quiet half second after the key went up.
  int StepsWhileHeld(Millis held) {
    client->Send("key down " + std::to_string(kUp));
    std::this_thread::sleep_for(held);
    client->Send("key up " + std::to_string(kUp));
    int steps = 0;
    const auto until = std::chrono::steady_clock::now() + held + Millis{500};
    while (std::chrono::steady_clock::now() < until) {
      const auto got = server.ExpectMessage(std::chrono::duration_cast<Millis>(
          until - std::chrono::steady_clock::now()));
      if (!got) break;
      if (got->id() == kStep) ++steps;
    }
    return steps;
  }

  std::string Position() {
    const auto state = client->Query();
    return state.count("pos") ? state.at("pos") : "<none>";
  }
};

TEST_F(NewPasswordWalkTest, TheArrowWalksNowhereWhileThePasswordWindowShows) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server));
  ASSERT_EQ(Position(), "50,50");

  ChatLine("/PASSWORD");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(client->WaitForLine("form frmNewPassword shown"));

  EXPECT_EQ(StepsWhileHeld(Millis{1000}), 0) << "steps sent while the password window shows";
  EXPECT_EQ(Position(), "50,50");

  ASSERT_TRUE(client->Click("frmNewPassword.ImgCancelar"));
  ASSERT_TRUE(client->WaitForLine("form frmNewPassword unloaded"));

  // Closed, the window no longer holds the character: the arrow walks north.
  client->Send("key down " + std::to_string(kUp));
  std::this_thread::sleep_for(Millis{60});
  client->Send("key up " + std::to_string(kUp));
  const auto step = server.Expect(kStep, kDeadline);
  ASSERT_TRUE(step.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(step->fields, (std::vector<WireField>{WireField::Long(kStep), WireField::Long(1)}));
  EXPECT_TRUE(Eventually([&] { return Position() == "50,49"; })) << Position();
}

}  // namespace
}  // namespace e2e
