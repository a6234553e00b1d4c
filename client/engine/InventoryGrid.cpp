// The inventory grid: slot data, drawing into the bound box's target, clicks and tooltips.
#include "client/engine/InventoryGrid.h"

#include <cmath>

#include "client/core/GrhTable.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/Mod_TileEngine.h"
#include "platform/ui/Controls.h"

// One set of hooks serves all the grids: amount reads UserGold from it and UpdateAllSlots reads
// UserClass.
InventoryGridHooks InventoryGridFrontEnd;

// Each grid starts unbound: until Initialize has been given a device, drawing and pointer events
// return without effect.
clsGraphInv OwnInventoryGrid;
clsGraphInv TradeNpcInventory;
clsGraphInv TradeUserInventory;
clsGraphInv BankInventories[2];
clsGraphInv OfferInventories[2];

namespace {

constexpr int16_t kGridFont = 2;
constexpr ColorArray kWhiteCorners{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

}  // namespace

// ---- Slots.

const InventorySlot* clsGraphInv::SlotAt(int32_t Slot) const {
  // The pointer reaches into Slots_ itself, so use it at once and don't keep it across SetMaxObjs
  // or Initialize, which resize the table.
  return Slots_.InBounds(Slot) ? &Slots_(Slot) : nullptr;
}

// Read from the box on each call, so a resized box counts at once. Without a box it is 0, which
// makes ClickItem find no columns and answer 0.
int32_t clsGraphInv::ScaleWidth() const {
  return Box_ ? Box_->Width() : 0;
}

int32_t clsGraphInv::ScaleHeight() const {
  return Box_ ? Box_->Height() : 0;
}

// Up moves towards the later slots by raising ScrollRow_. CanScroll is asked first, which keeps
// the row from going below 0 or past the last slots.
void clsGraphInv::ScrollInventory(bool Up) {
  if (CanScroll(Up)) ScrollRow_ += Up ? 1 : -1;
}

bool clsGraphInv::CanScroll(bool Up) const {
  if (!Up) return ScrollRow_ > 0;
  if (TileWidth_ <= 0 || TileHeight_ <= 0) return false;
  const int32_t rows = ScaleHeight() / TileHeight_;
  const int32_t columns = ScaleWidth() / TileWidth_;
  // True while slots remain below the last visible row. A 160 x 128 box with 32-pixel tiles shows
  // 4 rows of 5: with 30 slots, row 0 gives 20 < 30 and row 1 gives 25 < 30, but row 2 gives 30
  // and scrolling stops.
  return (ScrollRow_ + rows) * columns < MaxItems();
}

// Changes the amount alone: at 0 the slot keeps its item and picture and is still drawn, with "0"
// as its text.
void clsGraphInv::ChangeSlotItemAmount(int32_t Slot, int32_t Amount) {
  if (Slots_.InBounds(Slot)) Slots_(Slot).Amount = Amount;
}

int16_t clsGraphInv::MaxHit(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->MaxHit : int16_t{0};
}
int16_t clsGraphInv::MinHit(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->MinHit : int16_t{0};
}
int16_t clsGraphInv::MaxDef(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->MaxDef : int16_t{0};
}
int16_t clsGraphInv::MinDef(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->MinDef : int16_t{0};
}
int16_t clsGraphInv::GrhIndex(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->GrhIndex : int16_t{0};
}
float clsGraphInv::Valor(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->Valor : 0.0f;
}
int32_t clsGraphInv::amount(int32_t Slot) const {
  // 31 is the gold pseudo-slot only where the slot table ends before it (the vault and the
  // goods grid have a real slot 31).
  if (Slot == kGoldSlot && MaxItems() < kGoldSlot)
    return InventoryGridFrontEnd.UserGold ? InventoryGridFrontEnd.UserGold() : 0;
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->Amount : 0;
}
int16_t clsGraphInv::ObjIndex(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->ObjIndex : int16_t{0};
}
int16_t clsGraphInv::ObjType(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->ObjType : int16_t{0};
}
std::string clsGraphInv::ItemName(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->Name : std::string();
}
int16_t clsGraphInv::MinDefMagic(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->MinDefMagic : int16_t{0};
}
int16_t clsGraphInv::MaxDefMagic(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s ? s->MaxDefMagic : int16_t{0};
}
bool clsGraphInv::Equipped(int32_t Slot) const {
  const InventorySlot* s = SlotAt(Slot);
  return s && s->Equipped != 0;
}

// The first call creates the table and later ones resize it. SelectedItem_ and ScrollRow_ are not
// adjusted, so a caller that shrinks the table must see to them.
void clsGraphInv::SetMaxObjs(uint8_t MaxObjs) {
  if (!Slots_.IsSized()) {
    Slots_.ReDim(1, MaxObjs);
    return;
  }
  if (Slots_.Count() == MaxObjs) return;
  Slots_.ReDimPreserve(MaxObjs);
}

void clsGraphInv::SetItem(int32_t Slot, int16_t eOBJIndex, int32_t eAmount, uint8_t eEquipped,
                          int16_t eGrhIndex, int16_t eObjType, int16_t eMaxHit, int16_t eMinHit,
                          int16_t MaxDef, int16_t MinDef, float eValor, const std::string& eName) {
  if (!Slots_.InBounds(Slot)) return;
  InventorySlot& s = Slots_(Slot);
  s.ObjIndex = eOBJIndex;
  s.Amount = eAmount;
  s.Equipped = eEquipped;
  s.GrhIndex = eGrhIndex;
  s.ObjType = eObjType;
  s.MaxHit = eMaxHit;
  s.MinHit = eMinHit;
  s.MaxDef = MaxDef;
  s.MinDef = MinDef;
  s.Valor = eValor;
  s.Name = eName;
  const m_GameInfo::GameInfoTables& tables = m_GameInfo::Tables;
  // Both the count and the table's bounds are checked before the lookup. The else branch writes
  // zeros so that a reused slot doesn't keep the previous item's magic defences.
  if (eOBJIndex >= 1 && eOBJIndex <= tables.ObjCount && tables.ObjTable.InBounds(eOBJIndex)) {
    s.MinDefMagic = tables.ObjTable(eOBJIndex).DefensaMagicaMin;
    s.MaxDefMagic = tables.ObjTable(eOBJIndex).DefensaMagicaMax;
  } else {
    s.MinDefMagic = 0;
    s.MaxDefMagic = 0;
  }
}

// ---- Pointer.

int32_t clsGraphInv::ClickItem(int32_t X, int32_t Y) const {
  const int32_t columns = ScaleWidth() / kCellSize;
  // The strip right of the last whole column belongs to no slot (not the next row's first).
  if (X < 0 || Y < 0 || X >= columns * kCellSize) return 0;
  // In a 160-pixel box scrolled by one row, pixel (70, 40) is column 2 and row 1 + 1 = 2, so the
  // slot is 2 + 2 * 5 + 1 = 13.
  const int32_t slot =
      X / kCellSize + (Y / kCellSize + ScrollRow_) * (ScaleWidth() / kCellSize) + 1;
  if (slot < 0 || slot > MaxItems()) return 0;
  return slot;
}

// A release inside the box replaces the selection with whatever ClickItem finds, so a cell past
// the last slot deselects. A release outside the box leaves the selection alone.
void clsGraphInv::InventoryWindow_MouseUp(int /*Button*/, int /*Shift*/, float X, float Y) {
  if (!Initialized_ || !Box_) return;
  if (X < 0 || Y < 0 || X >= static_cast<float>(ScaleWidth()) ||
      Y >= static_cast<float>(ScaleHeight())) {
    return;
  }
  // The position is rounded, not cut: 31.6 becomes 32 and falls in the second column.
  SelectedItem_ =
      ClickItem(static_cast<int32_t>(std::nearbyint(X)), static_cast<int32_t>(std::nearbyint(Y)));
}

void clsGraphInv::InventoryWindow_MouseMove(int /*Button*/, int /*Shift*/, float X, float Y) {
  // The tile sizes are divisors below, so a zero or negative one must stop here.
  if (!Initialized_ || !Box_ || TileWidth_ <= 0 || TileHeight_ <= 0) return;
  if (X < 0 || Y < 0 || X >= static_cast<float>(ScaleWidth()) ||
      Y >= static_cast<float>(ScaleHeight())) {
    return;
  }
  const int32_t x = static_cast<int32_t>(std::nearbyint(X));
  const int32_t y = static_cast<int32_t>(std::nearbyint(Y));
  const int32_t slot =
      x / TileWidth_ + (y / TileHeight_ + ScrollRow_) * (ScaleWidth() / TileWidth_) + 1;
  // A slot with an empty name sets an empty tooltip; a position past the last slot leaves the
  // previous text standing.
  if (const InventorySlot* s = SlotAt(slot)) Box_->SetToolTipText(s->Name);
}

// ---- Drawing.

void clsGraphInv::UpdateAllSlots() {
  // Without a hook the class reads 0 and nothing is drawn. DrawInv skips this test and draws for
  // any class.
  const int32_t userClass = InventoryGridFrontEnd.UserClass ? InventoryGridFrontEnd.UserClass() : 0;
  if (userClass > 0) RenderInventory(true);
}

void clsGraphInv::DrawInv() {
  RenderInventory(false);
}

// Makes sure the target fits, then walks the slots once, queueing picture, selection frame and
// texts for each. All the early returns come before BeginFrame, so an opened frame always reaches
// EndFrame.
void clsGraphInv::RenderInventory(bool /*Force: every redraw is whole*/) {
  if (!Initialized_ || !Box_) return;
  gfx::Device* device = Mod_TileEngine::Frame.D3DDevice;
  if (!device) return;
  const int32_t width = ScaleWidth();
  const int32_t height = ScaleHeight();
  if (width <= 0 || height <= 0) return;
  // The box's own target, made again for a new device or a new box size.
  if (Target_.id == 0 || TargetDevice_ != device || Target_.width != width ||
      Target_.height != height) {
    // A target is destroyed only through the device that made it; after a device change the old
    // handle is just dropped.
    if (Target_.id != 0 && TargetDevice_ == device) device->DestroyTarget(Target_);
    // Cleared before the new target is asked for, so a failed CreateTarget leaves no destroyed
    // handle behind and a later draw can try again.
    Target_ = gfx::Target{};
    const std::optional<gfx::Target> made = device->CreateTarget(width, height);
    if (!made) return;
    Target_ = *made;
    TargetDevice_ = device;
  }

  Mod_TileEngine::BeginFrame();
  const int32_t columns = static_cast<int32_t>(std::nearbyint(width / 32.0));
  const bool fonts = Mod_TileEngine::BitmapFonts.InBounds(kGridFont);
  if (columns > 0 && TileWidth_ > 0) {
    // Starts at the first slot of the scrolled row: with ScrollRow_ 2 and 5 columns that is slot
    // 11. It runs on to the last slot, so rows below the box are queued too.
    for (int64_t i = static_cast<int64_t>(ScrollRow_) * (width / TileWidth_) + 1;
         i <= Slots_.Count(); ++i) {
      const InventorySlot& s = Slots_(i);
      // The inverse of ClickItem: slot 13 with 5 columns and one scrolled row gives X = 12 % 5 *
      // 32 = 64 and Y = (12 / 5 - 1) * 32 = 32.
      StartX_ = static_cast<int32_t>((i - 1) % columns) * kCellSize;
      // A scrolled grid draws its rows where ClickItem finds them.
      StartY_ = static_cast<int32_t>((i - 1) / columns - ScrollRow_) * kCellSize;
      // A slot without a picture gets no selection frame, mark or amount either. One whose index
      // is outside the graphics table loses only its picture.
      if (s.GrhIndex == 0) continue;
      if (Mod_TileEngine::GrhInTable(s.GrhIndex)) {
        const Mod_TileEngine::GrhEntry& entry = Mod_TileEngine::GrhTable(s.GrhIndex);
        Mod_TileEngine::QueueTextureRect(entry.TextureNum, static_cast<float>(StartX_),
                                         static_cast<float>(StartY_), TileHeight_, TileWidth_,
                                         entry.TexX, entry.TexY, kWhiteCorners, 0, false, 0);
      }
      // Without bImgContainer_ clicks still change SelectedItem_, but no frame shows it.
      if (i == SelectedItem_ && bImgContainer_) {
        // The frame's own rectangle: the item's texture offsets would fall off this texture.
        Mod_TileEngine::QueueTextureRect(kSelectionTexture, static_cast<float>(StartX_),
                                         static_cast<float>(StartY_), TileHeight_, TileWidth_, 0, 0,
                                         kWhiteCorners, 0, false, 0);
      }
      // Without the font the pictures and the frame are still drawn; only the texts are left out.
      if (!fonts) continue;
      if (s.Equipped != 0) {
        Mod_TileEngine::DrawShadowedText(StartX_ + 20, StartY_ + 20, "+", kEquippedColor, 255,
                                         false, 0, kGridFont);
      }
      // Exactly 10000 starts at the cell's left edge; other amounts start two pixels in.
      const int32_t textX = s.Amount == 10000 ? StartX_ : StartX_ + 2;
      Mod_TileEngine::DrawShadowedText(textX, StartY_, std::to_string(s.Amount), kAmountColor, 255,
                                       false, 0, kGridFont);
    }
  }
  Mod_TileEngine::EndFrame(gfx::Rect{0, 0, width, height}, Target_);
}

void clsGraphInv::Release() {
  // The handlers hold a pointer to this grid, so they are cut off before the box is forgotten.
  // Calling Release again does no harm: by then there is no target left to destroy.
  MoveConnection_.Disconnect();
  UpConnection_.Disconnect();
  Box_ = nullptr;
  // Only a device still in use is asked: one that has gone took its targets with it.
  if (Target_.id != 0 && TargetDevice_ != nullptr &&
      TargetDevice_ == Mod_TileEngine::Frame.D3DDevice) {
    TargetDevice_->DestroyTarget(Target_);
  }
  Target_ = gfx::Target{};
  TargetDevice_ = nullptr;
  const int64_t count = Slots_.IsSized() ? Slots_.Count() : 0;
  // Empties the slots but keeps the table's size, so MaxItems is unchanged afterwards.
  for (int64_t i = 1; i <= count; ++i) Slots_(i) = InventorySlot{};
  SelectedItem_ = 0;
  ScrollRow_ = 0;
  Initialized_ = false;
}

void clsGraphInv::Initialize(gfx::Device* DirectD3D, ui::PictureBox* InvPic, uint8_t MaxObjs,
                             int32_t FontSize, int32_t TileWidth, int32_t TileHeight,
                             int32_t StartX, int32_t StartY, bool bImgContainer, bool bShowText) {
  Box_ = InvPic;
  // Cut off first, so that binding another box doesn't leave this grid answering the old one's
  // events.
  MoveConnection_.Disconnect();
  UpConnection_.Disconnect();
  if (Box_) {
    // The handler captures this grid's address, so the grid must stay alive and in place while it
    // is connected.
    MoveConnection_ = Box_->MouseMove.Connect(
        [this](int b, int s, float x, float y) { InventoryWindow_MouseMove(b, s, x, y); });
    UpConnection_ = Box_->MouseUp.Connect(
        [this](int b, int s, float x, float y) { InventoryWindow_MouseUp(b, s, x, y); });
  }
  Slots_.ReDim(1, MaxObjs);
  ScrollRow_ = 0;
  Initialized_ = false;
  // The box is already bound and the slots sized at this point, but Initialized_ is false, so
  // events and drawing do nothing. Tile sizes keep their earlier values.
  if (!DirectD3D) return;
  TileWidth_ = TileWidth;
  TileHeight_ = TileHeight;
  StartX_ = StartX;
  StartY_ = StartY;
  FontSize_ = FontSize;
  bImgContainer_ = bImgContainer;
  bShowText_ = bShowText;
  // Pixel (1, 1) with ScrollRow_ just reset is slot 1, provided the box is at least one cell wide
  // and the table isn't empty. Without bImgContainer the earlier selection stays.
  if (bImgContainer_) SelectedItem_ = ClickItem(1, 1);
  Initialized_ = true;
}
