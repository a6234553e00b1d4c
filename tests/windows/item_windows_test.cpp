// The bank window, the NPC trade window and the amount dialog, headless, opened by their
// handlers and driven by the mouse and keys: the messages they send (or not), their prices
// and information line, their amount boxes, and the grids they let go of; and the place every
// item window opens at over the main window.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmEntrenador.h"
#include "client/windows/frmEstadisticas.h"
#include "client/windows/frmHerrero.h"
#include "tests/windows/ItemWindowsFixture.h"

namespace {

using namespace itemwin_test;

// ---- Prices: pure.

TEST(NpcTradePrices, UnitBuyAndSalePricesIn64Bits) {
  EXPECT_EQ(frmComerciar::UnitPrice(10.2f), 11);
  EXPECT_EQ(frmComerciar::UnitPrice(10.0f), 10);
  EXPECT_EQ(frmComerciar::BuyPrice(frmComerciar::UnitPrice(10.2f), 1), 11);
  EXPECT_EQ(frmComerciar::BuyPrice(frmComerciar::UnitPrice(10.2f), 5), 55);
  EXPECT_EQ(frmComerciar::BuyPrice(frmComerciar::UnitPrice(10.0f), 3), 30);
  // Fix(Fix(100 / 3) x 4) = 33 x 4.
  EXPECT_EQ(frmComerciar::SellPrice(100, "4"), 132);
  EXPECT_EQ(frmComerciar::SellPrice(2, "1"), 0);
  EXPECT_EQ(frmComerciar::SellPrice(7, ""), 7);
  EXPECT_EQ(frmComerciar::SellPrice(7, "abc"), 7);
  // 3e9 per unit for 10000 units does not fit a Long; the product is exact.
  const int64_t unit = frmComerciar::UnitPrice(3e9f);
  EXPECT_EQ(unit, 3000000000LL);
  EXPECT_EQ(frmComerciar::BuyPrice(unit, 10000), 30000000000000LL);
  // A Single from the server reaches beyond 64 bits: such prices are held at the limits, and
  // one that is not a number counts as 0.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(frmComerciar::UnitPrice(3e38f), kMax);
  EXPECT_EQ(frmComerciar::UnitPrice(-3e38f), kMin);
  EXPECT_EQ(frmComerciar::UnitPrice(std::numeric_limits<float>::infinity()), kMax);
  EXPECT_EQ(frmComerciar::UnitPrice(std::numeric_limits<float>::quiet_NaN()), 0);
  // 1e18 per unit fits; 10000 of them do not.
  EXPECT_EQ(frmComerciar::UnitPrice(1e18f), 999999984306749440LL);
  EXPECT_EQ(frmComerciar::BuyPrice(frmComerciar::UnitPrice(1e18f), 10000), kMax);
  EXPECT_EQ(frmComerciar::BuyPrice(kMin, 2), kMin);
  EXPECT_EQ(frmComerciar::SellPrice(kMax, "10000"), kMax);
}

TEST(ItemWindowsText, GoldLabelsAndAmountTexts) {
  EXPECT_EQ(ItemWindows::FormatGold(0), "0");
  EXPECT_EQ(ItemWindows::FormatGold(999), "999");
  EXPECT_EQ(ItemWindows::FormatGold(1500), "1.500");
  EXPECT_EQ(ItemWindows::FormatGold(1234567), "1.234.567");
  EXPECT_FALSE(ItemWindows::NumericValue(""));
  EXPECT_FALSE(ItemWindows::NumericValue("1a"));
  EXPECT_FALSE(ItemWindows::NumericValue("-"));
  EXPECT_EQ(ItemWindows::NumericValue(" 12 "), 12.0);
  EXPECT_EQ(ItemWindows::NumericValue("-4"), -4.0);
}

// ---- The windows.

class ItemWindowsTest : public ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    InitOwnGrid();
  }
  std::string Console() { return Main().RecTxt().Text(); }

  static void OwnItem(int32_t slot, int16_t object, int32_t amount, int16_t graphic,
                      const std::string& name, int16_t type = 1) {
    OwnInventoryGrid.SetItem(slot, object, amount, 0, graphic, type, 0, 0, 0, 0, 10, name);
  }
  // A left click, or a right press, move and release, in window pixels.
  // Each click well after the last, so none becomes the second half of a double click.
  void ClickAt(ScreenLayout::Point p) {
    clock.AdvanceMs(1000);
    inject.Click(p.x, p.y);
    ui::DoEvents();
  }
  void RightDrag(ScreenLayout::Point from, ScreenLayout::Point to) {
    clock.AdvanceMs(1000);
    inject.MouseDown(2, from.x, from.y);
    inject.MouseMove(to.x, to.y);
    inject.MouseUp(2, to.x, to.y);
    ui::DoEvents();
  }
  void Wheel(int notches) {
    inject.Wheel(notches);
    ui::DoEvents();
  }
  void MoveTo(ScreenLayout::Point p) {
    inject.MouseMove(p.x, p.y);
    ui::DoEvents();
  }
  // Window pixel of a control rectangle's centre inside a window placed at Window.
  static ScreenLayout::Point In(const ScreenLayout::Rect& window, ScreenLayout::Point p) {
    return {window.x + p.x, window.y + p.y};
  }
};

