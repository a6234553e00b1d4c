// The guilds: the list and the sheet, joining (the second player's guild takes anyone at once),
// founding one, the leader's panel with its members and requests (the second player asks to
// join a new guild), news, codex, web address, diplomacy, clan chat, leaving and dissolving.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "tests/support/ServerMessageSamples.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {

// Sets up the two guilds the game starts with and answers the guild messages that Register enters
// in the handler table. A handler finds the sender's guild with Own, or one picked from the
// client's list with Numbered, changes it in the game's shared guild vector and replies with a
// window message or a console line. Characters refer to their guild by its index in that vector,
// so a dissolved guild is flagged and stays in place. Login drops the index of a character whose
// name is no longer among the members, so the member list and the index have to change together.
std::vector<Guild> InitialGuilds() {
  Guild staff;
  staff.name = kStaffGuild;
  staff.founder = staff.leader = kStaffName;
  staff.date = "01/06/2024";
  staff.web = "sin sitio";
  staff.alignment = "Neutral";
  staff.description = "Los guardianes de la demo.ºCuidan a los recién llegados.";
  staff.news = "Bienvenidos a la demo.|Prueben todo.";
  staff.codex = {
      "Ayudar a los nuevos", "No robar", "No mentir", "Cuidar el pueblo", "", "", "", ""};
  staff.members = {kStaffName};
  Guild second;
  second.name = kSecondPlayerGuild;
  second.founder = second.leader = kSecondPlayerName;
  second.date = "02/06/2024";
  second.web = "sin sitio";
  second.alignment = "Armada Real";
  second.description = "Arqueros del norte.";
  second.news = "Se buscan arqueros.";
  second.codex = {"Practicar con el arco",
                  "Compartir la caza",
                  "Respetar al líder",
                  "Defender el norte",
                  "",
                  "",
                  "",
                  ""};
  second.members = {kSecondPlayerName};
  return {staff, second};
}

namespace guild {
namespace {

// The guilds as the client's lists show them: position + 1 is the number it sends back.
std::vector<int> Listed(Game& game) {
  // Holds real vector indexes, not list positions: with guilds 0, 1 and 2 and guild 1 dissolved it
  // returns {0, 2}, so the client's number 2 means index 2.
  std::vector<int> out;
  for (size_t i = 0; i < game.guilds().size(); ++i) {
    if (!game.guilds()[i].dissolved) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Null for a number outside 1..size, which comes straight from the client. The pointer leads into
// the guild vector and holds only until a guild is added.
Guild* Numbered(Game& game, int32_t number) {
  const std::vector<int> listed = Listed(game);
  if (number < 1 || number > static_cast<int32_t>(listed.size())) return nullptr;
  return &game.guilds()[static_cast<size_t>(listed[static_cast<size_t>(number - 1)])];
}

// Null when the character has no guild (-1) or its guild is dissolved, so the other members of a
// dissolved guild lose it here without their own index being touched.
Guild* Own(Game& game, const Player& p) {
  if (p.guild < 0 || p.guild >= static_cast<int>(game.guilds().size())) return nullptr;
  Guild& g = game.guilds()[static_cast<size_t>(p.guild)];
  return g.dissolved ? nullptr : &g;
}

// A true result also means Own is not null, which is why handlers dereference Own right after this
// check. The leader's name is uppercased because the player's key is the uppercased name.
bool Leads(Game& game, const Player& p) {
  const Guild* g = Own(game, p);
  return g != nullptr && Upper(g->leader) == p.key;
}

std::string Cp(const std::string& utf8) {
  return cp1252::FromUtf8(utf8);
}

// A text the client sent, kept at most this long.
constexpr size_t kMaxGuildText = 1024;
// The cut comes before the conversion, while each character is still one byte; cutting the UTF-8
// text could split an accented letter. The result can therefore be longer than 1024 bytes.
std::string Kept(const std::string& cp1252Text) {
  return cp1252::ToUtf8(cp1252Text.substr(0, kMaxGuildText));
}

std::string NulListUtf8(const std::vector<std::string>& items) {
  std::vector<std::string> cp;
  for (const std::string& item : items) cp.push_back(Cp(item));
  return testsupport::NulList(cp);
}

// Keeps the order of Listed, so a name's place in the window matches the number Numbered expects
// back.
std::vector<std::string> GuildNames(Game& game) {
  std::vector<std::string> names;
  for (int i : Listed(game)) names.push_back(game.guilds()[static_cast<size_t>(i)].name);
  return names;
}

// Compares in upper case, since names that differ only in case are the same character or guild.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return Upper(n) == Upper(name); });
}

// Removes every entry that matches in any case, and does nothing when none does.
void Erase(std::vector<std::string>& names, const std::string& name) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& n) { return Upper(n) == Upper(name); }),
              names.end());
}

