// The inventory: using, equipping, dropping, picking up and moving objects, the potions'
// messages, the spell list's order, and giving and taking objects for the other modules.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "tests/support/SampleWorld.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace items {
namespace {

// The limit that Fits and Give share. Both measure room against it, so an amount Fits accepts is
// one Give can place completely.
constexpr int32_t kMaxStack = 10000;

// Slots count from 1 as in the client's messages, the array from 0. This range check lets handlers
// pass a slot number straight from a request: an out-of-range slot, an empty one and an unknown
// object all give nullptr.
const samplegen::SampleObject* ObjectIn(const Player& p, int slot) {
  if (slot < 1 || slot > kInventorySlots) return nullptr;
  const Slot& s = p.inventory[static_cast<size_t>(slot - 1)];
  return s.empty() ? nullptr : samplegen::SampleObjectOf(s.object);
}

// These type numbers also serve as the kinds in ToggleEquip: two objects of the same number
// exclude each other, while a 2 and a 3 can be worn together.
bool Equippable(int16_t type) {
  return type == 2 || type == 3 || type == 16 || type == 17;
}

// The floor of one tile, to everyone on the map who has it in view.
void ShowFloor(Game& game, int map, TilePos at) {
  // Reads the floor as it is now, so callers change the tile first and call this afterwards. A
  // missing or emptied stack becomes a delete message.
  const Slot* stack = game.world().FloorAt(map, at);
  const ServerMsg::Any m =
      stack != nullptr && !stack->empty()
          ? ServerMsg::Any(ServerMsg::ObjectCreate{at.x, at.y, FloorGraphic(stack->object)})
          : ServerMsg::Any(ServerMsg::ObjectDelete{at.x, at.y});
  for (Player* other : game.Online()) {
    if (other->map == map && InWindow(other->pos, at)) game.Send(*other, {m});
  }
}

// Equips a slot or, if it is already equipped, takes it off. Every changed slot is collected in
// `out` and sent in one go, the objects taken off before the chosen one.
void ToggleEquip(Game& game, Player& p, int slot) {
  const samplegen::SampleObject* o = ObjectIn(p, slot);
  if (o == nullptr) return;
  if (!Equippable(o->objType)) {
    game.Console(p, "No puedes equipar eso.", kFontHelp);
    return;
  }
  Slot& chosen = p.inventory[static_cast<size_t>(slot - 1)];
  std::vector<ServerMsg::Any> out;
  if (!chosen.equipped) {
    // One object of each kind is worn at a time.
    for (int i = 1; i <= kInventorySlots; ++i) {
      Slot& s = p.inventory[static_cast<size_t>(i - 1)];
      const samplegen::SampleObject* other = ObjectIn(p, i);
      // With a type 2 object worn in slot 4, equipping another type 2 in slot 7 clears slot 4
      // first; a type 3 object in slot 5 stays on.
      if (i != slot && s.equipped && other != nullptr && other->objType == o->objType) {
        s.equipped = false;
        out.push_back(SlotMessage(p, i));
      }
    }
  }
  chosen.equipped = !chosen.equipped;
  out.push_back(SlotMessage(p, slot));
  game.Send(p, std::move(out));
}

// Acts on whatever the slot holds at this moment, whichever message asked for it. `o` comes from
// SampleObjectOf and not from the slot, so it can still be read after TakeFromSlot has cleared the
// slot.
void Use(Game& game, Player& p, int slot) {
  const samplegen::SampleObject* o = ObjectIn(p, slot);
  if (o == nullptr) return;
  // Tested by object number ahead of the switch, so the tool starts mining whatever its type is.
  if (o->index == samplegen::kObjTool) return combat::StartMining(game, p);
  switch (o->objType) {
    case 11:  // potion
      // Remembered before the health check, so a potion refused at full health is still the one
      // UsePotionAgain tries next.
      p.lastPotionSlot = slot;
      if (p.fig.hp >= p.fig.maxHp) {
        game.Console(p, "Tu vida ya está completa.", kFontHelp);
        return;
      }
      // Taken only after the full-health return above, so a refused potion is not used up.
      TakeFromSlot(game, p, slot, 1);
      status::ChangeHp(game, p, kPotionHeal);
      return;
    case 1:  // food
      TakeFromSlot(game, p, slot, 1);
      // Both figures are capped, so food eaten near the maximum fills up to it and the excess is
      // lost. The food is used up even when both are already full.
      p.fig.hunger = std::min(kMaxHungerThirst, p.fig.hunger + kAppleHunger);
      p.fig.thirst = std::min(kMaxHungerThirst, p.fig.thirst + kAppleThirst);
      status::SendHungerAndThirst(game, p);
      return;
    case 24: {  // spell scroll
      if (std::find(p.spells.begin(), p.spells.end(), o->spell) != p.spells.end()) {
        game.Console(p, "Ya tienes ese hechizo.", kFontHelp);
        return;
      }
      // With the list full the scroll stays in the inventory and nothing is sent. The check has to
      // come before TakeFromSlot, or the scroll would be lost without teaching its spell.
      if (static_cast<int>(p.spells.size()) >= kMaxSpellRows) return;
      TakeFromSlot(game, p, slot, 1);
      p.spells.push_back(o->spell);
      // After the push the size is the new spell's row counted from 1: a third spell goes out as
      // row 3.
      game.Send(p, {ServerMsg::ChangeSpellSlot{static_cast<int32_t>(p.spells.size()), o->spell}});
      game.Console(p, "Has aprendido un hechizo nuevo.", kFontGood);
      return;
    }
    case 23:  // ore: the forge is asked for
      // Nothing is consumed here. The skill is noted as pending and the client is asked for a
      // target; the ore stays in its slot.
      p.pendingSkill = kSkillSmelting;
      game.Send(p, {ServerMsg::WorkRequestTarget{kSkillSmelting}});
      return;
    case 31:
      game.Console(p, "Está cerrado con llave.", kFontHelp);
      return;
    default:
      if (Equippable(o->objType)) return ToggleEquip(game, p, slot);
      game.Console(p, "No puedes usar eso.", kFontHelp);
  }
}

void UseSlot(Game& game, Player& p, const Request& r) {
  Use(game, p, r.Byte(1));
}

void UsePotion(Game& game, Player& p, const Request& r) {
  Use(game, p, r.Byte(1));
}

// Goes through Use again with the remembered slot, so once its last potion is gone the empty slot
// makes this do nothing.
void UsePotionAgain(Game& game, Player& p, const Request&) {
  Use(game, p, p.lastPotionSlot);
}

void Equip(Game& game, Player& p, const Request& r) {
  ToggleEquip(game, p, r.Byte(1));
}

// Equippable objects are toggled here before Use is reached; everything else is used.
void InventoryDoubleClick(Game& game, Player& p, const Request& r) {
  const int slot = r.Byte(1);
  const samplegen::SampleObject* o = ObjectIn(p, slot);
  if (o == nullptr) return;
  if (Equippable(o->objType)) return ToggleEquip(game, p, slot);
  Use(game, p, slot);
}

// Puts `amount` of a slot (31: gold) on a tile.
void DropOn(Game& game, Player& p, int slot, int32_t amount, TilePos at) {
  // The amount comes from the client as a signed number. Without this, a negative one would pass
  // the upper checks below and add to the player's gold or stack.
  if (amount < 1) return;
  const Slot* there = game.world().FloorAt(p.map, at);
  if (slot == kGoldSlot) {
    if (amount > p.fig.gold) return;
    // A tile holds one kind of object, so gold may only join gold. The check stands before the
    // subtraction, so a refused drop costs nothing.
    if (there != nullptr && !there->empty() && there->object != samplegen::kObjGold) {
      game.Console(p, "Ya hay algo en ese lugar.", kFontHelp);
      return;
    }
    p.fig.gold -= amount;
    game.world().PutOnFloor(p.map, at, Slot{samplegen::kObjGold, amount, false});
    status::SendGold(game, p);
    ShowFloor(game, p.map, at);
    return;
  }
  if (slot < 1 || slot > kInventorySlots) return;
  Slot& s = p.inventory[static_cast<size_t>(slot - 1)];
  // Asking for more than the slot holds drops nothing at all, not the part that is there.
  if (s.empty() || amount > s.amount) return;
  if (there != nullptr && !there->empty() && there->object != s.object) {
    game.Console(p, "Ya hay algo en ese lugar.", kFontHelp);
    return;
  }
  // Copied first because `s` refers to the slot itself, and TakeFromSlot resets it when the last
  // piece goes.
  const int16_t object = s.object;
  TakeFromSlot(game, p, slot, amount);
  // The stack lands unequipped, even if it was worn when dropped.
  game.world().PutOnFloor(p.map, at, Slot{object, amount, false});
  ShowFloor(game, p.map, at);
}

void Drop(Game& game, Player& p, const Request& r) {
  DropOn(game, p, r.Byte(1), r.Long(2), p.pos);
}

void DropOnTile(Game& game, Player& p, const Request& r) {
  const TilePos at{r.Byte(1), r.Byte(2)};
  // Another tile must be within reach and free. Drop skips both tests because it uses the tile the
  // player stands on.
  if (Distance(p.pos, at) > kReach || !movement::TileFree(game, p, p.map, at)) {
    game.Console(p, "No puedes tirar eso ahí.", kFontHelp);
    return;
  }
  DropOn(game, p, r.Byte(3), r.Long(4), at);
}

void PickUp(Game& game, Player& p, const Request&) {
  const Slot* there = game.world().FloorAt(p.map, p.pos);
  if (there == nullptr || there->empty()) {
    game.Console(p, "No hay nada aquí.", kFontHelp);
    return;
  }
  // Gold goes to the purse and takes no slot, so room in the inventory is not asked for.
  if (there->object == samplegen::kObjGold) {
    const std::optional<Slot> gold = game.world().TakeFromFloor(p.map, p.pos);
    p.fig.gold += gold->amount;
    status::SendGold(game, p);
  } else {
    // Asked while the stack is still on the floor: a stack that does not fit stays there whole,
    // and none of it is picked up.
    if (!Fits(p, there->object, there->amount)) {
      game.Console(p, "No tienes lugar para eso.", kFontHelp);
      return;
    }
    const std::optional<Slot> stack = game.world().TakeFromFloor(p.map, p.pos);
    Give(game, p, stack->object, stack->amount);
  }
  ShowFloor(game, p.map, p.pos);
}

void Swap(Game& game, Player& p, const Request& r) {
  const int a = r.Byte(1), b = r.Byte(2);
  if (a < 1 || a > kInventorySlots || b < 1 || b > kInventorySlots || a == b) return;
  // Whole slots trade places, so the equipped mark travels with its object. Either slot may be
  // empty, which makes this a plain move.
  std::swap(p.inventory[static_cast<size_t>(a - 1)], p.inventory[static_cast<size_t>(b - 1)]);
  game.Send(p, {SlotMessage(p, a), SlotMessage(p, b)});
}

// The client has moved the row already; the demo follows.
void SpellShift(Game&, Player& p, const Request& r) {
  const int row = r.Byte(2);
  // True moves the spell up: row 3 trades with row 2. Row 1 moved up gives 0, which the check
  // below turns away, as it does the last row moved down.
  const int other = r.Bool(1) ? row - 1 : row + 1;
  const int rows = static_cast<int>(p.spells.size());
  if (row < 1 || row > rows || other < 1 || other > rows) return;
  std::swap(p.spells[static_cast<size_t>(row - 1)], p.spells[static_cast<size_t>(other - 1)]);
}

}  // namespace

