// The main window's inventory and spell panels: the tabs, the use, equipment and drop of the
// selected slot, the item drag inside the grid, the spell list's mouse, cast, information and
// reorder.
#include <algorithm>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General.h"
#include "client/core/clsTimer.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/Protocol_Handlers_Items.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/VirtualKeys.h"

namespace {

using m_GameInfo::ObjectDef;
using m_GameInfo::SpellDef;

constexpr int32_t kNoticeRow = 3;
// The literal is split after the second escape because the E of the next word would be read as
// another hex digit.
constexpr const char* kDead =
    "\xA1\xA1"
    "Est\xE1s muerto!!";
// The highest slot that use, equipment and the double click accept. DropSelectedSlot goes on to
// kGoldSlot and applies this bound only to its type test.
constexpr int32_t kOwnSlots = 30;
constexpr int kRowHeight = 16;
// The thumb's top travels over the box height less this: in a box 160 high, 100 pixels stand for
// the whole scroll range.
constexpr int kThumbHeight = 60;
constexpr int kThumbWidth = 8;
// The use key and the double click each have a timer, yet UseSelectedSlot then holds both to one
// shared interval.
constexpr int kUseKeyTimer = 3;
constexpr int kDoubleClickTimer = 4;
constexpr int kCastTimerA = 6;
constexpr int kCastTimerB = 10;

// Looks up an object by its number, counted from 1. Number 0, a negative one, or one beyond the
// count or the table's own bounds gives null, so callers must test the result.
const ObjectDef* ObjectAt(int32_t Index) {
  const m_GameInfo::GameInfoTables& t = m_GameInfo::Tables;
  if (Index < 1 || Index > t.ObjCount || !t.ObjTable.InBounds(Index)) return nullptr;
  return &t.ObjTable(Index);
}

// The same lookup for spells. An empty spell row holds 0 and so ends as null, not as a table
// entry.
const SpellDef* SpellAt(int32_t Index) {
  const m_GameInfo::GameInfoTables& t = m_GameInfo::Tables;
  if (Index < 1 || Index > t.SpellCount || !t.SpellTable.InBounds(Index)) return nullptr;
  return &t.SpellTable(Index);
}

}  // namespace

void frmMain::ConnectInventoryPanel() {
  Label("Label4").Click.On([this] { Label4_Click(); });
  Label("Label7").Click.On([this] { Label7_Click(); });
  Label("lblDropGold").Click.On([this] { lblDropGold_Click(); });
  for (const char* tab : {"Label4", "Label7"}) {
    // During a drag or while a skill waits for its target, the tabs must not replace the pointer
    // with the hand; the move goes to CancelDrag instead.
    Label(tab).MouseMove.On([this](int Button, int, float, float) {
      if (!DraggingItem && MainWindow.UsingSkill == 0) {
        SetMousePointer(ui::vbCustom);
        SetMouseIcon(ui::Cursor::SharedHand());
      } else {
        CancelDrag(Button, false);
      }
    });
  }
  for (const char* button : {"CmdLanzar", "cmdInfo"}) {
    const bool cast = std::string(button) == "CmdLanzar";
    Image(button).MouseMove.On([this, cast](int, int, float, float) {
      if (ClientOptions.Cursors || MainWindow.UsingSkill != 0) return;
      SetMousePointer(ui::vbCustom);
      SetMouseIcon(ui::Cursor::SharedHand());
      // Only the flag is cleared. EndItemDrag would also put back the default pointer and undo the
      // hand just set.
      if (cast && DraggingItem) DraggingItem = false;
    });
  }
  // The grid's own release selects the slot under the pointer before these run.
  picInv().MouseUp.On([this](int b, int s, float x, float y) {
    // The grid object may be attached to another picture box; the release is passed on only while
    // it is attached to this one.
    if (OwnInventoryGrid.InventoryWindow() == &picInv()) {
      OwnInventoryGrid.InventoryWindow_MouseUp(b, s, x, y);
    }
    picInv_MouseUp();
  });
  picInv().MouseDown.On([this](int b, int, float, float) { picInv_MouseDown(b); });
  picInv().MouseMove.On([this](int b, int, float x, float y) { picInv_MouseMove(b, x, y); });
  picInv().DblClick.On([this] { picInv_DblClick(); });
  Image("CmdLanzar").Click.On([this] { CmdLanzar_Click(); });
  Image("cmdInfo").Click.On([this] { cmdInfo_Click(); });
  // Index 0 moves the selected spell up, index 1 moves it down.
  for (int i = 0; i < 2; ++i)
    Image("cmdMoverHechi", i).Click.On([this, i] { cmdMoverHechi_Click(i); });
  ui::PictureBox& spells = Ctl<ui::PictureBox>("picHechiz", 0);
  spells.MouseDown.On([this](int, int, float x, float y) { picHechiz_MouseDown(x, y); });
  spells.MouseMove.On([this](int b, int s, float x, float y) { picHechiz_MouseMove(b, s, x, y); });
  spells.MouseUp.On([this](int, int, float, float) { picHechiz_MouseUp(); });
}