// ---- Bank.

class BankWindowTest : public ItemWindowsTest {
 protected:
  void SetUp() override {
    ItemWindowsTest::SetUp();
    OwnItem(1, 4, 20, 15, "Manzana");
    OwnItem(2, 9, 5, 16, "Poci\xF3n roja");
    ServerMsg::ChangeBankSlot v;
    for (auto [slot, object, amount] : {std::tuple{1, 3, 3}, {2, 6, 1}, {31, 5, 4}}) {
      v.slot = slot;
      v.objIndex = object;
      v.name = "Objeto " + std::to_string(object);
      v.amount = amount;
      v.graphic = 200 + object;
      v.objType = 3;
      v.maxDef = 9;
      v.minDef = 4;
      v.maxHit = 7;
      v.minHit = 2;
      Protocol::HandleChangeBankSlot(v);
    }
    Protocol::HandleBankInit({});
    ui::DoEvents();
    writer.Clear();
  }
  frmBancoObj& Bank() { return *ui::Forms::Find<frmBancoObj>(); }
  static ScreenLayout::Point VaultCell(int slot) {
    return In(ScreenLayout::kBankWindow,
              ScreenLayout::GridCellCentre(ScreenLayout::kBankVault, 8, slot));
  }
  static ScreenLayout::Point UserCell(int slot) {
    return In(ScreenLayout::kBankWindow,
              ScreenLayout::GridCellCentre(ScreenLayout::kBankUser, 6, slot));
  }
  void Typed(const std::string& text) { Bank().cantidad().SetText(text); }
};

TEST_F(BankWindowTest, OpensAtItsPlaceWithSlotOneSelectedInBothGrids) {
  EXPECT_TRUE(Bank().IsVisible());
  EXPECT_EQ(Bank().Left(), 194);
  EXPECT_EQ(Bank().Top(), 111);
  EXPECT_EQ(VaultCell(1).x, 225);
  EXPECT_EQ(VaultCell(1).y, 147);
  EXPECT_EQ(UserCell(1).x, 330);
  EXPECT_EQ(UserCell(1).y, 319);
  EXPECT_EQ(BankInventories[0].SelectedItem(), 1);
  EXPECT_EQ(BankInventories[1].SelectedItem(), 1);
}

TEST_F(BankWindowTest, ButtonsDepositAndWithdrawTheTypedAmount) {
  ClickAt(VaultCell(2));
  ClickAt(UserCell(2));
  Typed("7");
  writer.Clear();
  Press(Bank(), "Image1", 1);
  ui::DoEvents();
  Press(Bank(), "Image1", 0);
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(49, {B(2), L(7)}), Msg(51, {B(2), L(7)})}));
  EXPECT_EQ(Bank().LastIndex1, 2);
  EXPECT_EQ(Bank().LastIndex2, 2);
  EXPECT_FALSE(Bank().LasActionBuy);
  // The detail labels of the two grids after the clicks.
  EXPECT_EQ(Bank().Bovedalbl(0).Caption(), "Objeto 6");
  EXPECT_EQ(Bank().Bovedalbl(1).Caption(), "4/9");
  EXPECT_EQ(Bank().Bovedalbl(2).Caption(), "7");
  EXPECT_EQ(Bank().Bovedalbl(3).Caption(), "2");
  EXPECT_EQ(Bank().Inventariolbl(0).Caption(), "Poci\xF3n roja");
}

