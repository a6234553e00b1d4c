// The inventory grid: item slots shown as 32-pixel cells drawn by the engine into a picture
// box, the selected slot, and the box's clicks and item-name tooltips.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/Device.h"
#include "platform/runtime/VbArray.h"
#include "platform/ui/Event.h"

namespace ui {
class PictureBox;
}

struct InventorySlot {
  int16_t ObjIndex = 0;  // 0 = empty
  std::string Name;      // Windows-1252, the tooltip
  int16_t GrhIndex = 0;  // 0 = nothing drawn
  int32_t Amount = 0;
  uint8_t Equipped = 0;  // not 0: "+" mark
  float Valor = 0;
  int16_t ObjType = 0;
  int16_t MaxDef = 0;
  int16_t MinDef = 0;
  int16_t MaxHit = 0;
  int16_t MinHit = 0;
  int16_t MinDefMagic = 0;  // from the object table
  int16_t MaxDefMagic = 0;
};

// What the grids read from above the engine; an empty hook reads 0.
struct InventoryGridHooks {
  std::function<int32_t()> UserGold;   // the amount of slot 31
  std::function<int32_t()> UserClass;  // 0 before the class is known

  void Reset() { *this = InventoryGridHooks{}; }
};
extern InventoryGridHooks InventoryGridFrontEnd;

class clsGraphInv {
 public:
  static constexpr int32_t kGoldSlot = 31;
  static constexpr int32_t kCellSize = 32;
  static constexpr int32_t kSelectionTexture = 9995;
  static constexpr uint32_t kEquippedColor = 0xFFFFFF00;
  static constexpr uint32_t kAmountColor = 0xFFFFFFFF;

  clsGraphInv() = default;
  clsGraphInv(const clsGraphInv&) = delete;
  clsGraphInv& operator=(const clsGraphInv&) = delete;

  void ScrollInventory(bool Up);
  bool CanScroll(bool Up) const;
  int32_t MaxItems() const { return static_cast<int32_t>(Slots_.Count()); }
  void SelectGold() { SelectedItem_ = kGoldSlot; }
  void DeselectItem() { SelectedItem_ = 0; }
  void ChangeSlotItemAmount(int32_t Slot, int32_t Amount);
  int32_t SelectedItem() const { return SelectedItem_; }

  // Per-slot getters: a slot outside 1..MaxObjs gives 0, "" or false. amount(31) is the user's
  // gold in a grid of fewer than 31 slots, and slot 31's own amount in a larger one.
  int16_t MaxHit(int32_t Slot) const;
  int16_t MinHit(int32_t Slot) const;
  int16_t MaxDef(int32_t Slot) const;
  int16_t MinDef(int32_t Slot) const;
  int16_t GrhIndex(int32_t Slot) const;
  float Valor(int32_t Slot) const;
  int32_t amount(int32_t Slot) const;
  int16_t ObjIndex(int32_t Slot) const;
  int16_t ObjType(int32_t Slot) const;
  std::string ItemName(int32_t Slot) const;
  int16_t MinDefMagic(int32_t Slot) const;
  int16_t MaxDefMagic(int32_t Slot) const;
  bool Equipped(int32_t Slot) const;
  uint8_t MaxObjs() const { return static_cast<uint8_t>(Slots_.Count()); }

  // Resizes the slot table keeping the first slots.
  void SetMaxObjs(uint8_t MaxObjs);
  void ToggleShowValue(bool bShow) { bShowText_ = bShow; }
  // Nothing for slot 0 or beyond the table; the magic defences come from the object table
  // (0 for an object outside it).
  void SetItem(int32_t Slot, int16_t eOBJIndex, int32_t eAmount, uint8_t eEquipped,
               int16_t eGrhIndex, int16_t eObjType, int16_t eMaxHit, int16_t eMinHit,
               int16_t MaxDef, int16_t MinDef, float eValor, const std::string& eName);
  // The slot under a box pixel (32-pixel cells); 0 outside the slots and right of the last
  // whole column.
  int32_t ClickItem(int32_t X, int32_t Y) const;
  // RenderInventory when the user's class is known.
  void UpdateAllSlots();
  // Draws the grid into the box (nothing on an uninitialised grid).
  void DrawInv();
  // Binds the box (its events and size) and sizes the slots; without a device the grid stays
  // uninitialised. The box must outlive the grid's use of it, or be bound again.
  void Initialize(gfx::Device* DirectD3D, ui::PictureBox* InvPic, uint8_t MaxObjs, int32_t FontSize,
                  int32_t TileWidth, int32_t TileHeight, int32_t StartX, int32_t StartY,
                  bool bImgContainer, bool bShowText);
  bool isInitialized() const { return Initialized_; }
  // Unbinds the grid from its box: the box's events disconnected, the box and the engine target
  // forgotten (the target destroyed on the device that made it), the slots emptied and the grid
  // uninitialised. A window calls it from its unload for the grids bound to its own boxes.
  void Release();

  // The bound box's events (connected by Initialize; tests call them directly).
  void InventoryWindow_MouseMove(int Button, int Shift, float X, float Y);
  void InventoryWindow_MouseUp(int Button, int Shift, float X, float Y);

  // The engine target the grid is drawn into (the box's size, made on first draw).
  const gfx::Target& BoxTarget() const { return Target_; }
  ui::PictureBox* InventoryWindow() const { return Box_; }

 private:
  void RenderInventory(bool Force);
  const InventorySlot* SlotAt(int32_t Slot) const;
  int32_t ScaleWidth() const;
  int32_t ScaleHeight() const;

  ui::PictureBox* Box_ = nullptr;
  ui::Connection MoveConnection_;
  ui::Connection UpConnection_;
  VbArray<InventorySlot> Slots_;  // 1..MaxObjs
  int32_t SelectedItem_ = 0;
  int32_t ScrollRow_ = 0;
  int32_t TileWidth_ = 32;
  int32_t TileHeight_ = 32;
  int32_t StartX_ = 0;
  int32_t StartY_ = 0;
  int32_t FontSize_ = 0;
  bool bImgContainer_ = false;
  bool bShowText_ = false;
  bool Initialized_ = false;
  gfx::Target Target_;
  gfx::Device* TargetDevice_ = nullptr;  // the device that made Target_
};

// The user's inventory: kOwnInventorySlots slots in the main window's inventory box.
inline constexpr int32_t kOwnInventorySlots = 30;
extern clsGraphInv OwnInventoryGrid;
extern clsGraphInv TradeNpcInventory;
extern clsGraphInv TradeUserInventory;
extern clsGraphInv BankInventories[2];
extern clsGraphInv OfferInventories[2];