void frmMain::InstallItemLinks() {
  // The hooks capture no form: each call asks Forms::Get for the window, so no pointer to one
  // particular instance is kept in MainLinks.
  MainLinks.UseSelectedSlot = [](bool UseKey) {
    ui::Forms::Get<frmMain>().UseSelectedSlot(UseKey);
  };
  MainLinks.EquipSelectedSlot = [] { ui::Forms::Get<frmMain>().EquipSelectedSlot(); };
  MainLinks.DropSelectedSlot = [] { ui::Forms::Get<frmMain>().DropSelectedSlot(); };
  MainLinks.PickUpUnderfoot = [] { ui::Forms::Get<frmMain>().PickUpUnderfoot(); };
  MainLinks.AskDropAmount = [] {
    // Drop mode: the dialog leaves the amount in Confirm.DropAmount; closed, it stays 0.
    Confirm.DropAmount = 0;
    frmCantidad& dialog = ui::Forms::Get<frmCantidad>();
    dialog.IsDrop = true;
    // Modal, so the amount below is read only after the dialog has closed. The other users of this
    // dialog show it modeless with IsDrop false.
    dialog.ShowModal(&ui::Forms::Get<frmMain>());
    return Confirm.DropAmount;
  };
}

// ---- Tabs.

void frmMain::ShowInventoryControls(bool Inventory) {
  // One flag drives both panels, so that the grid and the spell controls are never shown together.
  // The grid's visibility also serves as state: the tab, the double click and the closing of a
  // chat line all read it.
  picInv().SetVisible(Inventory);
  SpellList.Setvisible(!Inventory);
  for (const char* name : {"CmdLanzar", "cmdInfo"}) Image(name).SetVisible(!Inventory);
  Image("cmdMoverHechi", 0).SetVisible(!Inventory);
  Image("cmdMoverHechi", 1).SetVisible(!Inventory);
  for (const char* name : {"lblSeguro", "lblDD", "lblMSN"}) Label(name).SetVisible(Inventory);
}

void frmMain::Label4_Click() {
  PlayClick();
  // A click on the tab already open ends here, before any message is sent or picture loaded.
  if (MainWindow.MainPanelTab == 1) return;
  MainWindow.MainPanelTab = 1;
  Protocol_Writes::WriteSwitchPanel(OwnInventoryGrid.SelectedItem());
  mod_Gui::LoadGuiPicture(Image("InvEqu"), "979.bmp", false);
  PlayClick();
  // The controls are switched only when the grid is hidden, though the tab number, message and
  // picture above have already changed.
  if (!picInv().Visible()) ShowInventoryControls(true);
}

void frmMain::Label7_Click() {
  PlayClick();
  if (MainWindow.MainPanelTab == 2) return;
  MainWindow.MainPanelTab = 2;
  PlayClick();
  Protocol_Writes::WriteSwitchPanel(OwnInventoryGrid.SelectedItem());
  mod_Gui::LoadGuiPicture(Image("InvEqu"), "978.bmp", false);
  ShowInventoryControls(false);
}

