// The game's accounts and the characters they keep, logins and creations, the message table and
// the timers; speech, the ping and leaving.
#include "tools/demoserver/Game.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace {

void KeepAlive(Game&, Player&, const Request&) {}

void Speech(Game& game, Player& player, const Request& r) {
  const std::string& text = r.Text(1);
  if (text.empty() || text.size() > kMaxChatLength) return;
  game.Send(player, {ServerMsg::ChatOverHead{text, kOwnIndex, kSpeechColour}});
}

void Shout(Game& game, Player& player, const Request& r) {
  const std::string& text = r.Text(1);
  if (text.empty() || text.size() > kMaxChatLength) return;
  game.Send(player, {ServerMsg::ChatOverHead{text, kOwnIndex, 255}});
}

void Ping(Game& game, Player& player, const Request&) {
  game.Send(player, {ServerMsg::Pong{}});
}

void Quit(Game& game, Player& player, const Request&) {
  game.Leave(player, ServerMsg::Disconnect{});
}

// How many clients' creation screens are remembered.
constexpr size_t kRememberedClients = 64;

// A character as it first comes into the world, at the start of map 1.
Player NewCharacter(const std::string& name, int32_t cls, int32_t race, int32_t gender,
                    const std::array<int32_t, kSkillCount>& skills,
                    const std::array<int32_t, 5>& attributes) {
  Player p;
  p.name = name;
  p.key = Upper(name);
  p.classNumber = cls;
  p.race = race;
  p.gender = gender;
  p.pos = testsupport::SampleWorld::kStart;
  for (size_t i = 0; i < kStartInventory.size(); ++i) {
    p.inventory[i] = Slot{kStartInventory[i].object, kStartInventory[i].amount, false};
  }
  for (size_t i = 0; i < kStartVault.size(); ++i) {
    p.vault[i] = Slot{kStartVault[i].object, kStartVault[i].amount, false};
  }
  p.spells.assign(kStartSpells.begin(), kStartSpells.end());
  p.secondPlayerGoods = {Slot{samplegen::kObjBow, 1, false}, Slot{samplegen::kObjApple, 3, false}};
  p.secondPlayerGold = 200;
  p.fig.skills = skills;
  p.fig.attributes = attributes;
  return p;
}

// What a character keeps from one login to the next: what it is, has and belongs to, and where
// it stands. A window, a trade, a craft, the training creature, a duel or a lobby, and the modes
// and locks the client forgets when it disconnects, end with the session.
Player Kept(const Player& p) {
  Player kept;
  kept.name = p.name;
  kept.key = p.key;
  kept.classNumber = p.classNumber;
  kept.race = p.race;
  kept.gender = p.gender;
  kept.map = p.map;
  kept.pos = p.pos;
  kept.heading = p.heading;
  kept.fig = p.fig;
  kept.inventory = p.inventory;
  kept.vault = p.vault;
  kept.spells = p.spells;
  kept.secondPlayerGoods = p.secondPlayerGoods;
  kept.secondPlayerGold = p.secondPlayerGold;
  kept.kills = p.kills;
  kept.party = p.party;
  kept.guild = p.guild;
  kept.quest = p.quest;
  kept.tournament = p.tournament;
  return kept;
}

}  // namespace

bool IsAcceptableName(const std::string& name) {
  if (name.size() < kMinNameLength || name.size() > kMaxNameLength) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  char previous = 'x';
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != ' ') return false;
    if (c == ' ' && previous == ' ') return false;
    previous = c;
  }
  return true;
}

std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(c)));
  return out;
}

