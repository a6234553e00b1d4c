// The inventory end to end: the real program against the scripted server with the sample
// folder, driven through the automation channel. The server fills the grid, the items show in
// their cells, and a drag, double clicks, the tabs, the gold drop, a drag onto the map and the
// drop key on an object that asks first each send exactly their message.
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

using testsupport::InventorySlot;
using testsupport::ScriptedServer;
using testsupport::WireField;
namespace sg = samplegen;

constexpr int kColumns = 5;

ScreenLayout::Point Cell(int slot) {
  return ScreenLayout::GridCellCentre(ScreenLayout::kInventory, kColumns, slot);
}
std::string At(int slot) {
  const ScreenLayout::Point p = Cell(slot);
  return std::to_string(p.x) + " " + std::to_string(p.y);
}
uint32_t ColourOf(int16_t object) {
  return sg::SampleObjectOf(object)->rgb;
}
uint32_t CellColour(const ui::Rgb24Image& shot, int slot) {
  const ScreenLayout::Point p = Cell(slot);
  return ColourAt(shot, p.x, p.y);
}
WireField B(uint8_t v) {
  return WireField::Byte(v);
}
// The centre of a map tile in window pixels while the own character stands still on `own`: the
// view shows whole 32-pixel tiles with the own tile in its middle column and row.
ScreenLayout::Point TileCentre(testsupport::TilePos own, testsupport::TilePos tile) {
  constexpr int kTile = 32;
  const ScreenLayout::Rect& view = ScreenLayout::kMainView;
  return {view.x + (tile.x - own.x + view.w / kTile / 2) * kTile + kTile / 2,
          view.y + (tile.y - own.y + view.h / kTile / 2) * kTile + kTile / 2};
}
std::string PointText(ScreenLayout::Point p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

using InventoryRoadTest = ClientCase;

TEST_F(InventoryRoadTest, GridDragDoubleClicksTabsAndDrops) {
  ASSERT_TRUE(client->Start()) << client->Error();
  // No item-use interval: no step waits on the wall clock.
  ASSERT_TRUE(client->LogIn(
      server, testsupport::LoginSequence("Tester", testsupport::SampleWorld::kNpc, 0)));

  {
    SCOPED_TRACE("the grid shows the server's items");
    ServerMsg::Intervalos intervals;  // all eight 0
    std::vector<ServerMsg::Any> frame{intervals, ServerMsg::UpdateGold{500}};
    // The sword equipped, type 2, hits 2 to 5; the armour type 3; the chest type 31.
    frame.push_back(InventorySlot(1, sg::kObjSword, 1, true));
    frame.push_back(InventorySlot(2, sg::kObjRedPotion, 5));
    frame.push_back(InventorySlot(3, sg::kObjApple, 20));
    frame.push_back(InventorySlot(4, sg::kObjArmour, 1));
    frame.push_back(InventorySlot(6, sg::kObjSealedChest, 1));
    for (int32_t row = 1; row <= 3; ++row) frame.push_back(ServerMsg::ChangeSpellSlot{row, row});
    server.SendFrame(frame);
    const ui::Rgb24Image shot = CaptureWhen(*client, [](const ui::Rgb24Image& s) {
      return CellColour(s, 6) == ColourOf(sg::kObjSealedChest);
    });
    ASSERT_FALSE(shot.Empty());
    EXPECT_EQ(CellColour(shot, 1), ColourOf(sg::kObjSword));
    EXPECT_EQ(CellColour(shot, 2), ColourOf(sg::kObjRedPotion));
    EXPECT_EQ(CellColour(shot, 3), ColourOf(sg::kObjApple));
    EXPECT_EQ(CellColour(shot, 4), ColourOf(sg::kObjArmour));
    EXPECT_EQ(CellColour(shot, 6), ColourOf(sg::kObjSealedChest));
    for (const sg::SampleObject& o : sg::kSampleObjects) {
      EXPECT_NE(CellColour(shot, 5), o.rgb) << "an item drawn in the empty slot 5";
    }
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a right-button drag moves the selected potions to slot 7");
    client->Send("click " + At(2));
    client->Send("mouse down 2 " + At(2));
    client->Send("move " + At(7));
    client->Send("mouse up 2 " + At(7));
    const ScreenLayout::Point seven = Cell(7);
    client->Send("move " + std::to_string(seven.x + 2) + " " + std::to_string(seven.y + 2));
    ASSERT_TRUE(Received(server, 3, {B(2), B(7)}));
    EXPECT_TRUE(client->WaitForState("invsel", "7")) << "the release selects the slot under it";
    server.SendFrame({InventorySlot(2, 0, 0), InventorySlot(7, sg::kObjRedPotion, 5)});
    const ui::Rgb24Image shot = CaptureWhen(*client, [](const ui::Rgb24Image& s) {
      return CellColour(s, 7) == ColourOf(sg::kObjRedPotion);
    });
    EXPECT_EQ(CellColour(shot, 7), ColourOf(sg::kObjRedPotion));
    EXPECT_NE(CellColour(shot, 2), ColourOf(sg::kObjRedPotion));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("double clicks: a potion, the same potion again, the equipped sword");
    client->Send("dblclick " + At(7));
    ASSERT_TRUE(Received(server, 272, {B(7), B(2)}));
    client->Send("dblclick " + At(7));
    ASSERT_TRUE(Received(server, 274, {}));
    client->Send("dblclick " + At(1));
    ASSERT_TRUE(Received(server, 288, {B(1)}));
    EXPECT_TRUE(client->WaitForState("invsel", "1"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the spells tab and back each tell the server the selected slot");
    client->Send("click 725 125");
    ASSERT_TRUE(Received(server, 270, {B(1)}));
    EXPECT_TRUE(client->Inspect("frmMain.picHechiz(0)")->visible);
    EXPECT_FALSE(client->Inspect("frmMain.picInv")->visible);
    client->Send("click 618 128");
    ASSERT_TRUE(Received(server, 270, {B(1)}));
    EXPECT_TRUE(client->Inspect("frmMain.picInv")->visible);
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the gold drop asks the amount and sends it with Alt+C");
    client->Send("click 704 432");
    ASSERT_TRUE(client->WaitForLine("form frmCantidad shown"));
    client->Send("text 50");
    client->Send("key down 18");
    client->Send("key down 67");
    client->Send("key up 67");
    client->Send("key up 18");
    ASSERT_TRUE(Received(server, 33, {B(31), WireField::Long(50), B(2)}));
    // The dialog is gone before C comes up; the main window, which did not see C go down, takes
    // its release for nothing (the next message is the map drop's).
    EXPECT_TRUE(client->WaitForLine("form frmCantidad unloaded"));
    EXPECT_TRUE(client->WaitForState("invsel", "31"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("a right-button drag of the apples onto the free tile south of the user");
    const testsupport::TilePos own = testsupport::SampleWorld::kStart;
    const testsupport::TilePos target{own.x, own.y + 1};
    ASSERT_TRUE(testsupport::SampleWorld().Walkable(target.x, target.y));
    ASSERT_NE(target, testsupport::SampleWorld::kNpc);
    const ScreenLayout::Point over = TileCentre(own, target);
    client->Send("click " + At(3));
    ASSERT_TRUE(client->WaitForState("invsel", "3"));
    client->Send("mouse down 2 " + At(3));
    client->Send("move " + PointText(over));
    client->Send("mouse up 2 " + PointText(over));
    // The first move with the button up ends the drag; it stays inside the same tile.
    client->Send("move " + PointText({over.x + 2, over.y + 2}));
    ASSERT_TRUE(Received(server, 2,
                         {B(static_cast<uint8_t>(target.x)), B(static_cast<uint8_t>(target.y)),
                          B(3), WireField::Long(1)}));
    // The drag's end gives the pointer back (the tabs' hover had left the hand on it).
    EXPECT_TRUE(client->WaitForState("pointer", "0"));
  }
  if (HasFatalFailure()) return;

  {
    SCOPED_TRACE("the drop key on the sealed chest asks first; Yes drops it at the feet");
    client->Send("click " + At(6));
    ASSERT_TRUE(client->WaitForState("invsel", "6"));
    // T, the drop key's default binding.
    client->Send("key down 84");
    client->Send("key up 84");
    ASSERT_TRUE(client->WaitForLine("form frmYesOrNo shown"));
    ASSERT_TRUE(client->Click("frmYesOrNo.imgYes"));
    // The gold drop sent the drop store's first byte, 2; the next drop sends 1.
    ASSERT_TRUE(Received(server, 33, {B(6), WireField::Long(1), B(1)}));
    EXPECT_TRUE(client->WaitForLine("form frmYesOrNo unloaded"));
    // Nothing else went out meanwhile (the Yes button lies over the map view): the spells
    // tab's message comes next.
    client->Send("click 725 125");
    EXPECT_TRUE(Received(server, 270, {B(6)}));
  }

  EXPECT_FALSE(FindNoCase(client->ClientDir(), "logs/Errores.log").has_value());
  EXPECT_EQ(server.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace e2e