TEST_F(BankWindowTest, DragsWithdrawSwapDepositAndMove) {
  struct Case {
    const char* name;
    int select;  // the vault (positive) or own (negative) slot clicked first
    ScreenLayout::Point from, to;
    const char* typed;
    bool dead;
    std::vector<Fields> sent;
  };
  const std::vector<Case> cases = {
      // Out of the vault onto the player's grid: the smaller of typed and the stack.
      {"vault to own", 1, VaultCell(1), UserCell(1), "7", false, {Msg(49, {B(1), L(3)})}},
      {"vault to vault", 1, VaultCell(1), VaultCell(2), "1", false, {Msg(1, {B(1), B(2)})}},
      {"vault onto itself", 1, VaultCell(1), VaultCell(1), "1", false, {}},
      {"vault to vault while dead", 1, VaultCell(1), VaultCell(2), "1", true, {}},
      // The vault's slot 31 is a real slot: capped by its own 4, not by the gold.
      {"vault slot 31 out", 31, VaultCell(31), UserCell(1), "100", false, {Msg(49, {B(31), L(4)})}},
      {"own to vault", -2, UserCell(2), VaultCell(5), "7", false, {Msg(51, {B(2), L(7)})}},
      {"own to own", -2, UserCell(2), UserCell(4), "1", false, {Msg(3, {B(2), B(4)})}},
  };
  gold = 9000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserStatus.UserDead = c.dead;
    ClickAt(c.select > 0 ? VaultCell(c.select) : UserCell(-c.select));
    Typed(c.typed);
    writer.Clear();
    RightDrag(c.from, c.to);
    // The drop of a drag from the player's grid is the first move after the release.
    MoveTo({c.to.x + 1, c.to.y + 1});
    EXPECT_EQ(Sent(), c.sent);
    // Away from both grids: the drag is over whatever happened.
    MoveTo({600, 120});
    EXPECT_EQ(Bank().DragState(), 0);
    EXPECT_EQ(Bank().MousePointer(), ui::vbDefault);
  }
}

TEST_F(BankWindowTest, CloseSendsAndTheServersEndUnloadsWithOneMoreClose) {
  Bank().NoPuedeMover = true;
  Press(Bank(), "Command2");
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(30)}));
  EXPECT_FALSE(Bank().NoPuedeMover);
  EXPECT_TRUE(ui::Forms::IsVisible<frmBancoObj>());
  writer.Clear();
  Protocol::HandleBankEnd({});
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(30)}));
  EXPECT_FALSE(ui::Forms::IsLoaded<frmBancoObj>());
  EXPECT_FALSE(UserStatus.UserTrading);
  EXPECT_FALSE(BankInventories[0].isInitialized());
  EXPECT_EQ(BankInventories[1].InventoryWindow(), nullptr);
}

TEST_F(BankWindowTest, TheAmountBoxResetsOutOfRangeValuesToOne) {
  for (auto [typed, shown] : {std::pair{"10000", "10000"}, {"10001", "1"}, {"0", "1"}, {"", "1"}}) {
    SCOPED_TRACE(typed);
    Typed("5");
    Typed(typed);
    EXPECT_EQ(Bank().cantidad().Text(), shown);
  }
}

// ---- NPC trade.

class NpcTradeWindowTest : public ItemWindowsTest {
 protected:
  void SetUp() override {
    ItemWindowsTest::SetUp();
    OwnItem(1, 4, 20, 15, "Manzana");
    OwnItem(2, 9, 5, 16, "Poci\xF3n roja", 11);
    ServerMsg::ChangeNPCInventorySlot g;
    g.slot = 1;
    g.name = "Espada corta";
    g.amount = 3;
    g.price = 51;
    g.graphic = 10;
    g.objIndex = 3;
    g.objType = 2;
    g.maxHit = 5;
    g.minHit = 2;
    Protocol::HandleChangeNPCInventorySlot(g);
    g.slot = 2;
    g.name = "T\xFAnica";
    g.price = 10.2f;
    g.graphic = 11;
    g.objIndex = 5;
    g.objType = 18;
    Protocol::HandleChangeNPCInventorySlot(g);
    Protocol::HandleCommerceInit({});
    ui::DoEvents();
    writer.Clear();
  }
  frmComerciar& Trade() { return *ui::Forms::Find<frmComerciar>(); }
  static ScreenLayout::Point GoodsCell(int slot) {
    return In(ScreenLayout::kNpcTradeWindow,
              ScreenLayout::GridCellCentre(ScreenLayout::kNpcTradeGoods, 6, slot));
  }
  static ScreenLayout::Point OwnCell(int slot) {
    return In(ScreenLayout::kNpcTradeWindow,
              ScreenLayout::GridCellCentre(ScreenLayout::kNpcTradeUser, 6, slot));
  }
};

