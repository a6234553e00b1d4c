// The bank vault window: layout, detail labels, buttons, the drag between and inside the grids,
// and the unload that closes the vault and lets go of the grids.
#include "client/windows/frmBancoObj.h"

#include <algorithm>
#include <exception>

#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/mod_Gui.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"

namespace {

// Runs the vault window over two shared grids, the vault in BankInventories[0] and the player's
// copy in BankInventories[1]. Clicks and presses read the slot a grid has selected, fill that
// side's detail labels and, with the right button, start a drag kept in BankDragState_ and
// DragSource_. A vault drag is settled when the button is released, while a drag from the player's
// grid is settled by the first later mouse move without the right button. The outcome of a drag or
// a button is a request sent through Protocol_Writes.
constexpr int32_t kVaultSlots = 40;

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// Stacks the detail rows downwards from the first: index 0 sits on it, index 3 lies three steps
// lower, all with the same width and height.
ui::Rect Detail(const ScreenLayout::Rect& first, int index) {
  return {first.x, first.y + ScreenLayout::kBankDetailStep * index, first.w, first.h};
}

// Returns a reference, so a release or a Release() here acts on the shared grid and not on a copy.
clsGraphInv& Vault() {
  return BankInventories[0];
}
clsGraphInv& UserCopy() {
  return BankInventories[1];
}

}  // namespace

frmBancoObj::frmBancoObj() : Form("frmBancoObj") {
  const ScreenLayout::Rect& place = ScreenLayout::kBankWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  std::vector<ui::LayoutEntry> layout{
      {"picBoveda", ui::ControlKind::PictureBox, -1, At(ScreenLayout::kBankVault), {}},
      {"picUser", ui::ControlKind::PictureBox, -1, At(ScreenLayout::kBankUser), {}},
      {"cantidad", ui::ControlKind::TextBox, -1, At(ScreenLayout::kBankAmount),
       ui::LayoutProps().Caption("1")},
      {"Image1", ui::ControlKind::Image, 0, At(ScreenLayout::kBankDeposit), {}},
      {"Image1", ui::ControlKind::Image, 1, At(ScreenLayout::kBankWithdraw), {}},
      {"Command2", ui::ControlKind::Image, -1, At(ScreenLayout::kBankClose), {}},
  };
  // Indexes 0 to 3 on both sides are the rows ShowDetails fills, so the count here and the indexes
  // there must change together.
  for (int i = 0; i < 4; ++i) {
    layout.push_back({"Bovedalbl", ui::ControlKind::Label, i,
                      Detail(ScreenLayout::kBankVaultDetail, i),
                      ui::LayoutProps().Transparent().ForeColor(white)});
    layout.push_back({"Inventariolbl", ui::ControlKind::Label, i,
                      Detail(ScreenLayout::kBankUserDetail, i),
                      ui::LayoutProps().Transparent().ForeColor(white)});
  }
  // The accessors below look the controls up by name, so the layout must be built before any of
  // them is used.
  Build(layout);
  // Set before the Change handler is connected further down, so opening the window does not play
  // the click of cantidad_Change.
  cantidad().SetText("1");

  Load.On([this] { mod_Gui::LoadGuiPicture(*this, "981.bmp", false); });
  Unloading.On([this](int&) { Form_Unload(); });
  MouseMove.On([this](int b, int, float, float) { Form_MouseMove(b); });
  // The grid's own release (the selection under the pointer) runs first: the grids connect
  // their handlers when they are bound, after these, so each handler here asks the grid first.
  picBoveda().Click.On([this] { picBoveda_Click(); });
  picBoveda().MouseDown.On([this](int b, int, float, float) { picBoveda_MouseDown(b); });
  picBoveda().MouseMove.On([this](int b, int, float, float) { picBoveda_MouseMove(b); });
  picBoveda().MouseUp.On([this](int b, int s, float x, float y) {
    if (ItemWindows::BoundTo(Vault(), &picBoveda())) Vault().InventoryWindow_MouseUp(b, s, x, y);
    picBoveda_MouseUp(b, x, y);
  });
  picUser().Click.On([this] { picUser_Click(); });
  picUser().MouseDown.On([this](int b, int, float, float) { picUser_MouseDown(b); });
  picUser().MouseMove.On([this](int b, int, float, float) { picUser_MouseMove(b); });
  // Only the grid hears of a release on this side. The drag itself ends with the next move that
  // has no right button down, in picUser_MouseMove, picBoveda_MouseMove or Form_MouseMove.
  picUser().MouseUp.On([this](int b, int s, float x, float y) {
    if (ItemWindows::BoundTo(UserCopy(), &picUser()))
      UserCopy().InventoryWindow_MouseUp(b, s, x, y);
  });
  // The index is captured by value, because the loop variable is gone by the time a click arrives.
  for (int i = 0; i < 2; ++i) Image1(i).Click.On([this, i] { Image1_Click(i); });
  Command2().Click.On([this] { Command2_Click(); });
  Command2().MouseMove.On([this](int, int, float, float) { Command2_MouseMove(); });
  cantidad().Change.On([this] { cantidad_Change(); });
  cantidad().KeyPress.On([](int& k) { ItemWindows::DigitsAndBackspaceOnly(k); });
}