std::string Name(int16_t object) {
  const samplegen::SampleObject* o = samplegen::SampleObjectOf(object);
  return o != nullptr ? cp1252::ToUtf8(o->name) : std::string("objeto");
}

// An empty slot goes out as object 0 with amount 0. The slot must be within 1..kInventorySlots,
// since it is not checked here.
ServerMsg::Any SlotMessage(const Player& p, int slot) {
  const Slot& s = p.inventory[static_cast<size_t>(slot - 1)];
  if (s.empty()) return testsupport::InventorySlot(slot, 0, 0);
  return testsupport::InventorySlot(slot, s.object, s.amount, s.equipped);
}

std::vector<ServerMsg::Any> InventoryMessages(const Player& p) {
  std::vector<ServerMsg::Any> out;
  for (int slot = 1; slot <= kInventorySlots; ++slot) {
    if (!p.inventory[static_cast<size_t>(slot - 1)].empty()) out.push_back(SlotMessage(p, slot));
  }
  return out;
}

std::vector<ServerMsg::Any> SpellMessages(const Player& p) {
  std::vector<ServerMsg::Any> out;
  for (size_t i = 0; i < p.spells.size(); ++i) {
    out.push_back(ServerMsg::ChangeSpellSlot{static_cast<int32_t>(i + 1), p.spells[i]});
  }
  return out;
}