TEST_F(NpcTradeWindowTest, TheBuyButtonChecksTheGoldButADragDoesNot) {
  EXPECT_EQ(GoodsCell(1).x, 215);
  EXPECT_EQ(GoodsCell(1).y, 221);
  EXPECT_EQ(OwnCell(1).x, 423);
  EXPECT_EQ(OwnCell(1).y, 222);
  gold = 50;
  ClickAt(GoodsCell(1));
  Press(Trade(), "Image1", 0);
  ui::DoEvents();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Console(), "No ten\xE9s suficiente oro.");
  Main().RecTxt().SetSelStart(0);
  Main().RecTxt().SetSelLength(1);
  EXPECT_EQ(Main().RecTxt().SelColor(), 2u | 51u << 8 | 223u << 16);
  EXPECT_TRUE(Main().RecTxt().SelBold());
  EXPECT_TRUE(Main().RecTxt().SelItalic());
  // The same unit dragged into the player's grid buys without a check.
  RightDrag(GoodsCell(1), OwnCell(1));
  MoveTo({OwnCell(1).x + 1, OwnCell(1).y});
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(48, {B(1), L(1), B(0)})}));
  // With enough gold the button buys.
  gold = 51;
  writer.Clear();
  Press(Trade(), "Image1", 0);
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(48, {B(1), L(1), B(0)})}));
}

TEST_F(NpcTradeWindowTest, DragsSellMoveOrDoNothingAndTheBackgroundFollowsTheLastSide) {
  struct Case {
    const char* name;
    ScreenLayout::Point select, from, to, dropAt;
    std::vector<Fields> sent;
  };
  const ScreenLayout::Point background{178 + 220, 181 + 228};
  const std::vector<Case> cases = {
      {"own to goods", OwnCell(2), OwnCell(2), GoodsCell(4), GoodsCell(5), {Msg(50, {B(2), L(1)})}},
      {"own to own", OwnCell(2), OwnCell(2), OwnCell(8), OwnCell(8), {Msg(3, {B(2), B(8)})}},
      {"goods to goods", GoodsCell(1), GoodsCell(1), GoodsCell(3), GoodsCell(3), {}},
      {"goods to the background",
       GoodsCell(1),
       GoodsCell(1),
       background,
       background,
       {Msg(48, {B(1), L(1), B(0)})}},
      {"own to the background",
       OwnCell(2),
       OwnCell(2),
       background,
       background,
       {Msg(50, {B(2), L(1)})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickAt(c.select);
    writer.Clear();
    RightDrag(c.from, c.to);
    MoveTo({c.dropAt.x + 1, c.dropAt.y});
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Trade().NpcTradeDragState(), 0);
    EXPECT_EQ(Trade().MousePointer(), ui::vbDefault);
  }
}

TEST_F(NpcTradeWindowTest, SellCloseAndTheAmountBox) {
  ClickAt(OwnCell(1));
  Press(Trade(), "Image1", 1);
  ui::DoEvents();
  Press(Trade(), "Image1", 2);
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(50, {B(1), L(1)}), Msg(26)}));
  EXPECT_TRUE(ui::Forms::IsVisible<frmComerciar>());  // until the server's end
  for (auto [typed, shown] : {std::pair{"10001", "1"}, {"", "1"}, {"10000", "10000"}}) {
    SCOPED_TRACE(typed);
    Trade().cantidad().SetText(typed);
    EXPECT_EQ(Trade().cantidad().Text(), shown);
  }
  // "0" cannot be kept, so the buttons never send 0.
  Trade().cantidad().SetText("0");
  EXPECT_EQ(Trade().cantidad().Text(), "1");
  Protocol::HandleCommerceEnd({});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciar>());
  EXPECT_FALSE(TradeNpcInventory.isInitialized());
  EXPECT_EQ(TradeUserInventory.InventoryWindow(), nullptr);
}

