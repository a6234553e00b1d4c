// Fighting the training creature with blows and spells, healing, and the work that waits for a
// target click: mining a rock with the pick, smelting at the forge, the blacksmith's next piece.
#include <algorithm>
#include <string>

#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace combat {
namespace {

constexpr int kSpellReach = 8;

// Needs a living creature: it dereferences `p.creature`, so call it after the creature is set and
// before Kill resets it. `kind` counts from 1, so kind 1 is the first name in kCreatures.
std::string CreatureName(const Player& p) {
  return kCreatures[static_cast<size_t>(p.creature->kind - 1)];
}

// Tells the client about the kill and removes the character, then clears `p.creature` before the
// experience is granted. The message and the gain use the same constant, so the number shown
// matches the one added.
void Kill(Game& game, Player& p) {
  ServerMsg::MultiMessage killed;
  killed.subCode = 18;
  killed.charIndex = kCreatureIndex;
  killed.experience = kCreatureExperience;
  game.Send(p, {killed, ServerMsg::CharacterGone{kCreatureIndex}});
  p.creature.reset();
  ++p.kills;
  status::GainExperience(game, p, kCreatureExperience);
}

// The creature takes `amount`; the number shows over it.
void Hurt(Game& game, Player& p, int32_t amount) {
  // The damage number goes out before the death check, so the client still has the character when
  // it arrives. After this call `p.creature` may be empty, so callers must not use it again
  // without checking.
  p.creature->hp -= amount;
  game.Send(p, {ServerMsg::CreateDamage{kCreatureIndex, amount, 255, 0, 0}});
  if (p.creature->hp <= 0) Kill(game, p);
}

// The creature exists only on map 1, so a matching position on another map doesn't count.
bool CreatureOn(const Player& p, TilePos at) {
  return p.creature && p.map == 1 && p.creature->pos == at;
}

void Melee(Game& game, Player& p, const Request&) {
  if (!p.combat) return;
  status::StopResting(game, p);
  if (p.fig.stamina < 2) {
    game.Console(p, "Estás muy cansado para pelear.", kFontHelp);
    return;
  }
  // The swing costs 2 stamina and is shown whatever stands in front, so a miss costs as much as a
  // hit. Outside combat mode the request is dropped before any cost.
  p.fig.stamina -= 2;
  status::SendStamina(game, p);
  game.Send(p, {ServerMsg::MovimientSW{kOwnIndex, 0}});
  const TilePos front = testsupport::StepFrom(p.pos, p.heading);
  if (CreatureOn(p, front)) {
    // The base blow is 1 to 3, and each equipped item of type 2 adds its own roll. With an item of
    // minHit 2 and maxHit 5, the total lies between 3 and 8.
    int32_t damage = game.Random(1, 3);
    for (const Slot& s : p.inventory) {
      const samplegen::SampleObject* o = s.empty() ? nullptr : samplegen::SampleObjectOf(s.object);
      if (s.equipped && o != nullptr && o->objType == 2)
        damage += game.Random(o->minHit, o->maxHit);
    }
    ServerMsg::MultiMessage hit;
    hit.subCode = 13;
    hit.damage = damage;
    game.Send(p, {hit});
    Hurt(game, p, damage);
    return;
  }
  if (const Resident* who = game.world().ResidentAt(p.map, front)) {
    game.Console(p,
                 who->role == Role::SecondPlayer
                     ? "Aldana: ¡Eh, que estamos en paz!"
                     : std::string("No puedes atacar a ") + who->name + ".",
                 kFontFight);
    return;
  }
  ServerMsg::MultiMessage missed;
  missed.subCode = 5;
  game.Send(p, {missed});
}

// First half of casting: it checks the row and the mana, remembers the row and asks the client for
// a target. Mana is spent in MagicTarget, so a cast with no target click costs nothing.
void Cast(Game& game, Player& p, const Request& r) {
  const int row = r.Byte(1);
  if (row < 1 || row > static_cast<int>(p.spells.size())) return;
  const int16_t spell = p.spells[static_cast<size_t>(row - 1)];
  if (spell < 1 || spell > static_cast<int16_t>(kSpellRules.size())) return;
  if (p.fig.mana < kSpellRules[static_cast<size_t>(spell - 1)].mana) {
    game.Console(p, "No tienes suficiente maná.", kFontHelp);
    return;
  }
  p.pendingSpellRow = row;
  game.Send(p, {ServerMsg::WorkRequestTarget{kSkillMagic}});
}

void MagicTarget(Game& game, Player& p, const Request& r) {
  const int row = p.pendingSpellRow;
  // Cleared before any check, so one Cast allows one target click, even a rejected one. A second
  // click finds row 0 and is dropped.
  p.pendingSpellRow = 0;
  // The row, spell and mana are checked again because the player's state may have changed between
  // Cast and this click.
  if (row < 1 || row > static_cast<int>(p.spells.size())) return;
  const int16_t spell = p.spells[static_cast<size_t>(row - 1)];
  if (spell < 1 || spell > static_cast<int16_t>(kSpellRules.size())) return;
  const SpellRule& rule = kSpellRules[static_cast<size_t>(spell - 1)];
  const TilePos at{r.Byte(1), r.Byte(2)};
  if (Distance(p.pos, at) > kSpellReach) return;
  if (p.fig.mana < rule.mana) {
    game.Console(p, "No tienes suficiente maná.", kFontHelp);
    return;
  }
  const bool self = at == p.pos;
  const Resident* who = game.world().ResidentAt(p.map, at);
  const bool friendOrSelf = self || (who != nullptr && who->role == Role::SecondPlayer);
  // Healing spells take the player or the second player as target, the others only the creature.
  // When a healing spell passes this test and `self` is false, `who` is not null, which the later
  // uses of `who` rely on.
  if (rule.heals ? !friendOrSelf : !CreatureOn(p, at)) {
    game.Console(p,
                 rule.heals ? "Ese hechizo cura a personas." : "Ese hechizo es para las criaturas.",
                 kFontHelp);
    return;
  }
  status::StopResting(game, p);
  p.fig.mana -= rule.mana;
  status::SendMana(game, p);
  const int32_t effect = game.Random(rule.minEffect, rule.maxEffect);
  game.Send(p, {ServerMsg::IndexedChatOverHead{static_cast<uint8_t>(spell), kOwnIndex}});
  if (!rule.heals) {
    // This line must come before Hurt: a killing blow resets the creature, and CreatureName would
    // then have nothing to read.
    game.Console(
        p, "Tu hechizo le quita " + std::to_string(effect) + " puntos a " + CreatureName(p) + ".",
        kFontFight);
    Hurt(game, p, effect);
    return;
  }
  const int32_t index = self ? kOwnIndex : who->index;
  game.Send(p, {ServerMsg::CreateDamage{index, effect, 0, 255, 0}});
  if (self) {
    status::ChangeHp(game, p, effect);
    game.Console(p, "Te has curado " + std::to_string(effect) + " puntos de vida.", kFontGood);
  } else {
    game.Console(p, std::string("Has curado a ") + who->name + ".", kFontGood);
  }
}

void Mine(Game& game, Player& p, TilePos at) {
  // A rock is a blocked tile within reach that no resident stands on. Without the resident test, a
  // click on a person whose tile counts as blocked would yield ore.
  if (Distance(p.pos, at) > kWorkReach || !game.world().Blocked(p.map, at) ||
      game.world().ResidentAt(p.map, at) != nullptr) {
    game.Console(p, "No hay nada que extraer ahí.", kFontHelp);
    return;
  }
  // Room is checked up front because the success line is sent before Give, whose result is not
  // looked at.
  if (!items::Fits(p, samplegen::kObjOre, 1)) {
    game.Console(p, "No tienes lugar para más mineral.", kFontHelp);
    return;
  }
  // The line first: with the fifth ore the quest says where to take them.
  game.Console(p, "¡Has extraído un mineral de hierro!", kFontGood);
  items::Give(game, p, samplegen::kObjOre, 1);
}

// 42: the target of a work the server asked for.
void WorkTarget(Game& game, Player& p, const Request& r) {
  const TilePos at{r.Byte(1), r.Byte(2)};
  const int32_t skill = r.Byte(3);
  // Smithing is handled before the `pendingSkill` test because SmithCraft asks for its click
  // without setting that field. SmithingTarget has its own condition, `craftLeft`.
  if (skill == kSkillSmithing) return commerce::SmithingTarget(game, p);
  // A click for another skill is ignored and leaves the pending one waiting; a matching click uses
  // it up, so each StartMining allows one attempt.
  if (skill != p.pendingSkill) return;
  p.pendingSkill = 0;
  if (skill == kSkillMining) return Mine(game, p, at);
  if (skill == kSkillSmelting) {
    const Resident& smith = game.world().ByRole(Role::Smith);
    game.Console(p,
                 smith.map == p.map && Distance(smith.pos, at) <= 1
                     ? "El Herrero trabaja el mineral en su ventana: doble clic sobre él."
                     : "Eso no es una fragua.",
                 kFontHelp);
  }
}

}  // namespace

