// The guard's quest: its offer (a double click on the guard, or /INFOQUEST), accepting it, the
// quest list and sheet (/QUEST), abandoning it, and its reward when the player comes back to the
// guard with five ores, as the quest's text says.
#include <string>

#include "platform/runtime/Cp1252.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace quest {
namespace {

// Offer sends this sheet with the flag off and Pick sends it with the flag on. The ore goal is
// kQuestOre, the same figure EnoughOre tests and Complete takes.
ServerMsg::QuestSheet Sheet(bool inProgress) {
  ServerMsg::QuestSheet s;
  s.inProgress = inProgress ? 1 : 0;
  s.name = cp1252::FromUtf8(kQuestName);
  s.details = cp1252::FromUtf8(kQuestDetails);
  s.requiredLevel = 1;
  s.itemGoalCount = 1;
  s.itemGoals = {{kQuestOre, samplegen::kObjOre}};
  s.gold = kQuestGold;
  s.experience = kQuestExperience;
  return s;
}

ServerMsg::QuestNames Names(const Player& p) {
  if (p.quest != QuestState::Active) return ServerMsg::QuestNames{0, ""};
  return ServerMsg::QuestNames{1, cp1252::FromUtf8(kQuestName)};
}

void InfoCommand(Game& game, Player& p, const Request&) {
  Offer(game, p);
}

bool EnoughOre(const Player& p) {
  return items::Count(p, samplegen::kObjOre) >= kQuestOre;
}

void TakeThemToTheGuard(Game& game, Player& p) {
  game.Console(p, "Ya tienes cinco minerales de hierro: llévaselos al guardia.", kFontHelp);
}

// The map is compared as well as the distance, since near coordinates on two different maps mean
// nothing.
bool AtTheGuard(const Game& game, const Player& p) {
  const Resident& guard = game.world().guard();
  return guard.map == p.map && Distance(guard.pos, p.pos) <= kReach;
}

void Complete(Game& game, Player& p) {
  // The state changes first because Names below reads it and would otherwise still list the quest.
  p.quest = QuestState::Done;
  items::Take(game, p, samplegen::kObjOre, kQuestOre);
  p.fig.gold += kQuestGold;
  status::SendGold(game, p);
  game.Send(p, {Names(p)});
  game.Console(p, "Guardia: ¡Justo lo que el herrero necesitaba!", kFontTalk);
  game.Console(
      p,
      std::string("¡Misión cumplida! Recibes ") + std::to_string(kQuestGold) + " monedas de oro.",
      kFontGood);
  status::GainExperience(game, p, kQuestExperience);
}

// Needs an earlier Offer, so a repeated or unasked acceptance changes nothing.
void Accept(Game& game, Player& p, const Request&) {
  if (p.quest != QuestState::Offered) return;
  p.quest = QuestState::Active;
  game.Console(p, std::string("Has aceptado la misión \"") + kQuestName + "\". /QUEST la muestra.",
               kFontGood);
  // OreGained speaks only when a gain crosses the goal, so ore carried from before the quest has
  // to be noticed here.
  if (EnoughOre(p)) TakeThemToTheGuard(game, p);
}

void List(Game& game, Player& p, const Request&) {
  game.Send(p, {Names(p)});
  if (p.quest != QuestState::Active) game.Console(p, "No tienes misiones.", kFontHelp);
}

// Row 1 is the only valid choice, as Names lists one quest at the most.
void Pick(Game& game, Player& p, const Request& r) {
  if (p.quest == QuestState::Active && r.Long(1) == 1) game.Send(p, {Sheet(true)});
}

void Abandon(Game& game, Player& p, const Request& r) {
  if (p.quest != QuestState::Active || r.Long(1) != 1) return;
  // Back to None rather than Offered: the quest must be offered again before Accept works. The ore
  // stays with the player.
  p.quest = QuestState::None;
  game.Send(p, {Names(p)});
  game.Console(p, "Has abandonado la misión.", kFontInfo);
}

}  // namespace

// The command gets here from any place, so an Active quest is completed only if AtTheGuard also
// holds; otherwise the player is just told how things stand.
void Offer(Game& game, Player& p) {
  switch (p.quest) {
    case QuestState::None:
    case QuestState::Offered:
      p.quest = QuestState::Offered;
      game.Send(p, {Sheet(false)});
      return;
    case QuestState::Active:
      if (!EnoughOre(p)) {
        game.Console(p,
                     "Guardia: Tráeme cinco minerales de hierro (tienes " +
                         std::to_string(items::Count(p, samplegen::kObjOre)) + ").",
                     kFontTalk);
      } else if (AtTheGuard(game, p)) {
        Complete(game, p);
      } else {
        TakeThemToTheGuard(game, p);
      }
      return;
    case QuestState::Done:
      game.Console(p, "Guardia: Gracias por el mineral.", kFontTalk);
      return;
  }
}

// Must run after the ore is in the inventory, since the earlier count is worked out as now -
// amount. With a goal of five, gaining 3 to reach 6 means 3 before, so the reminder is shown;
// gaining 1 to reach 7 means 6 before, so it is not repeated.
void OreGained(Game& game, Player& p, int32_t amount) {
  const int32_t now = items::Count(p, samplegen::kObjOre);
  if (p.quest == QuestState::Active && now >= kQuestOre && now - amount < kQuestOre) {
    TakeThemToTheGuard(game, p);
  }
}

void Register(Handlers& h) {
  h[283] = InfoCommand;
  h[282] = Accept;
  h[281] = List;
  h[284] = Pick;
  h[285] = Abandon;
}

}  // namespace quest
}  // namespace demoserver
