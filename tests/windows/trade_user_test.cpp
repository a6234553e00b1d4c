// The trade between players, headless, opened through its server message with a copy of a
// filled own grid and 1500 gold: gold and item offers, the offer slot search, confirm, accept,
// reject and cancel, the amount box, the chat line, the other side's messages and the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/windows/Protocol_Handlers_Login.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "platform/runtime/VbError.h"
#include "tests/windows/ItemWindowsFixture.h"

namespace {

using namespace itemwin_test;

// A console line and the look it was written in.
struct Line {
  std::string text;
  ui::TextStyle look;
  // Compares the look together with the text, so a line in the right words but the wrong colour or
  // weight fails.
  bool operator==(const Line&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison fails.
// The stream goes back to decimal after the colour, so that later numbers are not printed in hex.
void PrintTo(const Line& line, std::ostream* os) {
  *os << '"' << line.text << "\" colour " << std::hex << line.look.color << std::dec
      << (line.look.bold ? " bold" : "") << (line.look.italic ? " italic" : "");
}

// Text in the look of console font row Row, as the font table gives it.
Line InRow(const std::string& text, int32_t row) {
  const GameIni::ConsoleFont& f = GameIni::Fonts.ConsoleFonts(row);
  // Red goes in the lowest byte, then green, then blue: 255, 128, 0 gives 0x0080FF.
  return {text,
          {f.Red | static_cast<uint32_t>(f.Green) << 8 | static_cast<uint32_t>(f.Blue) << 16,
           f.Bold, f.Italic}};
}

// The sign of the amount gives the direction: Offer(31, 1500, 21) offers 1500 gold, Offer(31, -5,
// 21) takes 5 back. Taking back items sends 0 as the slot, as in Offer(0, -22, 1).
Fields Offer(int32_t slot, int32_t amount, int32_t offer) {
  return Msg(55, {WireField::Byte(static_cast<uint8_t>(slot)), WireField::Long(amount),
                  WireField::Byte(static_cast<uint8_t>(offer))});
}

// Every test starts with the trade already open. Amounts in the tests are those of the window's
// copy, TradeUserInventory, while OwnInventoryGrid keeps the real ones. OfferInventories[0] is the
// own offer and [1] the other side's.
class UserTradeTest : public ItemWindowFixture {
 protected:
  void SetUp() override {
    ItemWindowFixture::SetUp();
    // The gold and the own grid have to be set before the opening message is handled, as the
    // window takes its figures from them at that moment.
    gold = 1500;
    // The size matters as a bound: object 9999 in a later test has to fall outside this table.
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
    // What the opening sent is dropped, so Sent() starts empty in each test.
    writer.Clear();
  }
  frmComerciarUsu& Trade() { return *ui::Forms::Find<frmComerciarUsu>(); }
  static void Select(clsGraphInv& grid, int32_t slot) {
    // The gold has no cell in the grid to click, so it is selected by its own call.
    if (slot == clsGraphInv::kGoldSlot) {
      grid.SelectGold();
      return;
    }
    // Clicks the middle of the cell, with cells of 32 pixels and five to a row: slot 4 is at (112,
    // 16), slot 7 would be at (48, 48).
    grid.InventoryWindow_MouseUp(1, 0, 32.0f * ((slot - 1) % 5) + 16,
                                 32.0f * ((slot - 1) / 5) + 16);
    ASSERT_EQ(grid.SelectedItem(), slot);
  }
  // The typed text passes through the box's range check before the button reads it, so "" would
  // act as 1.
  void Add(const std::string& typed) {
    Trade().txtAgregar().SetText(typed);
    Trade().imgAgregar_Click();
  }
  void Remove(const std::string& typed) {
    Trade().txtAgregar().SetText(typed);
    Trade().imgQuitar_Click();
  }
  // The trade console's lines, each with the look of its first character.
  std::vector<Line> Lines() {
    const ui::RichTextBox& console = Trade().CommerceConsole();
    const std::string& text = console.Text();
    std::vector<Line> out;
    size_t start = 0;
    // The bound is inclusive so that an empty console, or a text ending in a line break, still
    // yields a last empty line.
    while (start <= text.size()) {
      // find returns npos after the last break, and min turns that into the end of the text. For
      // "ab\r\ncd" the lines end at 2 and 6.
      const size_t end = std::min(text.find("\r\n", start), text.size());
      Line line{text.substr(start, end - start), {}};
      // An empty line has no first character to read a style from, so it keeps the default look.
      if (end > start) line.look = console.StyleAt(static_cast<int32_t>(start));
      out.push_back(line);
      // Skips the two bytes of the break. On the last line this lands beyond the size and ends the
      // loop.
      start = end + 2;
    }
    return out;
  }
  Line LastLine() { return Lines().back(); }
};

TEST_F(UserTradeTest, OpensWithTheHelpLinesTheGoldAndTheCopy) {
  EXPECT_TRUE(Trade().IsVisible());
  EXPECT_TRUE(UserStatus.UserTrading);
  EXPECT_EQ(Trade().OroActual, 1500);
  EXPECT_EQ(Trade().lblOroCurrent().Caption(), "1.500");
  EXPECT_EQ(TradeUserInventory.amount(2), 10000);
  // The 20 item slots explain why gold is sent with offer slot 21.
  EXPECT_EQ(OfferInventories[0].MaxObjs(), 20);
  // The whole console is compared, so an extra line or a line in another font row fails too.
  EXPECT_EQ(
      Lines(),
      (std::vector<Line>{
          InRow(" Una vez termines de formar tu oferta, debes presionar en \"Confirmar\", "
                "tras lo cual ya no podr\xE1s modificarla.",
                10),
          InRow(" Luego que el otro usuario confirme su oferta, podr\xE1s aceptarla o "
                "rechazarla. Si la rechazas, se terminar\xE1 el comercio.",
                10),
          InRow(" Cuando ambos acepten la oferta del otro, se realizar\xE1 el intercambio.", 10),
          InRow(" Si se intercambian m\xE1s \xEDtems de los que pueden entrar en tu "
                "inventario, es probable que caigan al suelo, as\xED que presta mucha "
                "atenc\xF3n a esto.",
                10),
      }));
}

TEST_F(UserTradeTest, TheConsoleShowsItsNewestLine) {
  ui::RichTextBox& console = Trade().CommerceConsole();
  for (int i = 1; i <= 12; ++i) Trade().PrintCommerceMsg("Mensaje " + std::to_string(i), 10);
  // Without more lines than fit, the checks below would hold even if the console never scrolled.
  ASSERT_GT(console.LineCount(), console.VisibleLines());
  const int last = console.LineCount() - 1;  // the caret, at the end, stands on it
  EXPECT_GE(last, console.TopLine());
  EXPECT_LT(last, console.TopLine() + console.VisibleLines());
}

TEST_F(UserTradeTest, ClicksSelectTheGoldAndColourItsLabel) {
  const ui::ColorRef yellow = ui::ToColorLong(ui::Rgb(255, 255, 0));
  const ui::ColorRef red = ui::ToColorLong(ui::Rgb(255, 0, 0));
  const ui::ColorRef buttonFace = static_cast<ui::ColorRef>(ui::kSysButtonFace);
  struct Case {
    const char* control;
    clsGraphInv* grid;
    int32_t selected;  // -1: anything but the gold
    ui::ColorRef colour;
  };
  const Case cases[] = {
      {"picInvOroProp", &TradeUserInventory, 31, yellow},
      {"picInvComercio", &TradeUserInventory, -1, buttonFace},
      {"lblOroCurrent", &TradeUserInventory, 31, red},
      {"picInvOroOfertaProp", &OfferInventories[0], 31, red},
      {"lblOroOffered", &OfferInventories[0], 31, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Clears a gold selection left by the row before, which would otherwise pass for the effect of
    // this click. The row expecting -1 skips this: its click has to move the selection off the
    // gold.
    if (c.selected == 31) c.grid->DeselectItem();
    Click(Trade(), c.control);
    if (c.selected == 31) {
      EXPECT_EQ(c.grid->SelectedItem(), 31);
    } else {
      EXPECT_NE(c.grid->SelectedItem(), 31);
    }
    EXPECT_EQ(Trade().lblOroCurrent().ForeColor(), c.colour);
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(UserTradeTest, NothingSelectedIsRefusedWithEachButtonsOwnSpelling) {
  TradeUserInventory.DeselectItem();
  Add("1");
  EXPECT_EQ(LastLine(), InRow("\xA1No tienes ning\xFAn item seleccionado!", 1));
  OfferInventories[0].DeselectItem();
  Remove("1");
  EXPECT_EQ(LastLine(), InRow("\xA1No tienes ning\xFAn \xEDtem seleccionado!", 1));
  EXPECT_TRUE(Sent().empty());
  // A refused request must not turn confirm on.
  EXPECT_FALSE(Trade().ConfirmEnabled());
}

TEST_F(UserTradeTest, GoldIsOfferedUpToWhatIsLeftAndTakenBack) {
  Select(TradeUserInventory, 31);
  // More gold than there is gets cut down to what is left, so 2000 is sent as 1500. Items are
  // treated differently: too large an amount is refused.
  Add("2000");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(31, 1500, 21)}));
  EXPECT_EQ(Trade().lblOroCurrent().Caption(), "0");
  EXPECT_EQ(Trade().lblOroOffered().Caption(), "1.500");
  // The literal is split because a hex escape takes in every hex digit that follows: joined, the
  // "A" of "Agregaste" would become part of \xA1.
  EXPECT_EQ(LastLine(), InRow("\xA1"
                              "Agregaste 1500 monedas de oro a tu oferta!!",
                              8));
  // Nothing left to offer.
  writer.Clear();
  Add("5");
  EXPECT_TRUE(Sent().empty());
  Select(OfferInventories[0], 31);
  Remove("1");
  EXPECT_EQ(LastLine(), InRow("\xA1\xA1Quitaste 1 moneda de oro de tu oferta!!", 8));
  Remove("5");
  EXPECT_EQ(LastLine(), InRow("\xA1\xA1Quitaste 5 monedas de oro de tu oferta!!", 8));
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(31, -1, 21), Offer(31, -5, 21)}));
  // 1500 - 1500 + 1 + 5 = 6 in hand, and 1500 - 6 = 1494 still offered.
  EXPECT_EQ(Trade().OroActual, 6);
  EXPECT_EQ(Trade().GoldOffered(), 1494);
}