void frmMain::SetInventory() {
  mod_Gui::LoadGuiPicture(Image("InvEqu"), "979.bmp", false);
  if (!picInv().Visible()) ShowInventoryControls(true);
}

// ---- The selected slot.

void frmMain::UseSelectedSlot(bool FromUseKey) {
  if (UserStatus.UserTrading) return;
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  if (slot < 1 || slot > kOwnSlots || OwnInventoryGrid.ObjIndex(slot) <= 0) return;
  if (!ActionTimers().Check(FromUseKey ? kUseKeyTimer : kDoubleClickTimer, true, 0)) return;
  const int64_t now = Mod_General::TimeGetTimeMasked();
  // With an interval of 200 and a last use at 1000, a use at 1150 is refused (150 < 200) and one
  // at 1200 passes.
  if (now - LastItemUseTick < Session.ItemUseInterval) return;
  // Stored before the type is looked at, so a use that ends below without a message also spends
  // the interval.
  LastItemUseTick = now;
  // The slot is already known to be 1 to 30, so the narrowing loses nothing.
  const uint8_t used = static_cast<uint8_t>(slot);
  switch (OwnInventoryGrid.ObjType(slot)) {
    case 3:
    case 16:
    case 17:
    case 18:
    case 32:
      return;
    case 11:
      // A potion from the slot used last goes out without a slot number: after slot 5, slot 5
      // again sends the short message, while slot 7 sends its number. LastUsedSlot must therefore
      // be updated with each use sent, as it is here and at the end.
      if (slot == MainWindow.LastUsedSlot) {
        Protocol_Writes::WriteUsePotionAgain(FromUseKey);
      } else {
        Protocol_Writes::WriteUsePotion(slot, FromUseKey);
      }
      MainWindow.LastUsedSlot = used;
      return;
    case 23:
      // The skill is set here and the use message still goes out below. While UsingSkill is not 0,
      // the hovers of this panel leave the pointer alone.
      MainWindow.UsingSkill = 88;
      break;
    case 24: {
      // A scroll is refused here, with a console line, for a character without mana or one who
      // already has its spell in some row.
      if (UserStats.MaxMAN <= 0) {
        ItemWindows::PrintConsoleRow("No tienes conocimientos de las Artes Arcanas.", kNoticeRow);
        return;
      }
      const ObjectDef* scroll = ObjectAt(OwnInventoryGrid.ObjIndex(slot));
      if (scroll == nullptr) return;
      const auto& spells = Items.UserSpells;
      if (std::find(spells.begin(), spells.end(), scroll->HechizoIndex) != spells.end()) {
        ItemWindows::PrintConsoleRow("Ya tienes ese hechizo.", kNoticeRow);
        return;
      }
      break;
    }
    default:
      break;
  }
  Protocol_Writes::WriteUseSlot(slot);
  MainWindow.LastUsedSlot = used;
}

void frmMain::EquipSelectedSlot() {
  // Death is tested before the trade, so a dead user gets the message even with a trade open.
  if (UserStatus.UserDead) {
    ItemWindows::PrintConsoleRow(kDead, kNoticeRow);
    return;
  }
  if (UserStatus.UserTrading) return;
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  // The selection may also be none or the gold slot; neither is sent.
  if (slot >= 1 && slot <= kOwnSlots) Protocol_Writes::WriteEquipSlot(slot);
}

void frmMain::PickUpUnderfoot() {
  if (UserStatus.UserDead) {
    ItemWindows::PrintConsoleRow(kDead, kNoticeRow);
    return;
  }
  Protocol_Writes::WriteTakeFloorObject();
}

// The item and its amount choose the path: type 31 asks for confirmation, a single unit is sent at
// once, two or more open the amount dialog, and an amount of 0 does nothing.
void frmMain::DropSelectedSlot() {
  if (UserStatus.UserDead) {
    ItemWindows::PrintConsoleRow(kDead, kNoticeRow);
    return;
  }
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  if (slot < 1 || slot > clsGraphInv::kGoldSlot) return;
  // The slot bound comes first, so the type is read only for the 30 own slots.
  if (slot <= kOwnSlots && OwnInventoryGrid.ObjType(slot) == 31) {
    // The question window is shared, so its purpose is set before it is shown.
    Session.YesNoPurpose = 2;
    ui::Forms::Get<frmYesOrNo>().Show(this);
    return;
  }
  const int32_t amount = OwnInventoryGrid.amount(slot);
  if (amount == 1) {
    Protocol_Writes::WriteDropSlot(slot, 1);
  } else if (amount >= 2) {
    frmCantidad& dialog = ui::Forms::Get<frmCantidad>();
    dialog.IsDrop = false;
    if (!UserStatus.UserTrading) dialog.Show(this);
  }
}

