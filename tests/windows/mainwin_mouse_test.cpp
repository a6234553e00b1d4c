// The main window's map view: clicks with their reach, target clicks on the action timers and
// the crosshair, the magic free-tile flag, the staff teleport, the double click and drops.
#include <string>
#include <vector>

#include "client/windows/mod_Connect_Front.h"
#include "tests/windows/MainWindowPlayFixture.h"

namespace mainplay_test {
namespace {

using testsupport::WrittenField;
using testsupport::WrittenMessage;
using F = WrittenField;

// Window pixel of the centre of the tile (dx, dy) from the user's: the own tile is window
// (266..297, 344..375).
int WinX(int dx) {
  return 282 + 32 * dx;
}
int WinY(int dy) {
  return 360 + 32 * dy;
}

WrittenMessage Msg(int32_t id, std::vector<WrittenField> fields = {}) {
  fields.insert(fields.begin(), WrittenField::I(id));
  return WrittenMessage{std::move(fields), false};
}

class MouseTest : public MainWindowPlayTest {
 protected:
  // A left click on the view at the tile (dx, dy) from the user's.
  void ClickAt(int dx, int dy) { ViewClick(256 + 32 * dx + 16, 192 + 32 * dy + 16); }
  // Shift held down or released, as the key-state query sees it.
  void SetShift(bool down) {
    if (down == ((ui::KeyState(16) & 0x8000) != 0)) return;
    if (down) {
      ui::EventInjector().KeyDown(16, 1);
    } else {
      ui::EventInjector().KeyUp(16, 0);
    }
    Deliver();
  }
  // A click at view pixel (x, y) as the view reports it.
  void ViewClick(int x, int y, int button = 1, int shift = 0) {
    Main().MouseX = x;
    Main().MouseY = y;
    Main().MouseBoton = button;
    Main().MouseShift = shift;
    Main().Form_Click();
  }
};

TEST_F(MouseTest, ClicksReachEightColumnsAndSixRows) {
  struct Case {
    int dx, dy;
    bool sent;
  };
  // Right of and below the view the form clamps the position to the view's size, which reaches
  // +9 and +7 (the points lie on the bare form, between the view and the controls).
  const Case cases[] = {{0, 0, true},  {0, 6, true},  {0, -6, true}, {8, 0, true},
                        {-8, 0, true}, {0, 7, false}, {9, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    writer_.Clear();
    clock_.AdvanceMs(2000);  // never a double click
    const int x = c.dx == 9 ? 557 : WinX(c.dx);
    const int y = c.dy == 7 ? 570 : WinY(c.dy);
    ui::EventInjector().Click(x, y);
    Deliver();
    if (c.sent) {
      EXPECT_EQ(Sent(),
                (std::vector<WrittenMessage>{Msg(35, {F::B(static_cast<uint8_t>(50 + c.dx)),
                                                      F::B(static_cast<uint8_t>(50 + c.dy))})}));
    } else {
      EXPECT_TRUE(Sent().empty());
    }
  }
  // The double click sends the tile the last click left, refused or not.
  writer_.Clear();
  Main().Form_DblClick();
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(36, {F::B(59), F::B(50)})}));

