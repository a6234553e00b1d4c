// The bank and the NPC trade end to end: the real program against the scripted server with the
// sample folder. The server opens each window with its grids drawn; its buttons and the drags
// between and inside the grids send exactly their messages, and the server's end message
// unloads the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/core/ScreenLayout.h"
#include "client/net/ServerMessages.h"
#include "tests/e2e/ClientHarness.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"
#include "tools/samplegen/SampleItems.h"

namespace e2e {
namespace {

namespace L = ScreenLayout;
namespace sg = samplegen;
using testsupport::BankSlot;
using testsupport::InventorySlot;
using testsupport::NpcSlot;
using testsupport::ScriptedServer;
using testsupport::WireField;

// Slot centres in window pixels: a grid box placed in a window placed on the main window.
L::Point CellIn(const L::Rect& window, const L::Rect& box, int columns, int slot) {
  // The cell's centre is relative to its window, so the window's origin is added to it.
  // Neighbouring cells lie 32 pixels apart: vault slot 1 comes out at x 225, slot 2 at 257.
  const L::Point p = L::GridCellCentre(box, columns, slot);
  return {window.x + p.x, window.y + p.y};
}
// Slots count from 1, the same numbers the server messages below use.
const L::Point kVault1 = CellIn(L::kBankWindow, L::kBankVault, 8, 1);            // (225, 147)
const L::Point kVault2 = CellIn(L::kBankWindow, L::kBankVault, 8, 2);            // (257, 147)
const L::Point kBankOwn1 = CellIn(L::kBankWindow, L::kBankUser, 6, 1);           // (330, 319)
const L::Point kGoods1 = CellIn(L::kNpcTradeWindow, L::kNpcTradeGoods, 6, 1);    // (215, 221)
const L::Point kTradeOwn1 = CellIn(L::kNpcTradeWindow, L::kNpcTradeUser, 6, 1);  // (423, 222)

// The automation channel's commands take a point as "x y": kVault1 becomes "225 147".
std::string At(L::Point p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}
// `object` must be one of the sample's objects, as the lookup's result is dereferenced directly.
uint32_t ColourOf(int16_t object) {
  return sg::SampleObjectOf(object)->rgb;
}
WireField B(uint8_t v) {
  return WireField::Byte(v);
}
// In the messages expected below a slot goes as a byte and an amount as a long: {B(1), L32(1)} is
// slot 1, one piece.
WireField L32(int32_t v) {
  return WireField::Long(v);
}

class BankAndTradeTest : public ClientCase {
 protected:
  // A left click on the slot, then a right-button drag from it let go at `to`.
  void RightDrag(L::Point from, L::Point to) {
    // From kVault1 to kVault2 this sends "click 225 147", "mouse down 2 225 147", "move 257 147"
    // and "mouse up 2 257 147". The move has to come between press and release, or the button
    // would go up where the pointer never travelled.
    client->Send("click " + At(from));
    client->Send("mouse down 2 " + At(from));
    client->Send("move " + At(to));
    client->Send("mouse up 2 " + At(to));
  }
};

// One session runs through all the blocks, and later ones build on what earlier ones left in the
// inventory, so their order matters.
TEST_F(BankAndTradeTest, VaultButtonsAndDragsThenNpcTradeButtonsAndDrag) {
  ASSERT_TRUE(client->Start()) << client->Error();
  ASSERT_TRUE(client->LogIn(server));

  {
    SCOPED_TRACE("the vault opens with its grid drawn");
    // The slots go out ahead of BankInit, so the window already has contents to draw when it
    // opens.
    server.SendFrame({InventorySlot(1, sg::kObjApple, 20), BankSlot(1, sg::kObjSword, 3),
                      BankSlot(2, sg::kObjShield, 1), ServerMsg::BankInit{}});
    ASSERT_TRUE(client->WaitForLine("form frmBancoObj shown"));
    EXPECT_TRUE(client->WaitForState("trading", "1"));
    // The wait looks at vault slot 1 alone; the checks after it then read all three slots from
    // that same picture.
    const ui::Rgb24Image shot = CaptureWhen(*client, [](const ui::Rgb24Image& s) {
      return ColourAt(s, kVault1.x, kVault1.y) == ColourOf(sg::kObjSword);
    });
    EXPECT_EQ(ColourAt(shot, kVault1.x, kVault1.y), ColourOf(sg::kObjSword));
    EXPECT_EQ(ColourAt(shot, kVault2.x, kVault2.y), ColourOf(sg::kObjShield));
    EXPECT_EQ(ColourAt(shot, kBankOwn1.x, kBankOwn1.y), ColourOf(sg::kObjApple));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("deposit button");
    // The click picks the slot the button acts on, hence slot 1 in the message.
    client->Send("click " + At(kBankOwn1));
    ASSERT_TRUE(client->Click("frmBancoObj.Image1(0)"));
    ASSERT_TRUE(Received(server, 51, {B(1), L32(1)}));
    // The server answers as for a real deposit: 20 apples less 1 leave 19, and the one goes to
    // vault slot 3, clear of slots 1 and 2 that the drags below use.
    server.SendFrame(
        {InventorySlot(1, sg::kObjApple, 19), BankSlot(3, sg::kObjApple, 1), ServerMsg::BankOK{}});
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a vault item dragged out of the vault grid, then onto another vault slot");
    // The same source slot gives two messages depending on the drop: on the player's grid a 49
    // with slot and amount, inside the vault a 1 with both slots. The server sends no slot update
    // in between, so the second drag starts from the same vault contents.
    RightDrag(kVault1, kBankOwn1);
    ASSERT_TRUE(Received(server, 49, {B(1), L32(1)}));
    RightDrag(kVault1, kVault2);
    ASSERT_TRUE(Received(server, 1, {B(1), B(2)}));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the close button, then the server's end unloads the window");
    ASSERT_TRUE(client->Click("frmBancoObj.Command2"));
    ASSERT_TRUE(Received(server, 30, {}));
    // The button only asks to close; the window must still be there until BankEnd arrives.
    EXPECT_TRUE(client->Inspect("frmBancoObj").has_value()) << "the window waits for the server";
    server.SendFrame({ServerMsg::BankEnd{}});
    ASSERT_TRUE(client->WaitForLine("form frmBancoObj unloaded"));
    // A further 30 is expected once the window has unloaded, besides the one the button sent.
    ASSERT_TRUE(Received(server, 30, {}));
    EXPECT_TRUE(client->WaitForState("trading", "0"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the NPC trade opens with both grids drawn");
    // The player's inventory is not sent again: the own grid must show the apples left from the
    // deposit.
    server.SendFrame(
        {NpcSlot(1, sg::kObjSword, 4), NpcSlot(2, sg::kObjBow, 2), ServerMsg::CommerceInit{}});
    ASSERT_TRUE(client->WaitForLine("form frmComerciar shown"));
    const ui::Rgb24Image shot = CaptureWhen(*client, [](const ui::Rgb24Image& s) {
      return ColourAt(s, kGoods1.x, kGoods1.y) == ColourOf(sg::kObjSword);
    });
    EXPECT_EQ(ColourAt(shot, kGoods1.x, kGoods1.y), ColourOf(sg::kObjSword));
    // Goods slot 2, one 32-pixel cell to the right of slot 1: x 215 + 32 = 247.
    EXPECT_EQ(ColourAt(shot, kGoods1.x + 32, kGoods1.y), ColourOf(sg::kObjBow));
    EXPECT_EQ(ColourAt(shot, kTradeOwn1.x, kTradeOwn1.y), ColourOf(sg::kObjApple));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("sell button, then goods dragged onto the player's grid");
    client->Send("click " + At(kTradeOwn1));
    ASSERT_TRUE(client->Click("frmComerciar.Image1(1)"));
    ASSERT_TRUE(Received(server, 50, {B(1), L32(1)}));
    RightDrag(kGoods1, kTradeOwn1);
    // The drop is followed by a move two pixels on, still inside the same cell, before the message
    // is awaited; the bank drags above go without one. The 48 has a third field, a zero byte, that
    // the sale's 50 lacks.
    client->Send("move " + std::to_string(kTradeOwn1.x + 2) + " " + std::to_string(kTradeOwn1.y));
    ASSERT_TRUE(Received(server, 48, {B(1), L32(1), B(0)}));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the close button, then the server's end unloads the window");
    ASSERT_TRUE(client->Click("frmComerciar.Image1(2)"));
    ASSERT_TRUE(Received(server, 26, {}));
    // As with the bank, the unload is awaited only after the server's own end message.
    server.SendFrame({ServerMsg::CommerceEnd{}});
    ASSERT_TRUE(client->WaitForLine("form frmComerciar unloaded"));
  }

  EXPECT_FALSE(FindNoCase(client->ClientDir(), "logs/Errores.log").has_value());
  // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
  // the errors themselves.
  EXPECT_EQ(server.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace e2e