TEST_F(UserTradeTest, ItemsGoToTheFirstSlotThatCanTakeThem) {
  // An offer slot holding 9998 of the potion: 3 more do not fit, a new slot takes them.
  OfferInventories[0].SetItem(1, 9, 9998, 0, 16, 11, 0, 0, 0, 0, 10, "Poci\xF3n roja");
  Select(TradeUserInventory, 2);
  // A slot holds at most 10000, and 9998 + 3 = 10001 is over it. The amount is not split over two
  // slots: all three go to slot 2.
  Add("3");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(2, 3, 2)}));
  EXPECT_EQ(OfferInventories[0].amount(2), 3);
  EXPECT_EQ(TradeUserInventory.amount(2), 9997);
  EXPECT_EQ(LastLine(), InRow("\xA1"
                              "Agregaste 3 Poci\xF3n roja a tu oferta!!",
                              8));
  // Two more fit the first slot.
  writer.Clear();
  // Both offer slots hold the potion by now. The search starts again from slot 1, where 9998 + 2 =
  // 10000 just fits.
  Add("2");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(2, 2, 1)}));
  EXPECT_EQ(OfferInventories[0].amount(1), 10000);
  // More than the copy holds.
  writer.Clear();
  Select(TradeUserInventory, 4);
  // The other stack of apples does not count: slot 4 alone holds 5, so 6 is refused.
  Add("6");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(LastLine(), InRow("\xA1No tienes esa cantidad!", 1));
  // Every offer slot taken by other objects: nothing sent, nothing printed.
  for (int32_t i = 1; i <= 20; ++i) {
    OfferInventories[0].SetItem(i, 50, 1, 0, 16, 11, 0, 0, 0, 0, 10, "Otro");
  }
  const std::string before = Trade().CommerceConsole().Text();
  // Slot 4 has enough for this, so it is the lack of an offer slot that stops it.
  Add("1");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Trade().CommerceConsole().Text(), before);
}