// The player's name text changed: the name labels and the clan part follow.
void RetagOwn(Game& game, Player& p) {
  // ClanTag reads the player's guild index, so callers set or clear it before calling this.
  game.Send(p, {ServerMsg::UpdateTagAndStatus{kOwnIndex, 0, Cp(p.name + ClanTag(game, p))}});
}

void OpenWindow(Game& game, Player& p, const Request&) {
  if (Leads(game, p)) {
    const Guild& g = *Own(game, p);
    game.Send(p, {ServerMsg::GuildLeaderInfo{NulListUtf8(GuildNames(game)), NulListUtf8(g.members),
                                             Cp(g.news), NulListUtf8(g.requests)},
                  ServerMsg::GuildNews{Cp(g.news), "", ""}});
    return;
  }
  game.Send(p, {ServerMsg::GuildList{NulListUtf8(GuildNames(game))}});
}

// A number that matches no listed guild gets no answer at all.
void Details(Game& game, Player& p, const Request& r) {
  const Guild* g = Numbered(game, r.Long(1));
  if (g == nullptr) return;
  ServerMsg::GuildDetails d;
  d.name = Cp(g->name);
  d.founder = Cp(g->founder);
  d.creationDate = g->date;
  d.leader = Cp(g->leader);
  d.webSite = Cp(g->web);
  d.members = static_cast<int32_t>(g->members.size());
  d.electionsOpen = false;
  d.alignment = Cp(g->alignment);
  d.antiFactionPoints = "0";
  d.codex = NulListUtf8({g->codex.begin(), g->codex.end()});
  d.description = Cp(g->description);
  game.Send(p, {d});
}

void Apply(Game& game, Player& p, const Request& r) {
  Guild* g = Numbered(game, r.Long(1));
  if (g == nullptr) return;
  if (Own(game, p) != nullptr) {
    game.Console(p, "Ya perteneces a un clan.", kFontHelp);
    return;
  }
  if (Upper(g->leader) == Upper(kSecondPlayerName)) {
    // The name must be in the member list as well as the index on the player: Login resets the
    // index to -1 when it doesn't find the name there.
    g->members.push_back(p.name);
    // The distance from the start of the vector is the guild's index, 1 for the second starting
    // guild. The index is kept because a pointer would dangle once the vector grows.
    p.guild = static_cast<int>(g - game.guilds().data());
    RetagOwn(game, p);
    game.Console(p, "Aldana aceptó tu solicitud: ahora eres de " + g->name + ".", kFontGood);
    return;
  }
  // Asking again gets the same reply but doesn't queue the name twice.
  if (!Contains(g->requests, p.name)) g->requests.push_back(p.name);
  game.Console(p, "Tu solicitud llegó al líder de " + g->name + ".", kFontInfo);
}

void FoundCommand(Game& game, Player& p, const Request&) {
  if (Own(game, p) != nullptr) {
    game.Console(p, "Ya perteneces a un clan.", kFontHelp);
    return;
  }
  game.Send(p, {ServerMsg::ShowGuildFundationForm{}});
}