void frmMain::lblDropGold_Click() {
  PlayClick();
  if (OwnInventoryGrid.amount(clsGraphInv::kGoldSlot) <= 0) return;
  // The gold becomes the selected slot even during a trade; only the dialog is held back then.
  OwnInventoryGrid.SelectGold();
  if (UserStatus.UserTrading) return;
  frmCantidad& dialog = ui::Forms::Get<frmCantidad>();
  dialog.IsDrop = false;
  dialog.Show(this);
}

// ---- The grid's mouse.

void frmMain::EndItemDrag() {
  SetMousePointer(ui::vbDefault);
  DraggingItem = false;
}

void frmMain::picInv_MouseDown(int Button) {
  // Set for any button and before the checks, so that each press on the grid gets its click sound
  // on release, drag or not.
  InvPressed = true;
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  // A drag starts only with the right button, on a slot that has a picture, for a living user and
  // with no drag already under way.
  if (slot < 1 || slot > OwnInventoryGrid.MaxObjs() || DraggingItem || UserStatus.UserDead ||
      Button != ui::vbRightButton || OwnInventoryGrid.GrhIndex(slot) == 0) {
    return;
  }
  // The source is fixed at the press because the selection can change before the drop.
  DragSourceSlot = slot;
  DraggingItem = true;
  ItemWindows::SetDragPointer(*this, OwnInventoryGrid.GrhIndex(slot));
}

void frmMain::picInv_MouseUp() {
  if (!InvPressed) return;
  InvPressed = false;
  PlayClick();
}

// A drop inside the grid is noticed on the first move after the release, not on the release
// itself: while the right button's bit is set the drag goes on, and the first move without it
// sends the swap.
void frmMain::picInv_MouseMove(int Button, float X, float Y) {
  if (!DraggingItem || (Button & ui::vbRightButton) != 0) return;
  // Ending the drag first keeps the moves that follow from sending the swap again.
  EndItemDrag();
  MainWindow.UsingSkill = 0;
  Protocol_Writes::WriteSwapInventorySlots(
      DragSourceSlot, OwnInventoryGrid.ClickItem(static_cast<int32_t>(X), static_cast<int32_t>(Y)));
}

void frmMain::picInv_DblClick() {
  // The high bit means the button is down now, so a double click made during a right-button drag
  // uses nothing.
  if ((ui::KeyState(ui::vbRightButton) & 0x8000) != 0 || !picInv().Visible()) return;
  // The crafting windows are looked up by name: they are not part of this panel.
  for (ui::Form* f : ui::Forms::Loaded()) {
    if (f->IsVisible() && (f->Name() == "frmHerrero" || f->Name() == "frmCarp")) return;
  }
  // The macro stops even when the slot below turns out to be empty.
  StopWorkMacroIfRunning();
  const int32_t slot = OwnInventoryGrid.SelectedItem();
  const int32_t object = OwnInventoryGrid.ObjIndex(slot);
  if (slot < 1 || slot > kOwnSlots || object == 0) return;
  const ObjectDef* def = ObjectAt(object);
  if (def == nullptr) return;
  const bool equipped = OwnInventoryGrid.Equipped(slot);
  switch (def->ObjType) {
    case 2:
      if (equipped) {
        Protocol_Writes::WriteInventoryDoubleClick(slot);
      } else if (def->Name.find("Arco") != std::string::npos) {
        UseSelectedSlot(false);
      }
      break;
    case 3:
    case 16:
    case 17:
      if (equipped) {
        Protocol_Writes::WriteInventoryDoubleClick(slot);
      } else {
        UseSelectedSlot(false);
      }
      break;
    case 18:
    case 32:
    case 38:
      break;
    default:
      UseSelectedSlot(false);
      break;
  }
}

