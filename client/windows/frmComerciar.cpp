// The NPC trade window: layout, prices and the information line, selections, the drag between
// the grids, the buttons and the amount box; the unload lets go of the two grids.
#include "client/windows/frmComerciar.h"

#include <cmath>
#include <limits>

#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/InventoryGrid.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/mod_Gui.h"
#include "platform/runtime/Vb.h"

namespace {

// Trades with an NPC through two grids, TradeNpcInventory for the goods and TradeUserInventory for
// the player's own items. Selecting a slot builds the information line, whose prices come from the
// same 64-bit arithmetic that checks the gold before a purchase. A right-button press starts a
// drag by recording its side and slot; the first mouse move without that button ends it, and the
// surface under the pointer decides between buying, selling and swapping. The buttons trade the
// selected slot by the amount box instead. The grids are not owned by the form, so unloading only
// releases them.
constexpr const char* kNoGold = "No ten\xE9s suficiente oro.";

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

int32_t AmountOf(const ui::TextBox& box) {
  return vb::CLng(vb::Val(box.Text()));
}

// A whole number of gold as 64 bits: the server's Single prices reach far beyond them, and such
// a price is held at the nearest limit instead of overflowing (not a number counts as 0).
int64_t Saturated(double Whole) {
  // 2^63 is exact as a double, while the int64 maximum, one less, is not; hence >= at the top. At
  // the bottom -2^63 itself fits, so only values below it are held.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(Whole)) return 0;
  if (Whole >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (Whole < -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(Whole);
}

}  // namespace

// Rounds up to whole gold: 2.0 stays 2 and 2.25 becomes 3. An infinite price equals its own floor,
// so it stays at the limit without the step up.
int64_t frmComerciar::UnitPrice(float Valor) {
  if (std::isnan(Valor)) return 0;
  const double whole = std::floor(static_cast<double>(Valor));
  const int64_t unit = Saturated(whole);
  // Floats this large are whole, so the step up never passes the limit.
  return whole == static_cast<double>(Valor) ? unit : unit + 1;
}

// On overflow the sign of the true product picks the limit: factors of unlike sign give the
// minimum, of like sign the maximum.
int64_t frmComerciar::BuyPrice(int64_t Unit, int64_t Amount) {
  int64_t price = 0;
  if (!__builtin_mul_overflow(Unit, Amount, &price)) return price;
  return (Unit < 0) != (Amount < 0) ? std::numeric_limits<int64_t>::min()
                                    : std::numeric_limits<int64_t>::max();
}

// The third is taken per unit in whole numbers before multiplying: a unit of 10 with "4" gives 3 x
// 4 = 12, not 13, and a unit below 3 sells for 0. Text without a numeric value returns the full
// unit price.
int64_t frmComerciar::SellPrice(int64_t Unit, const std::string& AmountText) {
  const std::optional<double> amount = ItemWindows::NumericValue(AmountText);
  if (!amount) return Unit;
  // Fix truncates toward zero.
  return Saturated(std::trunc(static_cast<double>(Unit / 3) * *amount));
}

// Slot must already be within the grid, as Select makes sure. Goods are priced by the buying rule
// and own items by the selling rule: with a unit of 10 and an amount of 4 the line shows 40 for
// goods and 12 for an own item.
std::string frmComerciar::InfoLine(const clsGraphInv& Grid, int32_t Slot, bool Goods,
                                   const std::string& AmountText, bool PressInGoods) {
  const int64_t unit = UnitPrice(Grid.Valor(Slot));
  const int64_t price =
      Goods ? BuyPrice(unit, vb::CLng(vb::Val(AmountText))) : SellPrice(unit, AmountText);
  const std::string name = Grid.ItemName(Slot);
  const std::string value = " Valor: " + std::to_string(price);
  auto pair = [](int a, int b) { return std::to_string(a) + "/" + std::to_string(b); };
  switch (Grid.ObjType(Slot)) {
    case 2:
      return name + " - Da\xF1o: " + pair(Grid.MinHit(Slot), Grid.MaxHit(Slot)) + value;
    case 3:
    case 16:
    case 17:
    case 31:
      return name + " - Def: " + pair(Grid.MinDef(Slot), Grid.MaxDef(Slot)) + value;
    case 18:
    case 38:
      if (PressInGoods) {
        return name + " - Da\xF1o: " + pair(Grid.MinHit(Slot), Grid.MaxHit(Slot)) + value;
      }
      return name + " - Da\xF1o: " + pair(Grid.MinDefMagic(Slot), Grid.MaxDefMagic(Slot)) + value;
    default:
      return name + " - Valor: " + std::to_string(price);
  }
}

frmComerciar::frmComerciar() : Form("frmComerciar") {
  const ScreenLayout::Rect& place = ScreenLayout::kNpcTradeWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  const ui::ColorRef white = ui::ToColorLong(ui::Rgb(255, 255, 255));
  Build({
      {"picComerciar", ui::ControlKind::PictureBox, -1, At(ScreenLayout::kNpcTradeGoods), {}},
      {"picUsuario", ui::ControlKind::PictureBox, -1, At(ScreenLayout::kNpcTradeUser), {}},
      {"cantidad", ui::ControlKind::TextBox, -1, At(ScreenLayout::kNpcTradeAmount), {}},
      {"Image1", ui::ControlKind::Image, 0, At(ScreenLayout::kNpcTradeBuy), {}},
      {"Image1", ui::ControlKind::Image, 1, At(ScreenLayout::kNpcTradeSell), {}},
      {"Image1", ui::ControlKind::Image, 2, At(ScreenLayout::kNpcTradeClose), {}},
      {"lblData", ui::ControlKind::Label, -1, At(ScreenLayout::kNpcTradeInfo),
       ui::LayoutProps()
           .Caption("Haz click en un item para mas informaci\xF3n.")
           .Transparent()
           .ForeColor(white)},
  });
  // Set before the Change handler is connected below, so building the window does not run
  // cantidad_Change.
  cantidad().SetText("1");

  Load.On([this] { mod_Gui::LoadGuiPicture(*this, "968.bmp", false); });
  Unloading.On([this](int&) { Form_Unload(); });
  MouseMove.On([this](int b, int, float, float) { Form_MouseMove(b); });
  // The grids connect their own handlers when bound, after these: the release that selects
  // the slot under the pointer is asked for first here.
  picComerciar().MouseUp.On([this](int b, int s, float x, float y) {
    if (ItemWindows::BoundTo(TradeNpcInventory, &picComerciar())) {
      TradeNpcInventory.InventoryWindow_MouseUp(b, s, x, y);
    }
  });
  picUsuario().MouseUp.On([this](int b, int s, float x, float y) {
    if (ItemWindows::BoundTo(TradeUserInventory, &picUsuario())) {
      TradeUserInventory.InventoryWindow_MouseUp(b, s, x, y);
    }
  });
  picComerciar().Click.On([this] { picComerciar_Click(); });
  picComerciar().MouseDown.On([this](int b, int, float, float) { picComerciar_MouseDown(b); });
  picComerciar().MouseMove.On([this](int b, int, float, float) { picComerciar_MouseMove(b); });
  picComerciar().MouseWheel.On([this](int notches) { picComerciar_Wheel(notches); });
  picUsuario().Click.On([this] { picUsuario_Click(); });
  picUsuario().MouseDown.On([this](int b, int, float, float) { picUsuario_MouseDown(b); });
  picUsuario().MouseMove.On(
      [this](int b, int, float x, float y) { picUsuario_MouseMove(b, x, y); });
  for (int i = 0; i < 3; ++i) Image1(i).Click.On([this, i] { Image1_Click(i); });
  cantidad().Change.On([this] { cantidad_Change(); });
  cantidad().KeyPress.On([](int& k) { ItemWindows::DigitsAndBackspaceOnly(k); });
}

// A grid is released only while it is still bound to this window's box; otherwise a binding made
// elsewhere would be dropped.
void frmComerciar::Form_Unload() {
  if (ItemWindows::BoundTo(TradeNpcInventory, &picComerciar())) TradeNpcInventory.Release();
  if (ItemWindows::BoundTo(TradeUserInventory, &picUsuario())) TradeUserInventory.Release();
}

// DragSource_ keeps its value, but the state is lost here, so a handler that needs to know where
// the drag began copies the state first.
void frmComerciar::EndDrag() {
  NpcTradeDragState_ = 0;
  ItemWindows::ClearDragPointer(*this);
}

// A slot out of range leaves both the caption and the remembered side alone. The side is kept
// because cantidad_Change reprices that side's selection and Form_MouseMove trades by it.
void frmComerciar::Select(bool OwnSide, bool Press) {
  const clsGraphInv& grid = OwnSide ? TradeUserInventory : TradeNpcInventory;
  const int32_t slot = grid.SelectedItem();
  if (slot < 1 || slot > grid.MaxObjs()) return;
  NpcTradeLastSide_ = OwnSide;
  lblData().SetCaption(InfoLine(grid, slot, !OwnSide, cantidad().Text(), Press && !OwnSide));
}

void frmComerciar::picComerciar_Click() {
  Select(false, false);
}

void frmComerciar::picUsuario_Click() {
  Select(true, false);
}

// Works on the slot the grid reports as selected, not on the pointer's position. State 1 marks a
// drag that began in the goods; it needs the right button, no drag already running and a slot with
// a graphic to show as the pointer.
void frmComerciar::picComerciar_MouseDown(int Button) {
  const int32_t slot = TradeNpcInventory.SelectedItem();
  if (slot < 1 || slot > TradeNpcInventory.MaxObjs()) return;
  Select(false, true);
  if (Button == ui::vbRightButton && NpcTradeDragState_ == 0 &&
      TradeNpcInventory.GrhIndex(slot) != 0) {
    NpcTradeDragState_ = 1;
    DragSource_ = slot;
    ItemWindows::SetDragPointer(*this, TradeNpcInventory.GrhIndex(slot));
  }
}

// The counterpart for the player's own items, with state 2 marking a drag that began here.
void frmComerciar::picUsuario_MouseDown(int Button) {
  const int32_t slot = TradeUserInventory.SelectedItem();
  if (slot < 1 || slot > TradeUserInventory.MaxObjs()) return;
  Select(true, true);
  if (Button == ui::vbRightButton && NpcTradeDragState_ == 0 &&
      TradeUserInventory.GrhIndex(slot) != 0) {
    NpcTradeDragState_ = 2;
    DragSource_ = slot;
    ItemWindows::SetDragPointer(*this, TradeUserInventory.GrhIndex(slot));
  }
}

// While the right button is held the drag goes on; the first move without it counts as the drop.
// Own items dropped on the goods are sold, and goods dropped back on their own grid just end the
// drag.
void frmComerciar::picComerciar_MouseMove(int Button) {
  if (NpcTradeDragState_ == 0 || (Button & ui::vbRightButton) != 0) return;
  const int32_t state = NpcTradeDragState_;
  EndDrag();
  if (state == 2) {
    Protocol_Writes::WriteNpcSell(TradeUserInventory.SelectedItem(), AmountOf(cantidad()));
  }
}

// Goods dropped here are bought, while an own item changes places with the slot under the pointer.
// The swap starts from DragSource_, saved at the press, because the release may have selected
// another slot.
void frmComerciar::picUsuario_MouseMove(int Button, float X, float Y) {
  if (NpcTradeDragState_ == 0 || (Button & ui::vbRightButton) != 0) return;
  const int32_t state = NpcTradeDragState_;
  EndDrag();
  if (state == 1) {
    Protocol_Writes::WriteNpcBuy(TradeNpcInventory.SelectedItem(), AmountOf(cantidad()));
  } else {
    Protocol_Writes::WriteSwapInventorySlots(
        DragSource_,
        TradeUserInventory.ClickItem(static_cast<int32_t>(X), static_cast<int32_t>(Y)));
  }
}

// A drop on the bare window trades by the side last selected: an own item is sold, goods are
// bought.
void frmComerciar::Form_MouseMove(int Button) {
  if (NpcTradeDragState_ == 0 || (Button & ui::vbRightButton) != 0) return;
  EndDrag();
  if (NpcTradeLastSide_) {
    Protocol_Writes::WriteNpcSell(TradeUserInventory.SelectedItem(), AmountOf(cantidad()));
  } else {
    Protocol_Writes::WriteNpcBuy(TradeNpcInventory.SelectedItem(), AmountOf(cantidad()));
  }
}

// Only whole rows count as shown, since the divisions cut off a partial one. With 5 columns, 4
// rows and slot 6 first, slots 6 to 25 are in view and the search starts at 26; a single object
// further down is enough, even after empty slots.
bool frmComerciar::GoodsBelowView() const {
  const clsGraphInv& goods = TradeNpcInventory;
  const int32_t columns = picComerciar().Width() / clsGraphInv::kCellSize;
  const int32_t rows = picComerciar().Height() / clsGraphInv::kCellSize;
  // The box's top-left pixel is the first slot shown.
  const int32_t first = goods.ClickItem(0, 0);
  if (first < 1) return false;
  for (int32_t slot = first + rows * columns; slot <= goods.MaxObjs(); ++slot) {
    if (goods.ObjIndex(slot) > 0) return true;
  }
  return false;
}

void frmComerciar::picComerciar_Wheel(int Notches) {
  // A notch toward the player (negative) shows the next row, only while goods lie below the
  // last whole row shown (the slot table's 50 would scroll a short list out of sight); away,
  // the previous one.
  for (int i = 0; i < (Notches < 0 ? -Notches : Notches); ++i) {
    // Asked again before each notch, because the scroll before it moved the first slot: a spin of
    // several notches stops once no goods are left below.
    if (Notches < 0 && !GoodsBelowView()) break;
    TradeNpcInventory.ScrollInventory(Notches < 0);
  }
  TradeNpcInventory.DrawInv();
}

void frmComerciar::Image1_Click(int Index) {
  ItemWindows::PlayClick();
  const std::optional<double> typed = ItemWindows::NumericValue(cantidad().Text());
  if (!typed || *typed == 0) return;
  // The amount is made whole once, so the price checked and the amount sent agree.
  const int32_t amount = vb::CLng(*typed);
  switch (Index) {
    case 0: {
      const int32_t slot = TradeNpcInventory.SelectedItem();
      if (slot < 1 || slot > TradeNpcInventory.MaxObjs()) return;
      const int64_t price = BuyPrice(UnitPrice(TradeNpcInventory.Valor(slot)), amount);
      // Checked here so that a purchase the player can't pay for sends no message: a unit of 10
      // times 4 needs 40 gold. A price too large for 64 bits is held at the maximum and so still
      // fails the check.
      if (OwnInventoryGrid.amount(clsGraphInv::kGoldSlot) < price) {
        if (ui::RichTextBox* console = Mod_General::MainConsole()) {
          Mod_General::AppendConsoleText(*console, kNoGold, 2, 51, 223, true, true, true);
        }
        return;
      }
      Protocol_Writes::WriteNpcBuy(slot, amount);
      break;
    }
    case 1: {
      const int32_t slot = TradeUserInventory.SelectedItem();
      if (slot < 1 || slot > TradeUserInventory.MaxObjs()) return;
      Protocol_Writes::WriteNpcSell(slot, amount);
      break;
    }
    default:
      // Closing only tells the server; the window is not unloaded here.
      Protocol_Writes::WriteCloseNpcTrade();
      break;
  }
}

// Amounts outside 1 to 10000 become "1", which passes the test itself, so a repeated change event
// ends there. Select then rebuilds the line of the last side used, keeping the displayed price in
// step with the amount.
void frmComerciar::cantidad_Change() {
  const std::optional<double> value = ItemWindows::NumericValue(cantidad().Text());
  if (!value || *value < 1 || *value > 10000) cantidad().SetText("1");
  Select(NpcTradeLastSide_, false);
}