void frmBancoObj::Form_Unload() {
  // A failure to send the close message is logged and swallowed, so the grids below are still
  // released.
  try {
    Protocol_Writes::WriteCloseVault();
  } catch (const std::exception& e) {
    Application::LogTrap(e, "frmBancoObj.Form_Unload", 0);
  }
  // Only the grids drawn in this window's boxes are let go.
  if (ItemWindows::BoundTo(Vault(), &picBoveda())) Vault().Release();
  if (ItemWindows::BoundTo(UserCopy(), &picUser())) UserCopy().Release();
}

// Does not check Slot: callers first make sure it lies between 1 and the grid's MaxObjs. A defence
// of 5 to 10 shows as "5/10", and the maximum hit goes in the row above the minimum.
void frmBancoObj::ShowDetails(bool VaultSide, int32_t Slot) {
  const clsGraphInv& grid = VaultSide ? Vault() : UserCopy();
  auto label = [&](int i) -> ui::Label& { return VaultSide ? Bovedalbl(i) : Inventariolbl(i); };
  label(0).SetCaption(grid.ItemName(Slot));
  label(1).SetCaption(std::to_string(grid.MinDef(Slot)) + "/" + std::to_string(grid.MaxDef(Slot)));
  label(2).SetCaption(std::to_string(grid.MaxHit(Slot)));
  label(3).SetCaption(std::to_string(grid.MinHit(Slot)));
}

// Callers have already made sure that no drag is running and that the slot has a picture, since
// GrhIndex becomes the pointer's image.
void frmBancoObj::StartDrag(bool VaultSide, int32_t Slot) {
  BankDragState_ = VaultSide ? 2 : 1;
  DragSource_ = Slot;
  ItemWindows::SetDragPointer(*this, (VaultSide ? Vault() : UserCopy()).GrhIndex(Slot));
}

// Leaves DragSource_ as it is, which picUser_MouseMove relies on when it sends the swap after
// calling this.
void frmBancoObj::EndDrag() {
  BankDragState_ = 0;
  ItemWindows::ClearDragPointer(*this);
}

void frmBancoObj::Form_MouseMove(int Button) {
  // Moving over the bare window takes away the highlight that Command2_MouseMove put on the close
  // button.
  Command2().SetPicture(ui::Picture());
  Image1(0).SetPicture(ui::Picture());
  Image1(1).SetPicture(ui::Picture());
  // Button is a set of bits here, so the right button is still seen when another is held with it.
  // A drag dropped on the bare window is cancelled here.
  if ((Button & ui::vbRightButton) == 0) EndDrag();
}

void frmBancoObj::picBoveda_Click() {
  ItemWindows::PlayClick();
  const int32_t slot = Vault().SelectedItem();
  // A selection outside the grid's range leaves the old details on show; only the click is heard.
  if (slot >= 1 && slot <= Vault().MaxObjs()) ShowDetails(true, slot);
}

void frmBancoObj::picUser_Click() {
  ItemWindows::PlayClick();
  const int32_t slot = UserCopy().SelectedItem();
  if (slot >= 1 && slot <= UserCopy().MaxObjs()) ShowDetails(false, slot);
}

// Works on the slot the grid already has selected, as no pointer position reaches this handler.
void frmBancoObj::picBoveda_MouseDown(int Button) {
  const int32_t slot = Vault().SelectedItem();
  if (slot < 1 || slot > Vault().MaxObjs()) return;
  ShowDetails(true, slot);
  // Requiring state 0 keeps a second press from replacing DragSource_ in the middle of a drag. A
  // slot with GrhIndex 0 can be looked at but not dragged.
  if (Button == ui::vbRightButton && BankDragState_ == 0 && Vault().GrhIndex(slot) != 0) {
    StartDrag(true, slot);
  }
}

void frmBancoObj::picUser_MouseDown(int Button) {
  const int32_t slot = UserCopy().SelectedItem();
  if (slot < 1 || slot > UserCopy().MaxObjs()) return;
  ShowDetails(false, slot);
  if (Button == ui::vbRightButton && BankDragState_ == 0 && UserCopy().GrhIndex(slot) != 0) {
    StartDrag(false, slot);
  }
}