// Only remembers the choice for Found, which checks its range. It isn't among the things a
// character keeps between logins, so it lasts for the session.
void Alignment(Game&, Player& p, const Request& r) {
  p.pendingAlignment = r.Long(1);
}

// Splits at NUL characters into at most eight lines: "A", NUL, "B" gives two lines and six empty
// ones, and what follows an eighth line is dropped.
std::array<std::string, 8> CodexOf(const std::string& joined) {
  std::array<std::string, 8> codex{};
  size_t line = 0, start = 0;
  while (line < codex.size()) {
    const size_t end = joined.find('\0', start);
    // On the last piece end is npos, and the huge count simply makes substr run to the end of the
    // text.
    codex[line++] = cp1252::ToUtf8(joined.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return codex;
}

// One to 20 unaccented letters and inner spaces. These have the same bytes in the client's code
// page and in UTF-8, so Found can store the name unconverted.
bool ValidGuildName(const std::string& name) {
  if (name.empty() || name.size() > 20 || name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
  });
}

void Found(Game& game, Player& p, const Request& r) {
  if (Own(game, p) != nullptr) return;
  const std::string name = r.Text(2);
  // GuildNames leaves out dissolved guilds, so their names can be used again.
  if (!ValidGuildName(name) || Contains(GuildNames(game), name)) {
    game.Console(p, "Ese nombre de clan no sirve o ya existe.", kFontHelp);
    return;
  }
  Guild g;
  g.name = name;
  g.founder = g.leader = p.name;
  g.date = "hoy";
  g.web = Kept(r.Text(3));
  const char* alignments[] = {"Armada Real", "Legión Oscura", "Neutral", "Staff"};
  // The range check guards the array index: 1 picks "Legión Oscura", while -1 or 4 falls back to
  // "Neutral".
  g.alignment = p.pendingAlignment >= 0 && p.pendingAlignment <= 3 ? alignments[p.pendingAlignment]
                                                                   : "Neutral";
  g.description = Kept(r.Text(1));
  // The limit covers the whole codex, all its lines together, and is applied before the split.
  g.codex = CodexOf(r.Text(4).substr(0, kMaxGuildText));
  g.news = "¡Clan fundado!";
  g.members = {p.name};
  g.requests = {kSecondPlayerName};
  game.guilds().push_back(std::move(g));
  // The new guild is the last one, so with only the two starting guilds before it the index is 2.
  // It is taken after the push, which may also move the vector and invalidate earlier Guild
  // pointers.
  p.guild = static_cast<int>(game.guilds().size()) - 1;
  RetagOwn(game, p);
  game.Console(p,
               "¡Has fundado el clan " + name + "! Aldana pide entrar: míralo en el botón Clanes.",
               kFontGood);
}

void EditDetails(Game& game, Player& p, const Request& r) {
  if (!Leads(game, p)) return;
  Guild& g = *Own(game, p);
  g.description = Kept(r.Text(1));
  g.codex = CodexOf(r.Text(2).substr(0, kMaxGuildText));
  game.Console(p, "Los datos del clan cambiaron.", kFontInfo);
}

void News(Game& game, Player& p, const Request& r) {
  if (!Leads(game, p)) return;
  Own(game, p)->news = Kept(r.Text(1));
  game.Console(p, "Las noticias del clan cambiaron.", kFontInfo);
}

void Web(Game& game, Player& p, const Request& r) {
  if (!Leads(game, p)) return;
  Own(game, p)->web = Kept(r.Text(1));
  game.Console(p, "La web del clan cambió.", kFontInfo);
}

void Elections(Game& game, Player& p, const Request&) {
  if (Leads(game, p)) game.Console(p, "Las elecciones del clan están abiertas.", kFontInfo);
}

// Answers for the player's own character from its real figures and for the second player from
// fixed ones plus the gold held on this player. Any other name gets the defaults set first,
// whether or not such a character exists.
void PersonDetails(Game& game, Player& p, const Request& r) {
  const std::string& name = r.Text(1);
  ServerMsg::CharacterInfo info;
  info.race = 1;
  info.gender = 1;
  info.level = kStartLevel;
  info.reputation = 583;
  if (Upper(name) == p.key) {
    info.name = p.name;
    info.classNumber = p.classNumber;
    info.race = p.race;
    info.gender = p.gender;
    info.level = p.fig.level;
    info.gold = p.fig.gold;
    info.bankGold = p.fig.bankGold;
    // The founded clan shows only while the founder still belongs to it.
    if (const Guild* g = Own(game, p); g != nullptr && Upper(g->founder) == p.key) {
      info.foundedClan = Cp(g->name);
    }
  } else if (Upper(name) == Upper(kSecondPlayerName)) {
    info.name = kSecondPlayerName;
    info.classNumber = 9;  // Cazador
    info.gender = 2;
    info.race = 2;
    info.gold = p.secondPlayerGold;
    info.foundedClan = Cp(kSecondPlayerGuild);
  } else {
    info.name = name;
    info.classNumber = kDefaultClass;
  }
  info.leaderOf = "0";
  game.Send(p, {info});
}

void ApplicantText(Game& game, Player& p, const Request& r) {
  // Leads is tested first because Own may be null for anyone else.
  if (!Leads(game, p) || !Contains(Own(game, p)->requests, r.Text(1))) return;
  game.Send(p,
            {ServerMsg::ShowUserRequest{Cp("Quiero entrar a tu clan.º¡Soy buena con el arco!")}});
}

void AcceptApplicant(Game& game, Player& p, const Request& r) {
  if (!Leads(game, p)) return;
  Guild& g = *Own(game, p);
  // Only a name with a pending request can be added, so the leader can't enrol an arbitrary one.
  if (!Contains(g.requests, r.Text(1))) return;
  Erase(g.requests, r.Text(1));
  g.members.push_back(r.Text(1));
  game.Console(p, r.Text(1) + " entró a tu clan.", kFontGood);
}

void RejectApplicant(Game& game, Player& p, const Request& r) {
  if (!Leads(game, p)) return;
  Erase(Own(game, p)->requests, r.Text(1));
  game.Console(p, "Rechazaste la solicitud de " + r.Text(1) + ".", kFontInfo);
}

void Expel(Game& game, Player& p, const Request& r) {
  // Leaders can't expel themselves, which keeps them in the member list that Login checks.
  if (!Leads(game, p) || Upper(r.Text(1)) == p.key) return;
  Erase(Own(game, p)->members, r.Text(1));
  game.Console(p, r.Text(1) + " ya no es de tu clan.", kFontInfo);
}

void Dissolve(Game& game, Player& p, const Request&) {
  if (!Leads(game, p)) {
    game.Console(p, "Solo el líder disuelve su clan.", kFontHelp);
    return;
  }
  // Erasing the guild instead would shift the indexes that other characters hold.
  Own(game, p)->dissolved = true;
  p.guild = -1;
  RetagOwn(game, p);
  game.Console(p, "Has disuelto tu clan.", kFontInfo);
}

void LeaveGuild(Game& game, Player& p, const Request&) {
  Guild* g = Own(game, p);
  if (g == nullptr) return;
  // A leader has to dissolve the guild instead, so a guild isn't left with a leader who is no
  // longer a member.
  if (Leads(game, p)) {
    game.Console(p, "Eres el líder: /DISOLVERCLAN disuelve el clan.", kFontHelp);
    return;
  }
  Erase(g->members, p.name);
  p.guild = -1;
  RetagOwn(game, p);
  game.Console(p, "Has dejado el clan.", kFontInfo);
}

void PeaceList(Game& game, Player& p, const Request&) {
  if (!Leads(game, p)) return;
  std::vector<std::string> others;
  for (int i : Listed(game)) {
    if (i != p.guild) others.push_back(game.guilds()[static_cast<size_t>(i)].name);
  }
  game.Send(p, {ServerMsg::PeaceProposalsList{NulListUtf8(others)}});
}

void ProposalText(Game& game, Player& p, const Request& r) {
  const Guild* g = Numbered(game, r.Long(1));
  if (g != nullptr && Leads(game, p)) {
    game.Send(
        p, {ServerMsg::OfferDetails{Cp("El clan " + g->name + " propone la paz.ºSin rencores.")}});
  }
}

void ProposalAnswer(Game& game, Player& p, const Request& r) {
  if (!Leads(game, p)) return;
  // 56 and 59 accept, 57 and 58 reject. The answer is only a console line; no guild changes.
  const bool accepted = r.id() == 56 || r.id() == 59;
  game.Console(p, accepted ? "Aceptaste la propuesta." : "Rechazaste la propuesta.", kFontInfo);
}

void Proposal(Game& game, Player& p, const Request& r) {
  const Guild* g = Numbered(game, r.Long(1));
  if (g != nullptr && Leads(game, p))
    game.Console(p, "Tu propuesta llegó a " + g->name + ".", kFontInfo);
}

void War(Game& game, Player& p, const Request& r) {
  const Guild* g = Numbered(game, r.Long(1));
  if (g != nullptr && Leads(game, p))
    game.Console(p, "Declaraste la guerra a " + g->name + ".", kFontFight);
}

void ClanChat(Game& game, Player& p, const Request& r) {
  const std::string& text = r.Text(1);
  if (text.empty() || text.size() > kMaxChatLength) return;
  const Guild* g = Own(game, p);
  if (g == nullptr) {
    game.Console(p, "No perteneces a ningún clan.", kFontHelp);
    return;
  }
  // The text goes out as it came, already in the client's code page, so it isn't passed through
  // Cp.
  const ServerMsg::GuildChat line{p.name + "> " + text};
  for (Player* other : game.Online()) {
    // The sender has a guild here, so its index isn't -1 and players without one don't match. The
    // sender is among those online and gets the line too.
    if (other->guild == p.guild) game.Send(*other, {line});
  }
}

}  // namespace

