// The inventory, spell, bank and NPC trade messages: the tables they keep and their handlers.
// Each handler checks every value before it changes anything; a failure raises (9 out of range,
// 6 overflow) and the dispatch logs it under the handler's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/engine/InventoryGrid.h"
#include "client/net/ServerMessages.h"

// What these messages keep for the whole process (only the disconnect reset touches the grid
// and the trading flag); Reset is for tests.
struct ItemsState {
  static constexpr int32_t kTraderGoods = 50;
  static constexpr int32_t kBankSlots = 40;
  static constexpr int32_t kSpellRows = 35;

  std::array<InventorySlot, kTraderGoods> TraderGoods{};  // goods 1..50 at [0..49]
  std::array<InventorySlot, kBankSlots> BankSlots{};      // vault slots 1..40 at [0..39]
  std::array<int16_t, kSpellRows> UserSpells{};           // rows 1..35 at [0..34], 0 empty
  std::vector<int32_t> BlacksmithWeapons;                 // object indexes, row 1 first
  std::vector<int32_t> BlacksmithArmors;
  std::vector<int32_t> CarpenterItems;
  int32_t UserBankGold = 0;
  std::string TradePartnerName;
  uint8_t EquippedWeaponSlot = 0;  // 0 none
  uint8_t EquippedArmorSlot = 0;
  uint8_t EquippedShieldSlot = 0;
  uint8_t EquippedHelmetSlot = 0;

  void Reset() { *this = ItemsState{}; }
};
extern ItemsState Items;

namespace Protocol {

void HandleAddSlots(const ServerMsg::AddSlots& m);                              // 1
void HandleBlacksmithArmors(const ServerMsg::BlacksmithArmors& m);              // 8
void HandleBlacksmithWeapons(const ServerMsg::BlacksmithWeapons& m);            // 9
void HandleCarpenterObjects(const ServerMsg::CarpenterObjects& m);              // 15
void HandleShowBlacksmithForm(const ServerMsg::ShowBlacksmithForm& m);          // 84
void HandleShowCarpenterForm(const ServerMsg::ShowCarpenterForm& m);            // 85
void HandleTrainerCreatureList(const ServerMsg::TrainerCreatureList& m);        // 95
void HandleCancelOfferItem(const ServerMsg::CancelOfferItem& m);                // 14
void HandleChangeUserTradeSlot(const ServerMsg::ChangeUserTradeSlot& m);        // 21
void HandleCommerceChat(const ServerMsg::CommerceChat& m);                      // 35
void HandleUserCommerceEnd(const ServerMsg::UserCommerceEnd& m);                // 112
void HandleUserCommerceInit(const ServerMsg::UserCommerceInit& m);              // 113
void HandleUserOfferConfirm(const ServerMsg::UserOfferConfirm& m);              // 116
void HandleBankEnd(const ServerMsg::BankEnd& m);                                // 5
void HandleBankInit(const ServerMsg::BankInit& m);                              // 6
void HandleBankOK(const ServerMsg::BankOK& m);                                  // 7
void HandleChangeBankSlot(const ServerMsg::ChangeBankSlot& m);                  // 16
void HandleChangeInventorySlot(const ServerMsg::ChangeInventorySlot& m);        // 17
void HandleChangeNPCInventorySlot(const ServerMsg::ChangeNPCInventorySlot& m);  // 19
void HandleChangeSpellSlot(const ServerMsg::ChangeSpellSlot& m);                // 20
void HandleCommerceEnd(const ServerMsg::CommerceEnd& m);                        // 36
void HandleCommerceInit(const ServerMsg::CommerceInit& m);                      // 37
void HandleTradeOK(const ServerMsg::TradeOK& m);                                // 94
void HandleUpdateBankGold(const ServerMsg::UpdateBankGold& m);                  // 96

}  // namespace Protocol
