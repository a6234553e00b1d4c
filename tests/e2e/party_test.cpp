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
#include <thread>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace e2e {
namespace {

using testsupport::ScriptedServer;
using testsupport::WireField;

// One `inspect` answer: the flags, the window rectangle, the caption or text and the rows.
struct Reading {
  bool visible = false, enabled = false;
  int x = 0, y = 0, w = 0, h = 0;
  int listIndex = -1;
  std::string text;
  std::vector<std::string> items;
};

class PartyEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client = std::make_unique<ClientHarness>(server.port());
    ASSERT_EQ(client->Error(), "");
  }
  void TearDown() override {
    if (HasFailure()) ADD_FAILURE() << client->FailureReport();
    client.reset();
  }

  std::optional<Reading> Inspect(const std::string& what) {
    client->Send("inspect " + what);
    const std::string head = "inspect " + what + " ";
    const auto line = client->WaitFor([&](const std::string& l) {
      return l.rfind(head, 0) == 0 || l.rfind("error inspect", 0) == 0;
    });
    if (!line || line->rfind(head, 0) != 0) return std::nullopt;
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(*line);
    while (std::getline(in, part, '\t')) parts.push_back(part);
    Reading r;
    int v = 0, e = 0;
    const std::string flags = parts[0].substr(head.size());
    if (std::sscanf(flags.c_str(), "visible=%d enabled=%d rect=%d,%d,%d,%d value=%*d listindex=%d",
                    &v, &e, &r.x, &r.y, &r.w, &r.h, &r.listIndex) != 7)
      return std::nullopt;
    r.visible = v != 0, r.enabled = e != 0;
    if (parts.size() > 1) r.text = parts[1];
    r.items.assign(parts.begin() + std::min<size_t>(2, parts.size()), parts.end());
    return r;
  }
  // Clicks the centre of a control, or a point `dy` below its top when given.
  bool Click(const std::string& what, int dy = -1) {
    const auto r = Inspect(what);
    if (!r) return false;
    client->Send("click " + std::to_string(r->x + r->w / 2) + " " +
                 std::to_string(r->y + (dy < 0 ? r->h / 2 : dy)));
    return true;
  }
  std::string Text(const std::string& what) {
    const auto r = Inspect(what);
    return r ? r->text : "<missing>";
  }
  void LogIn() {
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    client->Send("key down 67");
    client->Send("text c");
    client->Send("key up 67");
    ASSERT_TRUE(client->WaitForLine("form frmOldPersonaje shown"));
    client->Send("text tester");
    client->Send("key down 9");
    client->Send("key up 9");
    client->Send("text secreto");
    client->Send("key down 13");
    client->Send("key up 13");
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.Expect(8, kDeadline).has_value());
    server.SendFrame(testsupport::LoginSequence("Tester"));
    ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
  }
  static ServerMsg::SendPartyData Data(std::string requests, std::string members) {
    ServerMsg::SendPartyData m;
    m.leader = true;
    m.requests = std::move(requests);
    m.memberData = std::move(members);
    m.totalExperience = 1500.0;
    return m;
  }

  ScriptedServer server;
  std::unique_ptr<ClientHarness> client;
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
  bool refilled = false;
  for (int i = 0; i < 100 && !refilled; ++i) {
    refilled = Text("frmParty.Label5(1)") == "Pedro";
    if (!refilled) std::this_thread::sleep_for(Millis{20});
  }
  ASSERT_TRUE(refilled);
  EXPECT_EQ(Text("frmParty.Label8(1)"), "50");
  EXPECT_TRUE(Inspect("frmParty.List1")->items.empty());
  EXPECT_EQ(Inspect("frmParty.List2")->items, (std::vector<std::string>{"Tester", "Pedro"}));

  // Party chat needs the first member that 68 brought.
  ASSERT_TRUE(Click("frmMain.imgPMSG"));
  EXPECT_TRUE(client->WaitForLine("console Todo lo que digas sera escuchado por tu Party. "));

  ASSERT_TRUE(Click("frmParty.boton(2)"));
  const auto leave = server.Expect(122, kDeadline);
  ASSERT_TRUE(leave.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(leave->fields, (std::vector<WireField>{WireField::Long(122)}));
  EXPECT_TRUE(client->WaitForLine("form frmParty unloaded"));

  // The server's exit ends party chat: a typed line is then speech, not party chat. The
  // console line after it in the same frame shows that the exit was applied.
  server.SendFrame({ServerMsg::PartyExit{}, ServerMsg::ConsoleMessage{"fin", 1, 1}});
  ASSERT_TRUE(client->WaitForLine("console fin"));
  client->Send("key down 13");
  client->Send("key up 13");
  bool open = false;
  for (int i = 0; i < 50 && !open; ++i) {
    const auto state = client->Query();
    open = state.count("chat") && state.at("chat") == "1";
    if (!open) std::this_thread::sleep_for(Millis{20});
  }
  ASSERT_TRUE(open);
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
