// The demo's game: the logged-in characters and their accounts, the world they share, and the
// table that hands each client message to the rule module that answers it. It knows no socket:
// it is told of connections and messages, and answers through the two functions it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tools/demoserver/Guilds.h"
#include "tools/demoserver/Player.h"
#include "tools/demoserver/Request.h"
#include "tools/demoserver/World.h"

namespace demoserver {

class Game;
using Handler = void (*)(Game& game, Player& player, const Request& request);
using Handlers = std::map<int32_t, Handler>;

// Caps on what a client may send into the game.
inline constexpr size_t kMinNameLength = 3;
inline constexpr size_t kMaxNameLength = 15;
inline constexpr size_t kMaxPasswordLength = 40;
inline constexpr size_t kMaxChatLength = 255;
inline constexpr size_t kMaxTextField = 255;  // e-mail, PIN, skills, machine number

inline constexpr int64_t kNpcStepMs = 1000;
inline constexpr int64_t kNpcSpeechMs = 20000;
// The guard's square: east, south, west, north from its place.
inline constexpr int kNpcRoute[4] = {2, 3, 4, 1};
inline constexpr const char* kNpcLine = "¡Bienvenido a Brannoch, viajero!";
inline constexpr int32_t kSpeechColour = 65535;        // yellow, Windows RGB
inline constexpr int32_t kNpcSpeechColour = 0xFFFFFF;  // white

// Texts of the refusals (UTF-8).
inline constexpr const char* kWrongPassword = "Usuario o contraseña incorrectos.";
inline constexpr const char* kAlreadyOnline = "El personaje ya está conectado.";
inline constexpr const char* kBadName = "Nombre inválido.";
inline constexpr const char* kNameTaken = "El nombre ya está en uso.";
inline constexpr const char* kBadCharacter = "Datos del personaje inválidos.";
// The password that always fails, to show a refusal.
inline constexpr const char* kRefusedPassword = "mala";

// A name the demo accepts: 3..15 letters and inner single spaces.
bool IsAcceptableName(const std::string& name);
// Upper case as the client's code page has it.
std::string Upper(const std::string& text);

// The creation screen a client showed last: its connection (numbered in the order they came)
// and the dice roll it got, if one had come.
struct CreationScreen {
  int conn = 0;
  std::optional<std::array<int32_t, 5>> roll;
};

class Game {
 public:
  using SendFn = std::function<void(int conn, const std::vector<ServerMsg::Any>& messages)>;
  // Sends the last message of a connection, which then ends.
  using FinishFn = std::function<void(int conn, const ServerMsg::Any& last)>;

  // `seed` starts the game's generator (the dice, the blows).
  Game(World world, SendFn send, FinishFn finish, uint32_t seed);

  // A connection from `client` (PeerFinder: the program at the other end).
  void Connected(int conn, const std::string& client);
  void Disconnected(int conn);
  // Whether the game answers messages of this id (their fields are then checked).
  bool Answers(int32_t id) const { return handlers_.count(id) != 0; }
  // A message of an id it answers, its fields' kinds checked.
  void Receive(int conn, const Request& request);
  // Runs what is due on the injectable clock (sys::TickCount).
  void Tick();

  // For the rule modules.
  void Send(const Player& player, std::vector<ServerMsg::Any> messages);
  // One console line from UTF-8 text.
  void Console(const Player& player, const std::string& utf8, int32_t fontRow = kFontInfo);
  World& world() { return world_; }
  const World& world() const { return world_; }
  std::vector<Guild>& guilds() { return guilds_; }
  const std::vector<Guild>& guilds() const { return guilds_; }
  // A whole number lo..hi, from the game's own seeded generator.
  int32_t Random(int32_t lo, int32_t hi);
  std::vector<Player*> Online();
  Player* OnlineNamed(const std::string& name);
  // Whether a logged-in character stands on the tile.
  bool PlayerOn(int map, TilePos at) const;
  // The account's password, empty when none was set (any password then opens it).
  const std::string& PasswordOf(const std::string& key) const;
  // Sends the player's last message; the connection then ends.
  void Leave(Player& player, const ServerMsg::Any& last);
  void SetPassword(const std::string& key, const std::string& password);

  // For tests.
  size_t LoggedInCount() const;
  const Player* Find(const std::string& name) const;
  // The creation screen each client showed last, by client.
  const std::map<std::string, CreationScreen>& creationScreens() const { return screens_; }

 private:
  void Login(Player& player, const std::string& name, const std::string& password);
  void Create(Player& player, const Request& request);
  bool NameOnline(const std::string& key) const;
  // The attributes the creation screen of the player's client showed.
  std::array<int32_t, 5> ShownAttributes(const Player& player) const;
  // Keeps the logged-in character for its next login.
  void Keep(const Player& player);
  void GuardTick(int64_t now);

  struct Account {
    std::string password;             // empty: any password but "mala" opens it
    std::optional<Player> character;  // kept from one login to the next
  };

  World world_;
  SendFn send_;
  FinishFn finish_;
  Handlers handlers_;
  std::map<int, Player> players_;                  // by connection
  std::map<std::string, Account> accounts_;        // upper name
  std::map<std::string, CreationScreen> screens_;  // by client, of connections now closed
  std::vector<Guild> guilds_;
  std::mt19937 rng_;
  int guardLeg_ = 0;
  int64_t nextGuardStep_ = 0;
  int64_t nextGuardSpeech_ = 0;
};

}  // namespace demoserver