// `kind` must already lie in 1..kCreatures.size(), since it is used as an index without a check
// here; the trainer's request handler checks it.
void Summon(Game& game, Player& p, int32_t kind) {
  TilePos at;
  if (p.map != 1 || !movement::FreeTileNear(game, p, p.pos, p.heading, &at)) {
    game.Console(p, "No hay lugar para la criatura.", kFontHelp);
    return;
  }
  // Each player has at most one creature and it reuses the same character index, so the old one is
  // removed from the client before the new one is created.
  if (p.creature) game.Send(p, {ServerMsg::CharacterGone{kCreatureIndex}});
  // Set before the messages below, because CreatureName reads the name from it.
  p.creature = Creature{kind, at, kCreatureHp};
  game.Send(p, {CharacterOf(kCreatureIndex, kCreatureBody, at, 3, CreatureName(p))});
  game.Console(p,
               "Ha aparecido la criatura " + CreatureName(p) +
                   ". Pasa al modo combate (C), mírala y atácala (Ctrl) o lanza un hechizo.",
               kFontHelp);
}

// The form of the request that prints its prompt only while the work macro does not run.
void StartMining(Game& game, Player& p) {
  // WorkTarget accepts the click only if its skill equals this value, so it must be set for the
  // answer to have any effect.
  p.pendingSkill = kSkillMining;
  ServerMsg::MultiMessage target;
  target.subCode = 17;
  target.skill = kSkillMining;
  game.Send(p, {target});
}

// The index is the number of the client's request. Cast (275) leads to MagicTarget (276), while 42
// answers the target requests for mining, smelting and smithing.
void Register(Handlers& h) {
  h[16] = Melee;
  h[275] = Cast;
  h[276] = MagicTarget;
  h[42] = WorkTarget;
}

}  // namespace combat
}  // namespace demoserver