Game::Game(World world, SendFn send, FinishFn finish, uint32_t seed)
    : world_(std::move(world)),
      send_(std::move(send)),
      finish_(std::move(finish)),
      guilds_(InitialGuilds()),
      rng_(seed) {
  handlers_[0] = KeepAlive;
  handlers_[8] = KeepAlive;   // logins are taken before the table
  handlers_[10] = KeepAlive;  // and so are creations
  handlers_[11] = Speech;
  handlers_[12] = Shout;
  handlers_[114] = Ping;
  handlers_[78] = Quit;
  movement::Register(handlers_);
  status::Register(handlers_);
  items::Register(handlers_);
  commerce::Register(handlers_);
  combat::Register(handlers_);
  trade::Register(handlers_);
  party::Register(handlers_);
  guild::Register(handlers_);
  quest::Register(handlers_);
  events::Register(handlers_);
  staff::Register(handlers_);
  account::Register(handlers_);
  const int64_t now = sys::TickCount();
  nextGuardStep_ = now + kNpcStepMs;
  nextGuardSpeech_ = now + kNpcSpeechMs;
}

void Game::Connected(int conn, const std::string& client) {
  Player& p = players_[conn];
  p = Player{};
  p.conn = conn;
  p.client = client;
  p.connectedAt = sys::TickCount();
}

void Game::Disconnected(int conn) {
  const auto found = players_.find(conn);
  if (found == players_.end()) return;
  const Player& p = found->second;
  if (p.logged) {
    Keep(p);
  } else if (!p.heard) {
    // A connection that never spoke showed the creation screen: what it showed stays with its
    // client, whose creation comes on a connection of its own (and again after a refusal).
    CreationScreen& last = screens_[p.client];
    if (conn > last.conn) last = CreationScreen{conn, p.roll};
    if (screens_.size() > kRememberedClients) {
      auto oldest = screens_.begin();
      for (auto it = screens_.begin(); it != screens_.end(); ++it) {
        if (it->second.conn < oldest->second.conn) oldest = it;
      }
      screens_.erase(oldest);
    }
  }
  players_.erase(found);
}

void Game::Receive(int conn, const Request& r) {
  const auto found = players_.find(conn);
  if (found == players_.end()) return;
  Player& p = found->second;
  p.heard = true;
  const int32_t id = r.id();
  if (id == 8 || id == 10) {
    // A second login on a logged-in connection (after a repeated 38) is ignored.
    if (p.logged) return;
    if (id == 8) {
      Login(p, r.Text(1), r.Text(2));
    } else {
      Create(p, r);
    }
    return;
  }
  if (!p.logged && id != 114 && id != 0) return;
  const auto handler = handlers_.find(id);
  if (handler == handlers_.end()) return;
  try {
    handler->second(*this, p, r);
  } catch (const std::exception& e) {
    // Every field was checked before; this is the demo's own fault, not the client's.
    std::fprintf(stderr, "DemoServer: message %d: %s\n", id, e.what());
  }
}

bool Game::NameOnline(const std::string& key) const {
  for (const auto& [conn, p] : players_) {
    if (p.logged && p.key == key) return true;
  }
  return false;
}