TEST_F(UserTradeTest, RemovingGivesBackToTheCopyFirstSlotFirstAndTurnsConfirmOff) {
  Select(TradeUserInventory, 31);
  // The gold is there for the last check: it stays offered when the items are gone.
  Add("100");
  Select(TradeUserInventory, 1);
  Add("20");
  Select(TradeUserInventory, 4);
  Add("5");
  // Both stacks of apples end up in one offer slot, 20 + 5 = 25.
  ASSERT_EQ(OfferInventories[0].amount(1), 25);
  EXPECT_EQ(TradeUserInventory.amount(1), 0);  // a copy slot at 0 keeps its picture
  EXPECT_EQ(TradeUserInventory.GrhIndex(1), 15);
  writer.Clear();
  Select(OfferInventories[0], 1);
  Remove("22");
  EXPECT_EQ(Sent(), (std::vector<Fields>{Offer(0, -22, 1)}));
  // Slot 1 takes 20 of the 22, up to what the own grid really holds there, and the other 2 go to
  // slot 4.
  EXPECT_EQ(TradeUserInventory.amount(1), 20);  // filled to the real amount first
  EXPECT_EQ(TradeUserInventory.amount(4), 2);
  EXPECT_EQ(OfferInventories[0].amount(1), 3);
  // Three apples are left in the offer, so confirm stays on until the next removal empties the
  // slot.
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
  // With nothing offered, and nothing confirmed by the other side, the three buttons send nothing.
  EXPECT_TRUE(Sent().empty());
  Select(TradeUserInventory, 1);
  Add("1");
  writer.Clear();
  Trade().imgConfirmar_Click();
  Trade().imgConfirmar_Click();
  // The second press sends nothing, as the offer is already confirmed.
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(28)}));
  EXPECT_FALSE(Trade().Img("imgAgregar").Visible());
  EXPECT_FALSE(Trade().Img("imgQuitar").Visible());
  EXPECT_FALSE(Trade().txtAgregar().Enabled());
  EXPECT_TRUE(Trade().Label2().Visible());
  EXPECT_EQ(LastLine(), InRow("\xA1Has confirmado tu oferta! Ya no puedes cambiarla.", 19));
  writer.Clear();
  Protocol::HandleUserOfferConfirm({});
  // Accept and reject open up only when the other side has confirmed, since there is no final
  // offer to judge before that.
  EXPECT_TRUE(Trade().AcceptRejectEnabled());
  EXPECT_EQ(LastLine(), InRow("Gorlok ha confirmado su oferta!", 19));
  Trade().imgRechazar_Click();
  Trade().imgAceptar_Click();
  Trade().imgAceptar_Click();
  Trade().imgCancelar_Click();
  // Rejecting neither closes the window nor blocks the accept after it; the second accept is the
  // press that sends nothing. The window waits for the server to end the trade.
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(32), Msg(31), Msg(27)}));
}

