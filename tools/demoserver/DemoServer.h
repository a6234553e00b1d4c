// The demo game server's network side: one poll loop on 127.0.0.1 serving several connections,
// each read frame by frame, its messages checked against the kinds the client's writers put on
// the wire and handed to the game, the game's answers framed and written back. It keeps a short
// record of what the clients sent, for tests. Its timers run on the injectable clock
// (sys::TickCount).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "tests/support/RecordingWriter.h"
#include "tools/demoserver/Game.h"
#include "tools/demoserver/Peer.h"
#include "tools/demoserver/World.h"

namespace demoserver {

using testsupport::TilePos;

// Caps on what one client may make the server hold.
inline constexpr size_t kMaxConnections = 32;
inline constexpr size_t kMaxQueuedOutput = 4u << 20;
inline constexpr size_t kReadChunk = 64u << 10;
// After its last message a refused or leaving connection is closed for writing; it is dropped
// when the client closes too, or after this long.
inline constexpr int64_t kLingerMs = 5000;
// How many received messages the record keeps (the oldest go first).
inline constexpr size_t kRecordLimit = 4096;

// One client message as the server received it; passwords and PINs read "<hidden>".
struct ReceivedMessage {
  int connection = 0;
  std::vector<testsupport::WireField> fields;
  int32_t id() const;
};

class DemoServer {
 public:
  // Without a seed the game's generator (the dice, the blows) starts from the system's source
  // of randomness, so each run rolls afresh; tests give one to roll the same each time.
  explicit DemoServer(World world = World(), std::optional<uint32_t> seed = std::nullopt);
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Binds 127.0.0.1:port (0: any free port) and listens. False with the reason in *error.
  bool Listen(uint16_t port, std::string* error);
  uint16_t port() const { return port_; }

  // One turn: waits at most timeoutMs for socket activity, accepts, reads and answers, runs the
  // game's due timers, writes what is queued.
  void Poll(int timeoutMs);

  size_t ConnectionCount() const { return connections_.size(); }
  size_t LoggedInCount() const { return game_.LoggedInCount(); }
  TilePos NpcPosition() const { return game_.world().guard().pos; }
  // Where the logged-in character of that name stands; nullopt when nobody is.
  std::optional<TilePos> PositionOf(const std::string& name) const;
  const Game& game() const { return game_; }
  const std::deque<ReceivedMessage>& Received() const { return received_; }

 private:
  struct Connection {
    int id = 0;
    int fd = -1;
    std::string in;
    std::string out;
    bool finishing = false;  // its last message is queued
    bool writeShut = false;
    int64_t finishedAt = 0;
  };

  void Accept();
  bool ReadFrom(Connection& c);  // false: drop the connection
  bool HandlePayload(Connection& c, const std::string& payload);
  void Record(const Connection& c, const std::vector<testsupport::WireField>& fields);
  Connection* ById(int id);
  void Queue(int id, const std::vector<ServerMsg::Any>& messages);
  void Finish(int id, const ServerMsg::Any& last);
  bool WriteTo(Connection& c);  // false: drop the connection
  void Drop(size_t index);

  int listen_ = -1;
  uint16_t port_ = 0;
  int nextId_ = 1;
  std::vector<Connection> connections_;
  std::deque<ReceivedMessage> received_;
  PeerFinder peers_;
  Game game_;
};

}  // namespace demoserver