TEST_F(NpcTradeWindowTest, TheInformationLineByTypeAndSide) {
  Trade().cantidad().SetText("5");
  ClickAt(GoodsCell(1));
  EXPECT_EQ(Trade().lblData().Caption(), "Espada corta - Da\xF1o: 2/5 Valor: 255");
  // Type 18 shows the magic defence after "Daño", except on a press in the goods.
  TradeNpcInventory.SetItem(2, 5, 3, 0, 11, 18, 5, 2, 0, 0, 10.2f, "T\xFAnica");
  const std::string clicked = frmComerciar::InfoLine(TradeNpcInventory, 2, true, "5", false);
  EXPECT_EQ(clicked, "T\xFAnica - Da\xF1o: 0/0 Valor: 55");
  EXPECT_EQ(frmComerciar::InfoLine(TradeNpcInventory, 2, true, "5", true),
            "T\xFAnica - Da\xF1o: 2/5 Valor: 55");
  // In the window: the click writes the magic defence, the press (here of the middle button,
  // which starts no drag) the hits until its release clicks.
  ClickAt(GoodsCell(2));
  EXPECT_EQ(Trade().lblData().Caption(), clicked);
  clock.AdvanceMs(1000);
  inject.MouseDown(4, GoodsCell(2).x, GoodsCell(2).y);
  ui::DoEvents();
  EXPECT_EQ(Trade().lblData().Caption(), "T\xFAnica - Da\xF1o: 2/5 Valor: 55");
  inject.MouseUp(4, GoodsCell(2).x, GoodsCell(2).y);
  ui::DoEvents();
  // The player's side: the sale price; other types the price alone.
  ClickAt(OwnCell(1));
  EXPECT_EQ(Trade().lblData().Caption(), "Manzana - Valor: 15");
  TradeUserInventory.SetItem(3, 7, 1, 0, 12, 17, 0, 0, 6, 2, 100, "Casco");
  EXPECT_EQ(frmComerciar::InfoLine(TradeUserInventory, 3, false, "4", false),
            "Casco - Def: 2/6 Valor: 132");
}

TEST_F(NpcTradeWindowTest, AServerPriceBeyond64BitsIsShownAndRefusedAtTheLimit) {
  ServerMsg::ChangeNPCInventorySlot g;
  g.slot = 3;
  g.name = "Corona";
  g.amount = 1;
  g.price = 1e30f;
  g.graphic = 12;
  g.objIndex = 7;
  g.objType = 1;
  Protocol::HandleChangeNPCInventorySlot(g);
  Trade().cantidad().SetText("5");
  ClickAt(GoodsCell(3));
  EXPECT_EQ(Trade().lblData().Caption(), "Corona - Valor: 9223372036854775807");
  gold = std::numeric_limits<int32_t>::max();
  Press(Trade(), "Image1", 0);
  ui::DoEvents();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Console(), "No ten\xE9s suficiente oro.");
}

TEST_F(NpcTradeWindowTest, TheWheelScrollsTheGoodsOnlyWhileGoodsLieBelowTheView) {
  auto fill = [](int from, int to) {
    for (int slot = from; slot <= to; ++slot) {
      TradeNpcInventory.SetItem(slot, static_cast<int16_t>(slot), 1, 0, 10, 1, 0, 0, 0, 0, 1,
                                "Objeto");
    }
  };
  // 194 x 169 shows 5 whole rows of 6: 30 cells. With 30 goods of the 50 slots nothing scrolls.
  fill(3, 30);
  MoveTo(GoodsCell(8));
  Wheel(-1);
  ClickAt(GoodsCell(1));
  EXPECT_EQ(TradeNpcInventory.SelectedItem(), 1);
  // 40 goods: two notches toward the player bring 37..40 into the last whole row; a third
  // notch changes nothing (no goods below it, though the slot table goes on to 50).
  fill(31, 40);
  Wheel(-2);
  ClickAt(GoodsCell(25));  // the fifth row of the box
  EXPECT_EQ(TradeNpcInventory.SelectedItem(), 37);
  Wheel(-1);
  ClickAt(GoodsCell(25));
  EXPECT_EQ(TradeNpcInventory.SelectedItem(), 37);
  // Away from the player: back up, never above the first row.
  Wheel(1);
  ClickAt(GoodsCell(1));
  EXPECT_EQ(TradeNpcInventory.SelectedItem(), 7);
  Wheel(5);
  ClickAt(GoodsCell(1));
  EXPECT_EQ(TradeNpcInventory.SelectedItem(), 1);
}

