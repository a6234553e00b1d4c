// The NPC trade window: the trader's goods (TradeNpcInventory, 50 slots) on the left, a copy of
// the player's inventory (TradeUserInventory) on the right, the amount box, buy, sell, close and
// the information line. Opened and closed by the commerce messages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class clsGraphInv;

class frmComerciar : public ui::Form {
 public:
  frmComerciar();

  // ---- Prices, in 64 bits so no amount or value overflows them; a price beyond 64 bits (the
  // server's Single reaches 3.4e38) is held at the nearest limit.
  // Int(Valor) when Valor is whole, else one more.
  static int64_t UnitPrice(float Valor);
  static int64_t BuyPrice(int64_t Unit, int64_t Amount);
  // Fix(Fix(Unit / 3) x amount) for a numeric amount text; the unit price otherwise.
  static int64_t SellPrice(int64_t Unit, const std::string& AmountText);
  // The information line of a slot of Grid (the goods when Goods); PressInGoods shows the hit
  // values of types 18 and 38.
  static std::string InfoLine(const clsGraphInv& Grid, int32_t Slot, bool Goods,
                              const std::string& AmountText, bool PressInGoods);

  ui::PictureBox& picComerciar() const { return Ctl<ui::PictureBox>("picComerciar"); }
  ui::PictureBox& picUsuario() const { return Ctl<ui::PictureBox>("picUsuario"); }
  ui::TextBox& cantidad() const { return Ctl<ui::TextBox>("cantidad"); }
  ui::Image& Image1(int Index) const { return Ctl<ui::Image>("Image1", Index); }
  ui::Label& lblData() const { return Ctl<ui::Label>("lblData"); }
  bool NpcTradeLastSide() const { return NpcTradeLastSide_; }
  // 0 none, 1 dragging from the goods, 2 from the player's grid.
  int32_t NpcTradeDragState() const { return NpcTradeDragState_; }

  // The event handlers (the grids' own handlers run first on their boxes).
  void Form_Unload();
  void Form_MouseMove(int Button);
  void picComerciar_Click();
  void picComerciar_MouseDown(int Button);
  void picComerciar_MouseMove(int Button);
  void picComerciar_Wheel(int Notches);
  void picUsuario_Click();
  void picUsuario_MouseDown(int Button);
  void picUsuario_MouseMove(int Button, float X, float Y);
  void Image1_Click(int Index);
  void cantidad_Change();

 private:
  void Select(bool OwnSide, bool Press);
  // Whether a goods slot below the last whole row shown holds an object.
  bool GoodsBelowView() const;
  void EndDrag();

  bool NpcTradeLastSide_ = false;
  int32_t NpcTradeDragState_ = 0;
  int32_t DragSource_ = 0;
};
