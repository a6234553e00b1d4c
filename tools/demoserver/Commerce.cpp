// The merchant (buying and selling), the banker (vault and gold), the blacksmith and the
// carpenter (crafting, the blacksmith's repeated craft through the work macro) and the trainer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ServerMessageSamples.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace commerce {
namespace {

// Limits the units in one purchase, the size a vault stack can grow to by deposits, and the number
// of pieces in one crafting order.
constexpr int32_t kMaxAmount = 10000;

// The price of one unit as the trade window shows it: "Valor" rounded up.
int64_t UnitPrice(int16_t object) {
  // A "Valor" of 2.5 costs 3 per unit. An unknown object is priced 0.
  const samplegen::SampleObject* o = samplegen::SampleObjectOf(object);
  if (o == nullptr) return 0;
  return static_cast<int64_t>(std::ceil(std::strtod(o->valor, nullptr)));
}

// The role's resident must be on the player's map and at most kReach away. The map is compared
// first because positions on different maps can coincide.
bool Near(const Game& game, const Player& p, Role role) {
  const Resident& r = game.world().ByRole(role);
  return r.map == p.map && Distance(p.pos, r.pos) <= kReach;
}

// Allows one open window at a time. It tells the player itself, so callers just return when it
// gives true.
bool Busy(Game& game, Player& p) {
  if (p.window == Window::None) return false;
  game.Console(p, "Ya estás comerciando.", kFontHelp);
  return true;
}

// ---- The merchant.

void Buy(Game& game, Player& p, const Request& r) {
  const int slot = r.Byte(1);
  const int32_t amount = r.Long(2);
  // Requests that don't fit the open window or the slot and amount ranges are dropped without an
  // answer. The slot counts from 1.
  if (p.window != Window::NpcTrade || slot < 1 || slot > static_cast<int>(kMerchantGoods.size()) ||
      amount < 1 || amount > kMaxAmount) {
    return;
  }
  const int16_t object = kMerchantGoods[static_cast<size_t>(slot - 1)];
  // Computed in 64 bits so that price times amount can't overflow. Once it is known to be no more
  // than the player's gold, the narrowing cast further down loses nothing.
  const int64_t price = UnitPrice(object) * amount;
  if (price > p.fig.gold) {
    game.Console(p, "No tienes suficiente oro.", kFontHelp);
    return;
  }
  // The goods are handed over before the gold is taken, so a full inventory ends the purchase with
  // nothing charged.
  if (!items::Give(game, p, object, amount)) {
    game.Console(p, "No tienes lugar para eso.", kFontHelp);
    return;
  }
  p.fig.gold -= static_cast<int32_t>(price);
  status::SendGold(game, p);
  // The slot is sent again with the same constant stock, so buying never runs the merchant out.
  game.Send(p, {testsupport::NpcSlot(slot, object, kMerchantStock), ServerMsg::TradeOK{}});
  game.Console(p,
               "Compraste " + std::to_string(amount) + " " + items::Name(object) + " por " +
                   std::to_string(price) + " monedas.",
               kFontInfo);
}

void Sell(Game& game, Player& p, const Request& r) {
  const int slot = r.Byte(1);
  const int32_t amount = r.Long(2);
  if (p.window != Window::NpcTrade || slot < 1 || slot > kInventorySlots || amount < 1) return;
  // A copy, because TakeFromSlot changes the slot and the object is still needed for the closing
  // line.
  const Slot s = p.inventory[static_cast<size_t>(slot - 1)];
  if (s.empty() || amount > s.amount) return;
  // The division comes first and rounds down per unit. At a unit price of 10 each item brings 3,
  // so five bring 15, not the 16 that 50 / 3 would give; below a unit price of 3 the sale brings
  // nothing.
  const int64_t price = (UnitPrice(s.object) / 3) * amount;
  items::TakeFromSlot(game, p, slot, amount);
  // The sum credited for one sale is capped at 100,000,000, which also keeps the cast within 32
  // bits.
  p.fig.gold += static_cast<int32_t>(std::min<int64_t>(price, 100000000));
  status::SendGold(game, p);
  game.Send(p, {ServerMsg::TradeOK{}});
  game.Console(p,
               "Vendiste " + std::to_string(amount) + " " + items::Name(s.object) + " por " +
                   std::to_string(price) + " monedas.",
               kFontInfo);
}

void CloseMerchant(Game& game, Player& p, const Request&) {
  // Only the window this request belongs to is closed, so a late or stray close can't end a bank
  // visit or another trade.
  if (p.window != Window::NpcTrade) return;
  p.window = Window::None;
  game.Send(p, {ServerMsg::CommerceEnd{}});
}

// /COMERCIAR: with whoever the player clicked last.
void TradeCommand(Game& game, Player& p, const Request&) {
  // The player must have clicked the merchant or the second player first; distance is checked
  // against where that resident stands now.
  const Resident* who = game.world().ResidentByIndex(p.target);
  if (who == nullptr || (who->role != Role::Merchant && who->role != Role::SecondPlayer)) {
    game.Console(p, "Primero haz clic sobre el Comerciante o sobre Aldana.", kFontHelp);
    return;
  }
  if (who->map != p.map || Distance(p.pos, who->pos) > kReach) {
    game.Console(p, "Estás demasiado lejos.", kFontHelp);
    return;
  }
  if (who->role == Role::Merchant) return OpenMerchant(game, p);
  trade::Open(game, p);
}

// ---- The banker.

ServerMsg::Any VaultMessage(const Player& p, int slot) {
  // An empty slot is sent as object 0 with amount 0, so the client clears what it showed there.
  // `slot` counts from 1 and must be in range.
  const Slot& s = p.vault[static_cast<size_t>(slot - 1)];
  return s.empty() ? testsupport::BankSlot(slot, 0, 0)
                   : testsupport::BankSlot(slot, s.object, s.amount);
}

void Deposit(Game& game, Player& p, const Request& r) {
  const int slot = r.Byte(1);
  const int32_t amount = r.Long(2);
  if (p.window != Window::Bank || slot < 1 || slot > kInventorySlots || amount < 1) return;
  const Slot s = p.inventory[static_cast<size_t>(slot - 1)];
  if (s.empty() || amount > s.amount) return;
  // The first pass looks for a stack of the same object that can take the whole amount, the second
  // for the first empty slot. A deposit is never split: adding 600 to a stack of 9,500 would make
  // 10,100, over the limit of 10,000, so it starts a new slot.
  int target = 0;
  for (int v = 1; v <= kVaultSlots && target == 0; ++v) {
    const Slot& there = p.vault[static_cast<size_t>(v - 1)];
    if (!there.empty() && there.object == s.object && there.amount + amount <= kMaxAmount) {
      target = v;
    }
  }
  for (int v = 1; v <= kVaultSlots && target == 0; ++v) {
    if (p.vault[static_cast<size_t>(v - 1)].empty()) target = v;
  }
  if (target == 0) {
    game.Console(p, "No hay lugar en la bóveda.", kFontHelp);
    return;
  }
  Slot& into = p.vault[static_cast<size_t>(target - 1)];
  // A new stack starts at amount 0, so the addition below serves both new and existing stacks.
  if (into.empty()) into = Slot{s.object, 0, false};
  into.amount += amount;
  items::TakeFromSlot(game, p, slot, amount);
  game.Send(p, {VaultMessage(p, target), ServerMsg::BankOK{}});
}

void Withdraw(Game& game, Player& p, const Request& r) {
  const int slot = r.Byte(1);
  const int32_t amount = r.Long(2);
  if (p.window != Window::Bank || slot < 1 || slot > kVaultSlots || amount < 1) return;
  // A reference, unlike the copy in Deposit, since the vault slot itself is reduced below.
  Slot& s = p.vault[static_cast<size_t>(slot - 1)];
  if (s.empty() || amount > s.amount) return;
  // The vault is reduced only after the inventory has accepted the items, so a refusal leaves both
  // as they were.
  if (!items::Give(game, p, s.object, amount)) {
    game.Console(p, "No tienes lugar para eso.", kFontHelp);
    return;
  }
  s.amount -= amount;
  // Reset as a whole, so no object number stays behind in a slot with nothing in it.
  if (s.amount <= 0) s = Slot{};
  game.Send(p, {VaultMessage(p, slot), ServerMsg::BankOK{}});
}

void SwapVault(Game& game, Player& p, int a, int b) {
  // Both slot numbers are checked here for both callers. ShiftVaultSlot relies on it: moving slot
  // 1 up asks for slot 0, and moving the last slot down asks for one past the end, and both are
  // dropped.
  if (p.window != Window::Bank || a < 1 || a > kVaultSlots || b < 1 || b > kVaultSlots || a == b) {
    return;
  }
  std::swap(p.vault[static_cast<size_t>(a - 1)], p.vault[static_cast<size_t>(b - 1)]);
  game.Send(p, {VaultMessage(p, a), VaultMessage(p, b), ServerMsg::BankOK{}});
}

void SwapVaultSlots(Game& game, Player& p, const Request& r) {
  SwapVault(game, p, r.Byte(1), r.Byte(2));
}

void ShiftVaultSlot(Game& game, Player& p, const Request& r) {
  const int slot = r.Byte(2);
  // True swaps the slot with the one before it, false with the one after it.
  SwapVault(game, p, slot, r.Bool(1) ? slot - 1 : slot + 1);
}

void CloseBank(Game& game, Player& p, const Request&) {
  if (p.window != Window::Bank) return;
  p.window = Window::None;
  game.Send(p, {ServerMsg::BankEnd{}});
}

// Prints the refusal itself, so callers only return. The gold requests ask for nearness, not for
// an open bank window.
bool AtBanker(Game& game, Player& p) {
  if (Near(game, p, Role::Banker)) return true;
  game.Console(p, "Debes estar cerca del Banquero.", kFontHelp);
  return false;
}

// Positive moves gold from the purse to the bank, negative the other way: -200 adds 200 to the
// purse and takes 200 from the bank. It checks no balance, so callers must pass an amount the
// paying side holds. Zero does nothing, so "all" with nothing to move stays silent.
void MoveGold(Game& game, Player& p, int64_t toBank) {
  if (toBank == 0) return;
  p.fig.gold -= static_cast<int32_t>(toBank);
  p.fig.bankGold += static_cast<int32_t>(toBank);
  status::SendGold(game, p);
  game.Send(p, {ServerMsg::UpdateBankGold{p.fig.bankGold}});
  game.Console(p, "Tienes " + std::to_string(p.fig.bankGold) + " monedas en el banco.", kFontInfo);
}

void DepositGold(Game& game, Player& p, const Request& r) {
  if (!AtBanker(game, p)) return;
  const int32_t amount = r.Long(1);
  if (amount < 1 || amount > p.fig.gold) {
    game.Console(p, "No tienes esa cantidad.", kFontHelp);
    return;
  }
  MoveGold(game, p, amount);
}

void WithdrawGold(Game& game, Player& p, const Request& r) {
  if (!AtBanker(game, p)) return;
  const int32_t amount = r.Long(1);
  if (amount < 1 || amount > p.fig.bankGold) {
    game.Console(p, "No tienes esa cantidad en el banco.", kFontHelp);
    return;
  }
  MoveGold(game, p, -static_cast<int64_t>(amount));
}

void DepositAllGold(Game& game, Player& p, const Request&) {
  if (AtBanker(game, p)) MoveGold(game, p, p.fig.gold);
}

void WithdrawAllGold(Game& game, Player& p, const Request&) {
  if (AtBanker(game, p)) MoveGold(game, p, -static_cast<int64_t>(p.fig.bankGold));
}

// Unlike the transfers, asking for the balance works at any distance from the banker.
void Balance(Game& game, Player& p, const Request&) {
  game.Console(p, "Tienes " + std::to_string(p.fig.bankGold) + " monedas en el banco.", kFontInfo);
}

void VaultCommand(Game& game, Player& p, const Request&) {
  if (AtBanker(game, p)) OpenBank(game, p);
}

// ---- The blacksmith and the carpenter.

template <size_t N>
ServerMsg::ObjectIndexList ListOf(const std::array<Craft, N>& crafts) {
  ServerMsg::ObjectIndexList list;
  list.count = static_cast<int32_t>(N);
  for (const Craft& c : crafts) list.objects.push_back(c.object);
  return list;
}

std::vector<ServerMsg::Any> SmithLists() {
  ServerMsg::BlacksmithWeapons weapons;
  // The two messages are separate types over the same list base. Assigning through that base fills
  // the contents and keeps the type that tells weapons from armours.
  static_cast<ServerMsg::ObjectIndexList&>(weapons) = ListOf(kSmithWeapons);
  ServerMsg::BlacksmithArmors armours;
  static_cast<ServerMsg::ObjectIndexList&>(armours) = ListOf(kSmithArmours);
  return {weapons, armours};
}

// Searches only the lists of the trade asked for, so a carpentry object in a smithing request
// gives nullptr. The pointer refers to a constant table and stays valid after the call.
const Craft* FindCraft(int32_t object, bool carpentry) {
  if (carpentry) {
    for (const Craft& c : kCarpentry) {
      if (c.object == object) return &c;
    }
    return nullptr;
  }
  for (const Craft& c : kSmithWeapons) {
    if (c.object == object) return &c;
  }
  for (const Craft& c : kSmithArmours) {
    if (c.object == object) return &c;
  }
  return nullptr;
}

// One piece, paid from the inventory or the purse; false, and a line why, when it cannot be.
bool MakeOne(Game& game, Player& p, const Craft& c) {
  // Ore, gold and room are all checked before anything is taken, so a refusal costs nothing. Room
  // is judged with the ore still in the inventory: a slot that paying the ore would free doesn't
  // count.
  if (items::Count(p, samplegen::kObjOre) < c.ore) {
    game.Console(p, "No tienes suficiente mineral de hierro.", kFontHelp);
    return false;
  }
  if (p.fig.gold < c.gold) {
    game.Console(p, "No tienes suficiente oro para la madera.", kFontHelp);
    return false;
  }
  if (!items::Fits(p, c.object, 1)) {
    game.Console(p, "No tienes lugar para eso.", kFontHelp);
    return false;
  }
  if (c.ore > 0) items::Take(game, p, samplegen::kObjOre, c.ore);
  if (c.gold > 0) {
    p.fig.gold -= c.gold;
    status::SendGold(game, p);
  }
  items::Give(game, p, c.object, 1);
  game.Console(p, "Has construido " + items::Name(c.object) + ".", kFontGood);
  return true;
}

void Quantity(Game&, Player& p, const Request& r) {
  // A request of 0 becomes 1 and 50,000 becomes 10,000. The value stays for later orders until the
  // next such request.
  p.craftQuantity = std::clamp(r.Long(1), 1, kMaxAmount);
}

// Ends the order here and tells the client to stop its macro; clearing only one side would leave
// the other waiting or still asking.
void StopRepeating(Game& game, Player& p) {
  p.craftLeft = 0;
  p.craftObject = 0;
  game.Send(p, {ServerMsg::StopWorking{}});
}

// 40: one piece; three or more repeat through the client's work macro, two are made at once.
void SmithCraft(Game& game, Player& p, const Request& r) {
  // For an order of 5, the first request sets `craftLeft` to 5, makes one piece and asks for a
  // click with 4 left. The click reaches SmithingTarget, which shows the form again, and the
  // macro's next request continues the order. The fifth piece brings `craftLeft` to 0 and
  // StopRepeating ends it.
  const Craft* c = FindCraft(r.Long(1), false);
  if (c == nullptr) return;
  if (!Near(game, p, Role::Smith)) {
    game.Console(p, "Debes estar cerca del Herrero.", kFontHelp);
    if (p.craftLeft > 0) StopRepeating(game, p);
    return;
  }
  // The same object with pieces left continues the order. A different object starts a new one with
  // the full quantity, replacing what was left.
  const bool continuing = p.craftLeft > 0 && p.craftObject == c->object;
  if (!continuing) {
    p.craftObject = c->object;
    p.craftLeft = p.craftQuantity;
  }
  // A new order of 1 or 2 is made in this one call; any other request makes a single piece.
  const int batch = p.craftQuantity < 3 && !continuing ? p.craftQuantity : 1;
  for (int i = 0; i < batch; ++i) {
    if (!MakeOne(game, p, *c)) {
      // MakeOne has already said why it failed. StopWorking is sent only for quantities that use
      // the macro, but the remaining count is dropped in both cases.
      if (p.craftQuantity >= 3) StopRepeating(game, p);
      p.craftLeft = 0;
      return;
    }
    --p.craftLeft;
  }
  if (p.craftQuantity < 3) {
    p.craftLeft = 0;
    return;
  }
  if (p.craftLeft <= 0) {
    StopRepeating(game, p);
    return;
  }
  // The next piece: the client's macro answers this with a click, the click with the form.
  ServerMsg::MultiMessage next;
  next.subCode = 17;
  next.skill = kSkillSmithing;
  game.Send(p, {next});
}

// 41: the carpenter makes what was asked at once, as far as the purse goes.
void CarpenterCraft(Game& game, Player& p, const Request& r) {
  const Craft* c = FindCraft(r.Long(1), true);
  if (c == nullptr) return;
  // The carpenter's work is also done near the smith, who marks the workshop.
  if (!Near(game, p, Role::Smith)) {
    game.Console(p, "Debes estar cerca del taller.", kFontHelp);
    return;
  }
  // The work happens in the condition, so the body is empty. The loop stops at the first piece
  // that can't be made, and the pieces made before it are kept and paid for.
  for (int i = 0; i < p.craftQuantity && MakeOne(game, p, *c); ++i) {
  }
}

}  // namespace