TEST_F(UserTradeTest, TheAmountBoxTakesDigitsOnlyAndStaysInRange) {
  // Anything below 1 becomes 1 and anything above 2000000000 becomes that. 3000000000 does not fit
  // a signed 32-bit integer, so the limit has to hold for it as well.
  for (auto [typed, kept] : {std::pair{"", "1"},
                             {"0", "1"},
                             {"3000000000", "2000000000"},
                             {"2000000000", "2000000000"},
                             {"15", "15"}}) {
    SCOPED_TRACE(typed);
    Trade().txtAgregar().SetText(typed);
    EXPECT_EQ(Trade().txtAgregar().Text(), kept);
  }
  // At key press the codes of the navigation keys are characters, and are dropped.
  for (int code : {'.', '%', '&', '\'', '(', 'a', '-'}) {
    // The handler takes the code by reference and drops a key by setting it to 0. As key numbers
    // 46 is Delete and 37 to 40 are the arrows, but as characters they are ".", "%", "&", "'" and
    // "(".
    int k = code;
    Trade().txtAgregar_KeyPress(k);
    EXPECT_EQ(k, 0) << code;
  }
  // The int{} around the digits gives the list a single type; char mixed with int could not be
  // deduced. Code 8 is backspace, which must pass or the box could not be corrected.
  for (int code : {int{'0'}, int{'9'}, 8}) {
    int k = code;
    Trade().txtAgregar_KeyPress(k);
    EXPECT_EQ(k, code);
  }
  // Through the keyboard: the arrows, Delete and Backspace edit, Home does nothing and the
  // characters typed by "." never arrive.
  Trade().txtAgregar().SetFocus();
  Trade().txtAgregar().SetText("123");
  Trade().txtAgregar().SetSelStart(3);
  ui::DoEvents();
  auto key = [this](int vk) {
    inject.KeyDown(vk);
    inject.KeyUp(vk);
    // Each key is handled before the next is sent, so the caret has moved by then.
    ui::DoEvents();
  };
  // From the end of "123" the caret moves to before the "3", which Delete then removes.
  key(37);  // Left
  key(46);  // Delete
  EXPECT_EQ(Trade().txtAgregar().Text(), "12");
  key(36);  // Home
  inject.Type(".4");
  ui::DoEvents();
  // The "4" lands at the end because Home left the caret where it was; had it moved, the text
  // would be "412".
  EXPECT_EQ(Trade().txtAgregar().Text(), "124");
  inject.PressKey(8);
  ui::DoEvents();
  EXPECT_EQ(Trade().txtAgregar().Text(), "12");
}

