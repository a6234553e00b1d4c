// The party: the player founds it, the second player asks to join a moment later, and the
// leader accepts or turns her away, sets the shares of the experience, or leaves.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace party {
namespace {

bool IsSecondPlayer(const std::string& name) {
  return Upper(name) == Upper(kSecondPlayerName);
}

// The party window's data and the list the world view shows.
std::vector<ServerMsg::Any> PartyState(const Player& p) {
  std::string members =
      p.name + "*" + std::to_string(p.fig.experience) + "*" + std::to_string(p.party.shares[0]);
  if (p.party.secondPlayerMember) {
    members += std::string(",") + kSecondPlayerName + "*0*" + std::to_string(p.party.shares[1]);
  }
  ServerMsg::SendPartyData data;
  data.leader = true;
  data.requests = p.party.secondPlayerAsked && !p.party.secondPlayerMember ? kSecondPlayerName : "";
  data.memberData = members;
  data.totalExperience = p.fig.experience;
  return {Members(p), data};
}

void Found(Game& game, Player& p, const Request&) {
  if (p.party.exists) {
    game.Send(p, PartyState(p));
    return;
  }
  p.party = Party{};
  p.party.exists = true;
  p.secondPlayerActsAt = sys::TickCount() + kSecondPlayerThinkMs;
  game.Send(p, PartyState(p));
  game.Console(p, "Has formado una party.", kFontGood);
}

void AcceptRequest(Game& game, Player& p, const Request& r) {
  if (!p.party.exists || !p.party.secondPlayerAsked || !IsSecondPlayer(r.Text(1))) return;
  p.party.secondPlayerMember = true;
  p.party.shares = {50, 50};
  game.Send(p, PartyState(p));
  game.Console(p, "Aldana se ha unido a tu party.", kFontGood);
}

void Leave(Game& game, Player& p) {
  p.party = Party{};
  game.Send(p, {ServerMsg::PartyExit{}});
  game.Console(p, "Has abandonado la party.", kFontInfo);
}

void LeaveCommand(Game& game, Player& p, const Request&) {
  if (p.party.exists) Leave(game, p);
}

// 123: the leader turns a request away or removes a member; removing oneself leaves.
void MemberAction(Game& game, Player& p, const Request& r) {
  if (!p.party.exists) return;
  if (Upper(r.Text(1)) == p.key) return Leave(game, p);
  if (!IsSecondPlayer(r.Text(1))) return;
  const bool wasMember = p.party.secondPlayerMember;
  p.party.secondPlayerMember = false;
  p.party.secondPlayerAsked = false;
  p.party.shares = {100, 0};
  game.Send(p, PartyState(p));
  game.Console(p, wasMember ? "Aldana ya no está en tu party." : "Rechazaste a Aldana.", kFontInfo);
}

void Shares(Game& game, Player& p, const Request& r) {
  if (!p.party.exists) return;
  const int own = r.Byte(1);
  const int hers = p.party.secondPlayerMember ? r.Byte(2) : 0;
  if (own + hers != 100) {
    game.Console(p, "Los porcentajes deben sumar 100.", kFontHelp);
    return;
  }
  p.party.shares = {static_cast<uint8_t>(own), static_cast<uint8_t>(hers)};
  game.Send(p, PartyState(p));
}

// The party line reaches every member online, the speaker included, as the clan line does: in
// the demo's parties that is the speaker alone, Aldana being the demo's own. It is a console
// line in the party's colour; a "~" of the text would end the text there and give the line other
// colours, so it becomes a "-".
void PartyChat(Game& game, Player& p, const Request& r) {
  std::string text = r.Text(1);
  if (!p.party.exists || text.empty() || text.size() > kMaxChatLength) return;
  std::replace(text.begin(), text.end(), '~', '-');
  game.Send(p, {ServerMsg::ConsoleMessage{p.name + "> " + text + kPartyLineColour, kFontInfo, 1}});
}

}  // namespace

ServerMsg::Any Members(const Player& p) {
  ServerMsg::PartyDetails details;
  details.members.push_back({p.name, static_cast<double>(p.fig.experience)});
  if (p.party.secondPlayerMember) details.members.push_back({kSecondPlayerName, 0});
  details.count = static_cast<int32_t>(details.members.size());
  return details;
}

// A moment after the party is founded the second player, when on the same map, asks to join.
void Tick(Game& game, Player& p, int64_t now) {
  if (!p.party.exists || p.party.secondPlayerAsked || now < p.secondPlayerActsAt ||
      !trade::SecondPlayerNear(game, p)) {
    return;
  }
  p.party.secondPlayerAsked = true;
  game.Send(p, PartyState(p));
  game.Console(p, "Aldana quiere unirse a tu party.", kFontGood);
}

void Register(Handlers& h) {
  h[129] = Found;
  h[127] = AcceptRequest;
  h[123] = MemberAction;
  h[122] = LeaveCommand;
  h[128] = Shares;
  h[261] = PartyChat;
}

}  // namespace party
}  // namespace demoserver
