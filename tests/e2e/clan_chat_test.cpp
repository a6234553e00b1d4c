// Clan chat end to end: the real program against the scripted server, driven through the
// automation channel. A clan member turns clan chat on from the main window and talks to the
// clan; once the server names the player without a clan, the button loses its picture and the
// next typed line is speech again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

using testsupport::SampleWorld;
using testsupport::WireField;

class ClanChatEndToEndTest : public ClientCase {
 protected:
  // Enter opens the chat line `line` (1 speech, 2 clan), the text is typed, Enter sends it.
  void TypeLine(const std::string& line, const std::string& text) {
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(client->WaitForState("chat", line));
    client->Send("text " + text);
    client->Send("key down 13");
    client->Send("key up 13");
  }
};

TEST_F(ClanChatEndToEndTest, ClanChatEndsWhenTheServerNamesThePlayerWithoutAClan) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server, testsupport::LoginSequence("Tester <Los Sabios>")));

  const std::optional<Reading> button = Inspect("frmMain.imgCMSG");
  ASSERT_TRUE(button.has_value());
  const auto buttonPixel = [&button](const ui::Rgb24Image& shot) {
    return ColourAt(shot, button->x + 3, button->y + 3);
  };
  ASSERT_TRUE(Click("frmMain.imgCMSG"));
  EXPECT_TRUE(IsButtonPicture(buttonPixel(CaptureWhen(
      *client, [&](const ui::Rgb24Image& shot) { return IsButtonPicture(buttonPixel(shot)); }))));
  TypeLine("2", "hola clan");
  const auto clan = server.Expect(97, kDeadline);
  ASSERT_TRUE(clan.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(clan->fields,
            (std::vector<WireField>{WireField::Long(97), WireField::String("hola clan")}));

  // Expelled: the own name comes back without its clan, with a coloured notice whose font row
  // lies outside the table (the notice's own colours apply).
  ServerMsg::UpdateTagAndStatus expelled;
  expelled.index = SampleWorld::kOwnIndex;
  expelled.name = "Tester";
  server.SendFrame(
      {expelled, ServerMsg::ConsoleMessage{"Has sido expulsado del clan.~255~200~0~1~0", 31, 1}});
  ASSERT_TRUE(client->WaitForLine("console Has sido expulsado del clan."));
  EXPECT_FALSE(IsButtonPicture(buttonPixel(CaptureWhen(
      *client, [&](const ui::Rgb24Image& shot) { return !IsButtonPicture(buttonPixel(shot)); }))));
  TypeLine("1", "hola");
  const auto speech = server.Expect(11, kDeadline);
  ASSERT_TRUE(speech.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(speech->fields,
            (std::vector<WireField>{WireField::Long(11), WireField::String("hola")}));
}

}  // namespace
}  // namespace e2e