void Game::Login(Player& p, const std::string& name, const std::string& password) {
  if (!IsAcceptableName(name)) return Leave(p, ServerMsg::ErrorMessage{cp1252::FromUtf8(kBadName)});
  const std::string key = Upper(name);
  const auto account = accounts_.find(key);
  const std::string& stored = PasswordOf(key);
  if (password.empty() || password.size() > kMaxPasswordLength || password == kRefusedPassword ||
      (!stored.empty() && stored != password)) {
    return Leave(p, ServerMsg::ErrorMessage{cp1252::FromUtf8(kWrongPassword)});
  }
  if (NameOnline(key)) return Leave(p, ServerMsg::ErrorMessage{cp1252::FromUtf8(kAlreadyOnline)});

  const int conn = p.conn;
  const std::string client = p.client;
  if (account != accounts_.end() && account->second.character) {
    p = *account->second.character;
  } else {
    // Any other name is a Guerrero with a spread of skills to try things with.
    std::array<int32_t, kSkillCount> skills{};
    for (int i = 0; i < kSkillCount; ++i) skills[static_cast<size_t>(i)] = 10 + (i * 7) % 40;
    p = NewCharacter(name, kDefaultClass, 1, 1, skills, kDefaultAttributes);
  }
  p.conn = conn;
  p.client = client;
  p.heard = true;
  p.logged = true;
  p.staff = key == Upper(kStaffName);
  const int64_t now = sys::TickCount();
  p.nextRegen = now + kRegenMs;
  p.nextHunger = now + kHungerMs;
  // A party whose join request had not come yet gets it a moment after the login.
  p.secondPlayerActsAt = now + kSecondPlayerThinkMs;
  // The guard may have walked onto the tile the character left from.
  if (!world_.Walkable(p.map, p.pos)) {
    TilePos near;
    if (movement::FreeTileNear(*this, p, p.pos, p.heading, &near)) {
      p.pos = near;
    } else {
      p.map = 1;
      p.pos = testsupport::SampleWorld::kStart;
    }
  }
  // Expelled, or the guild dissolved, while away.
  const Guild* guild = guild::Of(*this, p);
  if (guild == nullptr || std::none_of(guild->members.begin(), guild->members.end(),
                                       [&](const std::string& m) { return Upper(m) == key; })) {
    p.guild = -1;
  }

  std::vector<ServerMsg::Any> out = movement::MapArrival(*this, p);
  out.push_back(ServerMsg::Logged{testsupport::SampleWorld::kItemUseInterval, ""});
  for (ServerMsg::Any& m : status::LoginFigures(p)) out.push_back(std::move(m));
  for (ServerMsg::Any& m : items::InventoryMessages(p)) out.push_back(std::move(m));
  for (ServerMsg::Any& m : items::SpellMessages(p)) out.push_back(std::move(m));
  if (p.party.exists) out.push_back(party::Members(p));
  Send(p, std::move(out));
  status::Welcome(*this, p);
}

void Game::Create(Player& p, const Request& r) {
  // id, name, password, machine number, three version numbers, race, gender, class, e-mail,
  // home, PIN, skills.
  const std::string& name = r.Text(1);
  const std::string& password = r.Text(2);
  const int32_t race = r.Long(7);
  const int32_t gender = r.Long(8);
  const int32_t cls = r.Long(9);
  if (!IsAcceptableName(name)) {
    return Leave(p, ServerMsg::ShowMessageBox{cp1252::FromUtf8(kBadName)});
  }
  const std::string key = Upper(name);
  if (accounts_.count(key) != 0 || NameOnline(key)) {
    return Leave(p, ServerMsg::ShowMessageBox{cp1252::FromUtf8(kNameTaken)});
  }
  const bool textsFit = r.Text(3).size() <= kMaxTextField && r.Text(10).size() <= kMaxTextField &&
                        r.Text(12).size() <= kMaxTextField && r.Text(13).size() <= kMaxTextField;
  if (password.size() < 4 || password.size() > kMaxPasswordLength || race < 1 || race > 5 ||
      gender < 1 || gender > 2 || cls < 1 || cls > 15 || !textsFit) {
    return Leave(p, ServerMsg::ShowMessageBox{cp1252::FromUtf8(kBadCharacter)});
  }
  std::array<int32_t, kSkillCount> skills{};
  if (!status::CreationSkills(r.Text(13), &skills)) {
    return Leave(p, ServerMsg::ShowMessageBox{cp1252::FromUtf8(kBadCharacter)});
  }
  accounts_[key] =
      Account{password, NewCharacter(name, cls, race, gender, skills, ShownAttributes(p))};
  Login(p, name, password);
}

std::array<int32_t, 5> Game::ShownAttributes(const Player& p) const {
  // The client's latest connection before this one that never spoke showed the screen; it is
  // closed by now, or about to be.
  std::optional<CreationScreen> shown;
  if (const auto found = screens_.find(p.client); found != screens_.end()) shown = found->second;
  for (const auto& [conn, other] : players_) {
    if (conn < p.conn && !other.heard && other.client == p.client &&
        (!shown || conn > shown->conn)) {
      shown = CreationScreen{conn, other.roll};
    }
  }
  return shown && shown->roll ? *shown->roll : kUnrolledAttributes;
}

void Game::Keep(const Player& p) {
  accounts_[p.key].character = Kept(p);
}