// ---- Spells.

void frmMain::CmdLanzar_Click() {
  // The list gives a negative index when no spell is selected.
  if (SpellList.ListIndex() < 0) return;
  if (UserStatus.UserDead) {
    ItemWindows::PrintConsoleRow(kDead, kNoticeRow);
    return;
  }
  if (!UserStatus.UserCombatMode) {
    ItemWindows::PrintConsoleRow("\xA1\xA1No puedes lanzar hechizos si no estas en modo combate!!",
                                 kNoticeRow);
    return;
  }
  // The list counts from 0, the server's rows from 1: index 4 is row 5, whose spell number is in
  // UserSpells[4].
  const int32_t row = SpellList.ListIndex() + 1;
  if (row > ItemsState::kSpellRows || Items.UserSpells[static_cast<size_t>(row - 1)] <= 0) return;
  clsTimer& timers = ActionTimers();
  if (!timers.Check(kCastTimerA, false, 0) || !timers.Check(kCastTimerB, false, 0)) return;
  // The row already announced is not sent again: a second click on it prints only the reminder to
  // pick a target. Another row replaces it and is sent.
  if (SpellCasteado == row) {
    ProtocolCmdParse::PrintToConsole("Haz click sobre el objetivo...", 100, 100, 120, false, false);
    PlayClick();
  } else {
    SpellCasteado = static_cast<int16_t>(row);
    Protocol_Writes::WriteLanzar(row);
  }
}

void frmMain::cmdInfo_Click() {
  const int32_t row = SpellList.ListIndex() + 1;
  // With nothing selected the index is -1 and the row 0, which stops here.
  if (row < 1 || row > ItemsState::kSpellRows) return;
  const int16_t number = Items.UserSpells[static_cast<size_t>(row - 1)];
  const SpellDef* spell = SpellAt(number);
  if (spell == nullptr) return;
  int32_t mana = spell->ManaRequerido;
  // Without the hook the class counts as 0, which never gets the reduction below.
  const int32_t userClass = InventoryGridFrontEnd.UserClass ? InventoryGridFrontEnd.UserClass() : 0;
  // Only the printed figure changes, since mana is a local copy: a cost of 300 shows as 250 for
  // spells 10 and 24 with class 4 or 8.
  if ((number == 10 || number == 24) && (userClass == 4 || userClass == 8)) mana -= 50;
  // The text is broken after the accented i of the energy line because the following a would be
  // taken as part of the hex escape.
  const std::string text =
      "%%%%%%%%%%%% INFO DEL HECHIZO %%%%%%%%%%%%\r\n"
      "Nombre: " +
      spell->Nombre + "\r\nDescripci\xF3n: " + spell->Desc +
      "\r\nSkill requerido: " + std::to_string(spell->MinSkill) +
      " de magia.\r\nMan\xE1 necesario: " + std::to_string(mana) +
      "\r\nEnerg\xED"
      "a necesaria: " +
      std::to_string(spell->StaRequerido) + "\r\n" + std::string(33, '%');
  ItemWindows::PrintConsoleRow(text, kNoticeRow);
  PlayClick();
}

void frmMain::cmdMoverHechi_Click(int Index) {
  PlayClick();
  // The list's own flag is true from the load on, before any tab has hidden it: its box says
  // whether it shows.
  const bool shown = SpellList.visible() && Ctl("picHechiz", 0).Visible();
  if (!shown || SpellList.ListIndex() < 0) return;
  const int index = SpellList.ListIndex();
  const bool up = Index == 0;
  // The first row cannot go up nor the last one down, which also keeps the neighbour's index
  // inside the list.
  if ((up && index == 0) || (!up && index >= SpellList.ListCount() - 1)) return;
  const int other = up ? index - 1 : index + 1;
  if (other >= ItemsState::kSpellRows || index >= ItemsState::kSpellRows) return;
  // The message carries the row as it was before the move, counted from 1. Moving index 3 up sends
  // row 4, then exchanges entries 3 and 2 here without waiting for an answer.
  Protocol_Writes::WriteSpellSlotShift(up, index + 1);
  std::swap(Items.UserSpells[static_cast<size_t>(index)],
            Items.UserSpells[static_cast<size_t>(other)]);
  // A copy is needed because the next line overwrites this row.
  const std::string text = SpellList.List(index);
  SpellList.SetList(index, SpellList.List(other));
  SpellList.SetList(other, text);
  // The selection follows the spell, so repeated clicks keep moving the same one.
  SpellList.SetListIndex(other);
}

