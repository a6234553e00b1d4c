// Duels (the second player takes a one-against-one challenge and gives up after the countdown),
// tournaments (created, joined, left, cancelled) and the clan-versus-clan lobby against the
// second player's guild.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace events {
namespace {

// Handles duels, tournaments and clan challenges as per-player state: each handler checks the
// request, changes the player's flags and answers with console lines or messages. Duels and clan
// fights share one clock, duelEndsAt, where 0 means no fight is running. StartCountdown sets it
// and Tick, called with the current time, settles the outcome, always in the player's favour.
// cvcLobby tells Tick which of the two has ended, so it has to stay set through a clan fight.
// Tournaments are no more than a flag on the player who created one.
constexpr uint8_t kCountdownSeconds = 3;
constexpr uint8_t kChallengeKind = 2;  // "Reto"

// Both names go through Upper, so a player may type the name in any case.
bool IsSecondPlayer(const std::string& name) {
  return Upper(name) == Upper(kSecondPlayerName);
}

void StartCountdown(Game& game, Player& p) {
  // One second more than the client is told to count: a fight started at tick 10000 shows 3
  // seconds and ends at the first Tick from 14000 on.
  p.duelEndsAt = sys::TickCount() + (kCountdownSeconds + 1) * 1000;
  game.Send(p, {ServerMsg::CountdownStart{kCountdownSeconds, kChallengeKind}});
}

void Duel(Game& game, Player& p, const Request& r) {
  // Field 1 is the opponent's name and field 2 the stake. Each refusal returns before any state
  // changes, so a failed challenge leaves no stake behind.
  const std::string& opponent = r.Text(1);
  if (!IsSecondPlayer(opponent)) {
    game.Console(p,
                 game.OnlineNamed(opponent) != nullptr
                     ? opponent + " no acepta retos en la demo; Aldana sí."
                     : opponent + " no está conectado.",
                 kFontHelp);
    return;
  }
  // A running fight, a clan one included, blocks a new challenge; otherwise the new stake and end
  // time would overwrite the ones Tick is waiting for.
  if (!trade::SecondPlayerNear(game, p) || p.duelEndsAt != 0) {
    game.Console(p, "Aldana no puede aceptar tu reto ahora.", kFontHelp);
    return;
  }
  // Each side stakes the gold; the winner takes the other's stake.
  const int32_t stake = r.Long(2);
  if (stake < 0 || stake > kMaxDuelStake) {
    game.Console(p, "Esa apuesta no vale.", kFontHelp);
    return;
  }
  if (stake > p.fig.gold) {
    game.Console(p, "No tienes el oro que apuestas.", kFontHelp);
    return;
  }
  // Kept until Tick pays it out; the player's gold isn't touched here. A stake of 0 is allowed and
  // makes a duel for nothing.
  p.duelStake = stake;
  game.Console(p, "Aldana acepta tu reto por " + std::to_string(stake) + " monedas de oro.",
               kFontFight);
  StartCountdown(game, p);
}

void TeamDuel(Game& game, Player& p, const Request&) {
  game.Console(p, "En la demo se reta a Aldana, uno contra uno.", kFontHelp);
}

void CreateTournament(Game& game, Player& p, const Request& r) {
  const char* kinds[] = {"1vs1", "2vs2", "Deathmatch", "Juegos del Hambre"};
  const int kind = r.Byte(1);
  // Kinds count from 1, so 3 gives kinds[2], "Deathmatch". Other values are ignored without a
  // word, which keeps the index inside the array.
  if (kind < 1 || kind > 4) return;
  p.tournament = true;
  game.Console(p,
               std::string("Torneo ") + kinds[kind - 1] + " creado con " +
                   std::to_string(r.Byte(2)) + " cupos. /PARTICIPAR para entrar.",
               kFontGood);
}

void JoinTournament(Game& game, Player& p, const Request&) {
  game.Console(p, p.tournament ? "Te has inscripto en el torneo." : "No hay torneos abiertos.",
               kFontInfo);
}

void LeaveTournament(Game& game, Player& p, const Request&) {
  // The flag stays set, since leaving doesn't close the tournament: the player can join again
  // until it is cancelled.
  if (p.tournament) game.Console(p, "Dejaste el torneo.", kFontInfo);
}

void CancelTournament(Game& game, Player& p, const Request&) {
  // The text depends on the flag, so it is sent before the flag is cleared.
  game.Console(p, p.tournament ? "Torneo cancelado." : "No hay torneos abiertos.", kFontInfo);
  p.tournament = false;
}

// Makes one comma-separated text in the client's Windows-1252: "Ana" and "Luis" give "Ana,Luis",
// and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + cp1252::FromUtf8(n);
  return out;
}

// Callers spell out int16_t or int32_t for their numbers because the type given decides which kind
// of CvcValue is made; a plain 0 would be an int.
ServerMsg::CVC Cvc(int16_t sub, std::vector<ServerMsg::CvcValue> values) {
  return ServerMsg::CVC{sub, std::move(values)};
}