  // Trading, or the right button, sends nothing; nor does a tile off the map.
  writer_.Clear();
  ViewClick(256 + 32, 192 + 32, 2);
  UserStatus.UserTrading = true;
  ViewClick(256 + 32, 192 + 32);
  UserStatus.UserTrading = false;
  testsupport::SceneBuilder().User(1, 3, 50);
  ViewClick(16, 208);  // own - 8 columns: tile -5
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MouseTest, TargetClicksFollowTheTimersAndTheCrosshair) {
  SetActionIntervals(ActionTimers(), {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
  struct Case {
    int32_t skill;
    std::vector<int32_t> ids;
  };
  // First click of each skill: its timers are due.
  for (const Case& c : {Case{18, {42}}, Case{12, {42}}, Case{5, {42}}, Case{1, {276}}}) {
    SCOPED_TRACE("skill " + std::to_string(c.skill));
    writer_.Clear();
    MainWindow.UsingSkill = c.skill;
    Main().SetMousePointer(ui::vbCrosshair);
    ClickAt(1, 2);
    EXPECT_EQ(writer_.ids(), c.ids);
    EXPECT_EQ(MainWindow.UsingSkill, 0);
    EXPECT_EQ(Main().MousePointer(), ui::vbDefault);
  }
  ASSERT_EQ(writer_.messages().size(), 1u);

  // Again at once: the restarted timer refuses, and the request is dropped.
  writer_.Clear();
  MainWindow.UsingSkill = 12;
  Main().SetMousePointer(ui::vbCrosshair);
  ClickAt(1, 2);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(MainWindow.UsingSkill, 0);
  EXPECT_EQ(Main().MousePointer(), ui::vbDefault);

  // The pointer is no longer the crosshair: nothing, and the request stays.
  clock_.AdvanceMs(5000);
  MainWindow.UsingSkill = 9;
  Main().SetMousePointer(ui::vbDefault);
  ClickAt(1, 2);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(MainWindow.UsingSkill, 9);

  // While the work macro runs a target click only stops it.
  Main().SetMousePointer(ui::vbCrosshair);
  Main().Timer("macrotrabajo").SetEnabled(true);
  ClickAt(1, 2);
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(Main().Timer("macrotrabajo").Enabled());

  // A cast spell's row is handed over with the click.
  Main().SpellCasteado = 4;
  ClickAt(0, 1);
  EXPECT_EQ(MainWindow.LastCastSpellRow, 4);
  EXPECT_EQ(Main().SpellCasteado, 0);
}

TEST_F(MouseTest, TheMagicFlagLooksAtTheTileAndTheOneBelow) {
  struct Case {
    const char* what;
    int occupantDy;  // 0 on the tile, 1 below it, -1 none
    int userY;
    int dy;
    bool free;
  };
  const Case cases[] = {{"on the tile", 0, 50, 2, false},
                        {"below", 1, 50, 2, false},
                        {"none", -1, 50, 2, true},
                        {"row 100", -1, 96, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ResetWorldForTests();
    testsupport::SceneBuilder().User(1, 50, c.userY);
    if (c.occupantDy >= 0)
      testsupport::SceneBuilder().Character(2, 51, c.userY + c.dy + c.occupantDy);
    ReleaseActionTimers();
    SetActionIntervals(ActionTimers(), {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000});
    writer_.Clear();
    MainWindow.UsingSkill = 1;
    Main().SetMousePointer(ui::vbCrosshair);
    ClickAt(1, c.dy);
    ASSERT_EQ(writer_.ids(), std::vector<int32_t>{276});
    const int32_t flag = Sent()[0].fields[3].number;
    if (c.free) {
      EXPECT_GE(flag, 126);
    } else {
      EXPECT_LE(flag, 125);
    }
  }
}

TEST_F(MouseTest, StaffShiftClickTeleports) {
  ViewClick(256 + 32, 192, 1, 1);  // own + (1, 0) with Shift: not staff
  EXPECT_TRUE(Sent().empty());
  World.CharacterTable(1).StatusLevel = 2;
  ViewClick(256 + 32, 192, 1, 1);
  EXPECT_EQ(Sent(),
            (std::vector<WrittenMessage>{Msg(147, {F::S("YO"), F::I(7), F::B(51), F::B(50)})}));
  writer_.Clear();
  ViewClick(256 + 32, 192, 1, 3);      // Shift and Ctrl
  ViewClick(256 + 32, 192, 2, 1);      // the right button
  KeyBindings().SetBindedKey(29, 16);  // Shift bound to a key
  ViewClick(256 + 32, 192, 1, 1);
  EXPECT_TRUE(Sent().empty());
  KeyBindings().SetBindedKey(29, 120);
}

TEST_F(MouseTest, DropsAreRefusedOrAskedOrSent) {
  OwnInventoryGrid.SetItem(3, 40, 10, 0, 1, 2, 0, 0, 0, 0, 0, "Manzana");
  OwnInventoryGrid.SetItem(4, 41, 10, 0, 1, 31, 0, 0, 0, 0, 0, "Mapa");
  const std::string blocked = "Elige una posici\xF3n v\xE1lida para tirar tus objetos.";
  const std::string locked =
      "Debes desactivar el seguro de transferencia de items(Click en la manito debajo del "
      "inventario)";
  testsupport::SceneBuilder().Blocked(52, 50).Blocked(53, 50).Character(3, 53, 50);
  testsupport::SceneBuilder().Character(4, 50, 52);
  struct Case {
    const char* what;
    int slot;
    int dx, dy;
    bool shift, dragSafe;
    int amount;
    std::vector<WrittenMessage> sent;
    std::vector<std::string> console;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {"plain", 3, 1, 0, false, false, 0, {Msg(2, {F::B(51), F::B(50), F::B(3), F::I(1)})}, {}, {}},
      {"blocked and empty", 3, 2, 0, false, false, 0, {}, {blocked}, {}},
      {"blocked with a character",
       3,
       3,
       0,
       false,
       false,
       0,
       {Msg(2, {F::B(53), F::B(50), F::B(3), F::I(1)})},
       {},
       {}},
      {"character under the lock", 3, 0, 2, false, true, 0, {}, {locked}, {}},
      {"shift, amount 0", 3, 1, 0, true, false, 0, {}, {}, {"amount"}},
      {"shift, amount 5",
       3,
       1,
       0,
       true,
       false,
       5,
       {Msg(2, {F::B(51), F::B(50), F::B(3), F::I(5)})},
       {},
       {"amount"}},
      {"type 31 asks", 4, 1, 0, false, false, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writer_.Clear();
    links_.clear();
    Main().RecTxt().Clear();
    Session.YesNoPurpose = 0;
    if (ui::Forms::IsVisible<frmYesOrNo>()) ui::Forms::Get<frmYesOrNo>().Unload();
    MainWindow.DragSafeOn = c.dragSafe;
    amount_ = c.amount;
    SetShift(c.shift);
    Select(c.slot);
    Main().DraggingItem = true;
    Main().SetMousePointer(99);
    ui::EventInjector().MouseMove(WinX(c.dx), WinY(c.dy));
    Deliver();
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(ConsoleLines(), c.console);
    EXPECT_EQ(links_, c.links);
    EXPECT_FALSE(Main().DraggingItem);
    EXPECT_EQ(Main().MousePointer(), ui::vbDefault);
  }
  SetShift(false);
  EXPECT_EQ(Session.YesNoPurpose, 3);
  EXPECT_TRUE(ui::Forms::IsVisible<frmYesOrNo>());
  EXPECT_EQ(Confirm.DropAmount, 1);
  EXPECT_EQ(Confirm.DropTileX, 51);

  // A second type-31 drop while the question shows is sent; a stale purpose 3 asks again.
  frmYesOrNo& question = ui::Forms::Get<frmYesOrNo>();
  question.Move(0, 0, question.Width(), question.Height());  // away from the drop
  writer_.Clear();
  Main().DraggingItem = true;
  ui::EventInjector().MouseMove(WinX(1) + 1, WinY(0));
  Deliver();
  EXPECT_EQ(writer_.ids(), std::vector<int32_t>{2});
  ui::Forms::Get<frmYesOrNo>().Unload();
  writer_.Clear();
  Main().DraggingItem = true;
  ui::EventInjector().MouseMove(WinX(1), WinY(0));
  Deliver();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(ui::Forms::IsVisible<frmYesOrNo>());
}

TEST_F(MouseTest, ReleasedOutsideTheViewDropsAtItsEdgeAndSomeMovesOnlyCancel) {
  OwnInventoryGrid.SetItem(3, 40, 10, 0, 1, 2, 0, 0, 0, 0, 0, "Manzana");
  Select(3);
  // Right of the view the form's position is clamped to the view's width, column +9, which the
  // view does not show: the release there drops on +8.
  ui::EventInjector().MouseMove(557, WinY(0));
  Deliver();
  EXPECT_EQ(Main().MouseX, 544);
  Main().DraggingItem = true;
  ui::EventInjector().MouseMove(556, WinY(0));
  Deliver();
  EXPECT_EQ(Sent(), (std::vector<WrittenMessage>{Msg(2, {F::B(58), F::B(50), F::B(3), F::I(1)})}));

  // Over the console the drag ends without a drop; over a name label the target goes too.
  writer_.Clear();
  Main().DraggingItem = true;
  MainWindow.UsingSkill = 12;
  ui::EventInjector().MouseMove(100, 60);  // RecTxt
  Deliver();
  EXPECT_FALSE(Main().DraggingItem);
  EXPECT_EQ(MainWindow.UsingSkill, 12);
  Main().DraggingItem = true;
  const ui::Point name = ui::EventInjector().CentreOf(Main(), "lblName", 0);
  ui::EventInjector().MouseMove(name.x, name.y);
  Deliver();
  EXPECT_FALSE(Main().DraggingItem);
  EXPECT_EQ(MainWindow.UsingSkill, 0);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace mainplay_test
