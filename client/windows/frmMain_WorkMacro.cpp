// The work macro: while its timer runs, each tick answers a pending target request with the tile
// under the pointer and uses the selected tool again, which makes the server ask again.
#include <algorithm>
#include <array>
#include <cstdint>

#include "client/core/Mod_General.h"
#include "client/core/clsTimer.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/frmMain.h"
#include "client/windows/mod_Connect_Front.h"

namespace {

// The objects that are tools: used again on every tick.
constexpr std::array<int16_t, 11> kWorkTools{127, 138, 187, 192, 193, 194, 198, 389, 543, 630, 685};

constexpr int16_t kMacroRed = 0, kMacroGreen = 200, kMacroBlue = 200;

}  // namespace

MainWindowLinks MainLinks;

void frmMain::ActivarMacroTrabajo() {
  // An interval of 0 (no intervals from the server yet) never fires, as on the original timer.
  ui::Timer& timer = Timer("macrotrabajo");
  timer.SetInterval(ActionTimers().GetInterval(5));
  timer.SetEnabled(true);
  Mod_General::AppendConsoleText(RecTxt(), "Macro Trabajo ACTIVADO", kMacroRed, kMacroGreen,
                                 kMacroBlue, false, true, true);
  ControlSM(3, true);
}

void frmMain::DesactivarMacroTrabajo() {
  Mod_General::AppendConsoleText(RecTxt(), "Macro Trabajo DESACTIVADO", kMacroRed, kMacroGreen,
                                 kMacroBlue, false, true, true);
  ControlSM(3, false);
  HaltWorkTimer();
  MainWindow.UsingSkill = 0;
  SetMousePointer(ui::vbDefault);
}

void frmMain::HaltWorkTimer() {
  // A repeated craft lives only as long as the timer that repeats it: a pending item left
  // behind would make a later crafting window send a craft the player never asked for.
  if (frmMain* main = ui::Forms::Find<frmMain>()) main->Timer("macrotrabajo").SetEnabled(false);
  MainWindow.PendingCraftItem = 0;
}

void frmMain::StopWorkMacroIfRunning() {
  if (Timer("macrotrabajo").Enabled()) DesactivarMacroTrabajo();
}

void frmMain::macrotrabajo_Timer() {
  const int32_t selected = OwnInventoryGrid.SelectedItem();
  if (selected == 0 || selected == clsGraphInv::kGoldSlot) {
    DesactivarMacroTrabajo();
    return;
  }
  const int32_t skill = MainWindow.UsingSkill;
  const bool gathering = skill == 12 || skill == 9 || skill == 13 || skill == 88;
  if (gathering || (skill == 15 && !mod_Connect_Front::FormVisibleByName("frmHerrero"))) {
    Mod_TileEngine::PixelToTile(MouseX, MouseY, MainWindow.PointerTileX, MainWindow.PointerTileY);
    // No tile off the map leaves the client (0 stands for one that fits no byte).
    uint8_t x = 0, y = 0;
    Mod_TileEngine::PixelToTile(MouseX, MouseY, x, y);
    if (Mod_TileEngine::IsInsideMap(x, y)) Protocol_Writes::WriteSkillTargetClick(x, y, skill);
    MainWindow.UsingSkill = 0;
  }
  const int16_t object = OwnInventoryGrid.ObjIndex(selected);
  const bool tool = std::find(kWorkTools.begin(), kWorkTools.end(), object) != kWorkTools.end();
  if (tool && !mod_Connect_Front::FormVisibleByName("frmCarp") && MainLinks.UseSelectedSlot) {
    MainLinks.UseSelectedSlot(true);
  }
}
