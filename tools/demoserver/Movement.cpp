// Steps and turns checked against the map, the area window the client keeps, the exits between
// the maps, and what a click or a double click on the map means.
#include <cstdlib>

#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace movement {
namespace {

// The people, the player's creature and the floor objects of the map in the window around
// the player's tile.
std::vector<ServerMsg::Any> InView(Game& game, const Player& p) {
  std::vector<ServerMsg::Any> out;
  for (const Resident& r : game.world().residents()) {
    if (r.map == p.map && InWindow(p.pos, r.pos)) out.push_back(ResidentCreate(r));
  }
  // The creature lives on map 1 only, as Click and TileFree also assume. Its kind counts from 1,
  // so kind 1 takes the first name in kCreatures.
  if (p.creature && p.map == 1 && InWindow(p.pos, p.creature->pos)) {
    out.push_back(CharacterOf(kCreatureIndex, kCreatureBody, p.creature->pos, 3,
                              kCreatures[static_cast<size_t>(p.creature->kind - 1)]));
  }
  for (ServerMsg::Any& m : game.world().FloorInWindow(p.map, p.pos)) out.push_back(std::move(m));
  return out;
}

// A refused step is answered with the unchanged position, which puts the client back where the
// server has the player. An accepted one sends no position of its own.
void Step(Game& game, Player& p, const Request& r) {
  const int32_t heading = r.Long(1);
  const TilePos to = testsupport::StepFrom(p.pos, heading);
  if (heading < 1 || heading > 4 || !TileFree(game, p, p.map, to)) {
    game.Send(p, {ServerMsg::PosUpdate{p.pos.x, p.pos.y}});
    return;
  }
  const TilePos from = p.pos;
  p.pos = to;
  p.heading = heading;
  status::StopResting(game, p);
  // Every fifth step costs one point of stamina: steps 5, 10, 15 and so on. The count goes on at
  // zero stamina, but nothing more is taken.
  if (++p.steps % 5 == 0 && p.fig.stamina > 0) {
    --p.fig.stamina;
    status::SendStamina(game, p);
  }
  // Relocate sends the complete new map, so the area update below is skipped; it would compare
  // tiles of two different maps.
  if (const std::optional<Arrival> exit = game.world().ExitAt(p.map, to)) {
    Relocate(game, p, exit->map, exit->pos);
    return;
  }
  if (!SameArea(from, to)) {
    // A new area window: the client drops what lies outside it, so what is inside comes again.
    std::vector<ServerMsg::Any> area{ServerMsg::AreaChanged{to.x, to.y}};
    // InView reads the player's position, so `p.pos` must already be the new tile here.
    for (ServerMsg::Any& m : InView(game, p)) area.push_back(std::move(m));
    game.Send(p, std::move(area));
  }
}

// A heading outside 1..4 is ignored and the old one kept; no answer is sent in either case.
void Turn(Game&, Player& p, const Request& r) {
  const int32_t heading = r.Long(1);
  if (heading >= 1 && heading <= 4) p.heading = heading;
}

void AskPosition(Game& game, Player& p, const Request&) {
  game.Send(p, {ServerMsg::PosUpdate{p.pos.x, p.pos.y}});
}

void Click(Game& game, Player& p, const Request& r) {
  const TilePos at{r.Byte(1), r.Byte(2)};
  // Cleared first, so clicking the floor or an empty tile drops the earlier target. Only a
  // resident or the creature sets a new one, and a resident is looked for first.
  p.target = 0;
  if (const Resident* who = game.world().ResidentAt(p.map, at)) {
    p.target = who->index;
    std::string line = std::string("Ves a ") + who->name;
    if (who->role == Role::SecondPlayer) line += " <" + std::string(kSecondPlayerGuild) + ">";
    game.Console(p, line + ".", kFontHelp);
    return;
  }
  if (p.creature && p.map == 1 && p.creature->pos == at) {
    p.target = kCreatureIndex;
    game.Console(p,
                 std::string("Ves a ") + kCreatures[static_cast<size_t>(p.creature->kind - 1)] +
                     " (" + std::to_string(p.creature->hp) + "/" + std::to_string(kCreatureHp) +
                     ").",
                 kFontHelp);
    return;
  }
  if (const Slot* stack = game.world().FloorAt(p.map, at); stack != nullptr && !stack->empty()) {
    game.Console(p, "Ves " + std::to_string(stack->amount) + " " + items::Name(stack->object) + ".",
                 kFontHelp);
  }
}

void DoubleClick(Game& game, Player& p, const Request& r) {
  const TilePos at{r.Byte(1), r.Byte(2)};
  const Resident* who = game.world().ResidentAt(p.map, at);
  if (who == nullptr) return;
  // Set before the distance check, so a resident too far away to deal with still becomes the
  // target.
  p.target = who->index;
  if (Distance(p.pos, at) > kReach) {
    game.Console(p, "Estás demasiado lejos.", kFontHelp);
    return;
  }
  switch (who->role) {
    case Role::Merchant:
      return commerce::OpenMerchant(game, p);
    case Role::Banker:
      return commerce::OpenBank(game, p);
    case Role::Smith:
      return commerce::OpenCrafting(game, p);
    case Role::Trainer:
      return commerce::OpenTrainer(game, p);
    case Role::SecondPlayer:
      return trade::Open(game, p);
    case Role::Guard:
      return quest::Offer(game, p);
  }
}

}  // namespace

