// The inventory, spell, bank and NPC trade messages. Every value is checked before the first
// change: a message that fails changes nothing and the next message of the frame runs.
#include "client/windows/Protocol_Handlers_Items.h"

#include "client/core/Mod_General.h"
#include "client/core/m_GameInfo.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmEntrenador.h"
#include "client/windows/frmHerrero.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/ListBox.h"

ItemsState Items;

namespace Protocol {

namespace {

// The two trade windows copy and refresh this many own slots; the bank window goes by
// OwnInventoryGrid.MaxObjs() instead.
constexpr int32_t kOwnSlots = 30;
constexpr int32_t kTradeRefreshGoods = 20;

// Slots are 1-based and Last is included: with Last 20, slot 20 passes while 0 and 21 raise.
void RequireSlot(int32_t Slot, int32_t Last) {
  if (Slot < 1 || Slot > Last) vb::Raise(vb::kErrSubscript);
}

// The slot a 16 or 19 describes, every Integer field checked first.
InventorySlot SlotOf(int32_t Object, const std::string& Name, int32_t Amount, int32_t Graphic,
                     int32_t Type, int32_t MaxHit, int32_t MinHit, int32_t MaxDef, int32_t MinDef,
                     float Valor) {
  InventorySlot s;
  // AsInteger refuses a value that does not fit 16 bits, such as 40000. As the slot is built in a
  // local, a raise at any field leaves the kept data as it was. Amount and Valor pass unchecked,
  // and Equipped is left for the caller to set.
  s.ObjIndex = AsInteger(Object);
  s.Name = Name;
  s.Amount = Amount;
  s.GrhIndex = AsInteger(Graphic);
  s.ObjType = AsInteger(Type);
  s.MaxHit = AsInteger(MaxHit);
  s.MinHit = AsInteger(MinHit);
  s.MaxDef = AsInteger(MaxDef);
  s.MinDef = AsInteger(MinDef);
  s.Valor = Valor;
  return s;
}

void Put(clsGraphInv& Grid, int32_t Slot, const InventorySlot& s) {
  // The argument order matters, since these are nearly all plain numbers and a swap would compile:
  // the maximum comes before the minimum for both hit and defence.
  Grid.SetItem(Slot, s.ObjIndex, s.Amount, s.Equipped, s.GrhIndex, s.ObjType, s.MaxHit, s.MinHit,
               s.MaxDef, s.MinDef, s.Valor, s.Name);
}

// Slot Slot of From copied whole into To.
void CopySlot(const clsGraphInv& From, clsGraphInv& To, int32_t Slot) {
  To.SetItem(Slot, From.ObjIndex(Slot), From.amount(Slot), From.Equipped(Slot) ? 1 : 0,
             From.GrhIndex(Slot), From.ObjType(Slot), From.MaxHit(Slot), From.MinHit(Slot),
             From.MaxDef(Slot), From.MinDef(Slot), From.Valor(Slot), From.ItemName(Slot));
}

// The trade refresh: the amount alone when the object is the same, else the whole slot (with
// its equipped mark, as the opening copies it; goods are never equipped).
void Refresh(clsGraphInv& Copy, int32_t Slot, const InventorySlot& Now) {
  // With 5 of object 10 in the copy, 3 of object 10 changes just the amount, while object 12
  // rewrites the slot. An emptied slot has a different index too and so is cleared by the full
  // write. For the same object, a new price or name is not carried over.
  if (Copy.ObjIndex(Slot) == Now.ObjIndex) {
    if (Copy.amount(Slot) != Now.Amount) Copy.ChangeSlotItemAmount(Slot, Now.Amount);
  } else {
    Put(Copy, Slot, Now);
  }
}

InventorySlot OwnSlot(int32_t Slot) {
  // Gathers a slot of the player's grid into the struct form Refresh compares with.
  const clsGraphInv& g = OwnInventoryGrid;
  InventorySlot s;
  s.ObjIndex = g.ObjIndex(Slot);
  s.Name = g.ItemName(Slot);
  s.GrhIndex = g.GrhIndex(Slot);
  s.Amount = g.amount(Slot);
  s.Equipped = g.Equipped(Slot) ? 1 : 0;
  s.Valor = g.Valor(Slot);
  s.ObjType = g.ObjType(Slot);
  s.MaxDef = g.MaxDef(Slot);
  s.MinDef = g.MinDef(Slot);
  s.MaxHit = g.MaxHit(Slot);
  s.MinHit = g.MinHit(Slot);
  return s;
}

// Must run before items are put in the grid. It hands over the address of the window's picture
// box, so the grid has to be let go before that window is unloaded. Slots is passed as a byte and
// must not exceed 255.
void SetupGrid(clsGraphInv& Grid, ui::PictureBox& Box, int32_t Slots) {
  Grid.Initialize(Mod_TileEngine::Frame.D3DDevice, &Box, static_cast<uint8_t>(Slots), 7, 32, 32, 0,
                  0, true, true);
}

// Every index of a list message checked against the object table before anything changes.
std::vector<int32_t> CheckedObjects(const ServerMsg::ObjectIndexList& m) {
  // One bad index rejects the whole list. The result is a copy, which the callers can then move
  // into Items.
  for (const int32_t object : m.objects) {
    if (object < 1 || object > m_GameInfo::Tables.ObjCount ||
        !m_GameInfo::Tables.ObjTable.InBounds(object)) {
      vb::Raise(vb::kErrSubscript);
    }
  }
  return m.objects;
}

// Does no check of its own: the index must have passed CheckedObjects or the same test in
// HandleChangeUserTradeSlot.
const m_GameInfo::ObjectDef& Object(int32_t Index) {
  return m_GameInfo::Tables.ObjTable(Index);
}

// Minimum and maximum behind an item's name, for example " (3/7)".
std::string Pair(int16_t a, int16_t b) {
  return " (" + std::to_string(a) + "/" + std::to_string(b) + ")";
}

bool WorkMacroRunning() {
  const frmMain* main = ui::Forms::Find<frmMain>();
  return main != nullptr && main->Timer("macrotrabajo").Enabled();
}

}  // namespace

void HandleBlacksmithArmors(const ServerMsg::BlacksmithArmors& m) {
  // The check and the loading of the window both come before the kept list is replaced, so a raise
  // in either leaves the old list and its rows together.
  std::vector<int32_t> objects = CheckedObjects(m);
  ui::ListBox& list = ui::Forms::Get<frmHerrero>().lstArmaduras();
  Items.BlacksmithArmors = std::move(objects);
  list.Clear();
  // Read from Items because the local vector has been moved from. Rows are added in the same
  // order, so list row 0 belongs to element 0; sorting one without the other would break that
  // match.
  for (const int32_t i : Items.BlacksmithArmors) {
    list.AddItem(Object(i).Name + Pair(Object(i).MinDef, Object(i).MaxDef));
  }
}

void HandleBlacksmithWeapons(const ServerMsg::BlacksmithWeapons& m) {
  std::vector<int32_t> objects = CheckedObjects(m);
  ui::ListBox& list = ui::Forms::Get<frmHerrero>().lstArmas();
  Items.BlacksmithWeapons = std::move(objects);
  list.Clear();
  for (const int32_t i : Items.BlacksmithWeapons) {
    list.AddItem(Object(i).Name + Pair(Object(i).MinHit, Object(i).MaxHit));
  }
  // Selects the first weapon. The test is needed because an empty list has no row 0.
  if (list.ListCount() > 0) list.SetListIndex(0);
}

void HandleCarpenterObjects(const ServerMsg::CarpenterObjects& m) {
  std::vector<int32_t> objects = CheckedObjects(m);
  ui::ListBox& list = ui::Forms::Get<frmCarp>().lstObjetos();
  Items.CarpenterItems = std::move(objects);
  list.Clear();
  for (const int32_t i : Items.CarpenterItems) list.AddItem(Object(i).Name);
}

void HandleShowBlacksmithForm(const ServerMsg::ShowBlacksmithForm& /*m*/) {
  // While the work macro repeats a craft, the server's request to open the window is answered with
  // the next craft order instead. Both conditions are needed: a leftover pending item without a
  // running macro opens the window as usual.
  if (MainWindow.PendingCraftItem > 0 && WorkMacroRunning()) {
    Protocol_Writes::WriteHerreroCraft(MainWindow.PendingCraftItem);
    return;
  }
  ui::Forms::Get<frmHerrero>().Show(ui::Forms::Find<frmMain>());
}

void HandleShowCarpenterForm(const ServerMsg::ShowCarpenterForm& /*m*/) {
  // The same shortcut as for the blacksmith, with the carpenter's order.
  if (MainWindow.PendingCraftItem > 0 && WorkMacroRunning()) {
    Protocol_Writes::WriteCarpCraft(MainWindow.PendingCraftItem);
    return;
  }
  ui::Forms::Get<frmCarp>().Show(ui::Forms::Find<frmMain>());
}

void HandleTrainerCreatureList(const ServerMsg::TrainerCreatureList& m) {
  frmEntrenador& form = ui::Forms::Get<frmEntrenador>();
  // Appended to what the list holds; an empty text gives one empty row.
  for (const std::string& name : SplitNulList(m.list)) form.lstCriaturas().AddItem(name);
  form.Show(ui::Forms::Find<frmMain>());
}

void HandleAddSlots(const ServerMsg::AddSlots& /*m*/) {}

// ---- The trade between players: 14, 21, 35 and 116 act only while its window is loaded.

void HandleUserCommerceInit(const ServerMsg::UserCommerceInit& m) {
  // Kept because the later offer messages do not carry the name, and their notices need it.
  Items.TradePartnerName = m.partner;
  frmComerciarUsu& form = ui::Forms::Get<frmComerciarUsu>();
  form.OroActual = OwnInventoryGrid.amount(clsGraphInv::kGoldSlot);
  form.lblOroCurrent().SetCaption(ItemWindows::FormatGold(form.OroActual));
  SetupGrid(TradeUserInventory, form.picInvComercio(), OwnInventoryGrid.MaxObjs());
  // Offer grid 0 is the player's own offer and 1 the other player's, 20 slots each.
  SetupGrid(OfferInventories[0], form.picInvOfertaProp(), 20);
  SetupGrid(OfferInventories[1], form.picInvOfertaOtro(), 20);
  for (int32_t i = 1; i <= kOwnSlots; ++i) {
    // Empty slots are skipped, as the grid has just been set up.
    if (OwnInventoryGrid.ObjIndex(i) > 0) CopySlot(OwnInventoryGrid, TradeUserInventory, i);
  }
  UserStatus.UserTrading = true;
  form.Show(ui::Forms::Find<frmMain>());
}

void HandleChangeUserTradeSlot(const ServerMsg::ChangeUserTradeSlot& m) {
  // Slots 1 to 20 are items; 21 stands for the gold offer, where amount is the sum and the object
  // index is not looked at.
  constexpr int32_t kGold = 21;
  if (m.slot != kGold) RequireSlot(m.slot, 20);
  const bool item = m.slot != kGold;
  // The index matters only when there is something to show, so a message that clears a slot may
  // carry any index. The checks stand before the window test: a bad message raises even when no
  // trade is open.
  if (item && m.amount > 0) {
    if (m.objIndex < 1 || m.objIndex > m_GameInfo::Tables.ObjCount ||
        !m_GameInfo::Tables.ObjTable.InBounds(m.objIndex)) {
      vb::Raise(vb::kErrSubscript);
    }
  }
  frmComerciarUsu* form = ui::Forms::Find<frmComerciarUsu>();
  if (form == nullptr) return;
  if (!item) {
    // An amount of 0 clears the other's gold offer too.
    if (m.amount >= 0) form->lblOroOtro().SetCaption(ItemWindows::FormatGold(m.amount));
  } else if (m.amount > 0) {
    const m_GameInfo::ObjectDef& o = Object(m.objIndex);
    // The server sends just index and amount; the rest comes from the client's own object table,
    // and the equipped mark is always 0 in an offer.
    OfferInventories[1].SetItem(m.slot, static_cast<int16_t>(m.objIndex), m.amount, 0, o.GrhIndex,
                                o.ObjType, o.MaxHit, o.MinHit, o.MaxDef, o.MinDef,
                                Mod_General::ObjSalePrice(static_cast<int16_t>(m.objIndex)),
                                o.Name);
  } else if (m.amount == 0) {
    // The other took the item back: it leaves his offer.
    OfferInventories[1].SetItem(m.slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
  }
  form->Label2().SetVisible(false);
  form->PrintCommerceMsg(
      Items.TradePartnerName + " ha modificado su oferta (" + (item ? "ITEMS" : "ORO") + ").", 7);
}

void HandleUserOfferConfirm(const ServerMsg::UserOfferConfirm& /*m*/) {
  frmComerciarUsu* form = ui::Forms::Find<frmComerciarUsu>();
  if (form == nullptr) return;
  form->HabilitarAceptarRechazar(true);
  form->PrintCommerceMsg(Items.TradePartnerName + " ha confirmado su oferta!", 19);
}

void HandleCancelOfferItem(const ServerMsg::CancelOfferItem& m) {
  RequireSlot(m.slot, 20);
  frmComerciarUsu* form = ui::Forms::Find<frmComerciarUsu>();
  if (form == nullptr) return;
  clsGraphInv& offer = OfferInventories[0];
  if (offer.amount(m.slot) > 0) {
    // Must run before the slot is cleared, since it reads the object and amount from it; the other
    // way round it would hand back nothing.
    frmComerciarUsu::UpdateInvCom(offer.ObjIndex(m.slot), offer.amount(m.slot));
    offer.SetItem(m.slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
  }
  // Once the last item has left the offer there is nothing to confirm, so confirming is switched
  // off.
  if (!frmComerciarUsu::HasAnyItem(offer)) form->HabilitarConfirmar(false);
  form->PrintCommerceMsg("\xA1No puedes comerciar ese objeto!", 3);
}

void HandleCommerceChat(const ServerMsg::CommerceChat& m) {
  // Parsed before the window test, so a bad font row raises even when no trade window is loaded.
  const ColouredText line = ParseColouredText(m.text, m.fontRow);
  frmComerciarUsu* form = ui::Forms::Find<frmComerciarUsu>();
  if (form == nullptr) return;
  Mod_General::AppendConsoleText(form->CommerceConsole(), line.text, static_cast<int16_t>(line.red),
                                 static_cast<int16_t>(line.green), static_cast<int16_t>(line.blue),
                                 line.bold, line.italic, true);
}

void HandleUserCommerceEnd(const ServerMsg::UserCommerceEnd& /*m*/) {
  // The player's copy also serves the NPC trade: a late end must not take it from that window.
  const frmComerciar* npcTrade = ui::Forms::Find<frmComerciar>();
  if (npcTrade == nullptr || !ItemWindows::BoundTo(TradeUserInventory, &npcTrade->picUsuario())) {
    TradeUserInventory.Release();
  }
  // The grids are released before Unload because they were bound to picture boxes of that window.
  OfferInventories[0].Release();
  OfferInventories[1].Release();
  if (frmComerciarUsu* form = ui::Forms::Find<frmComerciarUsu>()) form->Unload();
  UserStatus.UserTrading = false;
}

void HandleChangeInventorySlot(const ServerMsg::ChangeInventorySlot& m) {
  RequireSlot(m.slot, OwnInventoryGrid.MaxObjs());
  InventorySlot s = SlotOf(m.objIndex, m.name, m.amount, m.graphic, m.objType, m.maxHit, m.minHit,
                           m.maxDef, m.minDef, m.price);
  s.Equipped = m.equipped ? 1 : 0;
  const uint8_t slot = static_cast<uint8_t>(m.slot);
  frmMain* main = ui::Forms::Find<frmMain>();
  // Without a main window the captions are skipped, but the equipped slot numbers below are still
  // recorded.
  auto show = [main](const char* label, const std::string& text) {
    if (main != nullptr) main->Label(label).SetCaption(text);
  };
  auto pair = [](int16_t a, int16_t b) { return std::to_string(a) + "/" + std::to_string(b); };
  if (m.equipped) {
    // Type 2 is the weapon and shows its hit range; 3, 16 and 17 are armour, shield and helmet and
    // show defence. Other equipped types change no label.
    switch (s.ObjType) {
      case 2:
        show("lblWeapon", pair(s.MinHit, s.MaxHit));
        Items.EquippedWeaponSlot = slot;
        break;
      case 3:
        show("lblArmor", pair(s.MinDef, s.MaxDef));
        Items.EquippedArmorSlot = slot;
        break;
      case 16:
        show("lblShielder", pair(s.MinDef, s.MaxDef));
        Items.EquippedShieldSlot = slot;
        break;
      case 17:
        show("lblHelm", pair(s.MinDef, s.MaxDef));
        Items.EquippedHelmetSlot = slot;
        break;
      default:
        break;
    }
  } else if (slot == Items.EquippedWeaponSlot) {
    show("lblWeapon", "0/0");
    Items.EquippedWeaponSlot = 0;
  } else if (slot == Items.EquippedArmorSlot) {
    show("lblArmor", "0/0");
    Items.EquippedArmorSlot = 0;
  } else if (slot == Items.EquippedShieldSlot) {
    show("lblShielder", "0/0");
    Items.EquippedShieldSlot = 0;
  } else if (slot == Items.EquippedHelmetSlot) {
    show("lblHelm", "0/0");
    Items.EquippedHelmetSlot = 0;
  }
  // Written last, after the slot number and the 16-bit fields have been checked.
  Put(OwnInventoryGrid, m.slot, s);
}

void HandleChangeSpellSlot(const ServerMsg::ChangeSpellSlot& m) {
  RequireSlot(m.row, ItemsState::kSpellRows);
  const int16_t spell = AsInteger(m.spell);
  // Stored even without a main window, because SpellAtRow looks up the cast spell here. Row 1 is
  // element 0.
  Items.UserSpells[static_cast<size_t>(m.row - 1)] = spell;
  frmMain* main = ui::Forms::Find<frmMain>();
  if (main == nullptr) return;
  clsGraphicalList& list = main->SpellList;
  const std::string text = m_GameInfo::SpellName(spell);
  // With 4 rows in the list, row 5 is added at the end and the list scrolls back to the top, while
  // row 3 replaces the text at list index 2.
  if (list.ListCount() < m.row) {
    list.AddItem(text);
    list.SetScroll(0);
  } else {
    list.SetList(m.row - 1, text);
  }
}

void HandleChangeNPCInventorySlot(const ServerMsg::ChangeNPCInventorySlot& m) {
  RequireSlot(m.slot, ItemsState::kTraderGoods);
  const InventorySlot s = SlotOf(m.objIndex, m.name, m.amount, m.graphic, m.objType, m.maxHit,
                                 m.minHit, m.maxDef, m.minDef, m.price);
  // Kept whether or not the window is open: HandleCommerceInit fills the trader's grid from here,
  // and HandleTradeOK compares with it.
  Items.TraderGoods[static_cast<size_t>(m.slot - 1)] = s;
  if (TradeNpcInventory.isInitialized()) Put(TradeNpcInventory, m.slot, s);
}

void HandleCommerceInit(const ServerMsg::CommerceInit& /*m*/) {
  frmComerciar& form = ui::Forms::Get<frmComerciar>();
  SetupGrid(TradeUserInventory, form.picUsuario(), OwnInventoryGrid.MaxObjs());
  SetupGrid(TradeNpcInventory, form.picComerciar(), ItemsState::kTraderGoods);
  for (int32_t i = 1; i <= kOwnSlots; ++i) {
    if (OwnInventoryGrid.ObjIndex(i) > 0) CopySlot(OwnInventoryGrid, TradeUserInventory, i);
  }
  for (int32_t i = 1; i <= ItemsState::kTraderGoods; ++i) {
    const InventorySlot& s = Items.TraderGoods[static_cast<size_t>(i - 1)];
    // Uses the goods that earlier slot messages stored; slots without an object stay blank.
    if (s.ObjIndex > 0) Put(TradeNpcInventory, i, s);
  }
  UserStatus.UserTrading = true;
  form.Show(ui::Forms::Find<frmMain>());
}

void HandleTradeOK(const ServerMsg::TradeOK& /*m*/) {
  if (!ui::Forms::IsVisible<frmComerciar>()) return;
  // Both sides are brought up to date from the kept data. Refresh leaves unchanged slots alone, so
  // a purchase normally touches few of them.
  for (int32_t i = 1; i <= kOwnSlots; ++i) Refresh(TradeUserInventory, i, OwnSlot(i));
  for (int32_t i = 1; i <= kTradeRefreshGoods; ++i) {
    Refresh(TradeNpcInventory, i, Items.TraderGoods[static_cast<size_t>(i - 1)]);
  }
}

void HandleCommerceEnd(const ServerMsg::CommerceEnd& /*m*/) {
  UserStatus.UserTrading = false;
  // The window's unload lets go of its two grids.
  if (frmComerciar* form = ui::Forms::Find<frmComerciar>()) form->Unload();
}

void HandleChangeBankSlot(const ServerMsg::ChangeBankSlot& m) {
  RequireSlot(m.slot, ItemsState::kBankSlots);
  InventorySlot s = SlotOf(m.objIndex, m.name, m.amount, m.graphic, m.objType, m.maxHit, m.minHit,
                           m.maxDef, m.minDef, static_cast<float>(m.price));
  InventorySlot& stored = Items.BankSlots[static_cast<size_t>(m.slot - 1)];
  s.Equipped = stored.Equipped;  // not sent: kept
  stored = s;
  // With the flag off just the stored slot changes, and HandleBankInit draws it when the bank
  // opens.
  if (UserStatus.UserTrading) Put(BankInventories[0], m.slot, s);
}

void HandleBankInit(const ServerMsg::BankInit& /*m*/) {
  frmBancoObj& form = ui::Forms::Get<frmBancoObj>();
  SetupGrid(BankInventories[0], form.picBoveda(), ItemsState::kBankSlots);
  SetupGrid(BankInventories[1], form.picUser(), OwnInventoryGrid.MaxObjs());
  for (int32_t i = 1; i <= OwnInventoryGrid.MaxObjs(); ++i) {
    // Empty slots are copied too, unlike in the trade windows.
    CopySlot(OwnInventoryGrid, BankInventories[1], i);
  }
  for (int32_t i = 1; i <= ItemsState::kBankSlots; ++i) {
    Put(BankInventories[0], i, Items.BankSlots[static_cast<size_t>(i - 1)]);
  }
  UserStatus.UserTrading = true;
  form.Show(ui::Forms::Find<frmMain>());
}

void HandleBankOK(const ServerMsg::BankOK& /*m*/) {
  frmBancoObj* form = ui::Forms::Find<frmBancoObj>();
  if (form == nullptr || !form->IsVisible()) return;
  for (int32_t i = 1; i <= OwnInventoryGrid.MaxObjs(); ++i) {
    // Just the player's side is copied again; the bank's side is written slot by slot by
    // HandleChangeBankSlot.
    CopySlot(OwnInventoryGrid, BankInventories[1], i);
  }
  // Cleared after the copy, so the window leaves that state with its slots already up to date.
  form->NoPuedeMover = false;
}

void HandleBankEnd(const ServerMsg::BankEnd& /*m*/) {
  // As in the player trade, the grids let go of the window's picture boxes before it is unloaded.
  BankInventories[0].Release();
  BankInventories[1].Release();
  if (frmBancoObj* form = ui::Forms::Find<frmBancoObj>()) form->Unload();
  UserStatus.UserTrading = false;
}

void HandleUpdateBankGold(const ServerMsg::UpdateBankGold& m) {
  // Only the kept amount changes; no label is updated here.
  Items.UserBankGold = m.bankGold;
}

}  // namespace Protocol
