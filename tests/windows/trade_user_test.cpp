// The trade between players, headless, opened through its server message with a copy of a
// filled own grid and 1500 gold: gold and item offers, the offer slot search, confirm, accept,
// reject and cancel, the amount box, the chat line, the other side's messages and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/windows/frmComerciarUsu.h"
#include "platform/runtime/VbError.h"
#include "tests/windows/ItemWindowsFixture.h"

namespace {

using namespace itemwin_test;

Fields Offer(int32_t slot, int32_t amount, int32_t offer) {
  return Msg(55, {WireField::Byte(static_cast<uint8_t>(slot)), WireField::Long(amount),
                  WireField::Byte(static_cast<uint8_t>(offer))});
}

class UserTradeTest : public ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    gold = 1500;
    SizeObjectTable(30);
    auto& t = m_GameInfo::Tables;
    t.ObjTable(7).Name = "Espada corta";
    t.ObjTable(7).GrhIndex = 21;
    t.ObjTable(7).ObjType = 2;
    t.ObjTable(7).MaxHit = 5;
    t.ObjTable(7).MinHit = 2;
    t.ObjTable(7).Valor = 30;
    InitOwnGrid();
    // Apples in slots 1 and 4 (20 and 5), a potion stack of 10000 in 2.
    OwnInventoryGrid.SetItem(1, 4, 20, 0, 15, 1, 0, 0, 0, 0, 10, "Manzana");
    OwnInventoryGrid.SetItem(2, 9, 10000, 0, 16, 11, 0, 0, 0, 0, 10, "Poci\xF3n roja");
    OwnInventoryGrid.SetItem(4, 4, 5, 0, 15, 1, 0, 0, 0, 0, 10, "Manzana");
    ServerMsg::UserCommerceInit init;
    init.partner = "Gorlok";
    Protocol::HandleUserCommerceInit(init);
    ui::DoEvents();
    writer.Clear();
  }
  frmComerciarUsu& Trade() { return *ui::Forms::Find<frmComerciarUsu>(); }
  static void Select(clsGraphInv& grid, int32_t slot) {
    if (slot == clsGraphInv::kGoldSlot) {
      grid.SelectGold();
      return;
    }
    grid.InventoryWindow_MouseUp(1, 0, 32.0f * ((slot - 1) % 5) + 16,
                                 32.0f * ((slot - 1) / 5) + 16);
    ASSERT_EQ(grid.SelectedItem(), slot);
  }
  void Add(const std::string& typed) {
    Trade().txtAgregar().SetText(typed);
    Trade().imgAgregar_Click();
  }
  void Remove(const std::string& typed) {
    Trade().txtAgregar().SetText(typed);
    Trade().imgQuitar_Click();
  }
  std::string LastLine() {
    std::string text = Trade().CommerceConsole().Text();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t at = text.rfind("\r\n");
    return at == std::string::npos ? text : text.substr(at + 2);
  }
};

TEST_F(UserTradeTest, OpensWithTheHelpLinesTheGoldAndTheCopy) {
  EXPECT_TRUE(Trade().IsVisible());
  EXPECT_TRUE(UserStatus.UserTrading);
  EXPECT_EQ(Trade().OroActual, 1500);
  EXPECT_EQ(Trade().lblOroCurrent().Caption(), "1.500");
  EXPECT_EQ(TradeUserInventory.amount(2), 10000);
  EXPECT_EQ(OfferInventories[0].MaxObjs(), 20);
  EXPECT_NE(Trade().CommerceConsole().Text().find("atenc\xF3n a esto."), std::string::npos);
}

TEST_F(UserTradeTest, GoldIsOfferedUpToWhatIsLeftAndTakenBack) {
  Select(TradeUserInventory, 31);
  Add("2000");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(31, 1500, 21)}));
  EXPECT_EQ(Trade().lblOroCurrent().Caption(), "0");
  EXPECT_EQ(Trade().lblOroOffered().Caption(), "1.500");
  EXPECT_EQ(LastLine(),
            "\xA1"
            "Agregaste 1500 monedas de oro a tu oferta!!");
  // Nothing left to offer.
  writer.Clear();
  Add("5");
  EXPECT_TRUE(Sent().empty());
  Select(OfferInventories[0], 31);
  Remove("1");
  EXPECT_EQ(LastLine(), "\xA1\xA1Quitaste 1 moneda de oro de tu oferta!!");
  Remove("5");
  EXPECT_EQ(LastLine(), "\xA1\xA1Quitaste 5 monedas de oro de tu oferta!!");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(31, -1, 21), Offer(31, -5, 21)}));
  EXPECT_EQ(Trade().OroActual, 6);
  EXPECT_EQ(Trade().GoldOffered(), 1494);
}

