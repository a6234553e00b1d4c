// The demo game server's connections, rules and timers.
#include "tools/demoserver/DemoServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/kernel/Wire.h"
#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/ServerMessageSamples.h"

namespace demoserver {
namespace {

using testsupport::SampleWorld;
using testsupport::WireField;

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(cp1252::ToUpper(static_cast<uint8_t>(c)));
  return out;
}

const std::string& Text(const WireField& field) {
  return std::get<std::string>(field.value);
}
int32_t Long(const WireField& field) {
  return std::get<int32_t>(field.value);
}

// The area window the client keeps around a position: (X \ 9) x 9 - 9 .. that + 26.
bool InWindow(TilePos centre, TilePos at) {
  const int minX = (centre.x / 9) * 9 - 9;
  const int minY = (centre.y / 9) * 9 - 9;
  return at.x >= minX && at.x <= minX + 26 && at.y >= minY && at.y <= minY + 26;
}

bool SameArea(TilePos a, TilePos b) {
  return a.x / 9 == b.x / 9 && a.y / 9 == b.y / 9;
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

DemoServer::DemoServer(SampleWorld world) : world_(std::move(world)) {
  const int64_t now = sys::TickCount();
  nextStepAt_ = now + kNpcStepMs;
  nextSpeechAt_ = now + kNpcSpeechMs;
}

DemoServer::~DemoServer() {
  for (Connection& c : connections_) close(c.fd);
  if (listen_ >= 0) close(listen_);
}

bool DemoServer::Listen(uint16_t port, std::string* error) {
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
  socklen_t len = sizeof addr;
  if (getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return fail("getsockname");
  }
  port_ = ntohs(addr.sin_port);
  return true;
}

std::optional<TilePos> DemoServer::PositionOf(const std::string& name) const {
  for (const Connection& c : connections_) {
    if (c.logged && c.name == name) return c.pos;
  }
  return std::nullopt;
}

size_t DemoServer::LoggedInCount() const {
  size_t n = 0;
  for (const Connection& c : connections_) n += c.logged ? 1 : 0;
  return n;
}

void DemoServer::Poll(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.push_back({listen_, POLLIN, 0});
  for (const Connection& c : connections_) {
    const bool writing = !c.out.empty() && !c.writeShut;
    fds.push_back({c.fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs < 0 ? 0 : timeoutMs);
  if (ready > 0) {
    // Connections first, by their place in this turn's list; drops go from the back.
    std::vector<bool> drop(connections_.size(), false);
    for (size_t i = 0; i < connections_.size(); ++i) {
      const short events = fds[i + 1].revents;
      if (events == 0) continue;
      if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadFrom(connections_[i])) {
        drop[i] = true;
      }
    }
    for (size_t i = drop.size(); i-- > 0;) {
      if (drop[i]) Drop(i);
    }
    if ((fds[0].revents & POLLIN) != 0) Accept();
  }
  RunTimers();
  const int64_t now = sys::TickCount();
  for (size_t i = connections_.size(); i-- > 0;) {
    Connection& c = connections_[i];
    bool keep = WriteTo(c);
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
  for (;;) {
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (connections_.size() >= kMaxConnections) {
      close(fd);
      continue;
    }
    Connection c;
    c.fd = fd;
    connections_.push_back(std::move(c));
  }
}

void DemoServer::Drop(size_t index) {
  close(connections_[index].fd);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool DemoServer::ReadFrom(Connection& c) {
  char buffer[kReadChunk];
  const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  // Once its last answer is queued, whatever the client still says is read and ignored.
  if (c.finishing) return true;
  c.in.append(buffer, static_cast<size_t>(n));
  for (;;) {
    const wire::DecodedFrame frame = wire::DecodeFrame(c.in);
    if (frame.status == wire::FrameStatus::NeedMore) return true;
    if (frame.status == wire::FrameStatus::Malformed) return false;
    const std::string payload(frame.payload);
    c.in.erase(0, frame.consumed);
    if (!HandlePayload(c, payload)) return false;
    if (c.finishing) {
      c.in.clear();
      return true;
    }
  }
}

// The client sends one message per frame. A message the demo has no answer for is ignored;
// one it answers must carry its fields' kinds, or the connection ends.
bool DemoServer::HandlePayload(Connection& c, const std::string& payload) {
  testsupport::ClientMessage message;
  try {
    message.fields = testsupport::DecodeFields(payload);
  } catch (...) {
    return false;
  }
  if (message.fields.empty() || message.fields[0].tag != wire::Tag::Long) return false;
  switch (message.id()) {
    case 0:
    case 8:
    case 10:
    case 11:
    case 14:
    case 78:
    case 114:
      return testsupport::HasClientMessageKinds(message) && HandleMessage(c, message.fields);
    default:
      return true;
  }
}

bool DemoServer::HandleMessage(Connection& c, const std::vector<WireField>& fields) {
  switch (Long(fields[0])) {
    case 8:
      // A second login on a logged-in connection (after a repeated 38) is ignored.
      if (!c.logged) Login(c, Text(fields[1]), Text(fields[2]));
      return true;
    case 10:
      if (!c.logged) Create(c, fields);
      return true;
    case 11: {
      const std::string& text = Text(fields[1]);
      if (c.logged && !text.empty() && text.size() <= kMaxChatLength) {
        Send(c, {ServerMsg::ChatOverHead{text, SampleWorld::kOwnIndex, kSpeechColour}});
      }
      return true;
    }
    case 14:
      if (c.logged) Step(c, Long(fields[1]));
      return true;
    case 78:
      Refuse(c, ServerMsg::Disconnect{});
      return true;
    case 114:
      Send(c, {ServerMsg::Pong{}});
      return true;
    default:  // the keep-alive: nothing to answer
      return true;
  }
}

bool DemoServer::NameOnline(const std::string& key) const {
  for (const Connection& c : connections_) {
    if (c.logged && c.key == key) return true;
  }
  return false;
}

void DemoServer::Login(Connection& c, const std::string& name, const std::string& password) {
  if (!IsAcceptableName(name)) return Refuse(c, ServerMsg::ErrorMessage{kBadName});
  const std::string key = Upper(name);
  const auto account = accounts_.find(key);
  if (password.empty() || password.size() > kMaxPasswordLength || password == kRefusedPassword ||
      (account != accounts_.end() && account->second != password)) {
    return Refuse(c, ServerMsg::ErrorMessage{kWrongPassword});
  }
  if (NameOnline(key)) return Refuse(c, ServerMsg::ErrorMessage{kAlreadyOnline});
  c.logged = true;
  c.name = name;
  c.key = key;
  c.pos = SampleWorld::kStart;
  Send(c, testsupport::LoginSequence(name, npc_));
}

void DemoServer::Create(Connection& c, const std::vector<WireField>& fields) {
  // id, name, password, machine number, three version numbers, race, gender, class, e-mail,
  // home, PIN, skills.
  const std::string& name = Text(fields[1]);
  const std::string& password = Text(fields[2]);
  const int32_t race = Long(fields[7]);
  const int32_t gender = Long(fields[8]);
  const int32_t cls = Long(fields[9]);
  if (!IsAcceptableName(name)) return Refuse(c, ServerMsg::ShowMessageBox{kBadName});
  const std::string key = Upper(name);
  if (accounts_.count(key) != 0 || NameOnline(key)) {
    return Refuse(c, ServerMsg::ShowMessageBox{kNameTaken});
  }
  const bool textsFit =
      Text(fields[3]).size() <= kMaxTextField && Text(fields[10]).size() <= kMaxTextField &&
      Text(fields[12]).size() <= kMaxTextField && Text(fields[13]).size() <= kMaxTextField;
  if (password.size() < 4 || password.size() > kMaxPasswordLength || race < 1 || race > 5 ||
      gender < 1 || gender > 2 || cls < 1 || cls > 15 || !textsFit) {
    return Refuse(c, ServerMsg::ShowMessageBox{kBadCharacter});
  }
  accounts_[key] = password;
  Login(c, name, password);
}

void DemoServer::Step(Connection& c, int32_t heading) {
  const TilePos to = testsupport::StepFrom(c.pos, heading);
  const bool ok = heading >= 1 && heading <= 4 && world_.Walkable(to.x, to.y) && !(to == npc_);
  if (!ok) {
    Send(c, {ServerMsg::PosUpdate{c.pos.x, c.pos.y}});
    return;
  }
  const TilePos from = c.pos;
  c.pos = to;
  if (!SameArea(from, to)) {
    // A new area window: the client drops what lies outside it, so the NPC comes back with it.
    std::vector<ServerMsg::Any> area{ServerMsg::AreaChanged{to.x, to.y}};
    if (InWindow(to, npc_)) area.push_back(testsupport::NpcCreate(npc_));
    Send(c, area);
  }
}

void DemoServer::Refuse(Connection& c, const ServerMsg::Any& message) {
  Send(c, {message});
  c.finishing = true;
  c.logged = false;
}

void DemoServer::Send(Connection& c, const std::vector<ServerMsg::Any>& messages) {
  if (c.finishing) return;
  c.out += wire::EncodeFrame(testsupport::EncodeServerMessages(messages));
}

bool DemoServer::WriteTo(Connection& c) {
  if (c.out.size() > kMaxQueuedOutput) return false;
  while (!c.out.empty() && !c.writeShut) {
    const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.out.erase(0, static_cast<size_t>(n));
  }
  return true;
}

bool DemoServer::SeesNpc(const Connection& c) const {
  return c.logged && InWindow(c.pos, npc_);
}

void DemoServer::RunTimers() {
  const int64_t now = sys::TickCount();
  if (now >= nextStepAt_) {
    nextStepAt_ = now + kNpcStepMs;
    const int heading = kNpcRoute[npcLeg_];
    const TilePos to = testsupport::StepFrom(npc_, heading);
    bool free = world_.Walkable(to.x, to.y);
    for (const Connection& c : connections_) free = free && !(c.logged && c.pos == to);
    if (free) {
      const TilePos from = npc_;
      npc_ = to;
      npcLeg_ = (npcLeg_ + 1) % 4;
      ServerMsg::CharacterStep step;
      step.index = SampleWorld::kNpcIndex;
      step.heading = static_cast<uint8_t>(heading);
      for (Connection& c : connections_) {
        if (!SeesNpc(c)) continue;
        if (InWindow(c.pos, from)) {
          Send(c, {step});
        } else {
          Send(c, {testsupport::NpcCreate(npc_, heading)});
        }
      }
    }
  }
  if (now >= nextSpeechAt_) {
    nextSpeechAt_ = now + kNpcSpeechMs;
    for (Connection& c : connections_) {
      if (SeesNpc(c)) {
        Send(c, {ServerMsg::ChatOverHead{kNpcLine, SampleWorld::kNpcIndex, kNpcSpeechColour}});
      }
    }
  }
}

}  // namespace demoserver