// Finishes a press that began in the vault. Released inside, it may swap two vault slots; released
// outside, it asks for a withdrawal. The button is ignored, so the outside case does not need a
// drag to be running.
void frmBancoObj::picBoveda_MouseUp(int /*Button*/, float X, float Y) {
  // The far edges are excluded: in a box 160 wide, X 159 is inside and 160 is outside.
  const bool inside = X >= 0 && Y >= 0 && X < static_cast<float>(picBoveda().Width()) &&
                      Y < static_cast<float>(picBoveda().Height());
  if (inside) {
    if (BankDragState_ != 0) {
      const int32_t target = Vault().ClickItem(static_cast<int32_t>(X), static_cast<int32_t>(Y));
      // Only a drag that started in the vault swaps. Dragging slot 3 onto slot 7 sends (3, 7);
      // dropping it back on 3, dropping it off the slots or being dead sends nothing, and the drag
      // still ends.
      if (BankDragState_ == 2 && target >= 1 && target <= kVaultSlots && target != DragSource_ &&
          DragSource_ != 0 && !UserStatus.UserDead) {
        Protocol_Writes::WriteSwapBankSlots(DragSource_, target);
      }
      BankDragState_ = 0;
    }
  } else {
    // Dragged (or pressed) in the vault and let go outside it: a withdrawal, capped by the
    // stack (the vault's slot 31 is a slot like the others).
    const int32_t slot = Vault().SelectedItem();
    if (slot >= 1 && slot <= kVaultSlots) {
      const int32_t stack = Vault().amount(slot);
      if (stack > 0) {
        // With 500 typed and a stack of 120, 120 is requested; with 50 typed, 50.
        const int32_t typed = vb::CLng(vb::Val(cantidad().Text()));
        Protocol_Writes::WriteVaultTakeItem(slot, std::min(typed, stack));
      }
    }
  }
  ItemWindows::ClearDragPointer(*this);
}

// The first move over the vault without the right button means the drag was let go. State 1 came
// from the player's grid, so the drop becomes a deposit of the typed amount.
void frmBancoObj::picBoveda_MouseMove(int Button) {
  if ((Button & ui::vbRightButton) != 0) return;
  if (BankDragState_ == 1) {
    // The state is cleared before the message goes out, so the moves that follow do not send the
    // deposit again.
    EndDrag();
    Protocol_Writes::WriteVaultPutItem(UserCopy().SelectedItem(),
                                       vb::CLng(vb::Val(cantidad().Text())));
  } else if (BankDragState_ == 2) {
    EndDrag();
  }
}

void frmBancoObj::picUser_MouseMove(int Button) {
  if ((Button & ui::vbRightButton) != 0) return;
  if (BankDragState_ == 1) {
    EndDrag();
    // The source is the slot stored when the drag began, and the target is the one the grid
    // selected at the release: a drag from 2 to 5 sends (2, 5).
    Protocol_Writes::WriteSwapInventorySlots(DragSource_, UserCopy().SelectedItem());
  } else if (BankDragState_ == 2) {
    EndDrag();
  }
}

// Index 1 is the withdraw button and 0 the deposit button, as laid out in the constructor. Text
// that does not read as a number sends nothing and leaves the last-action fields untouched.
void frmBancoObj::Image1_Click(int Index) {
  ItemWindows::PlayClick();
  const std::optional<double> typed = ItemWindows::NumericValue(cantidad().Text());
  if (!typed) return;
  const int32_t amount = vb::CLng(*typed);
  if (Index == 1) {
    LastIndex1 = Vault().SelectedItem();
    LasActionBuy = true;
    Protocol_Writes::WriteVaultTakeItem(LastIndex1, amount);
  } else {
    LastIndex2 = UserCopy().SelectedItem();
    LasActionBuy = false;
    Protocol_Writes::WriteVaultPutItem(LastIndex2, amount);
  }
}

void frmBancoObj::Command2_Click() {
  try {
    const int16_t own = World.OwnCharIndex;
    // When the own character index is out of bounds the emitter falls back to 0, so the table is
    // never read outside its range.
    const int32_t emitter =
        World.CharacterTable.InBounds(own) ? World.CharacterTable(own).Emitter : 0;
    if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", emitter, false);
    // Sends the close message but does not unload the window itself; Form_Unload does the clean-up
    // when that happens.
    Protocol_Writes::WriteCloseVault();
    NoPuedeMover = false;
  } catch (const std::exception& e) {
    Application::LogTrap(e, "frmBancoObj.Command2_Click", 0);
  }
}

void frmBancoObj::Command2_MouseMove() {
  const auto path =
      paths::Resolve(App::Path() + "\\Graficos\\Button\\Selected\\bOkBanco.jpg", paths::Mode::Read);
  // When the path does not resolve, the button is given an empty picture and no file is loaded.
  Command2().SetPicture(path ? ui::Picture::FromFile(*path) : ui::Picture());
}

void frmBancoObj::cantidad_Change() {
  ItemWindows::PlayClick();
  const std::optional<double> value = ItemWindows::NumericValue(cantidad().Text());
  // Accepts 1 to 10000: 0, 10001 or text that is no number goes back to "1". That value passes the
  // same test, so a Change raised by the reset does not reset again.
  if (!value || *value < 1 || *value > 10000) cantidad().SetText("1");
}
