// The demo end to end: the real client program on the sample folder against the real demo
// server (its game running on a thread of the test), played as a newcomer would: walking to
// the merchant and buying, the bank, a potion, a trade with the second player, a party with
// her, the statistics, leaving and coming back to the same character, party chat and a
// whisper, and the guild list; and a character created with the roll its screen showed. Each
// step is checked by what the client shows and by what the demo server received and holds.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/e2e/DemoThread.h"
#include "tests/support/SampleWorld.h"
#include "tools/demoserver/DemoServer.h"
#include "tools/samplegen/SampleItems.h"
#include "tools/samplegen/SampleParts.h"

namespace e2e {
namespace {

namespace L = ScreenLayout;
namespace sg = samplegen;
using testsupport::SampleWorld;
using testsupport::TilePos;
using testsupport::WireField;

WireField B(uint8_t v) {
  return WireField::Byte(v);
}
WireField L32(int32_t v) {
  return WireField::Long(v);
}

std::string At(L::Point p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}
L::Point CellIn(const L::Rect& window, const L::Rect& box, int columns, int slot) {
  const L::Point p = L::GridCellCentre(box, columns, slot);
  return {window.x + p.x, window.y + p.y};
}
L::Point InventoryCell(int slot) {
  return L::GridCellCentre(L::kInventory, 5, slot);
}
uint32_t ColourOf(int16_t object) {
  return sg::SampleObjectOf(object)->rgb;
}
// The sample's "colores.dat" row 8: the names of characters without a mark.
constexpr uint32_t kNameColour = 0x1E90FF;

class DemoPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(demo.listening());
    client = std::make_unique<ClientHarness>(demo.port());
    ASSERT_EQ(client->Error(), "");
  }
  void TearDown() override {
    if (HasFailure()) ADD_FAILURE() << client->FailureReport();
    client.reset();
  }

  const demoserver::Player* Own(const demoserver::DemoServer& s) { return s.game().Find("tester"); }
  TilePos ServerPos() {
    return demo.With([&](const demoserver::DemoServer& s) { return Own(s)->pos; });
  }
  // Walks until the character stands at most `reach` tiles from `to`.
  ::testing::AssertionResult WalkNear(TilePos to, int reach) {
    return e2e::WalkNear(*client, demo, "tester", to, reach);
  }
  bool Click(const std::string& what, int dy = -1) { return client->Click(what, dy); }
  // A double click on someone standing on the map.
  void DoubleClickOn(TilePos tile) {
    const auto [x, y] = TileCentre(ServerPos(), tile);
    client->Send("dblclick " + std::to_string(x) + " " + std::to_string(y));
  }

  DemoThread demo;
  std::unique_ptr<ClientHarness> client;
};