// All slots go out before CommerceInit, so the client has the goods when its window opens. Setting
// `window` is what makes Buy, Sell and CloseMerchant accept requests.
void OpenMerchant(Game& game, Player& p) {
  if (Busy(game, p)) return;
  std::vector<ServerMsg::Any> out;
  for (size_t i = 0; i < kMerchantGoods.size(); ++i) {
    out.push_back(
        testsupport::NpcSlot(static_cast<int32_t>(i + 1), kMerchantGoods[i], kMerchantStock));
  }
  out.push_back(ServerMsg::CommerceInit{});
  p.window = Window::NpcTrade;
  game.Send(p, std::move(out));
}

void OpenBank(Game& game, Player& p) {
  if (Busy(game, p)) return;
  std::vector<ServerMsg::Any> out;
  // Every slot is sent, empty ones too, so nothing from an earlier visit remains on the client.
  // The gold follows, and BankInit comes last.
  for (int slot = 1; slot <= kVaultSlots; ++slot) out.push_back(VaultMessage(p, slot));
  out.push_back(ServerMsg::UpdateBankGold{p.fig.bankGold});
  out.push_back(ServerMsg::BankInit{});
  p.window = Window::Bank;
  game.Send(p, std::move(out));
}

void OpenCrafting(Game& game, Player& p) {
  // The player's class picks the carpenter's list; any other class gets the smith's. No `window`
  // is set, so crafting doesn't count as busy, and nearness is checked when a piece is ordered.
  if (p.classNumber == kCarpenterClass) {
    ServerMsg::CarpenterObjects list;
    static_cast<ServerMsg::ObjectIndexList&>(list) = ListOf(kCarpentry);
    game.Send(p, {list, ServerMsg::ShowCarpenterForm{}});
    return;
  }
  std::vector<ServerMsg::Any> out = SmithLists();
  out.push_back(ServerMsg::ShowBlacksmithForm{});
  game.Send(p, std::move(out));
}

