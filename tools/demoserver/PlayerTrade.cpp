// The second player, Aldana, played by the demo: the trade between players with her (she makes
// her offer and confirms it a moment after the window opens, and accepts once the player has
// confirmed theirs), and whispers (the one who whispers sees the line; she answers).
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace trade {
namespace {

ServerMsg::CommerceChat Says(const std::string& utf8) {
  return ServerMsg::CommerceChat{cp1252::FromUtf8(std::string(kSecondPlayerName) + ": " + utf8),
                                 kFontTalk};
}

void End(Game& game, Player& p, const std::string& line) {
  p.window = Window::None;
  p.own = Offer{};
  p.other = Offer{};
  game.Send(p, {ServerMsg::UserCommerceEnd{}});
  if (!line.empty()) game.Console(p, line, kFontInfo);
}

int32_t OfferedFrom(const Player& p, int invSlot) {
  int32_t n = 0;
  for (const OfferLine& line : p.own.lines) n += line.invSlot == invSlot ? line.amount : 0;
  return n;
}

void ChangeOffer(Game& game, Player& p, const Request& r) {
  const int invSlot = r.Byte(1);
  const int32_t amount = r.Long(2);
  const int offerSlot = r.Byte(3);
  if (p.window != Window::PlayerTrade || p.own.confirmed || amount == 0) return;
  if (invSlot == kGoldSlot || offerSlot == kOfferGoldSlot) {
    const int64_t gold = static_cast<int64_t>(p.own.gold) + amount;
    if (invSlot == kGoldSlot && offerSlot == kOfferGoldSlot && gold >= 0 && gold <= p.fig.gold) {
      p.own.gold = static_cast<int32_t>(gold);
    }
    return;
  }
  if (offerSlot < 1 || offerSlot > kOfferSlots) return;
  OfferLine& line = p.own.lines[static_cast<size_t>(offerSlot - 1)];
  if (amount < 0) {  // taken back
    line.amount = std::max(0, line.amount + amount);
    if (line.amount == 0) line = OfferLine{};
    return;
  }
  const bool valid = invSlot >= 1 && invSlot <= kInventorySlots;
  const Slot* s = valid ? &p.inventory[static_cast<size_t>(invSlot - 1)] : nullptr;
  const bool sameLine =
      s != nullptr && (line.amount == 0 || (line.invSlot == invSlot && line.object == s->object));
  // What is worn may be offered: the trade window has already told the player it was added,
  // and it is taken off when it changes hands.
  if (!sameLine || s->empty() || OfferedFrom(p, invSlot) + amount > s->amount) {
    game.Send(p, {ServerMsg::CancelOfferItem{offerSlot}});
    return;
  }
  line = OfferLine{invSlot, s->object, line.amount + amount};
}

void Confirm(Game& game, Player& p, const Request&) {
  if (p.window != Window::PlayerTrade || p.own.confirmed) return;
  p.own.confirmed = true;
  game.Send(p, {Says("Veo tu oferta.")});
}

// Both offers change hands; the player's side is checked again first.
void Exchange(Game& game, Player& p) {
  for (const OfferLine& line : p.own.lines) {
    if (line.amount == 0) continue;
    const Slot& s = p.inventory[static_cast<size_t>(line.invSlot - 1)];
    if (s.object != line.object || OfferedFrom(p, line.invSlot) > s.amount) {
      return End(game, p, "El comercio se canceló: tu oferta cambió.");
    }
  }
  if (p.own.gold > p.fig.gold) return End(game, p, "El comercio se canceló: tu oferta cambió.");
  for (const OfferLine& line : p.other.lines) {
    if (line.amount > 0 && !items::Fits(p, line.object, line.amount)) {
      return End(game, p, "El comercio se canceló: no tienes lugar para la oferta de Aldana.");
    }
  }
  for (const OfferLine& line : p.own.lines) {
    if (line.amount == 0) continue;
    items::TakeFromSlot(game, p, line.invSlot, line.amount);
    p.secondPlayerGoods.push_back(Slot{line.object, line.amount, false});
  }
  for (const OfferLine& line : p.other.lines) {
    if (line.amount == 0) continue;
    items::Give(game, p, line.object, line.amount);
    for (auto it = p.secondPlayerGoods.begin(); it != p.secondPlayerGoods.end(); ++it) {
      if (it->object == line.object) {
        it->amount -= line.amount;
        if (it->amount <= 0) p.secondPlayerGoods.erase(it);
        break;
      }
    }
  }
  p.fig.gold += p.other.gold - p.own.gold;
  p.secondPlayerGold += p.own.gold - p.other.gold;
  status::SendGold(game, p);
  End(game, p, "¡El comercio con Aldana se concretó!");
}

void Accept(Game& game, Player& p, const Request&) {
  if (p.window != Window::PlayerTrade || !p.other.confirmed) return;
  if (!p.own.confirmed) {
    // The accept button gives itself up once pressed; her confirmation enables it again.
    game.Send(p, {Says("Primero confirma tu oferta."), ServerMsg::UserOfferConfirm{}});
    return;
  }
  Exchange(game, p);
}

void Reject(Game& game, Player& p, const Request&) {
  if (p.window == Window::PlayerTrade) End(game, p, "Has rechazado la oferta de Aldana.");
}

void Cancel(Game& game, Player& p, const Request&) {
  if (p.window == Window::PlayerTrade) End(game, p, "Comercio cancelado.");
}

void Chat(Game& game, Player& p, const Request& r) {
  const std::string& text = r.Text(1);
  if (p.window != Window::PlayerTrade || text.empty() || text.size() > kMaxChatLength) return;
  game.Send(p,
            {ServerMsg::CommerceChat{p.name + ": " + text, kFontInfo}, Says("¡Me parece bien!")});
}

// A whisper is private: it is no dialog over anyone's head but a console line in the whisper
// row, to the one who whispers (so they see it went out) and from whoever answers. Aldana
// answers; the people of the village do not.
void Whisper(Game& game, Player& p, const Request& r) {
  const int32_t index = r.Long(1);
  const std::string& text = r.Text(2);
  if (text.size() > kMaxChatLength) return;
  // Whoever the client has on screen under that index.
  const Resident* resident = game.world().ResidentByIndex(index);
  std::string name;  // Windows-1252
  if (resident != nullptr && resident->map == p.map) {
    name = cp1252::FromUtf8(resident->name);
  } else if (index == kOwnIndex) {
    name = p.name;
  } else if (index == kCreatureIndex && p.creature && p.map == 1) {
    name = cp1252::FromUtf8(kCreatures[static_cast<size_t>(p.creature->kind - 1)]);
  } else {
    return;
  }
  game.Send(p, {ServerMsg::ConsoleMessage{"Le susurras a " + name + ": " + text, kFontWhisper, 1}});
  if (resident == nullptr || resident->role != Role::SecondPlayer) return;
  game.Console(p, std::string(kSecondPlayerName) + " te susurra: ¡Hola, " + p.name + "!",
               kFontWhisper);
}

}  // namespace

bool SecondPlayerNear(const Game& game, const Player& p) {
  return game.world().ByRole(Role::SecondPlayer).map == p.map;
}

void Open(Game& game, Player& p) {
  if (p.window != Window::None) {
    game.Console(p, "Ya estás comerciando.", kFontHelp);
    return;
  }
  p.window = Window::PlayerTrade;
  p.own = Offer{};
  p.other = Offer{};
  p.secondPlayerActsAt = sys::TickCount() + kSecondPlayerThinkMs;
  game.Send(p, {ServerMsg::UserCommerceInit{kSecondPlayerName}});
}

// A moment after the window opens she offers the first thing she carries (or some gold) and
// confirms.
void Tick(Game& game, Player& p, int64_t now) {
  if (p.window != Window::PlayerTrade || p.other.confirmed || now < p.secondPlayerActsAt) return;
  std::vector<ServerMsg::Any> out;
  if (!p.secondPlayerGoods.empty()) {
    const Slot& first = p.secondPlayerGoods.front();
    p.other.lines[0] = OfferLine{0, first.object, 1};
    out.push_back(ServerMsg::ChangeUserTradeSlot{1, 1, first.object});
  } else if (p.secondPlayerGold > 0) {
    p.other.gold = std::min(p.secondPlayerGold, 50);
    out.push_back(ServerMsg::ChangeUserTradeSlot{kOfferGoldSlot, p.other.gold, 0});
  }
  p.other.confirmed = true;
  out.push_back(ServerMsg::UserOfferConfirm{});
  out.push_back(Says("Te ofrezco esto. Agrega lo tuyo, confírmalo y acepta."));
  game.Send(p, std::move(out));
}

void Register(Handlers& h) {
  h[55] = ChangeOffer;
  h[28] = Confirm;
  h[31] = Accept;
  h[32] = Reject;
  h[27] = Cancel;
  h[29] = Chat;
  h[13] = Whisper;
}

}  // namespace trade
}  // namespace demoserver