int32_t Count(const Player& p, int16_t object) {
  int32_t n = 0;
  for (const Slot& s : p.inventory) n += s.object == object ? s.amount : 0;
  return n;
}

// Adds up the space in empty slots and in unequipped stacks of the object. With a stack of 9990
// and one empty slot the room is 10 + 10000, so 10010 fits and 10011 does not. Equipped stacks are
// left out because Give does not add to them.
bool Fits(const Player& p, int16_t object, int32_t amount) {
  if (amount < 1) return false;
  int64_t room = 0;
  for (const Slot& s : p.inventory) {
    if (s.empty()) {
      room += kMaxStack;
    } else if (s.object == object && !s.equipped) {
      room += kMaxStack - s.amount;
    }
  }
  return room >= amount;
}

bool Give(Game& game, Player& p, int16_t object, int32_t amount) {
  if (samplegen::SampleObjectOf(object) == nullptr || !Fits(p, object, amount)) return false;
  const int32_t given = amount;
  std::vector<ServerMsg::Any> out;
  // Pass 0 tops up existing stacks, pass 1 opens empty slots. Giving 25 with a stack of 9990 in
  // slot 6 and slot 1 empty puts 10 in slot 6, then 15 in slot 1.
  for (int pass = 0; pass < 2 && amount > 0; ++pass) {
    for (int slot = 1; slot <= kInventorySlots && amount > 0; ++slot) {
      Slot& s = p.inventory[static_cast<size_t>(slot - 1)];
      const bool stack = pass == 0 && !s.empty() && s.object == object && !s.equipped;
      const bool fresh = pass == 1 && s.empty();
      if (!stack && !fresh) continue;
      if (fresh) s = Slot{object, 0, false};
      const int32_t put = std::min(amount, kMaxStack - s.amount);
      s.amount += put;
      amount -= put;
      out.push_back(SlotMessage(p, slot));
    }
  }
  game.Send(p, std::move(out));
  // `amount` has been counted down to 0 by now, so the quest is told the saved `given`.
  if (object == samplegen::kObjOre) quest::OreGained(game, p, given);
  return true;
}

