// The party end to end: the real program against the scripted server, driven through the
// automation channel. The party data shows the party window; the leader accepts a join request
// from the lists view, the refilled window shows the new member, party chat turns on from the
// main window, and leaving sends one message and closes the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

using testsupport::ScriptedServer;
using testsupport::WireField;

class PartyEndToEndTest : public ClientCase {
 protected:
  void LogIn() {
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->LogIn(server));
  }
  static ServerMsg::SendPartyData Data(std::string requests, std::string members) {
    ServerMsg::SendPartyData m;
    m.leader = true;
    m.requests = std::move(requests);
    m.memberData = std::move(members);
    m.totalExperience = 1500.0;
    return m;
  }
};

TEST_F(PartyEndToEndTest, AcceptARequestChatWithThePartyAndLeave) {
  LogIn();
  if (HasFatalFailure()) return;

  server.SendFrame({Data("Pedro,", "Tester*1500*100")});
  ASSERT_TRUE(client->WaitForLine("form frmParty shown"));
  EXPECT_EQ(Text("frmParty.Label5(0)"), "Tester");
  EXPECT_EQ(Text("frmParty.Label11"), "1.500");
  EXPECT_EQ(Text("frmParty.Label6"), ">>");
  ASSERT_TRUE(Inspect("frmParty.boton(7)").has_value());
  EXPECT_TRUE(Inspect("frmParty.boton(7)")->visible);

  // The lists view, the request selected, accepted.
  ASSERT_TRUE(Click("frmParty.Label6"));
  auto requests = Inspect("frmParty.List1");
  ASSERT_TRUE(requests.has_value());
  EXPECT_TRUE(requests->visible);
  EXPECT_TRUE(requests->enabled);
  EXPECT_EQ(requests->items, (std::vector<std::string>{"Pedro"}));
  ASSERT_TRUE(Click("frmParty.List1", 8));
  EXPECT_EQ(Inspect("frmParty.List1")->listIndex, 0);
  ASSERT_TRUE(Click("frmParty.boton(7)"));
  const auto accept = server.Expect(127, kDeadline);
  ASSERT_TRUE(accept.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(accept->fields,
            (std::vector<WireField>{WireField::Long(127), WireField::String("Pedro")}));
  EXPECT_TRUE(Inspect("frmParty")->visible);

  // The server's answer refills the window.
  ServerMsg::PartyDetails details;
  details.count = 2;
  details.members = {{"Tester", 1500}, {"Pedro", 0}};
  server.SendFrame({details, Data("", "Tester*1500*50,Pedro*0*50")});
  ASSERT_TRUE(Eventually([&] { return Text("frmParty.Label5(1)") == "Pedro"; }));
  EXPECT_EQ(Text("frmParty.Label8(1)"), "50");
  EXPECT_TRUE(Inspect("frmParty.List1")->items.empty());
  EXPECT_EQ(Inspect("frmParty.List2")->items, (std::vector<std::string>{"Tester", "Pedro"}));

  // Party chat needs the first member that 68 brought. The button then shows "PMSG.jpg".
  const std::optional<Reading> button = Inspect("frmMain.imgPMSG");
  ASSERT_TRUE(button.has_value());
  const auto buttonPixel = [&button](const ui::Rgb24Image& shot) {
    return ColourAt(shot, button->x + 3, button->y + 3);
  };
  EXPECT_FALSE(IsButtonPicture(buttonPixel(client->Capture())));
  ASSERT_TRUE(Click("frmMain.imgPMSG"));
  EXPECT_TRUE(client->WaitForLine("console Todo lo que digas sera escuchado por tu Party. "));
  EXPECT_TRUE(IsButtonPicture(buttonPixel(CaptureWhen(
      *client, [&](const ui::Rgb24Image& shot) { return IsButtonPicture(buttonPixel(shot)); }))));

  ASSERT_TRUE(Click("frmParty.boton(2)"));
  const auto leave = server.Expect(122, kDeadline);
  ASSERT_TRUE(leave.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(leave->fields, (std::vector<WireField>{WireField::Long(122)}));
  EXPECT_TRUE(client->WaitForLine("form frmParty unloaded"));

  // The server's exit ends party chat: a typed line is then speech, not party chat. The
  // console line after it in the same frame shows that the exit was applied.
  server.SendFrame({ServerMsg::PartyExit{}, ServerMsg::ConsoleMessage{"fin", 1, 1}});
  ASSERT_TRUE(client->WaitForLine("console fin"));
  EXPECT_FALSE(IsButtonPicture(buttonPixel(CaptureWhen(
      *client, [&](const ui::Rgb24Image& shot) { return !IsButtonPicture(buttonPixel(shot)); }))));
  client->Send("key down 13");
  client->Send("key up 13");
  ASSERT_TRUE(client->WaitForState("chat", "1"));
  client->Send("text hola");
  client->Send("key down 13");
  client->Send("key up 13");
  const auto speech = server.Expect(11, kDeadline);
  ASSERT_TRUE(speech.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(speech->fields,
            (std::vector<WireField>{WireField::Long(11), WireField::String("hola")}));
}

}  // namespace
}  // namespace e2e
