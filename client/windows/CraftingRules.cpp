// The shared crafting rules.
#include "client/windows/CraftingRules.h"

#include <exception>

#include "client/engine/InventoryGrid.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListBox.h"

namespace CraftingRules {

namespace {
constexpr int32_t kMaxQuantity = 10000;
constexpr int32_t kCombatRow = 1;
}  // namespace

// The user's class comes through a hook. While none is installed it reads as 0, so the warning
// shows for a trade whose class is not 0.
void ShowAlert(ui::Label& Alert, int32_t TradeClass) {
  const int32_t userClass = InventoryGridFrontEnd.UserClass ? InventoryGridFrontEnd.UserClass() : 0;
  if (userClass == TradeClass) {
    Alert.SetVisible(false);
    return;
  }
  Alert.SetForeColor(ui::ToColorLong(ui::Rgb(255, 255, 0)));
  Alert.SetVisible(true);
}

void QuantityChange(ui::TextBox& Quantity) {
  try {
    const double value = vb::Val(Quantity.Text());
    if (value < 0) {
      Quantity.SetText("1");
    } else if (value > kMaxQuantity) {
      Quantity.SetText("10000");
    }
    // The box is read again here because the branches above may have replaced its text: "-5" has
    // become "1" by now, so 1 is what goes out.
    Protocol_Writes::WriteCraftQuantity(vb::CLng(vb::Val(Quantity.Text())));
  } catch (const std::exception&) {
    Quantity.SetText("10000");
  }
}

bool Build(const ui::ListBox& List, const std::vector<int32_t>& Table, const ui::TextBox& Quantity,
           bool& QuantityPending, const std::function<void(int32_t Item)>& Send) {
  if (UserStatus.UserCombatMode) {
    ItemWindows::PrintConsoleRow("No puedes trabajar en modo combate", kCombatRow);
    return false;
  }
  // No row: nothing is sent and the window stays (the row would point before the table).
  const int row = List.ListIndex();
  if (row < 0 || row >= static_cast<int>(Table.size())) return false;
  // The quantity is converted before anything is sent, so a conversion that raises leaves the
  // server without half a build.
  const int32_t quantity = vb::CLng(vb::Val(Quantity.Text()));
  // The flag belongs to the caller. The quantity must reach the server ahead of the craft it
  // applies to, and clearing the flag keeps later builds from sending it again.
  if (QuantityPending) {
    Protocol_Writes::WriteCraftQuantity(quantity);
    QuantityPending = false;
  }
  const int32_t item = Table[static_cast<size_t>(row)];
  Send(item);
  // A quantity of 2 gives 1 and starts no macro; 3 gives 2, which enables the work timer and
  // remembers the item for it.
  if (quantity - 1 > 1) {
    if (frmMain* main = ui::Forms::Find<frmMain>()) main->Timer("macrotrabajo").SetEnabled(true);
    MainWindow.PendingCraftItem = static_cast<int16_t>(item);
  }
  return true;
}

}  // namespace CraftingRules
