// The main window's map view: the buttons held, the pointer position, the click on a tile (a
// plain click, a target the server asked for, the staff's Shift teleport), the double click,
// and the end of an inventory drag on the map.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "client/core/Mod_General.h"
#include "client/core/clsTeclas.h"
#include "client/core/clsTimer.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/m_DragAndDrop.h"

namespace {

// How far from the user's tile a click still acts, as the view shows it.
constexpr int32_t kReachX = 8;
constexpr int32_t kReachY = 6;
constexpr int32_t kShiftMask = 1;

// No character stands on the tile nor on the one below it; below the map counts as empty.
bool FreeForMagic(int32_t X, int32_t Y) {
  if (MapCells(X, Y).Occupant != 0) return false;
  return !Mod_TileEngine::IsInsideMap(X, Y + 1) || MapCells(X, Y + 1).Occupant == 0;
}

// The action timers a target click of this skill must pass (each failure ends the click).
bool TargetTimersDue(int32_t Skill) {
  clsTimer& timers = ActionTimers();
  switch (Skill) {
    case 18:
      return timers.Check(7, true, 0);
    case 1:
      return timers.Check(8, false, 0) && timers.Check(6, true, 0);
    case 12:
    case 2:
    case 9:
    case 13:
    case 88:
      return timers.Check(2, true, 0);
    default:
      return true;
  }
}

}  // namespace

void frmMain::InstallMouseHandlers() {
  ui::PictureBox& view = MainViewPic();
  MouseDown.On([this](int Button, int Shift, float, float) { RecordButton(Button, Shift); });
  view.MouseDown.On([this](int Button, int Shift, float, float) { RecordButton(Button, Shift); });
  view.MouseMove.On([this](int Button, int, float X, float Y) {
    View_MouseMove(Button, static_cast<int>(X), static_cast<int>(Y));
  });
  Click.On([this] { Form_Click(); });
  view.Click.On([this] { Form_Click(); });
  Image("imgWZKAdd").Click.On([this] { Form_Click(); });
  DblClick.On([this] { Form_DblClick(); });
  view.DblClick.On([this] { Form_DblClick(); });
  // The tabs end a drag in the inventory panel's own handlers.
  Image("InvEqu").MouseMove.On([this](int Button, int, float, float) { CancelDrag(Button, true); });
  lblName.MouseMove.On([this](int, int Button, int, float, float) { CancelDrag(Button, true); });
}

void frmMain::RecordButton(int Button, int Shift) {
  MouseBoton = Button;
  MouseShift = Shift;
}

void frmMain::View_MouseMove(int Button, int X, int Y) {
  MouseX = X;
  MouseY = Y;
  if (DraggingItem && (Button & ui::vbRightButton) == 0) DropDraggedItem(X, Y);
}

void frmMain::DropDraggedItem(int32_t X, int32_t Y) {
  // The drag is taken first, so an event delivered inside the amount dialog cannot drop twice.
  DraggingItem = false;
  Mod_TileEngine::PixelToTile(X, Y, MainWindow.PointerTileX, MainWindow.PointerTileY);
  uint8_t tileX = 0, tileY = 0;
  Mod_TileEngine::PixelToTile(X, Y, tileX, tileY);
  // Released beyond the view's edge, the item drops on the edge tile, not on one not shown.
  const TilePos own = Mod_TileEngine::View.OwnTilePos;
  Confirm.DropTileX = std::clamp<int32_t>(tileX, own.X - kReachX, own.X + kReachX);
  Confirm.DropTileY = std::clamp<int32_t>(tileY, own.Y - kReachY, own.Y + kReachY);
  m_DragAndDrop::DropOnMap();
  SetMousePointer(ui::vbDefault);
  MainWindow.UsingSkill = 0;
}

void frmMain::CancelDrag(int Button, bool ClearSkill) {
  if (!DraggingItem || (Button & ui::vbRightButton) != 0) return;
  EndItemDrag();
  if (ClearSkill) MainWindow.UsingSkill = 0;
}

void frmMain::Form_Click() {
  if (SendTxt().Visible()) SendTxt().SetFocus();
  MainWindow.WorldMapShown = false;
  Carteles::HideCartel();
  if (UserStatus.UserTrading) return;

  Mod_TileEngine::PixelToTile(MouseX, MouseY, MainWindow.PointerTileX, MainWindow.PointerTileY);
  // A tile that fits no byte is not stored above; 0 here lies off the map.
  uint8_t tileX = 0, tileY = 0;
  Mod_TileEngine::PixelToTile(MouseX, MouseY, tileX, tileY);
  const int32_t x = tileX;
  const int32_t y = tileY;
  const TilePos own = Mod_TileEngine::View.OwnTilePos;
  // Beyond the view's reach, or off the map, a click is ignored.
  if (std::abs(x - own.X) > kReachX || std::abs(y - own.Y) > kReachY) return;
  if (!Mod_TileEngine::IsInsideMap(x, y)) return;

  if (MouseShift == 0) {
    if (MouseBoton == ui::vbRightButton) return;
    if (SpellCasteado > 0) {
      MainWindow.LastCastSpellRow = SpellCasteado;
      SpellCasteado = 0;
    }
    if (MainWindow.UsingSkill == 0) return Protocol_Writes::WriteTileClick(x, y);
    // A target click while the work macro runs only stops the macro (its stop clears the
    // target and the pointer).
    StopWorkMacroIfRunning();
    const int32_t skill = MainWindow.UsingSkill;
    if (!TargetTimersDue(skill)) {
      SetMousePointer(ui::vbDefault);
      MainWindow.UsingSkill = 0;
      return;
    }
    if (MousePointer() != ui::vbCrosshair) return;
    SetMousePointer(ui::vbDefault);
    if (skill == 1) {
      Protocol_Writes::WriteMagicTargetClick(x, y, FreeForMagic(x, y));
    } else {
      Protocol_Writes::WriteSkillTargetClick(x, y, skill);
    }
    MainWindow.UsingSkill = 0;
    return;
  }
  if (MouseShift == kShiftMask && MouseBoton == ui::vbLeftButton &&
      !KeyBindings().KeyAssigned(16) && Mod_General::IsStaffCharacter(-1)) {
    Protocol_Writes::WriteCmdTelep("YO", UserStatus.CurrentMap, x, y);
  }
}

void frmMain::Form_DblClick() {
  MainWindow.WorldMapShown = false;
  if (UserStatus.UserTrading) return;
  // The tile the last click left, without a distance check.
  if (!Mod_TileEngine::IsInsideMap(MainWindow.PointerTileX, MainWindow.PointerTileY)) return;
  Protocol_Writes::WriteTileDoubleClick(MainWindow.PointerTileX, MainWindow.PointerTileY);
}