void OpenLobby(Game& game, Player& p, int16_t maxUsers) {
  const Guild* own = guild::Of(game, p);
  const Guild* other = guild::Named(game, kSecondPlayerGuild);
  // Needs two different guilds: a player without one, or a member of the second player's own
  // guild, has nobody to challenge.
  if (own == nullptr || other == nullptr || own == other) {
    game.Console(p, "Para un reto de clanes debes ser de un clan (y no el de Aldana).", kFontHelp);
    return;
  }
  p.cvcLobby = true;
  game.Send(
      p, {Cvc(2, {maxUsers, int16_t{0}, int16_t{0}, int32_t{1000}, cp1252::FromUtf8(own->name),
                  Joined(own->members), std::string(), int32_t{800}, cp1252::FromUtf8(other->name),
                  Joined(other->members), Joined(other->members)})});
}

void ClanChallenge(Game& game, Player& p, const Request& r) {
  const Guild* own = guild::Of(game, p);
  switch (r.Byte(1)) {
    case 1:  // a challenge to a clan
      // Compares the guilds found, not the typed text, so guild::Named decides which spellings
      // match.
      if (guild::Named(game, r.Text(2)) != guild::Named(game, kSecondPlayerGuild)) {
        game.Console(p, std::string("En la demo se reta al clan ") + kSecondPlayerGuild + ".",
                     kFontHelp);
        return;
      }
      return OpenLobby(game, p, static_cast<int16_t>(r.Byte(3)));
    case 2:  // the challenge received, accepted
      return OpenLobby(game, p, 5);
    case 3:
      game.Console(p, "Rechazaste el reto de clanes.", kFontInfo);
      return;
    case 4:
      // Needs the lobby open and a guild still there, as the player may have left it since; the
      // text received goes back with the member list.
      if (p.cvcLobby && own != nullptr) {
        game.Send(p, {Cvc(4, {true, Joined(own->members), r.Text(2)})});
      }
      return;
    case 5:  // confirmed: the other side confirms too, and the fight may start
      if (p.cvcLobby) {
        game.Send(p, {Cvc(5, {true, int16_t{1}}), Cvc(5, {false, int16_t{1}}),
                      Cvc(5, {true, int16_t{2}})});
      }
      return;
    case 6:
      // The closing message goes out just when a lobby was open, so a repeated cancel gets no
      // answer.
      if (p.cvcLobby) game.Send(p, {Cvc(6, {})});
      p.cvcLobby = false;
      return;
    case 7:
      // A second start while the clock runs is ignored, or it would push the end further off.
      // cvcLobby stays set here so that Tick ends this as a clan fight.
      if (!p.cvcLobby || p.duelEndsAt != 0) return;
      game.Send(p, {Cvc(8, {true})});
      game.Console(p, "¡Que comience el reto de clanes!", kFontFight);
      StartCountdown(game, p);
      return;
    default:
      return;
  }
}

}  // namespace

void Tick(Game& game, Player& p, int64_t now) {
  if (p.duelEndsAt == 0 || now < p.duelEndsAt) return;
  // Cleared before the outcome is handled, so each fight is settled once and the player can start
  // another.
  p.duelEndsAt = 0;
  if (p.cvcLobby) {
    p.cvcLobby = false;
    game.Send(p, {Cvc(6, {})});
    game.Console(p, "El clan de Aldana se rinde. ¡Ganaste el reto de clanes!", kFontGood);
    return;
  }
  // Taking the stake and zeroing it in one step means it can't be paid twice or carry over into a
  // later fight.
  const int32_t stake = std::exchange(p.duelStake, 0);
  if (stake == 0) {
    game.Console(p, "Aldana se rinde. ¡Ganaste el reto!", kFontGood);
    return;
  }
  // Gold never passes what the client's gold figure holds.
  p.fig.gold = static_cast<int32_t>(
      std::min<int64_t>(int64_t{p.fig.gold} + stake, std::numeric_limits<int32_t>::max()));
  status::SendGold(game, p);
  game.Console(p,
               "Aldana se rinde. ¡Ganaste el reto y sus " + std::to_string(stake) +
                   (stake == 1 ? " moneda de oro!" : " monedas de oro!"),
               kFontGood);
}

// Ties client message ids to their handlers; three ids share TeamDuel, which just explains that
// duels here are one against one. Tick isn't in the table and has to be called separately, or no
// fight would ever end.
void Register(Handlers& h) {
  h[133] = Duel;
  h[132] = TeamDuel;
  h[266] = TeamDuel;
  h[287] = TeamDuel;
  h[254] = CreateTournament;
  h[256] = JoinTournament;
  h[255] = LeaveTournament;
  h[257] = CancelTournament;
  h[286] = ClanChallenge;
}

}  // namespace events
}  // namespace demoserver