void Game::Leave(Player& p, const ServerMsg::Any& message) {
  if (p.logged) Keep(p);
  p.logged = false;
  finish_(p.conn, message);
}

void Game::Send(const Player& p, std::vector<ServerMsg::Any> messages) {
  if (!messages.empty()) send_(p.conn, messages);
}

void Game::Console(const Player& p, const std::string& utf8, int32_t fontRow) {
  Send(p, {ServerMsg::ConsoleMessage{cp1252::FromUtf8(utf8), fontRow, 1}});
}

int32_t Game::Random(int32_t lo, int32_t hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int32_t>(lo, hi)(rng_);
}

std::vector<Player*> Game::Online() {
  std::vector<Player*> out;
  for (auto& [conn, p] : players_) {
    if (p.logged) out.push_back(&p);
  }
  return out;
}

Player* Game::OnlineNamed(const std::string& name) {
  const std::string key = Upper(name);
  for (auto& [conn, p] : players_) {
    if (p.logged && p.key == key) return &p;
  }
  return nullptr;
}

bool Game::PlayerOn(int map, TilePos at) const {
  for (const auto& [conn, p] : players_) {
    if (p.logged && p.map == map && p.pos == at) return true;
  }
  return false;
}

const std::string& Game::PasswordOf(const std::string& key) const {
  static const std::string none;
  const auto found = accounts_.find(key);
  return found == accounts_.end() ? none : found->second.password;
}

void Game::SetPassword(const std::string& key, const std::string& password) {
  accounts_[key].password = password;
}

size_t Game::LoggedInCount() const {
  size_t n = 0;
  for (const auto& [conn, p] : players_) n += p.logged ? 1 : 0;
  return n;
}

const Player* Game::Find(const std::string& name) const {
  const std::string key = Upper(name);
  for (const auto& [conn, p] : players_) {
    if (p.logged && p.key == key) return &p;
  }
  return nullptr;
}

void Game::Tick() {
  const int64_t now = sys::TickCount();
  GuardTick(now);
  for (auto& [conn, p] : players_) {
    if (!p.logged) {
      account::Tick(*this, p, now);
      continue;
    }
    status::Tick(*this, p, now);
    trade::Tick(*this, p, now);
    party::Tick(*this, p, now);
    events::Tick(*this, p, now);
  }
}

// The guard walks its square one step a second, waiting for anyone in its way, and greets
// whoever sees it every 20 seconds.
void Game::GuardTick(int64_t now) {
  Resident& guard = world_.guard();
  auto sees = [&](const Player& p) {
    return p.logged && p.map == guard.map && InWindow(p.pos, guard.pos);
  };
  if (now >= nextGuardStep_) {
    nextGuardStep_ = now + kNpcStepMs;
    const int heading = kNpcRoute[guardLeg_];
    const TilePos from = guard.pos;
    const TilePos to = testsupport::StepFrom(from, heading);
    bool free = world_.Walkable(guard.map, to) && !PlayerOn(guard.map, to);
    for (const auto& [conn, p] : players_) {
      free = free && !(p.logged && p.creature && p.map == guard.map && p.creature->pos == to);
    }
    if (free) {
      guard.pos = to;
      guard.heading = heading;
      guardLeg_ = (guardLeg_ + 1) % 4;
      ServerMsg::CharacterStep step;
      step.index = guard.index;
      step.heading = static_cast<uint8_t>(heading);
      for (auto& [conn, p] : players_) {
        if (!sees(p)) continue;
        if (InWindow(p.pos, from)) {
          Send(p, {step});
        } else {
          Send(p, {ResidentCreate(guard)});
        }
      }
    }
  }
  if (now >= nextGuardSpeech_) {
    nextGuardSpeech_ = now + kNpcSpeechMs;
    for (auto& [conn, p] : players_) {
      if (sees(p)) {
        Send(p,
             {ServerMsg::ChatOverHead{cp1252::FromUtf8(kNpcLine), guard.index, kNpcSpeechColour}});
      }
    }
  }
}

}  // namespace demoserver