bool Take(Game& game, Player& p, int16_t object, int32_t amount) {
  // Count includes equipped stacks, and so does the loop below, so once this passes the loop finds
  // enough.
  if (amount < 1 || Count(p, object) < amount) return false;
  // Works from the last slot back. Taking 5 with 3 in slot 2 and 4 in slot 5 empties slot 5 and
  // leaves 2 in slot 2.
  for (int slot = kInventorySlots; slot >= 1 && amount > 0; --slot) {
    const Slot& s = p.inventory[static_cast<size_t>(slot - 1)];
    if (s.object != object || s.empty()) continue;
    const int32_t take = std::min(amount, s.amount);
    TakeFromSlot(game, p, slot, take);
    amount -= take;
  }
  return true;
}

// Takes at most what is there and reports the slot to the client at once. The slot number is not
// checked, so callers validate it first; a slot that reaches zero is reset whole.
void TakeFromSlot(Game& game, Player& p, int slot, int32_t amount) {
  Slot& s = p.inventory[static_cast<size_t>(slot - 1)];
  s.amount -= std::min(amount, s.amount);
  if (s.amount <= 0) s = Slot{};
  game.Send(p, {SlotMessage(p, slot)});
}

void Register(Handlers& h) {
  h[39] = UseSlot;
  h[271] = UsePotion;
  h[272] = UsePotion;
  h[273] = UsePotionAgain;
  h[274] = UsePotionAgain;
  h[44] = Equip;
  h[288] = InventoryDoubleClick;
  h[33] = Drop;
  h[2] = DropOnTile;
  h[17] = PickUp;
  h[3] = Swap;
  h[52] = SpellShift;
}

}  // namespace items
}  // namespace demoserver