// Built from the player's current map and tile, so both must be set before the call. The player's
// own character comes before the people in view, and the index that names it comes last, once that
// character has been sent.
std::vector<ServerMsg::Any> MapArrival(Game& game, const Player& p) {
  std::vector<ServerMsg::Any> out{
      ServerMsg::ChangeMap{p.map}, ServerMsg::AreaChanged{p.pos.x, p.pos.y},
      CharacterOf(kOwnIndex, samplegen::ClassBody(p.classNumber, p.gender), p.pos, p.heading,
                  p.name + guild::ClanTag(game, p), p.staff ? kStaffStatusLevel : 1)};
  for (ServerMsg::Any& m : InView(game, p)) out.push_back(std::move(m));
  out.push_back(ServerMsg::UserCharIndexInServer{kOwnIndex});
  return out;
}

// The tile is taken as given, with no check that it is free, and the heading stays as it was. Map
// and position change before MapArrival, which reads them.
void Relocate(Game& game, Player& p, int map, TilePos to) {
  p.map = map;
  p.pos = to;
  game.Send(p, MapArrival(game, p));
}

// The map is a parameter because the tile asked about need not be on the player's own map. The
// creature blocks only on map 1.
bool TileFree(const Game& game, const Player& p, int map, TilePos at) {
  if (!game.world().Walkable(map, at)) return false;
  // Other players are not shown to each other, so they block nobody.
  return !(map == 1 && p.creature && p.creature->pos == at);
}

bool FreeTileNear(const Game& game, const Player& p, TilePos near, int32_t heading, TilePos* out) {
  // The wanted heading is tried first, then all four: heading 3 gives 3, 1, 2, 3, 4. Trying it
  // twice changes nothing, since a tile refused once is refused again.
  const int order[5] = {heading, 1, 2, 3, 4};
  for (int h : order) {
    const TilePos t = testsupport::StepFrom(near, h);
    // An invalid `heading` is skipped here, leaving the four regular ones. The player's own tile
    // is excluded separately because TileFree does not look at where the player stands. When no
    // tile qualifies, `out` is left untouched.
    if (h >= 1 && h <= 4 && !(t == p.pos) && TileFree(game, p, p.map, t)) {
      *out = t;
      return true;
    }
  }
  return false;
}

void Register(Handlers& h) {
  h[14] = Step;
  h[45] = Turn;
  h[15] = AskPosition;
  h[35] = Click;
  h[36] = DoubleClick;
}

}  // namespace movement
}  // namespace demoserver