TEST_F(DemoPlayTest, BuysBanksHealsTradesPartiesAndOpensTheStatisticsAndGuilds) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
  ASSERT_TRUE(client->TypeLogin());
  ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
  ASSERT_TRUE(client->WaitForLine("console Escribe /AYUDA para ver qu\xC3\xA9 probar."));
  EXPECT_EQ(client->Text("frmMain.GldLbl"), "1000");
  EXPECT_EQ(client->Text("frmMain.lblMapName"), "Ormeda");

  {
    // The people's names, in the sample's name colour for ordinary characters, go with N and
    // come back with N.
    SCOPED_TRACE("N hides the names and shows them again");
    auto namePixels = [](const ui::Rgb24Image& s) {
      int n = 0;
      const L::Rect& view = L::kMainView;
      for (int y = view.y; y < view.y + view.h; ++y) {
        for (int x = view.x; x < view.x + view.w; ++x) n += ColourAt(s, x, y) == kNameColour;
      }
      return n;
    };
    ui::Rgb24Image shot = CaptureWhen(*client, [&](const auto& s) { return namePixels(s) > 100; });
    EXPECT_GT(namePixels(shot), 100);
    client->Send("key down 78");
    client->Send("key up 78");
    shot = CaptureWhen(*client, [&](const auto& s) { return namePixels(s) == 0; });
    EXPECT_EQ(namePixels(shot), 0);
    client->Send("key down 78");
    client->Send("key up 78");
    shot = CaptureWhen(*client, [&](const auto& s) { return namePixels(s) > 100; });
    EXPECT_GT(namePixels(shot), 100);
  }

  {
    SCOPED_TRACE("walk to the merchant and buy a potion");
    ASSERT_TRUE(WalkNear(sg::kMerchantTile, demoserver::kReach));
    DoubleClickOn(sg::kMerchantTile);
    ASSERT_TRUE(client->WaitForLine("form frmComerciar shown"));
    EXPECT_TRUE(client->WaitForState("trading", "1"));
    const size_t mark = demo.RecordSize();
    client->Send("click " + At(CellIn(L::kNpcTradeWindow, L::kNpcTradeGoods, 6, 1)));
    ASSERT_TRUE(client->Click("frmComerciar.Image1(0)"));
    const auto buy = demo.WaitReceived(48, mark);
    ASSERT_TRUE(buy.has_value());
    EXPECT_EQ(demo.FieldsAt(*buy), (std::vector<WireField>{L32(48), B(1), L32(1), B(0)}));
    EXPECT_TRUE(Eventually([&] { return client->Text("frmMain.GldLbl") == "995"; }))
        << client->Text("frmMain.GldLbl");
    EXPECT_EQ(
        demo.With([&](const demoserver::DemoServer& s) { return Own(s)->inventory[0].amount; }), 6);
    ASSERT_TRUE(client->Click("frmComerciar.Image1(2)"));
    ASSERT_TRUE(client->WaitForLine("form frmComerciar unloaded"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("deposit a potion at the bank");
    ASSERT_TRUE(WalkNear(sg::kBankerTile, demoserver::kReach));
    DoubleClickOn(sg::kBankerTile);
    ASSERT_TRUE(client->WaitForLine("form frmBancoObj shown"));
    const size_t mark = demo.RecordSize();
    client->Send("click " + At(CellIn(L::kBankWindow, L::kBankUser, 6, 1)));
    ASSERT_TRUE(client->Click("frmBancoObj.Image1(0)"));
    const auto deposit = demo.WaitReceived(51, mark);
    ASSERT_TRUE(deposit.has_value());
    EXPECT_EQ(demo.FieldsAt(*deposit), (std::vector<WireField>{L32(51), B(1), L32(1)}));
    // Vault slots 1 and 2 hold the shield and the helmet: the potion lies in slot 3.
    const L::Point vault3 = CellIn(L::kBankWindow, L::kBankVault, 8, 3);
    const ui::Rgb24Image shot = CaptureWhen(*client, [&](const ui::Rgb24Image& s) {
      return ColourAt(s, vault3.x, vault3.y) == ColourOf(sg::kObjRedPotion);
    });
    EXPECT_EQ(ColourAt(shot, vault3.x, vault3.y), ColourOf(sg::kObjRedPotion));
    EXPECT_EQ(demo.With([&](const demoserver::DemoServer& s) { return Own(s)->vault[2].object; }),
              sg::kObjRedPotion);
    ASSERT_TRUE(client->Click("frmBancoObj.Command2"));
    ASSERT_TRUE(client->WaitForLine("form frmBancoObj unloaded"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a potion heals: the health label and bar grow");
    const auto before = client->Inspect("frmMain.Hpshp");
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(client->Text("frmMain.lblVida(0)"), "70/120");
    client->Send("dblclick " + At(InventoryCell(1)));
    ASSERT_TRUE(Eventually([&] { return client->Text("frmMain.lblVida(0)") == "100/120"; }))
        << client->Text("frmMain.lblVida(0)");
    const auto after = client->Inspect("frmMain.Hpshp");
    ASSERT_TRUE(after.has_value());
    EXPECT_GT(after->w, before->w);
    EXPECT_TRUE(demo.WaitReceived(272).has_value());
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("trade an apple for Aldana's bow");
    ASSERT_TRUE(WalkNear(sg::kSecondPlayerTile, demoserver::kReach));
    DoubleClickOn(sg::kSecondPlayerTile);
    ASSERT_TRUE(client->WaitForLine("form frmComerciarUsu shown"));
    // She offers and confirms a moment later.
    ASSERT_TRUE(Eventually([&] {
      return demo.With([&](const demoserver::DemoServer& s) { return Own(s)->other.confirmed; });
    }));
    const size_t mark = demo.RecordSize();
    client->Send("click " + At(CellIn(L::kUserTradeWindow, L::kUserTradeOwn, 5, 4)));
    ASSERT_TRUE(client->Click("frmComerciarUsu.imgAgregar"));
    const auto offer = demo.WaitReceived(55, mark);
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(demo.FieldsAt(*offer), (std::vector<WireField>{L32(55), B(4), L32(1), B(1)}));
    ASSERT_TRUE(client->Click("frmComerciarUsu.imgConfirmar"));
    ASSERT_TRUE(demo.WaitReceived(28, mark).has_value());
    ASSERT_TRUE(client->Click("frmComerciarUsu.imgAceptar"));
    ASSERT_TRUE(demo.WaitReceived(31, mark).has_value());
    ASSERT_TRUE(client->WaitForLine("form frmComerciarUsu unloaded"));
    EXPECT_TRUE(client->WaitForState("trading", "0"));
    // The bow lies in the first free slot, 9.
    const L::Point cell9 = InventoryCell(9);
    const ui::Rgb24Image shot = CaptureWhen(*client, [&](const ui::Rgb24Image& s) {
      return ColourAt(s, cell9.x, cell9.y) == ColourOf(sg::kObjBow);
    });
    EXPECT_EQ(ColourAt(shot, cell9.x, cell9.y), ColourOf(sg::kObjBow));
    EXPECT_EQ(
        demo.With([&](const demoserver::DemoServer& s) { return Own(s)->inventory[3].amount; }), 9);
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("found a party; Aldana asks to join and is accepted");
    const size_t mark = demo.RecordSize();
    client->Send("key down 118");  // F7
    client->Send("key up 118");
    ASSERT_TRUE(demo.WaitReceived(129, mark).has_value());
    ASSERT_TRUE(client->WaitForLine("form frmParty shown"));
    ASSERT_TRUE(Click("frmParty.Label6"));
    ASSERT_TRUE(Eventually([&] {
      const auto requests = client->Inspect("frmParty.List1");
      return requests && requests->items == std::vector<std::string>{"Aldana"};
    }));
    ASSERT_TRUE(Click("frmParty.List1", 8));
    ASSERT_TRUE(Click("frmParty.boton(7)"));
    const auto accept = demo.WaitReceived(127, mark);
    ASSERT_TRUE(accept.has_value());
    EXPECT_EQ(demo.FieldsAt(*accept),
              (std::vector<WireField>{L32(127), WireField::String("Aldana")}));
    EXPECT_TRUE(Eventually([&] { return client->Text("frmParty.Label5(1)") == "Aldana"; }));
    EXPECT_TRUE(demo.With(
        [&](const demoserver::DemoServer& s) { return Own(s)->party.secondPlayerMember; }));
    ASSERT_TRUE(Click("frmParty.Label1"));
    ASSERT_TRUE(client->WaitForLine("form frmParty unloaded"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the statistics window opens with the server's answers");
    const size_t mark = demo.RecordSize();
    ASSERT_TRUE(Click("frmMain.imgEstadisticas"));
    ASSERT_TRUE(client->WaitForLine("form frmEstadisticas shown"));
    for (int32_t id : {22, 24, 25, 23}) EXPECT_TRUE(demo.WaitReceived(id, mark).has_value()) << id;
    EXPECT_NE(client->Text("frmEstadisticas.Atri(1)").find("18"), std::string::npos)
        << client->Text("frmEstadisticas.Atri(1)");
    EXPECT_NE(client->Text("frmEstadisticas.lblDATOS").find("Skills Libres: 5"), std::string::npos)
        << client->Text("frmEstadisticas.lblDATOS");
    ASSERT_TRUE(Click("frmEstadisticas.lblCerrar"));
    ASSERT_TRUE(client->WaitForLine("form frmEstadisticas unloaded"));
    EXPECT_TRUE(demo.WaitReceived(46, mark).has_value());
  }
  if (HasFatalFailure()) return;

  {
    // The demo keeps the character while it runs: F4 and a new login find it where it stood,
    // with what it bought and traded for, and in its party.
    SCOPED_TRACE("F4, then the same character again");
    const TilePos stood = ServerPos();
    client->Send("key down 115");
    client->Send("key up 115");
    ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
    ASSERT_TRUE(client->TypeLogin());
    ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
    EXPECT_TRUE(
        client->WaitForState("pos", std::to_string(stood.x) + "," + std::to_string(stood.y)));
    EXPECT_TRUE(Eventually([&] { return client->Text("frmMain.GldLbl") == "995"; }))
        << client->Text("frmMain.GldLbl");
    const L::Point cell9 = InventoryCell(9);
    const ui::Rgb24Image shot = CaptureWhen(*client, [&](const ui::Rgb24Image& s) {
      return ColourAt(s, cell9.x, cell9.y) == ColourOf(sg::kObjBow);
    });
    EXPECT_EQ(ColourAt(shot, cell9.x, cell9.y), ColourOf(sg::kObjBow));

    // The party is there for party chat, whose line comes back to the speaker; a whisper
    // shows the line that went out, then Aldana's answer.
    ASSERT_TRUE(Click("frmMain.imgPMSG"));
    EXPECT_TRUE(client->WaitForLine("console Todo lo que digas sera escuchado por tu Party. "));
    auto say = [&](const std::string& text) {
      client->Send("key down 13");
      client->Send("key up 13");
      ASSERT_TRUE(client->WaitForState("chat", "1"));
      client->Send("text " + text);
      client->Send("key down 13");
      client->Send("key up 13");
    };
    say("hola grupo");
    EXPECT_TRUE(client->WaitForLine("console tester> hola grupo"));
    ASSERT_TRUE(Click("frmMain.imgPMSG"));
    say("\\aldana hola");
    EXPECT_TRUE(client->WaitForLine("console Le susurras a Aldana: hola"));
    EXPECT_TRUE(client->WaitForLine("console Aldana te susurra: \xC2\xA1Hola, tester!"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the clans button shows the guild list");
    const size_t mark = demo.RecordSize();
    ASSERT_TRUE(Click("frmMain.imgClanes"));
    ASSERT_TRUE(demo.WaitReceived(21, mark).has_value());
    ASSERT_TRUE(client->WaitForLine("form frmGuildAdm shown"));
    const auto list = client->Inspect("frmGuildAdm.GuildsList");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->items, (std::vector<std::string>{"Guardianes", "Hermandad del Norte"}));
  }

  EXPECT_FALSE(FindNoCase(client->ClientDir(), "logs/Errores.log").has_value());
  EXPECT_EQ(demo.With([](const demoserver::DemoServer& s) { return s.LoggedInCount(); }), 1u);
}

// A new character made as a player makes one: the creation screen's first page (the ten free
// points spent), its data page, then the connection that creates it and the main window of the
// new character, which the demo holds.
TEST_F(DemoPlayTest, CreatesACharacterThroughBothPagesAndPlaysIt) {
  auto clickAt = [&](const L::Rect& r) {
    client->Send("click " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2));
  };
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->WaitForLine("form frmConnect shown"));
  ASSERT_TRUE(client->WaitForState("dropy", "580"));
  clickAt(L::kCrearPj);
  ASSERT_TRUE(client->WaitForLine("form frmCrearPersonaje shown"));

  {
    // One point to each of the first ten skills: a second click on the same button in the
    // double-click time would be a double click.
    SCOPED_TRACE("the first page: the free points spent");
    for (int skill = 1; skill <= 10; ++skill) clickAt(L::SkillButton(2 * skill - 2));
    ASSERT_TRUE(client->Click("frmCrearPersonaje.imgCrear"));
    ASSERT_TRUE(client->WaitForState("dropy", "580"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the data page");
    // A player takes longer than the connection gate's two seconds to get here; a test does
    // not, and would be told "Demasiado rápido...".
    std::this_thread::sleep_for(Millis{2100});
    const char* fields[] = {"Novata", "novata@demo.example", "secreto", "secreto", "1234"};
    for (size_t i = 0; i < std::size(fields); ++i) {
      client->Send("click " + std::to_string(L::kDataFieldLeft + 20) + " " +
                   std::to_string(L::kDataFieldTops.at(i) + L::kDataFieldHeight / 2));
      client->Send(std::string("text ") + fields[i]);
    }
    ASSERT_TRUE(client->Click("frmCrearPersonaje.imgCrear"));
  }
  ASSERT_TRUE(client->WaitForLine("form frmMain shown"));
  // The creation screen's name box types capitals.
  EXPECT_TRUE(Eventually([&] { return client->Text("frmMain.lblName(0)") == "NOVATA"; }))
      << client->Text("frmMain.lblName(0)");
  EXPECT_TRUE(client->Inspect("frmCrearPersonaje") == std::nullopt)
      << "the creation screen stayed over the game";
  const bool held = demo.With([](const demoserver::DemoServer& s) {
    const demoserver::Player* p = s.game().Find("NOVATA");
    return p != nullptr;
  });
  EXPECT_TRUE(held) << "the demo holds no character of that name";

  // It keeps the points spent on the first page, one on each of the first ten skills, and walks
  // in its class's own body: the screen's first class, Asesino.
  const auto skills = demo.With([](const demoserver::DemoServer& s) {
    const demoserver::Player* p = s.game().Find("NOVATA");
    return p != nullptr ? p->fig.skills : std::array<int32_t, demoserver::kSkillCount>{};
  });
  for (size_t i = 0; i < skills.size(); ++i) EXPECT_EQ(skills[i], i < 10 ? 1 : 0) << i + 1;
  const std::pair<int, int> own = TileCentre(sg::kStartTile, sg::kStartTile);
  const uint32_t asesino = sg::ClassBodyColour(4);
  const ui::Rgb24Image shot = CaptureWhen(
      *client, [&](const auto& s) { return ColourAt(s, own.first, own.second) == asesino; });
  EXPECT_EQ(ColourAt(shot, own.first, own.second), asesino);

  // Its attributes are the roll the creation screen showed: the demo's, for this client's
  // screen, and what the statistics window shows.
  const auto shown = demo.With([](const demoserver::DemoServer& s) {
    const auto& screens = s.game().creationScreens();
    return screens.size() == 1 ? screens.begin()->second.roll : std::nullopt;
  });
  ASSERT_TRUE(shown.has_value()) << "the screen got no roll";
  const auto attributes = demo.With(
      [](const demoserver::DemoServer& s) { return s.game().Find("NOVATA")->fig.attributes; });
  EXPECT_EQ(attributes, *shown);
  ASSERT_TRUE(Click("frmMain.imgEstadisticas"));
  ASSERT_TRUE(client->WaitForLine("form frmEstadisticas shown"));
  const char* names[] = {"Fuerza", "Agilidad", "Inteligencia", "Carisma", "Constitucion"};
  for (int i = 1; i <= 5; ++i) {
    const std::string want =
        std::string(names[i - 1]) + ": " + std::to_string((*shown)[static_cast<size_t>(i - 1)]);
    EXPECT_TRUE(Eventually([&] {
      return client->Text("frmEstadisticas.Atri(" + std::to_string(i) + ")") == want;
    })) << client->Text("frmEstadisticas.Atri(" + std::to_string(i) + ")")
        << " for " << want;
  }
}

}  // namespace
}  // namespace e2e