TEST_F(UserTradeTest, TheChatLineSendsItsStoredTextOnEnter) {
  Trade().SendTxt().SetFocus();
  ui::DoEvents();
  inject.Type("hola");
  inject.PressKey(13);
  ui::DoEvents();
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(29, {WireField::String("hola")})}));
  EXPECT_EQ(Trade().SendTxt().Text(), "");
  // Enter on an empty line sends nothing.
  writer.Clear();
  int enter = 13;
  Trade().SendTxt_KeyUp(enter);
  // Enter is used up even when there is nothing to send.
  EXPECT_EQ(enter, 0);
  EXPECT_TRUE(Sent().empty());
  // Key presses: control codes and codes above 250 are dropped, backspace passes.
  for (auto [code, kept] : {std::pair{9, 0},
                            {13, 0},
                            {31, 0},
                            {251, 0},
                            {255, 0},
                            {8, 8},
                            {32, 32},
                            {'a', 'a'},
                            {250, 250}}) {
    // As in the amount box, the code goes in by reference and comes back as 0 when the key is
    // dropped.
    int k = code;
    Trade().SendTxt_KeyPress(k);
    EXPECT_EQ(k, kept) << code;
  }
  // A text set with a tab and "\xFF" is stored, and written back, without them.
  Trade().SendTxt().SetText(
      "a\tb\xFF"
      "c");
  EXPECT_EQ(Trade().SendTxt().Text(), "abc");
  enter = 13;
  Trade().SendTxt_KeyUp(enter);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(29, {WireField::String("abc")})}));
  // A stored text longer than the box can hold was not typed there: not sent, line emptied.
  writer.Clear();
  // The limit is 160 characters: 161 are discarded whole, not cut to fit, and the 160 set further
  // down go out in full.
  Trade().SendTxt().SetText(std::string(161, 'x'));
  enter = 13;
  Trade().SendTxt_KeyUp(enter);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Trade().SendTxt().Text(), "");
  Trade().SendTxt().SetText(std::string(160, 'x'));
  enter = 13;
  Trade().SendTxt_KeyUp(enter);
  EXPECT_EQ(Sent(), (std::vector<Fields>{Msg(29, {WireField::String(std::string(160, 'x'))})}));
}

