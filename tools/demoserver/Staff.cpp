// The staff account's commands: the panel and its list of names, the spawn list and the
// creatures and objects the search window creates, help requests, teleports, the look-ups on a
// character, the online lists and the broadcast messages. Other characters are refused.
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "tests/support/ServerMessageSamples.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace staff {
namespace {

// The gate of the commands below. It tells a refused player why by itself, so callers simply
// return when it gives false.
bool Staff(Game& game, Player& p) {
  if (p.staff) return true;
  game.Console(p, "Ese comando es del staff.", kFontHelp);
  return false;
}

// Shared by the panel's list and the online list. The second player is added by hand because she
// is a resident of the world and not one of the Player records.
std::vector<std::string> Names(Game& game) {
  std::vector<std::string> names;
  for (const Player* other : game.Online()) names.push_back(other->name);
  names.push_back(kSecondPlayerName);
  return names;
}

void Panel(Game& game, Player& p, const Request&) {
  if (Staff(game, p)) game.Send(p, {ServerMsg::ShowGMPanelForm{}});
}

void Refresh(Game& game, Player& p, const Request&) {
  if (Staff(game, p)) game.Send(p, {ServerMsg::UserNameList{testsupport::NulList(Names(game))}});
}

// The names go out in the order of kCreatures, and SpawnPick reads the answer as a 1-based place
// in that order, so the two must keep using the same table.
void SpawnList(Game& game, Player& p, const Request&) {
  if (!Staff(game, p)) return;
  std::vector<std::string> names;
  for (const char* name : kCreatures) names.push_back(cp1252::FromUtf8(name));
  game.Send(p, {ServerMsg::SpawnList{testsupport::NulList(names)}});
}

void SpawnPick(Game& game, Player& p, const Request& r) {
  const int32_t kind = r.Long(1);
  // The staff check stands first so that a refused player gets the message; a number outside the
  // table is dropped without a word.
  if (!Staff(game, p) || kind < 1 || kind > static_cast<int32_t>(kCreatures.size())) return;
  combat::Summon(game, p, kind);
}

void CreateNpc(Game& game, Player& p, const Request& r) {
  if (!Staff(game, p)) return;
  if (r.Long(1) != 1) {
    game.Console(p, "La demo solo tiene el NPC 1.", kFontHelp);
    return;
  }
  combat::Summon(game, p, 1);
}

void CreateObject(Game& game, Player& p, const Request& r) {
  if (!Staff(game, p)) return;
  const int32_t object = r.Long(1);
  const int32_t amount = r.Long(2);
  // The order matters: Give is reached only once both numbers are in range, and it is the call
  // that hands the object over. The INT16_MAX test must precede the cast, which could turn 70000
  // into a different, valid-looking object number. A false from Give ends in the same message as a
  // bad number.
  if (object < 1 || object > INT16_MAX || amount < 1 || amount > 10000 ||
      !items::Give(game, p, static_cast<int16_t>(object), amount)) {
    game.Console(p, "No se pudo crear ese objeto.", kFontHelp);
    return;
  }
  game.Console(
      p,
      "Creaste " + std::to_string(amount) + " " + items::Name(static_cast<int16_t>(object)) + ".",
      kFontGood);
}

void HelpRequests(Game& game, Player& p, const Request&) {
  if (!Staff(game, p)) return;
  game.Send(p, {ServerMsg::ShowSOSForm{
                   testsupport::NulList({cp1252::FromUtf8("Aldana: ¿Dónde está el herrero?")})}});
}

void Teleport(Game& game, Player& p, const Request& r) {
  if (!Staff(game, p)) return;
  // The comparison is in upper case because p.key is kept that way; "YO" and the player's own name
  // both mean the one who types.
  const std::string who = Upper(r.Text(1));
  if (who != "YO" && who != p.key) {
    game.Console(p, "En la demo solo te transportas a ti mismo.", kFontHelp);
    return;
  }
  const int map = r.Long(2);
  const TilePos to{r.Byte(3), r.Byte(4)};
  // HasMap is asked first, so TileFree is never called with a map the world does not have.
  if (!game.world().HasMap(map) || !movement::TileFree(game, p, map, to)) {
    game.Console(p, "Esa posición no está libre.", kFontHelp);
    return;
  }
  movement::Relocate(game, p, map, to);
}

void GoTo(Game& game, Player& p, const Request& r) {
  if (!Staff(game, p)) return;
  const Resident& her = game.world().ByRole(Role::SecondPlayer);
  // Filled in by FreeTileNear, which runs only when the name matches. Relocate is reached only if
  // that search succeeded, so the tile is not used unset.
  TilePos at;
  if (Upper(r.Text(1)) != Upper(kSecondPlayerName) ||
      !movement::FreeTileNear(game, p, her.pos, 3, &at)) {
    game.Console(p, "Solo puedes ir hasta Aldana.", kFontHelp);
    return;
  }
  movement::Relocate(game, p, her.map, at);
}

// The look-ups on one character: what the demo knows of it, in the console.
void LookUp(Game& game, Player& p, const Request& r) {
  if (!Staff(game, p)) return;
  const std::string& name = r.Text(1);
  const Player* other = game.OnlineNamed(name);
  // Tested before the online player, so her name always gives her own line. The gold shown is what
  // she holds for trades with the asking player, as each Player record keeps its own
  // secondPlayerGold.
  if (Upper(name) == Upper(kSecondPlayerName)) {
    const Resident& her = game.world().ByRole(Role::SecondPlayer);
    game.Console(p,
                 "Aldana (jugadora de la demo): mapa " + std::to_string(her.map) + " [" +
                     std::to_string(her.pos.x) + "," + std::to_string(her.pos.y) + "], oro " +
                     std::to_string(p.secondPlayerGold) + ".",
                 kFontInfo);
  } else if (other != nullptr) {
    game.Console(p,
                 other->name + ": nivel " + std::to_string(other->fig.level) + ", mapa " +
                     std::to_string(other->map) + " [" + std::to_string(other->pos.x) + "," +
                     std::to_string(other->pos.y) + "], oro " + std::to_string(other->fig.gold) +
                     ", banco " + std::to_string(other->fig.bankGold) + ".",
                 kFontInfo);
  } else {
    // OnlineNamed gave no player: a character that has logged out is not looked up among the kept
    // ones.
    game.Console(p, name + " no está conectado.", kFontHelp);
  }
}

void OnlineList(Game& game, Player& p, const Request&) {
  if (!Staff(game, p)) return;
  std::string line;
  for (const std::string& name : Names(game)) line += (line.empty() ? "" : ", ") + name;
  game.Console(p, "En línea: " + line + ".", kFontInfo);
}

void Working(Game& game, Player& p, const Request&) {
  if (Staff(game, p)) game.Console(p, "Nadie está trabajando ahora.", kFontInfo);
}

// A message of the staff to everyone online.
void Broadcast(Game& game, Player& p, const Request& r) {
  if (!Staff(game, p)) return;
  const std::string& text = r.Text(1);
  // Empty or overlong text is dropped silently, the same limit the trade chat and whispers use.
  if (text.empty() || text.size() > kMaxChatLength) return;
  const ServerMsg::ConsoleMessage line{p.name + "> " + text, 13, 1};
  for (Player* other : game.Online()) game.Send(*other, {line});
}

}  // namespace

// Where several ids share a handler, each of those messages must carry the fields it reads: LookUp
// and Broadcast take a text in field 1, and Request throws if the field is absent or of another
// kind.
void Register(Handlers& h) {
  h[153] = Panel;
  h[154] = Refresh;
  h[175] = SpawnList;
  h[176] = SpawnPick;
  h[221] = CreateNpc;
  h[209] = CreateObject;
  h[149] = HelpRequests;
  h[147] = Teleport;
  h[151] = GoTo;
  for (int32_t id : {159, 160, 161, 162, 163, 164, 144, 219, 180, 227}) h[id] = LookUp;
  for (int32_t id : {140, 141, 166, 167}) h[id] = OnlineList;
  h[155] = Working;
  for (int32_t id : {138, 179, 189, 190, 191, 192, 100, 193}) h[id] = Broadcast;
}

}  // namespace staff
}  // namespace demoserver