// Gives the other modules and Login the same null rule as Own.
Guild* Of(Game& game, const Player& p) {
  return Own(game, p);
}

Guild* Named(Game& game, const std::string& name) {
  for (int i : Listed(game)) {
    Guild& g = game.guilds()[static_cast<size_t>(i)];
    if (Upper(g.name) == Upper(name)) return &g;
  }
  return nullptr;
}

// Starts with a space so it can be appended to a name: "Ana" in "Norte" becomes "Ana <Norte>".
// Empty without a guild.
std::string ClanTag(Game& game, const Player& p) {
  const Guild* g = Own(game, p);
  return g == nullptr ? std::string() : " <" + g->name + ">";
}

// The keys are client message ids. Game::Receive lets only ids 0 and 114 reach a handler before
// login, so these handlers can rely on a logged-in player.
void Register(Handlers& h) {
  h[21] = OpenWindow;
  h[76] = Details;
  h[75] = Apply;
  h[112] = FoundCommand;
  h[113] = Alignment;
  h[43] = Found;
  h[54] = EditDetails;
  h[72] = News;
  h[68] = Web;
  h[74] = Elections;
  h[73] = PersonDetails;
  h[64] = ApplicantText;
  h[69] = AcceptApplicant;
  h[70] = RejectApplicant;
  h[71] = Expel;
  h[6] = Dissolve;
  h[79] = LeaveGuild;
  h[66] = PeaceList;
  h[62] = ProposalText;
  h[63] = ProposalText;
  h[56] = ProposalAnswer;
  h[57] = ProposalAnswer;
  h[58] = ProposalAnswer;
  h[59] = ProposalAnswer;
  h[60] = Proposal;
  h[61] = Proposal;
  h[67] = War;
  h[97] = ClanChat;
}

}  // namespace guild
}  // namespace demoserver