void frmMain::picHechiz_MouseDown(float X, float Y) {
  ui::PictureBox& box = Ctl<ui::PictureBox>("picHechiz", 0);
  const int w = box.Width();
  const int h = box.Height();
  // The last pixel of the last whole row: a height of 165 holds 10 rows and gives 159, so a click
  // on the 5 pixels left over counts as row 9.
  const int bottom = (h / kRowHeight) * kRowHeight - 1;
  // The inner maximum keeps the range valid when the box is lower than one row and bottom is -1.
  const int y = std::clamp(static_cast<int>(Y), 0, std::max(bottom, 0));
  // The rightmost 10 pixels belong to the scroll bar; the rest selects the row under the pointer,
  // counted from the first one scrolled into view.
  if (static_cast<int>(X) < w - 10) {
    SpellList.SetListIndex(y / kRowHeight + SpellList.Scroll());
    DownBarrita = 0;
  } else if (SpellList.ListCount() > SpellList.VisibleCount) {
    // The distance from the thumb's top to the pointer. At height 160, with 30 rows, 10 visible
    // and scroll 10, the top is at 10 * 100 / 20 = 50, so a press at 70 gives 20. A press above
    // the thumb gives a negative value and starts no drag.
    DownBarrita = vb::CInt(y - static_cast<double>(SpellList.Scroll()) * (h - kThumbHeight) /
                                   (SpellList.ListCount() - SpellList.VisibleCount));
  } else {
    // Nothing to scroll: the thumb formula would divide by zero.
    DownBarrita = 0;
  }
  SpellList.SetDownBarrita(DownBarrita > 0);
}

void frmMain::picHechiz_MouseMove(int Button, int Shift, float X, float Y) {
  MouseShift = Shift;
  ui::PictureBox& box = Ctl<ui::PictureBox>("picHechiz", 0);
  const int w = box.Width();
  const int h = box.Height();
  if (Button == 0) {
    // With no button down, the pointer within 16 pixels of the right edge brings up the bar.
    SpellList.SetShowBarrita(static_cast<int>(X) > w - 2 * kThumbWidth);
    return;
  }
  if (Button != ui::vbLeftButton) return;
  // The reverse of the press formula: with the thumb held at 20 and the pointer at 90, (90 - 20) *
  // 20 / 100 scrolls to 14. A held thumb also means the list was longer than the view at the
  // press.
  if (DownBarrita > 0) {
    const int span = SpellList.ListCount() - SpellList.VisibleCount;
    SpellList.SetScroll(
        vb::CInt((static_cast<double>(Y) - DownBarrita) * span / (h - kThumbHeight)));
    return;
  }
  const int bottom = (h / kRowHeight) * kRowHeight - 1;
  const int y = std::clamp(static_cast<int>(Y), 0, std::max(bottom, 0));
  SpellList.SetListIndex(y / kRowHeight + SpellList.Scroll());
  // With this option at 0, each move above or below the rows scrolls by one row, while the clamp
  // above keeps the selection on the edge row.
  if (ClientOptions.ScrollHechi == 0) {
    if (Y < 0) SpellList.SetScroll(SpellList.Scroll() - 1);
    if (static_cast<int>(Y) > bottom) SpellList.SetScroll(SpellList.Scroll() + 1);
  }
}

// The offset and the list's own flag end together; picHechiz_MouseMove takes any offset above 0 as
// a held thumb.
void frmMain::picHechiz_MouseUp() {
  DownBarrita = 0;
  SpellList.SetDownBarrita(false);
}
