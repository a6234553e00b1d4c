// The guilds end to end: the real program against the scripted server, driven through the
// automation channel. The clans button asks for the guild list; a guild's sheet is asked for
// from it (after a refusal with nothing selected), the sheet and the news show, a membership
// request typed over two lines leaves encoded, and a clan's challenge is declined.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/ServerMessageSamples.h"

namespace e2e {
namespace {

using testsupport::ScriptedServer;
using testsupport::WireField;

using testsupport::NulList;

class GuildEndToEndTest : public ClientCase {
 protected:
  void Key(int vk) {
    client->Send("key down " + std::to_string(vk));
    client->Send("key up " + std::to_string(vk));
  }
  static ServerMsg::GuildDetails Beta() {
    return testsupport::SampleGuildDetails(
        NulList({"uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho"}));
  }
};

TEST_F(GuildEndToEndTest, ListSheetNewsRequestAndADeclinedChallenge) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server));

  ASSERT_TRUE(Click("frmMain.imgClanes"));
  const auto open = server.Expect(21, kDeadline);
  ASSERT_TRUE(open.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(open->fields, (std::vector<WireField>{WireField::Long(21)}));

  server.SendFrame({ServerMsg::GuildList{NulList({"Alfa", "Beta", "Gamma"})}});
  ASSERT_TRUE(client->WaitForLine("form frmGuildAdm shown"));
  const auto list = Inspect("frmGuildAdm.GuildsList");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->items, (std::vector<std::string>{"Alfa", "Beta", "Gamma"}));
  EXPECT_EQ(list->listIndex, -1);

  // Nothing selected: a refusal, and nothing leaves (the next message the server sees is 76).
  ASSERT_TRUE(Click("frmGuildAdm.imgDetalles"));
  ASSERT_TRUE(client->WaitForLine("msgbox Brannoch\tSelecciona un clan primero"));
  client->Send("answer Aceptar");

  // "Beta", the second row: clicked lower and lower until it is the one selected (the row
  // height is the font's; an arrow key would also walk the character).
  ASSERT_TRUE(client->WaitForLine("form ui.dialog unloaded"));
  bool selected = false;
  for (int dy = 12; dy <= 40 && !selected; dy += 2) {
    ASSERT_TRUE(Click("frmGuildAdm.GuildsList", dy));
    const auto now = Inspect("frmGuildAdm.GuildsList");
    ASSERT_TRUE(now.has_value());
    ASSERT_LE(now->listIndex, 1);
    selected = now->listIndex == 1;
  }
  ASSERT_TRUE(selected);
  ASSERT_TRUE(Click("frmGuildAdm.imgDetalles"));
  const auto ask = server.Expect(76, kDeadline);
  ASSERT_TRUE(ask.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(ask->fields, (std::vector<WireField>{WireField::Long(76), WireField::Long(2)}));

  ServerMsg::GuildNews news{"Hoy|Ma\xF1" "ana", NulList({"Omega"}), NulList({"Gamma"})};
  server.SendFrame({Beta(), news});
  ASSERT_TRUE(client->WaitForLine("form frmGuildBrief shown"));
  ASSERT_TRUE(client->WaitForLine("form frmGuildNews shown"));
  EXPECT_EQ(Text("frmGuildBrief.nombre"), "Nombre: Beta");
  EXPECT_EQ(Text("frmGuildBrief.eleccion"), "Elecciones: ABIERTAS");
  const std::vector<std::string> codex{"uno",   "dos",  "tres",  "cuatro",
                                       "cinco", "seis", "siete", "ocho"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Text("frmGuildBrief.Codex(" + std::to_string(i) + ")"), codex[i]) << i;
  }
  EXPECT_EQ(Text("frmGuildBrief.Desc"), "Primera l\xC3\xADnea\\r\\nSegunda");
  EXPECT_EQ(Text("frmGuildNews.news"), "Hoy\\r\\nMa\xC3\xB1" "ana");
  EXPECT_EQ(Text("frmGuildNews.txtClanesGuerra"), "Omega\\r\\n");
  EXPECT_EQ(Text("frmGuildNews.txtClanesAliados"), "Gamma\\r\\n");
  // A stranger's sheet: no diplomacy.
  const auto war = Inspect("frmGuildBrief.imgDeclararGuerra");
  ASSERT_TRUE(war.has_value());
  EXPECT_FALSE(war->visible);

  // A player without a guild asks to join: two lines with a comma.
  const auto request = Inspect("frmGuildBrief.imgSolicitarIngreso");
  ASSERT_TRUE(request.has_value());
  ASSERT_TRUE(request->visible);
  ASSERT_TRUE(Click("frmGuildBrief.imgSolicitarIngreso"));
  ASSERT_TRUE(client->WaitForLine("form frmGuildSol shown"));
  ASSERT_TRUE(Click("frmGuildSol.Text1"));
  client->Send("text Hola, quiero entrar");
  Key(13);
  client->Send("text gracias");
  ASSERT_TRUE(
      Eventually([&] { return Text("frmGuildSol.Text1") == "Hola, quiero entrar\\r\\ngracias"; }))
      << Text("frmGuildSol.Text1");
  ASSERT_TRUE(Click("frmGuildSol.imgEnviar"));
  const auto application = server.Expect(75, kDeadline);
  ASSERT_TRUE(application.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(application->fields,
            (std::vector<WireField>{WireField::Long(75), WireField::Long(2),
                                    WireField::String("Hola; quiero entrar\xBAgracias")}));
  ASSERT_TRUE(client->WaitForLine("form frmGuildSol unloaded"));

  // A clan's challenge, declined.
  server.SendFrame({ServerMsg::CVCInvitation{"Beta", 5}});
  ASSERT_TRUE(client->WaitForLine("form frmYesOrNo shown"));
  EXPECT_EQ(Text("frmYesOrNo.msg"),
            "El clan \"Beta\"\\r\\nTe desafia en un reto Clan vs Clan\\r\\n"
            "Jugadores m\xC3\xA1ximos permitidos: 5");
  ASSERT_TRUE(Click("frmYesOrNo.imgNo"));
  const auto answer = server.Expect(286, kDeadline);
  ASSERT_TRUE(answer.has_value()) << ::testing::PrintToString(server.Errors());
  EXPECT_EQ(answer->fields, (std::vector<WireField>{WireField::Long(286), WireField::Byte(3),
                                                    WireField::String("Beta")}));
}

}  // namespace
}  // namespace e2e