TEST_F(UserTradeTest, ItemsGoToTheFirstSlotThatCanTakeThem) {
  // An offer slot holding 9998 of the potion: 3 more do not fit, a new slot takes them.
  OfferInventories[0].SetItem(1, 9, 9998, 0, 16, 11, 0, 0, 0, 0, 10, "Poci\xF3n roja");
  Select(TradeUserInventory, 2);
  Add("3");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(2, 3, 2)}));
  EXPECT_EQ(OfferInventories[0].amount(2), 3);
  EXPECT_EQ(TradeUserInventory.amount(2), 9997);
  EXPECT_EQ(LastLine(),
            "\xA1"
            "Agregaste 3 Poci\xF3n roja a tu oferta!!");
  // Two more fit the first slot.
  writer.Clear();
  Add("2");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(2, 2, 1)}));
  EXPECT_EQ(OfferInventories[0].amount(1), 10000);
  // More than the copy holds.
  writer.Clear();
  Select(TradeUserInventory, 4);
  Add("6");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(LastLine(), "\xA1No tienes esa cantidad!");
  // Every offer slot taken by other objects: nothing sent, nothing printed.
  for (int32_t i = 1; i <= 20; ++i) {
    OfferInventories[0].SetItem(i, 50, 1, 0, 16, 11, 0, 0, 0, 0, 10, "Otro");
  }
  const std::string before = Trade().CommerceConsole().Text();
  Add("1");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Trade().CommerceConsole().Text(), before);
}

TEST_F(UserTradeTest, RemovingGivesBackToTheCopyFirstSlotFirstAndTurnsConfirmOff) {
  Select(TradeUserInventory, 31);
  Add("100");
  Select(TradeUserInventory, 1);
  Add("20");
  Select(TradeUserInventory, 4);
  Add("5");
  ASSERT_EQ(OfferInventories[0].amount(1), 25);
  EXPECT_EQ(TradeUserInventory.amount(1), 0);  // a copy slot at 0 keeps its picture
  EXPECT_EQ(TradeUserInventory.GrhIndex(1), 15);
  writer.Clear();
  Select(OfferInventories[0], 1);
  Remove("22");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(0, -22, 1)}));
  EXPECT_EQ(TradeUserInventory.amount(1), 20);  // filled to the real amount first
  EXPECT_EQ(TradeUserInventory.amount(4), 2);
  EXPECT_EQ(OfferInventories[0].amount(1), 3);
  EXPECT_TRUE(Trade().ConfirmEnabled());
  Remove("3");
  EXPECT_EQ(OfferInventories[0].ObjIndex(1), 0);
  // The items are gone, the gold is still offered: confirm is off all the same.
  EXPECT_FALSE(Trade().ConfirmEnabled());
  EXPECT_EQ(Trade().GoldOffered(), 100);
}

TEST_F(UserTradeTest, ConfirmAcceptRejectAndCancel) {
  Trade().imgConfirmar_Click();
  Trade().imgAceptar_Click();
  Trade().imgRechazar_Click();
  EXPECT_TRUE(Sent().empty());
  Select(TradeUserInventory, 1);
  Add("1");
  writer.Clear();
  Trade().imgConfirmar_Click();
  Trade().imgConfirmar_Click();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(28)}));
  EXPECT_FALSE(Trade().Img("imgAgregar").Visible());
  EXPECT_FALSE(Trade().Img("imgQuitar").Visible());
  EXPECT_FALSE(Trade().txtAgregar().Enabled());
  EXPECT_TRUE(Trade().Label2().Visible());
  EXPECT_EQ(LastLine(), "\xA1Has confirmado tu oferta! Ya no puedes cambiarla.");
  writer.Clear();
  Protocol::HandleUserOfferConfirm({});
  EXPECT_TRUE(Trade().AcceptRejectEnabled());
  EXPECT_EQ(LastLine(), "Gorlok ha confirmado su oferta!");
  Trade().imgRechazar_Click();
  Trade().imgAceptar_Click();
  Trade().imgAceptar_Click();
  Trade().imgCancelar_Click();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(32), Msg(31), Msg(27)}));
}

