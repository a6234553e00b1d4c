// The staff panel end to end: the real program against the scripted server, driven through the
// automation channel. "/buscador" opens the search window; a staff character's panel asks for
// the names, lists them sorted, sends the online-map command, asks before unbanning (and sends
// nothing on No), bans after the reason and the question, teleports through the chat-line
// parser; then the delete dialog sends the account's secrets, which appear in no event line and
// no program output.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

// The delete dialog's secrets: texts that no event line or output would hold by chance.
constexpr const char* kPassword = "Qv7clave";
constexpr const char* kPin = "86209";

class StaffPanelEndToEndTest : public ClientCase {
 protected:
  // Logs in as "Tester" with the status level of a staff character.
  void LogInAsStaff() {
    ASSERT_TRUE(client->Start()) << client->Error();
    ASSERT_TRUE(client->LogIn(
        server, testsupport::LoginSequence("Tester", testsupport::SampleWorld::kNpc,
                                           testsupport::SampleWorld::kItemUseInterval, 2)));
  }
  // Waits until the control reads as `want` (its rows, selection and text).
  bool WaitForList(const std::string& what, const std::vector<std::string>& rows, int index,
                   const std::string& text) {
    return Eventually([&] {
      const auto r = client->Inspect(what);
      return r && r->items == rows && r->listIndex == index && r->text == text;
    });
  }
  // Clicks a box of the delete dialog and types into it.
  void Fill(const std::string& box, const std::string& text) {
    ASSERT_TRUE(client->Click("frmBorrarPersonaje." + box));
    client->Send("text " + text);
  }
};

TEST_F(StaffPanelEndToEndTest, ThePanelListsNamesBansAfterTheQuestionAndKeepsSecretsOut) {
  LogInAsStaff();
  if (HasFatalFailure()) return;

  // The chat line's search command opens the search window for a staff character.
  client->Send("key down 13");
  client->Send("key up 13");
  ASSERT_TRUE(client->WaitForState("chat", "1"));
  client->Send("text /buscador");
  client->Send("key down 13");
  client->Send("key up 13");
  ASSERT_TRUE(client->WaitForLine("form frmBuscar shown"));
  ASSERT_TRUE(client->Click("frmBuscar.Label"));
  ASSERT_TRUE(client->WaitForLine("form frmBuscar unloaded"));

  // 86 shows the panel, whose load asks for the names.
  server.SendFrame({ServerMsg::ShowGMPanelForm{}});
  ASSERT_TRUE(client->WaitForLine("form frmPanelGm shown"));
  const auto refresh = server.Expect(154, kDeadline);
  ASSERT_TRUE(refresh.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(refresh->fields, (std::vector<WireField>{WireField::Long(154)}));

  // 115 fills the combo box sorted, the first name selected.
  server.SendFrame({ServerMsg::UserNameList{std::string("TESTER\0PEPE", 11)}});
  ASSERT_TRUE(WaitForList("frmPanelGm.cboListaUsus", {"PEPE", "TESTER"}, 0, "PEPE"));

  // The map of the login sequence is 1.
  ASSERT_TRUE(client->Click("frmPanelGm.cmdONLINEMAP"));
  const auto onlineMap = server.Expect(167, kDeadline);
  ASSERT_TRUE(onlineMap.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(onlineMap->fields, (std::vector<WireField>{WireField::Long(167), WireField::Long(1)}));

  // Unban asks, and No sends nothing.
  ASSERT_TRUE(client->Click("frmPanelGm.cmdUNBAN"));
  ASSERT_TRUE(client->WaitForLine("msgbox Atencion!\t\xC2\xBFSeguro desea unbanear a PEPE?"));
  client->Send("answer No");
  ASSERT_TRUE(client->WaitForLine("form ui.dialog unloaded"));

  // Ban: the reason, then the question; Yes sends the user and the reason.
  ASSERT_TRUE(client->Click("frmPanelGm.cmdBAN"));
  ASSERT_TRUE(client->WaitForLine("msgbox BAN a PEPE\tEscriba el motivo del ban."));
  client->Send("text spam");
  client->Send("answer Aceptar");
  ASSERT_TRUE(client->WaitForLine("msgbox Atencion!\t\xC2\xBFSeguro desea banear a PEPE?"));
  client->Send("answer S\xC3\xAD");
  // Keep-alives aside, 171 is the next message: the No above sent no 172.
  const auto ban = server.Expect(171, kDeadline);
  ASSERT_TRUE(ban.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(ban->fields, (std::vector<WireField>{WireField::Long(171), WireField::String("PEPE"),
                                                 WireField::String("spam")}));

  // A composed line goes through the chat-line parser, which sends the teleport.
  ASSERT_TRUE(client->Click("frmPanelGm.cmdTELEP"));
  ASSERT_TRUE(
      client->WaitForLine("msgbox Transportar a PEPE\tIndique la posici\xC3\xB3n (MAPA X Y)."));
  client->Send("text 1 50 50");
  client->Send("answer Aceptar");
  const auto teleport = server.Expect(147, kDeadline);
  ASSERT_TRUE(teleport.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(teleport->fields,
            (std::vector<WireField>{WireField::Long(147), WireField::String("PEPE"),
                                    WireField::Long(1), WireField::Byte(50), WireField::Byte(50)}));

  // 123 opens the delete dialog; filled and confirmed, it sends 267.
  server.SendFrame({ServerMsg::ShowBorrarPjForm{}});
  ASSERT_TRUE(client->WaitForLine("form frmBorrarPersonaje shown"));
  Fill("txtNick", "Tester");
  Fill("txtEmail", "tester@correo.com");
  Fill("txtPass", kPassword);
  Fill("txtPin", kPin);
  if (HasFatalFailure()) return;
  EXPECT_EQ(client->Text("frmBorrarPersonaje.txtPass"), std::string(8, '*'));
  EXPECT_EQ(client->Text("frmBorrarPersonaje.txtPin"), std::string(5, '*'));
  ASSERT_TRUE(client->Click("frmBorrarPersonaje.imgAceptar"));
  ASSERT_TRUE(
      client->WaitForLine("msgbox Borrar personaje\tEst\xC3\xA1s seguro de borrar a \"Tester\"?"));
  client->Send("answer S\xC3\xAD");
  const auto erase = server.Expect(267, kDeadline);
  ASSERT_TRUE(erase.has_value()) << ::testing::PrintToString(server.Errors());
  ASSERT_EQ(erase->fields.size(), 5U);
  EXPECT_EQ(erase->fields[0], WireField::Long(267));
  EXPECT_EQ(erase->fields[1], WireField::String("Tester"));
  // Compared without printing: a failure must not show them.
  EXPECT_TRUE(erase->fields[2] == WireField::String(kPassword)) << "the password field differs";
  EXPECT_TRUE(erase->fields[3] == WireField::String(kPin)) << "the PIN field differs";
  EXPECT_EQ(erase->fields[4], WireField::String("tester@correo.com"));
  EXPECT_TRUE(client->WaitForLine("form frmBorrarPersonaje unloaded"));
  EXPECT_TRUE(server.Errors().empty()) << ::testing::PrintToString(server.Errors());

  // No secret in any event line or in the program's output (the login's password included).
  const std::string output = client->ErrorOutput();
  for (const char* secret : {kPassword, kPin, "secreto"}) {
    EXPECT_EQ(output.find(secret), std::string::npos) << "a secret in the program's output";
    for (const std::string& line : client->Lines())
      EXPECT_EQ(line.find(secret), std::string::npos) << "a secret in an event line";
  }
}

}  // namespace
}  // namespace e2e
