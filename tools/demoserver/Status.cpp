// The player's figures and states: what the status bars show, how they change with time and
// actions, experience and levels, the statistics answers and skill points, meditation, rest,
// combat mode and the safety locks, and the help, status and online texts.
#include <algorithm>
#include <string>

#include "tests/support/ScriptedServer.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace status {
namespace {

// The one source of the threshold for the current level, so the status bar, the Est text and the
// levelling loop agree.
int32_t ExperienceNeeded(const Player& p) {
  return ExperienceToLevel(p.fig.level);
}

void StatsAnswerAttributes(Game& game, Player& p, const Request&) {
  ServerMsg::Atributes m;
  m.attributes = p.fig.attributes;
  game.Send(p, {m});
}

// The loop runs over the message's own array, so that must not be longer than the player's. The
// second number of each pair is sent as 0 for every skill.
ServerMsg::SendSkills Skills(const Player& p) {
  ServerMsg::SendSkills m;
  m.classNumber = p.classNumber;
  for (size_t i = 0; i < m.skills.size(); ++i) m.skills[i] = {p.fig.skills[i], 0};
  return m;
}

void StatsAnswerSkills(Game& game, Player& p, const Request&) {
  game.Send(p, {Skills(p)});
}

// Only the kills and the class come from the player; the other figure set here is fixed.
void StatsAnswerMiniStats(Game& game, Player& p, const Request&) {
  ServerMsg::MiniStats m;
  m.criminalsKilled = 2;
  m.npcsKilled = p.kills;
  m.classNumber = p.classNumber;
  game.Send(p, {m});
}

void StatsAnswerFame(Game& game, Player& p, const Request&) {
  ServerMsg::Fame m;
  m.burgues = 1000;
  m.noble = 2000;
  m.plebe = 500;
  m.promedio = 583;
  game.Send(p, {m});
}

// 46: the points added per skill in the statistics window.
void AssignSkills(Game& game, Player& p, const Request& r) {
  // Two passes: the first only checks, the second applies. A request that breaks one limit
  // therefore changes no skill at all.
  int32_t total = 0;
  bool fits = true;
  for (int i = 0; i < kSkillCount; ++i) {
    const int32_t add = r.Byte(static_cast<size_t>(i) + 1);
    total += add;
    // The cap holds for each skill by itself: 95 with 5 added fits, 95 with 6 does not.
    fits = fits && p.fig.skills[static_cast<size_t>(i)] + add <= 100;
  }
  if (!fits || total > p.fig.freeSkillPoints) {
    game.Console(p, "Esos puntos no están libres.", kFontHelp);
    // The true skills and free points go back with the refusal, so the client can replace the
    // figures it had assumed.
    game.Send(p, {Skills(p), ServerMsg::LevelUp{p.fig.freeSkillPoints}});
    return;
  }
  if (total == 0) return;
  for (int i = 0; i < kSkillCount; ++i) {
    p.fig.skills[static_cast<size_t>(i)] += r.Byte(static_cast<size_t>(i) + 1);
  }
  p.fig.freeSkillPoints -= total;
  game.Console(p,
               "Has asignado " + std::to_string(total) +
                   (total == 1 ? " punto de habilidad." : " puntos de habilidad."),
               kFontGood);
}

void Meditate(Game& game, Player& p, const Request&) {
  // Full mana refuses only a start; someone already meditating can still stop.
  if (p.fig.mana >= p.fig.maxMana && !p.meditating) {
    game.Console(p, "Tu maná está completo.", kFontHelp);
    return;
  }
  p.meditating = !p.meditating;
  // The message carries no state, just a flip. It has to go out exactly once for each change of
  // p.meditating, or client and server end up with opposite ideas.
  game.Send(p, {ServerMsg::MeditateToggle{}});
  game.Console(p, p.meditating ? "Comienzas a meditar." : "Dejas de meditar.", kFontHelp);
}

void Rest(Game& game, Player& p, const Request&) {
  p.resting = !p.resting;
  // The same message announces lying down and getting up, so here too one goes out per change.
  game.Send(p, {ServerMsg::RestOK{}});
  game.Console(p, p.resting ? "Te acomodas para descansar." : "Te has levantado.", kFontHelp);
}

void CombatMode(Game& game, Player& p, const Request&) {
  p.combat = !p.combat;
  game.Send(p, {ServerMsg::SetCombatMode{p.combat}});
  game.Console(p, p.combat ? "Has pasado al modo combate." : "Has salido del modo combate.",
               kFontHelp);
}

void AttackLock(Game& game, Player& p, const Request&) {
  p.attackLock = !p.attackLock;
  ServerMsg::MultiMessage m;
  // LoginFigures sends the same pair of codes for this lock; change them together.
  m.subCode = p.attackLock ? 6 : 7;
  game.Send(p, {m});
}

void DragLock(Game& game, Player& p, const Request&) {
  p.dragLock = !p.dragLock;
  ServerMsg::MultiMessage m;
  m.subCode = p.dragLock ? 21 : 22;
  game.Send(p, {m});
}

void Est(Game& game, Player& p, const Request&) {
  const Figures& f = p.fig;
  game.Console(p,
               "Nivel " + std::to_string(f.level) + ", experiencia " +
                   std::to_string(f.experience) + "/" + std::to_string(ExperienceNeeded(p)),
               kFontInfo);
  game.Console(p,
               "Vida " + std::to_string(f.hp) + "/" + std::to_string(f.maxHp) + ", maná " +
                   std::to_string(f.mana) + "/" + std::to_string(f.maxMana) + ", energía " +
                   std::to_string(f.stamina) + "/" + std::to_string(f.maxStamina),
               kFontInfo);
  game.Console(p,
               "Hambre " + std::to_string(f.hunger) + "/100, sed " + std::to_string(f.thirst) +
                   "/100, oro " + std::to_string(f.gold) + ", en el banco " +
                   std::to_string(f.bankGold),
               kFontInfo);
}

void Help(Game& game, Player& p, const Request&) {
  const char* lines[] = {
      "--- Qué probar en la demo ---",
      "Comerciante, Banquero, Herrero y Entrenador: doble clic sobre ellos, de cerca.",
      "Banco: /DEPOSITAR n, /RETIRAR n y /BALANCE para el oro.",
      "Entrenador: invoca una criatura; C pasa al modo combate, Ctrl ataca.",
      "Hechizos: solo en modo combate (C). Pestaña Hechizos, elige uno, Lanzar y clic en el "
      "objetivo.",
      "Aldana: doble clic para comerciar. F7 (o /CREARPARTY) crea una party y ella pide unirse.",
      "Guardia: doble clic para su misión; /QUEST muestra tus misiones.",
      "Pico seleccionado y F8 (sin modo combate): minas la roca bajo el puntero.",
      "Clanes: el botón Clanes; /FUNDARCLAN funda uno. F5: retos (a Aldana). /CREARTORNEO.",
      "Líneas que empiezan con punto: .rostro .nombre .clan .borrar .resetear .mensaje .lluvia "
      ".reto",
      "Staff: entra como Admin y escribe /PANELGM.",
  };
  for (const char* line : lines) game.Console(p, line, kFontHelp);
  // The way to the forest is mentioned only when the second map is there to walk to.
  if (game.world().HasMap(samplegen::kSecondMap)) {
    game.Console(p,
                 std::string("Al sur de ") + kVillageName + ", el portón de la cerca lleva al " +
                     kForestName + ".",
                 kFontHelp);
  }
}

void Online(Game& game, Player& p, const Request&) {
  std::string names;
  int n = 0;
  for (const Player* other : game.Online()) {
    // The increment does two jobs: it leaves the separator out before the first name and counts
    // the players for the text below, as in "Ana, Beto (2)".
    names += (n++ == 0 ? "" : ", ") + other->name;
  }
  game.Console(p, "Jugadores en línea: " + names + " (" + std::to_string(n) + ").", kFontInfo);
}

void NotInDemo(Game& game, Player& p, const Request&) {
  game.Console(p, "La demo no hace nada con esto.", kFontHelp);
}

// Bound to a message that needs no answer; without an entry of its own, the loop in Register would
// give it the NotInDemo text.
void Silent(Game&, Player&, const Request&) {}

// One to three digits as a number; -1 for anything else, so that nothing can overflow.
int32_t SmallNumber(const std::string& digits) {
  if (digits.empty() || digits.size() > 3) return -1;
  int32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    // For "12" n goes 0, 1, 12. With three digits the largest result is 999.
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// Builds the messages without sending them, leaving that to the caller. kIntervals must hold at
// least as many values as the message has room for.
std::vector<ServerMsg::Any> LoginFigures(const Player& p) {
  ServerMsg::Intervalos intervals;
  for (size_t i = 0; i < intervals.values.size(); ++i) intervals.values[i] = kIntervals[i];
  ServerMsg::MultiMessage lock;
  lock.subCode = p.attackLock ? 6 : 7;
  // The skills carry the class, which the crafting windows' warnings read.
  return {intervals,
          Skills(p),
          Stats(p),
          ServerMsg::UpdateHungerAndThirst{kMaxHungerThirst, p.fig.thirst, kMaxHungerThirst,
                                           p.fig.hunger},
          ServerMsg::UpdateBankGold{p.fig.bankGold},
          ServerMsg::UpdateStrenghtAndDexterity{p.fig.attributes[0], p.fig.attributes[1]},
          ServerMsg::LevelUp{p.fig.freeSkillPoints},
          lock};
}

// The fields are filled by position, with each maximum before its current value; swapping two
// would still compile, as they are all numbers.
ServerMsg::Any Stats(const Player& p) {
  const Figures& f = p.fig;
  return ServerMsg::UpdateUserStats{
      f.maxHp, f.hp,    f.maxMana,           f.mana,      f.maxStamina, f.stamina,
      f.gold,  f.level, ExperienceNeeded(p), f.experience};
}

// This and the senders below report what p.fig holds at the moment of the call, so change the
// figure first.
void SendGold(Game& game, Player& p) {
  game.Send(p, {ServerMsg::UpdateGold{p.fig.gold}});
}
void SendHp(Game& game, Player& p) {
  game.Send(p, {ServerMsg::UpdateHP{p.fig.hp}});
}
void SendMana(Game& game, Player& p) {
  game.Send(p, {ServerMsg::UpdateMana{p.fig.mana}});
}
void SendStamina(Game& game, Player& p) {
  game.Send(p, {ServerMsg::UpdateSta{p.fig.stamina}});
}
void SendHungerAndThirst(Game& game, Player& p) {
  game.Send(p, {ServerMsg::UpdateHungerAndThirst{kMaxHungerThirst, p.fig.thirst, kMaxHungerThirst,
                                                 p.fig.hunger}});
}

void ChangeHp(Game& game, Player& p, int32_t delta) {
  // Damage beyond what is left stops at 0 and healing stops at the maximum: 10 points with a delta
  // of -25 give 0. Nothing else happens at 0 here, so the caller has to look at the result.
  p.fig.hp = std::clamp(p.fig.hp + delta, 0, p.fig.maxHp);
  SendHp(game, p);
}

void GainExperience(Game& game, Player& p, int32_t amount) {
  p.fig.experience += amount;
  bool levelled = false;
  // One gain can bring several levels. If the needs were 100 and then 150, a gain of 300 from zero
  // would leave 200 after the first level and 50 after the second. The need must stay above zero
  // for each level, or the loop would not end.
  while (p.fig.experience >= ExperienceNeeded(p)) {
    // Subtract before raising the level, since ExperienceNeeded depends on it. What remains is
    // progress within the new level, not a lifetime total.
    p.fig.experience -= ExperienceNeeded(p);
    ++p.fig.level;
    // Only the maximum grows; the current health is left as it was.
    p.fig.maxHp += kLevelHpGain;
    p.fig.freeSkillPoints += kLevelSkillPoints;
    levelled = true;
  }
  std::vector<ServerMsg::Any> out;
  if (levelled) out.push_back(ServerMsg::LevelUp{p.fig.freeSkillPoints});
  out.push_back(Stats(p));
  game.Send(p, std::move(out));
  if (levelled) {
    game.Console(p, "¡Has subido al nivel " + std::to_string(p.fig.level) + "!", kFontGood);
  }
}

// Each flag is tested before its message goes out, because those messages flip the client's state.
// Calling this for a player who is doing neither sends nothing.
void StopResting(Game& game, Player& p) {
  if (p.meditating) {
    p.meditating = false;
    game.Send(p, {ServerMsg::MeditateToggle{}});
  }
  if (p.resting) {
    p.resting = false;
    game.Send(p, {ServerMsg::RestOK{}});
  }
}

void Tick(Game& game, Player& p, int64_t now) {
  if (now >= p.nextRegen) {
    // Counted from now and not from the old due time, so a late tick gives one step of recovery
    // and no burst to catch up.
    p.nextRegen = now + kRegenMs;
    // A copy to compare with afterwards, so that only figures that really moved are sent.
    const Figures before = p.fig;
    // Meditation speeds up mana alone, rest speeds up stamina and is what heals. All stop at their
    // maximum: mana 95 of 100 while meditating becomes 100, not 105.
    p.fig.mana = std::min(p.fig.maxMana, p.fig.mana + (p.meditating ? 10 : 2));
    p.fig.stamina = std::min(p.fig.maxStamina, p.fig.stamina + (p.resting ? 10 : 2));
    if (p.resting) p.fig.hp = std::min(p.fig.maxHp, p.fig.hp + 5);
    if (p.fig.mana != before.mana) SendMana(game, p);
    if (p.fig.stamina != before.stamina) SendStamina(game, p);
    if (p.fig.hp != before.hp) SendHp(game, p);
    // Tested after the recovery step, so meditation ends in the same tick that fills the mana, and
    // after SendMana, so the client has the full bar first.
    if (p.meditating && p.fig.mana >= p.fig.maxMana) {
      p.meditating = false;
      game.Send(p, {ServerMsg::MeditateToggle{}});
      game.Console(p, "Has terminado de meditar.", kFontHelp);
    }
  }
  if (now >= p.nextHunger) {
    p.nextHunger = now + kHungerMs;
    // Both figures stop at 0, and reaching it has no further effect here.
    p.fig.hunger = std::max(0, p.fig.hunger - 1);
    p.fig.thirst = std::max(0, p.fig.thirst - 1);
    SendHungerAndThirst(game, p);
  }
}

void Welcome(Game& game, Player& p) {
  game.Console(p, "Bienvenido a la demo de Brannoch, " + p.name + ".", kFontGood);
  game.Console(p, "Escribe /AYUDA para ver qué probar.", kFontHelp);
}

// Reads items such as "3-5|7-5", skill number and points. The result is written only when the
// whole text is valid, so on false *skills is untouched. Empty text is valid and gives all zeros,
// and spending fewer points than allowed is accepted too.
bool CreationSkills(const std::string& text, std::array<int32_t, kSkillCount>* skills) {
  std::array<int32_t, kSkillCount> chosen{};
  int32_t total = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('|', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    // Splits at the first dash. In "1-2-3" the rest is "2-3", which SmallNumber rejects for its
    // dash.
    const size_t dash = item.find('-');
    if (dash == std::string::npos) return false;
    const int32_t skill = SmallNumber(item.substr(0, dash));
    const int32_t points = SmallNumber(item.substr(dash + 1));
    // These lower bounds also catch the -1 SmallNumber returns for bad digits.
    if (skill < 1 || skill > kSkillCount || points < 1) return false;
    int32_t& slot = chosen[static_cast<size_t>(skill - 1)];
    // Accepted points are at least 1, so a filled place means the skill was named twice.
    if (slot != 0) return false;
    slot = points;
    total += points;
    if (total > kCreationSkillPoints) return false;
    // A "|" must be followed by another item.
    if (end + 1 == text.size()) return false;
    // After the last item, end is text.size(), so this goes one past it and the loop ends.
    at = end + 1;
  }
  *skills = chosen;
  return true;
}

void Register(Handlers& h) {
  h[22] = StatsAnswerAttributes;
  h[24] = StatsAnswerSkills;
  h[25] = StatsAnswerMiniStats;
  h[23] = StatsAnswerFame;
  h[46] = AssignSkills;
  h[86] = Meditate;
  h[85] = Rest;
  h[121] = CombatMode;
  h[18] = AttackLock;
  h[19] = DragLock;
  h[90] = Est;
  h[89] = Help;
  h[77] = Online;
  h[270] = Silent;
  // Every other message the client can send gets a word back rather than silence.
  for (int32_t id = 1; id <= 288; ++id) {
    // Handlers already present are kept, and a module registering later overwrites this fallback
    // by plain assignment. Ids without known field tags stay unbound.
    if (h.count(id) == 0 && testsupport::ClientMessageFieldTags(id) != nullptr) {
      h[id] = NotInDemo;
    }
  }
}

}  // namespace status
}  // namespace demoserver