TEST_F(UserTradeTest, TheAmountBoxTakesDigitsOnlyAndStaysInRange) {
  Trade().txtAgregar().SetText("");
  EXPECT_EQ(Trade().txtAgregar().Text(), "1");
  Trade().txtAgregar().SetText("3000000000");
  EXPECT_EQ(Trade().txtAgregar().Text(), "2000000000");
  for (int code : {'.', '%', '&', '\'', '(', 'a'}) {
    int k = code;
    Trade().txtAgregar_KeyPress(k);
    EXPECT_EQ(k, 0) << code;
  }
  for (int code : {int{'0'}, int{'9'}, 8}) {
    int k = code;
    Trade().txtAgregar_KeyPress(k);
    EXPECT_EQ(k, code);
  }
}

TEST_F(UserTradeTest, TheChatLineSendsItsStoredTextOnEnter) {
  Trade().SendTxt().SetText("hola");
  int enter = 13;
  Trade().SendTxt_KeyUp(enter);
  EXPECT_EQ(enter, 0);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(29, {WireField::String("hola")})}));
  EXPECT_EQ(Trade().SendTxt().Text(), "");
  enter = 13;
  Trade().SendTxt_KeyUp(enter);
  EXPECT_EQ(Sent().size(), 1u);
  Trade().SendTxt().SetText(
      "a\tb\xFF"
      "c");
  EXPECT_EQ(Trade().SendTxt().Text(), "abc");
}

TEST_F(UserTradeTest, TheOtherSidesOffer) {
  ServerMsg::ChangeUserTradeSlot m;
  m.slot = 21;
  m.amount = 1234567;
  Protocol::HandleChangeUserTradeSlot(m);
  EXPECT_EQ(Trade().lblOroOtro().Caption(), "1.234.567");
  EXPECT_EQ(LastLine(), "Gorlok ha modificado su oferta (ORO).");
  m = {3, 2, 7};
  Protocol::HandleChangeUserTradeSlot(m);
  EXPECT_EQ(OfferInventories[1].ObjIndex(3), 7);
  EXPECT_EQ(OfferInventories[1].GrhIndex(3), 21);
  EXPECT_EQ(OfferInventories[1].MinHit(3), 2);
  EXPECT_FLOAT_EQ(OfferInventories[1].Valor(3), 10.0f);
  // Taken back: the slot empties.
  m = {3, 0, 0};
  Trade().Label2().SetVisible(true);
  Protocol::HandleChangeUserTradeSlot(m);
  EXPECT_EQ(OfferInventories[1].ObjIndex(3), 0);
  EXPECT_FALSE(Trade().Label2().Visible());
  EXPECT_EQ(LastLine(), "Gorlok ha modificado su oferta (ITEMS).");
  // An object outside the table: nothing changes.
  Trade().Label2().SetVisible(true);
  m = {4, 2, 9999};
  EXPECT_THROW(Protocol::HandleChangeUserTradeSlot(m), VbError);
  EXPECT_TRUE(Trade().Label2().Visible());
  EXPECT_EQ(OfferInventories[1].ObjIndex(4), 0);
  // Refused item: back to the copy.
  Select(TradeUserInventory, 1);
  Add("5");
  Protocol::HandleCancelOfferItem({1});
  EXPECT_EQ(TradeUserInventory.amount(1), 20);
  EXPECT_EQ(OfferInventories[0].ObjIndex(1), 0);
  EXPECT_FALSE(Trade().ConfirmEnabled());
  EXPECT_EQ(LastLine(), "\xA1No puedes comerciar ese objeto!");
  // The trade chat: coloured text or the row's look.
  ServerMsg::CommerceChat chat;
  chat.text = "hola~255~0~0~1~0";
  chat.fontRow = 7;
  Protocol::HandleCommerceChat(chat);
  EXPECT_EQ(LastLine(), "hola");
}

TEST_F(UserTradeTest, TheEndReleasesTheThreeGridsAndMessagesWithoutTheWindowDoNothing) {
  Protocol::HandleUserCommerceEnd({});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
  EXPECT_FALSE(UserStatus.UserTrading);
  for (const clsGraphInv* g : {&TradeUserInventory, &OfferInventories[0], &OfferInventories[1]}) {
    EXPECT_FALSE(g->isInitialized());
    EXPECT_EQ(g->InventoryWindow(), nullptr);
  }
  Protocol::HandleCancelOfferItem({1});
  Protocol::HandleChangeUserTradeSlot({21, 5, 0});
  Protocol::HandleCommerceChat({"hola", 7});
  Protocol::HandleUserOfferConfirm({});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
}

}  // namespace
