// The demo game server's connections: accepting, reading frames, checking each message's field
// kinds, the record of what was received, and writing the game's answers.
#include "tools/demoserver/DemoServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/kernel/Wire.h"
#include "platform/sys/Sys.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/ServerMessageSamples.h"

namespace demoserver {
namespace {

// Runs the server's sockets in one thread of turns: Poll gathers socket events, reads, drops the
// dead, accepts, lets the game tick, then writes. Bytes gather in a connection's `in` until a
// frame is whole, are checked and passed to the game, whose answers come back through Queue and
// Finish into `out`. The game knows a connection just by its id, since places in the list shift
// when one is dropped. ReadFrom and WriteTo never erase a connection themselves; they return false
// and Poll does the dropping.
bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

// The id is the first field and has to be a Long; an empty message or another kind gives -1
// instead of letting std::get throw.
int32_t ReceivedMessage::id() const {
  if (fields.empty() || fields[0].tag != wire::Tag::Long) return -1;
  return std::get<int32_t>(fields[0].value);
}

// The callbacks capture `this`, which fits the deleted copying. game_ is the last member declared,
// so the connection list they use is built before it and destroyed after it.
DemoServer::DemoServer(World world, std::optional<uint32_t> seed)
    : game_(
          std::move(world),
          [this](int conn, const std::vector<ServerMsg::Any>& messages) { Queue(conn, messages); },
          [this](int conn, const ServerMsg::Any& last) { Finish(conn, last); },
          seed ? *seed : std::random_device{}()) {}

DemoServer::~DemoServer() {
  for (Connection& c : connections_) close(c.fd);
  if (listen_ >= 0) close(listen_);
}

bool DemoServer::Listen(uint16_t port, std::string* error) {
  // Shared way out for each failed step: the reason is read from errno before close, which could
  // overwrite it, and listen_ goes back to -1 so the destructor doesn't close it again.
  auto fail = [&](const char* what) {
    if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
    if (listen_ >= 0) close(listen_);
    listen_ = -1;
    return false;
  };
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) return fail("socket");
  const int one = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(port);
  if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return fail("bind");
  if (listen(listen_, 16) != 0) return fail("listen");
  if (!SetNonBlocking(listen_)) return fail("fcntl");
  // With port 0 the system picks the port, so the bound address is read back; port() then gives
  // the real number.
  socklen_t len = sizeof addr;
  if (getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return fail("getsockname");
  }
  port_ = ntohs(addr.sin_port);
  return true;
}

std::optional<TilePos> DemoServer::PositionOf(const std::string& name) const {
  const Player* p = game_.Find(name);
  if (p == nullptr) return std::nullopt;
  return p->pos;
}

void DemoServer::Poll(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.push_back({listen_, POLLIN, 0});
  for (const Connection& c : connections_) {
    // POLLOUT is asked for just while output waits; a socket with room is nearly always writable,
    // so asking every time would make poll return at once and spin.
    const bool writing = !c.out.empty() && !c.writeShut;
    fds.push_back({c.fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
  }
  // A negative timeout would make poll wait without limit and hold up the game's timers, so it
  // counts as 0.
  const int ready = poll(fds.data(), fds.size(), timeoutMs < 0 ? 0 : timeoutMs);
  if (ready > 0) {
    // Connections first, by their place in this turn's list; drops go from the back.
    std::vector<bool> drop(connections_.size(), false);
    for (size_t i = 0; i < drop.size(); ++i) {
      const short events = fds[i + 1].revents;
      if (events == 0) continue;
      if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadFrom(connections_[i])) {
        drop[i] = true;
      }
    }
    // Going from the back keeps the remaining indices right: with 1 and 3 marked, erasing 3 leaves
    // 1 where it was.
    for (size_t i = drop.size(); i-- > 0;) {
      if (drop[i]) Drop(i);
    }
    // Accepting comes after the drops, so places freed this turn count against kMaxConnections,
    // and the list still matches fds while events are read.
    if ((fds[0].revents & POLLIN) != 0) Accept();
  }
  game_.Tick();
  const int64_t now = sys::TickCount();
  for (size_t i = connections_.size(); i-- > 0;) {
    Connection& c = connections_[i];
    // Tried on every connection, whatever poll reported, so answers queued this turn or by Tick
    // leave without another wait.
    bool keep = WriteTo(c);
    // The write side closes once the last message has fully left. Reading goes on, so the client's
    // own close is noticed; failing that, a connection shut at tick 10000 is dropped in the first
    // turn at or after 15000.
    if (keep && c.finishing && c.out.empty() && !c.writeShut) {
      shutdown(c.fd, SHUT_WR);
      c.writeShut = true;
      c.finishedAt = now;
    }
    if (keep && c.writeShut && now - c.finishedAt >= kLingerMs) keep = false;
    if (!keep) Drop(i);
  }
}

void DemoServer::Accept() {
  // Takes all the waiting clients in one go; the listening socket doesn't block, so accept4 fails
  // once none is left. Those over the cap are accepted and closed at once, rather than left in the
  // backlog to wake poll again.
  for (;;) {
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections_.size() >= kMaxConnections) {
      close(fd);
      continue;
    }
    Connection c;
    c.id = nextId_++;
    c.fd = fd;
    connections_.push_back(std::move(c));
    // Told after the push, so that anything the game sends in reply finds the connection by its
    // id.
    game_.Connected(connections_.back().id, peers_.ClientOf(fd));
  }
}

// The id is saved before the erase, and the game hears last: whatever it then queues for this id
// finds no connection and is discarded.
void DemoServer::Drop(size_t index) {
  const int id = connections_[index].id;
  close(connections_[index].fd);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
  game_.Disconnected(id);
}

DemoServer::Connection* DemoServer::ById(int id) {
  for (Connection& c : connections_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

bool DemoServer::ReadFrom(Connection& c) {
  char buffer[kReadChunk];
  // One read a turn, at most kReadChunk bytes; the rest stays in the socket and poll reports it
  // again, so a busy client can't keep the others waiting.
  const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  // Once its last answer is queued, whatever the client still says is read and ignored.
  if (c.finishing) return true;
  c.in.append(buffer, static_cast<size_t>(n));
  const int id = c.id;
  for (;;) {
    // The game may have queued output on any connection, so `c` is found again each round.
    Connection* self = ById(id);
    const wire::DecodedFrame frame = wire::DecodeFrame(self->in);
    if (frame.status == wire::FrameStatus::NeedMore) return true;
    if (frame.status == wire::FrameStatus::Malformed) return false;
    // Copied out before the erase removes the frame's bytes from `in`.
    const std::string payload(frame.payload);
    self->in.erase(0, frame.consumed);
    if (!HandlePayload(*self, payload)) return false;
    self = ById(id);
    // The message just handled may have ended the session; frames sent behind it are thrown away,
    // not handled.
    if (self->finishing) {
      self->in.clear();
      return true;
    }
  }
}

// The client sends one message per frame. A message of an id the game answers must carry
// exactly the fields the client's writer puts there, or the connection ends; an id no client
// sends is ignored.
bool DemoServer::HandlePayload(Connection& c, const std::string& payload) {
  testsupport::ClientMessage message;
  try {
    message.fields = testsupport::DecodeFields(payload);
  } catch (...) {
    return false;
  }
  if (message.fields.empty() || message.fields[0].tag != wire::Tag::Long) return false;
  // Recorded before the game is asked, so ids it doesn't answer and messages with wrong field
  // kinds show up in the record too.
  Record(c, message.fields);
  if (!game_.Answers(message.id())) return true;
  if (!testsupport::HasClientMessageKinds(message)) return false;
  game_.Receive(c.id, Request(std::move(message.fields)));
  return true;
}

void DemoServer::Record(const Connection& c, const std::vector<testsupport::WireField>& fields) {
  ReceivedMessage m{c.id, fields};
  const int32_t id = m.id();
  // Field 0 is the id, which stays readable; secrets are replaced in the record's own copy, and
  // the game still gets the real values.
  for (size_t i = 1; i < m.fields.size(); ++i) {
    if (testsupport::IsSecretField(id, i)) m.fields[i] = testsupport::WireField::String("<hidden>");
  }
  received_.push_back(std::move(m));
  if (received_.size() > kRecordLimit) received_.pop_front();
}

void DemoServer::Queue(int id, const std::vector<ServerMsg::Any>& messages) {
  Connection* c = ById(id);
  if (c == nullptr || c->finishing || messages.empty()) return;
  // All messages of one call travel in a single frame. Nothing is sent here; WriteTo does that
  // later in the turn.
  c->out += wire::EncodeFrame(testsupport::EncodeServerMessages(messages));
}

void DemoServer::Finish(int id, const ServerMsg::Any& last) {
  // Queue has to run before the flag is set, as it refuses output for a finishing connection.
  Queue(id, {last});
  if (Connection* c = ById(id)) c->finishing = true;
}

bool DemoServer::WriteTo(Connection& c) {
  // A client that doesn't read lets `out` grow; above 4194304 bytes it is dropped.
  if (c.out.size() > kMaxQueuedOutput) return false;
  while (!c.out.empty() && !c.writeShut) {
    const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    // A full socket buffer isn't an error: what is left stays in `out` for a later turn.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.out.erase(0, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace demoserver