// ---- Where the windows open.

class ItemWindowPlaceTest : public ItemWindowFixture {};

// Every item window opens centred on the 800 x 600 main window, at ((800 - w) \ 2,
// (600 - h) \ 2) of its own outside size.
TEST_F(ItemWindowPlaceTest, EachWindowOpensCentredOnTheMainWindow) {
  ASSERT_EQ(Main().Left(), 0);
  ASSERT_EQ(Main().Top(), 0);
  ASSERT_EQ(Main().Width(), 800);
  ASSERT_EQ(Main().Height(), 600);
  struct Case {
    const char* name;
    ui::Form& (*open)();
    int w, h;  // 0: the size the layout gives (the Parts name none)
    int x, y;
  };
  const std::vector<Case> cases = {
      {"frmComerciar", []() -> ui::Form& { return ui::Forms::Get<frmComerciar>(); }, 444, 238, 178,
       181},
      {"frmBancoObj", []() -> ui::Form& { return ui::Forms::Get<frmBancoObj>(); }, 411, 378, 194,
       111},
      {"frmComerciarUsu", []() -> ui::Form& { return ui::Forms::Get<frmComerciarUsu>(); }, 665, 592,
       67, 4},
      {"frmHerrero", []() -> ui::Form& { return ui::Forms::Get<frmHerrero>(); }, 307, 307, 246,
       146},
      {"frmCarp", []() -> ui::Form& { return ui::Forms::Get<frmCarp>(); }, 318, 291, 241, 154},
      {"frmEntrenador", []() -> ui::Form& { return ui::Forms::Get<frmEntrenador>(); }, 287, 274,
       256, 163},
      {"frmEstadisticas", []() -> ui::Form& { return ui::Forms::Get<frmEstadisticas>(); }, 457, 418,
       171, 91},
      {"frmCantidad", []() -> ui::Form& { return ui::Forms::Get<frmCantidad>(); }, 0, 0, 292, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Form& form = c.open();
    form.Show(&Main());
    ui::DoEvents();
    ASSERT_TRUE(form.IsVisible());
    if (c.w != 0) {
      EXPECT_EQ(form.Width(), c.w);
      EXPECT_EQ(form.Height(), c.h);
    }
    EXPECT_EQ(form.Left(), (800 - form.Width()) / 2);
    EXPECT_EQ(form.Top(), (600 - form.Height()) / 2);
    EXPECT_EQ(form.Left(), c.x);
    EXPECT_EQ(form.Top(), c.y);
    form.Unload();
    ui::DoEvents();
  }
}

// ---- Amount dialog.

class AmountDialogTest : public ItemWindowsTest {
 protected:
  frmCantidad& Dialog() { return ui::Forms::Get<frmCantidad>(); }
  void Select(int32_t slot) {
    if (slot == clsGraphInv::kGoldSlot) {
      OwnInventoryGrid.SelectGold();
    } else {
      OwnInventoryGrid.DeselectItem();
      ClickAt({586 + 32 * ((slot - 1) % 5) + 16, 160 + 32 * ((slot - 1) / 5) + 16});
    }
  }
};

TEST_F(AmountDialogTest, TheTypedAmountIsCappedForItemsAndForGold) {
  OwnItem(5, 4, 7, 15, "Manzana");
  struct Case {
    int32_t slot;
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{5, "20000", "10000"}, Case{31, "20000", "20000"},
                        Case{31, "200000", "100000"}, Case{5, "", ""}, Case{5, "-3", "1"}}) {
    SCOPED_TRACE(std::to_string(c.slot) + " " + c.typed);
    Select(c.slot);
    Dialog().Text1().SetText("2");
    Dialog().Text1().SetText(c.typed);
    EXPECT_EQ(Dialog().Text1().Text(), c.shown);
  }
}

