// The demo game server: one poll loop on 127.0.0.1 serving several connections with their own
// state, logging characters into the sample map and answering steps and chat lines, with a
// guard NPC walking a small square. Its timers run on the injectable clock (sys::TickCount).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace demoserver {

using testsupport::TilePos;

// Caps on what one client may make the server hold.
inline constexpr size_t kMaxConnections = 32;
inline constexpr size_t kMaxQueuedOutput = 4u << 20;
inline constexpr size_t kReadChunk = 64u << 10;
inline constexpr size_t kMaxNameLength = 15;
inline constexpr size_t kMinNameLength = 3;
inline constexpr size_t kMaxPasswordLength = 40;
inline constexpr size_t kMaxChatLength = 255;
inline constexpr size_t kMaxTextField = 255;  // e-mail, PIN, skills, machine number
// After its last message a refused or leaving connection is closed for writing; it is dropped
// when the client closes too, or after this long.
inline constexpr int64_t kLingerMs = 5000;

inline constexpr int64_t kNpcStepMs = 1000;
inline constexpr int64_t kNpcSpeechMs = 20000;
// The NPC's square: east, south, west, north from its place.
inline constexpr int kNpcRoute[4] = {2, 3, 4, 1};
inline constexpr const char* kNpcLine =
    "\xA1"
    "Bienvenido a Brannoch, viajero!";
inline constexpr int32_t kSpeechColour = 65535;        // yellow, Windows RGB
inline constexpr int32_t kNpcSpeechColour = 0xFFFFFF;  // white

// Texts of the refusals.
inline constexpr const char* kWrongPassword =
    "Usuario o contrase\xF1"
    "a incorrectos.";
inline constexpr const char* kAlreadyOnline = "El personaje ya est\xE1 conectado.";
inline constexpr const char* kBadName = "Nombre inv\xE1lido.";
inline constexpr const char* kNameTaken = "El nombre ya est\xE1 en uso.";
inline constexpr const char* kBadCharacter = "Datos del personaje inv\xE1lidos.";
// The password that always fails, to show a refusal.
inline constexpr const char* kRefusedPassword = "mala";

// A name the demo accepts: 3..15 letters and inner single spaces.
bool IsAcceptableName(const std::string& name);

class DemoServer {
 public:
  explicit DemoServer(testsupport::SampleWorld world = {});
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Binds 127.0.0.1:port (0: any free port) and listens. False with the reason in *error.
  bool Listen(uint16_t port, std::string* error);
  uint16_t port() const { return port_; }

  // One turn: waits at most timeoutMs for socket activity, accepts, reads and answers, writes
  // what is queued, then runs the NPC's due timers.
  void Poll(int timeoutMs);

  size_t ConnectionCount() const { return connections_.size(); }
  size_t LoggedInCount() const;
  TilePos NpcPosition() const { return npc_; }
  // Where the logged-in character of that name stands (as typed); nullopt when nobody is.
  std::optional<TilePos> PositionOf(const std::string& name) const;

 private:
  struct Connection {
    int fd = -1;
    std::string in;
    std::string out;
    bool logged = false;
    bool finishing = false;  // its last message is queued
    bool writeShut = false;
    int64_t finishedAt = 0;
    std::string name;  // as typed, for the character
    std::string key;   // upper case, for comparisons
    TilePos pos{};
  };

  void Accept();
  bool ReadFrom(Connection& c);  // false: drop the connection
  bool HandlePayload(Connection& c, const std::string& payload);
  bool HandleMessage(Connection& c, const std::vector<testsupport::WireField>& fields);
  void Login(Connection& c, const std::string& name, const std::string& password);
  void Create(Connection& c, const std::vector<testsupport::WireField>& fields);
  void Step(Connection& c, int32_t heading);
  void Refuse(Connection& c, const ServerMsg::Any& message);
  void Send(Connection& c, const std::vector<ServerMsg::Any>& messages);
  bool WriteTo(Connection& c);  // false: drop the connection
  void RunTimers();
  bool SeesNpc(const Connection& c) const;
  bool NameOnline(const std::string& key) const;
  void Drop(size_t index);

  testsupport::SampleWorld world_;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::vector<Connection> connections_;
  std::map<std::string, std::string> accounts_;  // created characters: upper name -> password
  TilePos npc_ = testsupport::SampleWorld::kNpc;
  int npcLeg_ = 0;
  int64_t nextStepAt_ = 0;
  int64_t nextSpeechAt_ = 0;
};

}  // namespace demoserver
