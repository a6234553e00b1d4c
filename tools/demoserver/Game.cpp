// The game's accounts, logins, the message table and the timers; speech, the ping and leaving.
#include "tools/demoserver/Game.h"

#include <cstdio>
#include <exception>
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

Game::Game(World world, SendFn send, FinishFn finish)
    : world_(std::move(world)),
      send_(std::move(send)),
      finish_(std::move(finish)),
      guilds_(InitialGuilds()) {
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

void Game::Connected(int conn) {
  Player& p = players_[conn];
  p = Player{};
  p.conn = conn;
  p.connectedAt = sys::TickCount();
}

void Game::Disconnected(int conn) {
  players_.erase(conn);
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
  if (password.empty() || password.size() > kMaxPasswordLength || password == kRefusedPassword ||
      (account != accounts_.end() && account->second.password != password)) {
    return Leave(p, ServerMsg::ErrorMessage{cp1252::FromUtf8(kWrongPassword)});
  }
  if (NameOnline(key)) return Leave(p, ServerMsg::ErrorMessage{cp1252::FromUtf8(kAlreadyOnline)});

  const int conn = p.conn;
  p = Player{};
  p.conn = conn;
  p.heard = true;
  p.logged = true;
  p.name = name;
  p.key = key;
  p.staff = key == Upper(kStaffName);
  if (account != accounts_.end()) {
    p.classNumber = account->second.classNumber;
    p.race = account->second.race;
    p.gender = account->second.gender;
  }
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
  // A created character has the skills chosen for it; any other a spread to try things with.
  if (account != accounts_.end() && account->second.skills) {
    p.fig.skills = *account->second.skills;
  } else {
    for (int i = 0; i < kSkillCount; ++i) p.fig.skills[static_cast<size_t>(i)] = 10 + (i * 7) % 40;
  }
  const int64_t now = sys::TickCount();
  p.nextRegen = now + kRegenMs;
  p.nextHunger = now + kHungerMs;

  std::vector<ServerMsg::Any> out = movement::MapArrival(*this, p);
  out.push_back(ServerMsg::Logged{testsupport::SampleWorld::kItemUseInterval, ""});
  for (ServerMsg::Any& m : status::LoginFigures(p)) out.push_back(std::move(m));
  for (ServerMsg::Any& m : items::InventoryMessages(p)) out.push_back(std::move(m));
  for (ServerMsg::Any& m : items::SpellMessages(p)) out.push_back(std::move(m));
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
  accounts_[key] = Account{password, cls, race, gender, skills};
  Login(p, name, password);
}

void Game::Leave(Player& p, const ServerMsg::Any& message) {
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
