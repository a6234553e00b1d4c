// The drop onto the map at the end of an inventory drag.
#include "client/windows/m_DragAndDrop.h"

#include <exception>

#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/Form.h"
#include "platform/ui/VirtualKeys.h"

namespace m_DragAndDrop {

namespace {

// Turns the end of an inventory drag into a drop message for the server. DropOnMap calls Drop and
// swallows its exceptions; Drop checks slot, tile and transfer lock, settles the amount, then
// either sends the drop or opens frmYesOrNo with purpose 3. In the second case tile and amount
// wait in Confirm, where the dialog's yes handler picks them up.
constexpr int16_t kShift = 16;
constexpr int16_t kConfirmedObjectType = 31;

void Drop() {
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  if (slot < 1 || slot > OwnInventoryGrid.MaxObjs()) return;
  const int32_t x = Confirm.DropTileX;
  const int32_t y = Confirm.DropTileY;
  // Must come before the MapCells lookup, which needs coordinates on the map.
  if (!Mod_TileEngine::IsInsideMap(x, y)) return;
  const MapCell& cell = MapCells(x, y);
  // A blocked tile is refused here only when nobody stands on it; with an occupant the drop goes
  // on to the checks below.
  if (cell.Blocked == 1 && cell.Occupant == 0) {
    return ProtocolCmdParse::PrintUsage("Elige una posici\xF3n v\xE1lida para tirar tus objetos.");
  }
  if (Mod_General::IsWaterTile(x, y)) {
    return ProtocolCmdParse::PrintUsage("No est\xE1 permitido tirar objetos en el agua.");
  }
  if (cell.Occupant != 0 && MainWindow.DragSafeOn) {
    return ProtocolCmdParse::PrintUsage(
        "Debes desactivar el seguro de transferencia de items(Click en la manito debajo del "
        "inventario)");
  }
  int32_t amount = 1;
  // The high bit, 0x8000, is set while the key is held down.
  const bool shift = (ui::KeyState(kShift) & 0x8000) != 0;
  if (shift) {
    // An unset link counts as 0, and an amount of 0 or less ends the drop without a message.
    Confirm.DropAmount = MainLinks.AskDropAmount ? MainLinks.AskDropAmount() : 0;
    if (Confirm.DropAmount <= 0) return;
    amount = Confirm.DropAmount;
  }
  // A purpose 3 left by an earlier question answered with Enter counts as asked only while the
  // question still shows.
  const bool asking =
      Session.YesNoPurpose == 3 && mod_Connect_Front::FormVisibleByName("frmYesOrNo");
  if (OwnInventoryGrid.ObjType(slot) == kConfirmedObjectType && !asking) {
    Session.YesNoPurpose = 3;
    // With Shift the field already holds the chosen amount. Without it 1 must be stored, because
    // the yes handler sends this field and not the local amount.
    if (!shift) Confirm.DropAmount = 1;
    ui::Forms::Get<frmYesOrNo>().Show(&ui::Forms::Get<frmMain>());
    return;
  }
  Protocol_Writes::WriteDropOnTile(x, y, slot, amount);
}

}  // namespace

void DropOnMap() {
  try {
    Drop();
  } catch (const VbError&) {
  } catch (const std::exception&) {
  }
}

}  // namespace m_DragAndDrop