TEST_F(AmountDialogTest, OnlyDigitsAndBackspaceCanBeTyped) {
  OwnItem(5, 4, 7, 15, "Manzana");
  Select(5);
  frmCantidad& d = Dialog();
  d.Show(&Main());
  ui::DoEvents();
  d.Text1().SetFocus();
  inject.Type("4a-.2");
  inject.PressKey(8);  // Backspace takes the 2 back
  inject.Type(" 7+");
  ui::DoEvents();
  EXPECT_EQ(d.Text1().Text(), "47");
}

TEST_F(AmountDialogTest, AcceptAndAllByModeGoldAndDeath) {
  OwnItem(5, 4, 7, 15, "Manzana");
  struct Case {
    const char* name;
    int32_t slot;
    int32_t userGold;
    bool drop;
    bool dead;
    const char* button;
    const char* typed;
    std::vector<Fields> sent;
    int32_t dropAmount;  // Confirm.DropAmount afterwards
    bool stays;
  };
  const std::vector<Case> cases = {
      {"accept", 5, 0, false, false, "Command1", "3", {Msg(33, {B(5), L(3), B(2)})}, 0, false},
      {"accept in drop mode", 5, 0, true, false, "Command1", "3", {}, 3, false},
      {"accept while dead", 5, 0, false, true, "Command1", "3", {}, 0, true},
      {"all of an item",
       5,
       0,
       false,
       false,
       "Command2",
       "1",
       {Msg(33, {B(5), L(7), B(2)})},
       0,
       false},
      {"all of an item in drop mode", 5, 0, true, false, "Command2", "1", {}, 10000, false},
      {"all the gold above 100000",
       31,
       150000,
       false,
       false,
       "Command2",
       "500",
       {Msg(33, {B(31), L(500), B(2)})},
       0,
       false},
      {"all the gold up to 100000",
       31,
       90000,
       false,
       false,
       "Command2",
       "500",
       {Msg(33, {B(31), L(90000), B(2)})},
       0,
       false},
      {"all without gold", 31, 0, false, false, "Command2", "500", {}, 0, true},
      {"all the gold while dead", 31, 500, false, true, "Command2", "5", {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Confirm.DropAmount = 0;
    Protocol_Writes::ResetAlternation();  // the first drop after a connection carries 2
    gold = c.userGold;
    UserStatus.UserDead = c.dead;
    Select(c.slot);
    Main().RecTxt().Clear();
    frmCantidad& d = Dialog();
    d.IsDrop = c.drop;
    d.Show(&Main());
    d.Text1().SetText(c.typed);
    writer.Clear();
    Press(d, c.button);
    ui::DoEvents();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Confirm.DropAmount, c.dropAmount);
    EXPECT_EQ(ui::Forms::IsLoaded<frmCantidad>(), c.stays);
    if (c.dead) {
      EXPECT_EQ(Console(), "Est\xE1s muerto!");
      // In console row 3's colour and flags.
      const GameIni::ConsoleFont& row3 = GameIni::Fonts.ConsoleFonts(3);
      Main().RecTxt().SetSelStart(0);
      Main().RecTxt().SetSelLength(1);
      EXPECT_EQ(Main().RecTxt().SelColor(),
                static_cast<uint32_t>(ui::ToColorLong(ui::Rgb(row3.Red, row3.Green, row3.Blue))));
      EXPECT_EQ(Main().RecTxt().SelBold(), row3.Bold);
      EXPECT_EQ(Main().RecTxt().SelItalic(), row3.Italic);
      EXPECT_EQ(Dialog().Text1().Text(), "");
    }
    if (ui::Forms::IsLoaded<frmCantidad>()) Dialog().Unload();
  }
}

TEST_F(AmountDialogTest, DropModeEndsTheModalLoopWithTheAmount) {
  OwnItem(5, 4, 7, 15, "Manzana");
  Select(5);
  int modals = 0;
  ui::TestHooks::OnModal([&](ui::Form& f) {
    ++modals;
    auto* d = dynamic_cast<frmCantidad*>(&f);
    ASSERT_NE(d, nullptr);
    d->Text1().SetText("4");
    Press(*d, "Command1");
  });
  frmCantidad& d = Dialog();
  d.IsDrop = true;
  d.ShowModal(&Main());
  EXPECT_EQ(modals, 1);
  EXPECT_EQ(Confirm.DropAmount, 4);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCantidad>());
}

}  // namespace