TEST_F(UserTradeTest, TheOtherSidesOffer) {
  // In this message slot 21 means gold, and the amount goes to the gold label and not to the item
  // grid.
  ServerMsg::ChangeUserTradeSlot m;
  m.slot = 21;
  m.amount = 1234567;
  Protocol::HandleChangeUserTradeSlot(m);
  EXPECT_EQ(Trade().lblOroOtro().Caption(), "1.234.567");
  EXPECT_EQ(LastLine(), InRow("Gorlok ha modificado su oferta (ORO).", 7));
  m = {3, 2, 7};
  Protocol::HandleChangeUserTradeSlot(m);
  EXPECT_EQ(OfferInventories[1].ObjIndex(3), 7);
  // The message names only the object; its picture and hit values come from the object table
  // filled in SetUp.
  EXPECT_EQ(OfferInventories[1].GrhIndex(3), 21);
  EXPECT_EQ(OfferInventories[1].MinHit(3), 2);
  // A third of the 30 in the object table.
  EXPECT_FLOAT_EQ(OfferInventories[1].Valor(3), 10.0f);
  // Taken back: the slot empties.
  m = {3, 0, 0};
  // Shown by hand, so that the test can see a change of the other side's offer hide it again.
  Trade().Label2().SetVisible(true);
  Protocol::HandleChangeUserTradeSlot(m);
  EXPECT_EQ(OfferInventories[1].ObjIndex(3), 0);
  EXPECT_FALSE(Trade().Label2().Visible());
  EXPECT_EQ(LastLine(), InRow("Gorlok ha modificado su oferta (ITEMS).", 7));
  // An object outside the table: nothing changes.
  Trade().Label2().SetVisible(true);
  m = {4, 2, 9999};
  EXPECT_THROW(Protocol::HandleChangeUserTradeSlot(m), VbError);
  // The label is still visible, so the lookup threw before the window was touched. Hiding the
  // label ahead of the lookup would leave a half-applied change.
  EXPECT_TRUE(Trade().Label2().Visible());
  EXPECT_EQ(OfferInventories[1].ObjIndex(4), 0);
  // Refused item: back to the copy.
  Select(TradeUserInventory, 1);
  Add("5");
  Protocol::HandleCancelOfferItem({1});
  // Adding left 15 in the copy, and the 5 refused ones bring it back to 20.
  EXPECT_EQ(TradeUserInventory.amount(1), 20);
  EXPECT_EQ(OfferInventories[0].ObjIndex(1), 0);
  EXPECT_FALSE(Trade().ConfirmEnabled());
  EXPECT_EQ(LastLine(), InRow("\xA1No puedes comerciar ese objeto!", 3));
  // The trade chat: coloured text or the row's look.
  ServerMsg::CommerceChat chat;
  // The five numbers after the text are red, green, blue, bold and italic. They win over the font
  // row, which serves only when the text carries none.
  chat.text = "hola~255~0~0~1~0";
  chat.fontRow = 7;
  Protocol::HandleCommerceChat(chat);
  EXPECT_EQ(
      LastLine(),
      (Line{"hola", {static_cast<uint32_t>(ui::ToColorLong(ui::Rgb(255, 0, 0))), true, false}}));
  chat.text = "hola";
  Protocol::HandleCommerceChat(chat);
  EXPECT_EQ(LastLine(), InRow("hola", 7));
}

