// The amount dialog: its layout, the amount rules and the two buttons.
#include "client/windows/frmCantidad.h"

#include "client/core/ScreenLayout.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/runtime/Vb.h"

namespace {

// Asks how many units of the slot selected in the own inventory grid are to be dropped. The typed
// text is held within its limits while it changes. Either button then writes the drop message at
// once or, while IsDrop is set, leaves the number in Confirm.DropAmount for the drop onto the map.
// A finished drop clears IsDrop and the text and unloads the dialog, while an early return only
// blanks the box and leaves the dialog open in the same mode.
constexpr int32_t kDeadNoticeRow = 3;
constexpr const char* kDeadNotice = "Est\xE1s muerto!";
constexpr int32_t kItemLimit = 10000;
constexpr int32_t kGoldLimit = 100000;

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// Val reads the number at the start of the text and gives 0 for an empty box, so the buttons need
// no check for text that does not parse.
int32_t TypedValue(const std::string& text) {
  return vb::CLng(vb::Val(text));
}

}  // namespace

frmCantidad::frmCantidad() : Form("frmCantidad") {
  const ScreenLayout::Rect& place = ScreenLayout::kAmountDialog;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(ui::vbFixedDialog);
  SetControlBox(false);
  SetCaption("");
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Build({
      {"Label1", ui::ControlKind::Label, -1, At(ScreenLayout::kAmountLabel),
       ui::LayoutProps().Caption("Escriba la cantidad:").Transparent()},
      {"Text1", ui::ControlKind::TextBox, -1, At(ScreenLayout::kAmountText),
       ui::LayoutProps().MaxLength(5)},
      {"Command1", ui::ControlKind::CommandButton, -1, At(ScreenLayout::kAmountAccept),
       ui::LayoutProps().Caption("A&ceptar")},
      {"Command2", ui::ControlKind::CommandButton, -1, At(ScreenLayout::kAmountAll),
       ui::LayoutProps().Caption("Todo")},
  });
  Text1().Change.On([this] { Text1_Change(); });
  Text1().KeyPress.On([this](int& k) { Text1_KeyPress(k); });
  Command1().Click.On([this] { Command1_Click(); });
  Command2().Click.On([this] { Command2_Click(); });
}

void frmCantidad::Text1_KeyPress(int& KeyAscii) {
  ItemWindows::DigitsAndBackspaceOnly(KeyAscii);
}

// Each replacement text ("1", "10000", "100000") passes the tests below unchanged, so a change
// event raised by SetText settles after one more pass.
void frmCantidad::Text1_Change() {
  ItemWindows::PlayClick();
  const std::string text = Text1().Text();
  // The empty box reads 0 and stays empty.
  if (text.empty()) return;
  const std::optional<double> value = ItemWindows::NumericValue(text);
  if (!value) {
    Text1().SetText("1");
    return;
  }
  if (*value < 0) {
    Text1().SetText("1");
  } else if (*value > kItemLimit && OwnInventoryGrid.SelectedItem() != clsGraphInv::kGoldSlot) {
    Text1().SetText("10000");
  } else {
    // The layout allows five characters, too few for 100000, so an accepted value widens the box
    // to six. The gold limit can only apply to the gold slot here, because other slots above 10000
    // took the branch before: 250000 becomes 100000 for gold and 10000 for an item.
    Text1().SetMaxLength(6);
    if (*value > kGoldLimit) Text1().SetText("100000");
  }
}

void frmCantidad::Command1_Click() {
  ItemWindows::PlayClick();
  const int32_t typed = TypedValue(Text1().Text());
  if (UserStatus.UserDead) {
    ItemWindows::PrintConsoleRow(kDeadNotice, kDeadNoticeRow);
    Text1().SetText("");
    return;
  }
  if (IsDrop) {
    Confirm.DropAmount = typed;
  } else {
    Protocol_Writes::WriteDropSlot(OwnInventoryGrid.SelectedItem(), typed);
  }
  IsDrop = false;
  Text1().SetText("");
  Unload();
}

void frmCantidad::Command2_Click() {
  ItemWindows::PlayClick();
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  const int32_t typed = TypedValue(Text1().Text());
  if (slot == 0) {
    Text1().SetText("");
    return;
  }
  if (slot == clsGraphInv::kGoldSlot) {
    const int32_t gold = OwnInventoryGrid.amount(clsGraphInv::kGoldSlot);
    if (gold <= 0) {
      Text1().SetText("");
      return;
    }
    if (UserStatus.UserDead) {
      ItemWindows::PrintConsoleRow(kDeadNotice, kDeadNoticeRow);
      Text1().SetText("");
      return;
    }
    if (IsDrop) {
      Confirm.DropAmount = typed;
    } else {
      // Gold up to 100000 goes out whole; above that the typed amount is sent, so 250000 held with
      // 5000 typed drops 5000.
      Protocol_Writes::WriteDropSlot(slot, gold <= kGoldLimit ? gold : typed);
    }
  } else if (IsDrop) {
    // In drop mode an item slot hands over the fixed item limit, not the amount held in the slot.
    Confirm.DropAmount = kItemLimit;
  } else {
    Protocol_Writes::WriteDropSlot(slot, OwnInventoryGrid.amount(slot));
  }
  IsDrop = false;
  Text1().SetText("");
  Unload();
}