void SmithingTarget(Game& game, Player& p) {
  // Reached from combat's WorkTarget when the client answers SmithCraft's request for a click.
  // With no order in progress the click is ignored; otherwise the lists and form go out again for
  // the next piece.
  if (p.craftLeft <= 0) return;
  std::vector<ServerMsg::Any> out = SmithLists();
  out.push_back(ServerMsg::ShowBlacksmithForm{});
  game.Send(p, std::move(out));
}

void OpenTrainer(Game& game, Player& p) {
  std::vector<std::string> names;
  // The names keep the order of kCreatures, since the client answers with a position in this list
  // and Summon uses it as the kind.
  for (const char* name : kCreatures) names.push_back(cp1252::FromUtf8(name));
  game.Send(p, {ServerMsg::TrainerCreatureList{testsupport::NulList(names)}});
}

namespace {

void Summon(Game& game, Player& p, const Request& r) {
  const int kind = r.Byte(1);
  // This is the check that combat::Summon relies on: the kind counts from 1 and must name an entry
  // of kCreatures.
  if (kind < 1 || kind > static_cast<int>(kCreatures.size())) {
    game.Console(p, "Elige una criatura de la lista.", kFontHelp);
    return;
  }
  if (!Near(game, p, Role::Trainer)) {
    game.Console(p, "Debes estar cerca del Entrenador.", kFontHelp);
    return;
  }
  combat::Summon(game, p, kind);
}

}  // namespace

// The index is the number of the client's request. Quantity (115) sets how many pieces the next
// SmithCraft (40) or CarpenterCraft (41) makes, so it has to arrive before them.
void Register(Handlers& h) {
  h[48] = Buy;
  h[50] = Sell;
  h[26] = CloseMerchant;
  h[91] = TradeCommand;
  h[51] = Deposit;
  h[49] = Withdraw;
  h[1] = SwapVaultSlots;
  h[53] = ShiftVaultSlot;
  h[30] = CloseBank;
  h[110] = DepositGold;
  h[109] = WithdrawGold;
  h[4] = DepositAllGold;
  h[5] = WithdrawAllGold;
  h[80] = Balance;
  h[92] = VaultCommand;
  h[115] = Quantity;
  h[40] = SmithCraft;
  h[41] = CarpenterCraft;
  h[47] = Summon;
}

}  // namespace commerce
}  // namespace demoserver