TEST_F(UserTradeTest, TheEndReleasesTheThreeGridsAndMessagesWithoutTheWindowDoNothing) {
  Protocol::HandleUserCommerceEnd({});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
  EXPECT_FALSE(UserStatus.UserTrading);
  for (const clsGraphInv* g : {&TradeUserInventory, &OfferInventories[0], &OfferInventories[1]}) {
    EXPECT_FALSE(g->isInitialized());
    EXPECT_EQ(g->InventoryWindow(), nullptr);
  }
  // The four handlers have to cope with a closed window: they must neither fail nor load it again.
  Protocol::HandleCancelOfferItem({1});
  Protocol::HandleChangeUserTradeSlot({21, 5, 0});
  Protocol::HandleCommerceChat({"hola", 7});
  Protocol::HandleUserOfferConfirm({});
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
}

TEST_F(UserTradeTest, OpeningAndClosingAgainLeavesNoGridBehind) {
  // Closed by the server's end, then by a disconnect, then by the end again: each time the three
  // grids let go of their boxes and of the targets they drew into.
  auto openAndDraw = [this] {
    // SetUp has already opened the window for the first round, so only the later rounds need the
    // message.
    if (!ui::Forms::IsLoaded<frmComerciarUsu>()) Protocol::HandleUserCommerceInit({"Gorlok"});
    std::vector<int> targets;
    for (clsGraphInv* g : {&TradeUserInventory, &OfferInventories[0], &OfferInventories[1]}) {
      g->DrawInv();
      EXPECT_NE(g->BoxTarget().id, 0);
      targets.push_back(g->BoxTarget().id);
    }
    // Forgets the calls made while drawing, so the DestroyTarget calls found later come from the
    // closing.
    device.ClearCalls();
    return targets;
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const std::vector<int> targets = openAndDraw();
    ASSERT_TRUE(ui::Forms::IsVisible<frmComerciarUsu>());
    EXPECT_EQ(TradeUserInventory.InventoryWindow(), &Trade().picInvComercio());
    // A reopened window starts again at slot 1, whatever the last round had selected.
    EXPECT_EQ(TradeUserInventory.SelectedItem(), 1);
    if (round == 1) {
      Protocol::HandleDisconnect({});
    } else {
      Protocol::HandleUserCommerceEnd({});
    }
    ui::DoEvents();
    EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
    EXPECT_FALSE(UserStatus.UserTrading);
    std::vector<int> destroyed;
    for (const gfx::Call& c : device.calls()) {
      if (c.kind == gfx::Call::Kind::DestroyTarget) destroyed.push_back(c.id);
    }
    // Also fixes the order: the copy's target goes first, then the own offer's, then the other
    // side's.
    EXPECT_EQ(destroyed, targets);
    for (const clsGraphInv* g : {&TradeUserInventory, &OfferInventories[0], &OfferInventories[1]}) {
      EXPECT_FALSE(g->isInitialized());
      EXPECT_EQ(g->InventoryWindow(), nullptr);
      // An id of 0 means no target. If the old id stayed, the next window would draw into a
      // destroyed target.
      EXPECT_EQ(g->BoxTarget().id, 0);
    }
  }
}

TEST_F(UserTradeTest, ALateUnloadLeavesTheCopyToTheNpcTrade) {
  // The copy of the own inventory serves both trade windows: the NPC trade bound it since.
  Protocol::HandleCommerceInit({});
  frmComerciar& npc = *ui::Forms::Find<frmComerciar>();
  ASSERT_EQ(TradeUserInventory.InventoryWindow(), &npc.picUsuario());
  // The player trade closes after the copy has passed to the other window. It may release the copy
  // only while the copy is still bound to its own box; otherwise the NPC trade would lose its
  // grid.
  Trade().Unload();
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmComerciarUsu>());
  EXPECT_TRUE(TradeUserInventory.isInitialized());
  EXPECT_EQ(TradeUserInventory.InventoryWindow(), &npc.picUsuario());
  EXPECT_EQ(TradeUserInventory.amount(1), 20);
  // The NPC trade did not take over the two offer grids, so the unload must still release them.
  for (const clsGraphInv* g : {&OfferInventories[0], &OfferInventories[1]}) {
    EXPECT_FALSE(g->isInitialized());
    EXPECT_EQ(g->InventoryWindow(), nullptr);
  }
}

}  // namespace
