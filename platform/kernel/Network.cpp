// Connections over non-blocking sockets: connecting address by address, the send queue, frame
// splitting, and raising each connection's callbacks in order inside Poll.
#include "platform/kernel/Network.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/kernel/MessageObjects.h"
#include "platform/kernel/Wire.h"

namespace aveloth {
namespace {

// Moves each connection through resolving, connecting and open without waiting on a socket.
// PollSockets does the input and output and only records what happened: pending flags, a count of
// frames sent and an inbox of payloads. RaiseCallbacks then hands these to the handlers through
// Deliver, so client code runs outside the socket loop. Closing means the socket is gone but
// callbacks are still owed; Done means nothing further is owed. Only the resolver job is locked,
// while reference counts and queues are plain, so calls on a connection must stay on one thread.
constexpr size_t kReadChunk = 64 * 1024;

// Hosts are plain ASCII without spaces or control characters.
bool IsValidHost(const std::string& host) {
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // NUL fails this test too, so the c_str() later given to getaddrinfo holds the whole host and
    // not just its leading part.
    return b > 0x20 && b < 0x7F;
  });
}

std::string ErrnoText(int err) {
  return std::strerror(err);
}

void SetSocketOptions(int fd) {
  const int on = 1;
  // Probes start after 60 idle seconds and repeat every 10, and six unanswered ones end the
  // connection, so a vanished peer is noticed after about 60 + 6 * 10 = 120 seconds.
  const int idle = 60;
  const int interval = 10;
  const int count = 6;
  // Failures only lose tuning, never the connection.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

bool WouldBlock(int err) {
  return err == EAGAIN || err == EWOULDBLOCK;
}

}  // namespace

std::optional<std::vector<SocketAddress>> NumericAddresses(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST makes getaddrinfo parse the text without a lookup, so Start is not held up
  // here. A name makes the call fail, and Start takes that as the sign to use the resolver.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) {
    return std::nullopt;
  }
  std::vector<SocketAddress> out;
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress s;
    std::memcpy(&s.address, a->ai_addr, a->ai_addrlen);
    s.length = a->ai_addrlen;
    out.push_back(s);
  }
  freeaddrinfo(list);
  return out;
}

// ---- ConnectionObject

ConnectionObject::ConnectionObject(NetworkCore& network, IAvUnknown* owner)
    : network_(network), owner_(Ref<IAvUnknown>::Share(owner)) {}

// The body runs before the members are destroyed, so owner_ still holds its reference while Remove
// reaches into the network core. Without Remove, connections_ would keep a dangling pointer.
ConnectionObject::~ConnectionObject() {
  network_.Remove(this);
  CloseSocket();
}

// refs_ counts the client's and Poll's references together; pollRefs_ is Poll's share. With one of
// each, the client's Release leaves 1, which equals pollRefs_, and Discard runs; ReleaseFromPoll
// later brings the count to 0 and the object is deleted.
uint32_t ConnectionObject::Release() noexcept {
  const uint32_t left = --refs_;
  if (left == 0) {
    std::unique_ptr<ConnectionObject> last(this);
    return 0;
  }
  // Only Poll still holds it: the client has let go, so nothing of it is raised any more.
  if (left == pollRefs_ && state_ != State::Done) Discard();
  return left;
}

int32_t ConnectionObject::SetHandler(IConnectionHandler* handler) noexcept {
  if (handler == nullptr) {
    handler_.Reset();
    return S_OK;
  }
  void* own = nullptr;
  // A handler that does not answer this id is refused and the previous one stays. The id must
  // match before the cast below, and Adopt takes over the reference QueryInterface returned.
  if (handler->QueryInterface(&IID_KernelConnectionHandler, &own) != S_OK || own == nullptr) {
    return E_INVALIDARG;
  }
  handler_ = Ref<ConnectionHandlerObject>::Adopt(static_cast<ConnectionHandlerObject*>(own));
  return S_OK;
}

// Before Open a frame only waits in the queue until BecomeOpen writes it. S_OK does not mean sent:
// socket failures and a full queue are reported later through the error callback.
int32_t ConnectionObject::Send(IMessageWriter* writer, int32_t /*flags*/) noexcept {
  if (writer == nullptr) return E_POINTER;
  return Guarded([&] {
    if (state_ == State::Closing || state_ == State::Done) return S_OK;  // dropped
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    const int32_t status = writer->GetPayload(&bytes, &length);
    if (status != S_OK) return status;
    if (length == 0) return S_OK;
    if (length > wire::kMaxPayload) return E_INVALIDARG;
    std::string frame =
        wire::EncodeFrame(std::string_view(reinterpret_cast<const char*>(bytes), length));
    queuedBytes_ += frame.size();
    sendQueue_.push_back(std::move(frame));
    if (state_ == State::Open && !WriteQueue()) return S_OK;
    // Checked after the write, so bytes the socket just took do not count. With the limit at
    // 8,388,608, a queue that reaches 8,389,000 fails unless at least 392 bytes were written.
    if (queuedBytes_ > kMaxSendQueue) Fail(kAvErrSendQueueFull, "send queue full");
    return S_OK;
  });
}

int32_t ConnectionObject::Flush() noexcept {
  if (state_ == State::Open) WriteQueue();
  return S_OK;
}

int32_t ConnectionObject::Close(int32_t /*code*/) noexcept {
  if (state_ == State::Done) return S_OK;
  // One last non-blocking write of what is queued; whatever does not fit is lost.
  if (state_ == State::Open && !sendQueue_.empty()) WriteQueue();
  // This also wipes an error the write above may have recorded, so a connection the client closes
  // itself raises neither error nor closed, and undelivered frames are lost.
  Discard();
  return S_OK;
}

// Outcomes, failures included, are only recorded here, so a client that sets its handler after
// Connect returns still receives them. A numeric host may already be open on return; a name stays
// in Resolving until Advance finds the job done.
void ConnectionObject::Start(const std::string& host, int32_t port, int64_t now,
                             const Resolver& resolver) {
  deadline_ = now + kConnectDeadlineMs;
  if (!IsValidHost(host) || port < 1 || port > 65535) {
    Fail(kAvErrBadAddress, "bad host or port");
    return;
  }
  if (std::optional<std::vector<SocketAddress>> numeric = NumericAddresses(host, port)) {
    addresses_ = std::move(*numeric);
    ConnectFrom(0);
    return;
  }
  try {
    job_ = resolver(host, port);
  } catch (...) {
    job_.reset();
  }
  if (!job_) Fail(kAvErrNameNotResolved, "too many names being resolved");
}

void ConnectionObject::Advance(int64_t now) {
  if (state_ == State::Resolving && job_) {
    bool done = false;
    int error = 0;
    std::vector<SocketAddress> found;
    {
      // The resolver thread fills the job under this same mutex. The results are moved out first
      // and acted on after the lock is released.
      std::lock_guard<std::mutex> lock(job_->mutex);
      done = job_->done;
      if (done) {
        error = job_->error;
        found = std::move(job_->addresses);
      }
    }
    if (done) {
      job_.reset();
      if (error != 0) {
        Fail(kAvErrNameNotResolved, gai_strerror(error));
      } else if (found.empty()) {
        Fail(kAvErrNameNotResolved, "no address for the name");
      } else {
        addresses_ = std::move(found);
        ConnectFrom(0);
      }
    }
  }
  // The state is read again because the block above may have opened or failed the connection. One
  // deadline covers the lookup and all addresses together: started at 1,000 ms, it expires at
  // 16,000.
  if ((state_ == State::Resolving || state_ == State::Connecting) && now >= deadline_) {
    Fail(kAvErrDeadline, "connection timed out");
  }
}

// Tries addresses in order until one connects or is in progress. If address 0 of three is in
// progress and fails later, OnEvents calls back with nextAddress_ = 1, so no address is tried
// twice.
void ConnectionObject::ConnectFrom(size_t index) {
  state_ = State::Connecting;
  for (size_t i = index; i < addresses_.size(); ++i) {
    const SocketAddress& a = addresses_[i];
    const int fd = socket(a.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      lastConnectError_ = errno;
      continue;
    }
    SetSocketOptions(fd);
    nextAddress_ = i + 1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0) {
      fd_ = fd;
      BecomeOpen();
      return;
    }
    // An interrupted connect carries on in the background just like EINPROGRESS, so both wait for
    // POLLOUT instead of calling connect again.
    if (errno == EINPROGRESS || errno == EINTR) {
      fd_ = fd;
      return;
    }
    lastConnectError_ = errno;
    close(fd);
  }
  Fail(kAvErrConnectFailed, ErrnoText(lastConnectError_ != 0 ? lastConnectError_ : ECONNREFUSED));
}

void ConnectionObject::BecomeOpen() {
  state_ = State::Open;
  connectedPending_ = true;
  WriteQueue();
}

// The inbox and the connected and sent marks are left alone, so what happened before the failure
// is still raised ahead of the error.
void ConnectionObject::Fail(int32_t code, std::string text) {
  if (state_ == State::Closing || state_ == State::Done) return;  // the first failure counts
  CloseSocket();
  job_.reset();
  sendQueue_.clear();
  sendOffset_ = 0;
  queuedBytes_ = 0;
  received_.clear();
  state_ = State::Closing;
  errorPending_ = PendingError{code, std::move(text)};
  closedPending_ = true;
}

// An orderly end of stream raises closed without an error. Frames already in the inbox are still
// delivered, but unsent ones are dropped.
void ConnectionObject::PeerClosed() {
  CloseSocket();
  sendQueue_.clear();
  sendOffset_ = 0;
  queuedBytes_ = 0;
  received_.clear();  // a frame cut short by the end of the stream is dropped
  state_ = State::Closing;
  closedPending_ = true;
}

void ConnectionObject::CloseSocket() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

// The handler is released last, when the state is already Done, so anything its release sets off
// finds a finished connection.
void ConnectionObject::Discard() {
  CloseSocket();
  job_.reset();
  sendQueue_.clear();
  sendOffset_ = 0;
  queuedBytes_ = 0;
  received_.clear();
  inbox_.clear();
  inboxBytes_ = 0;
  connectedPending_ = false;
  sentPending_ = 0;
  errorPending_.reset();
  closedPending_ = false;
  state_ = State::Done;
  handler_.Reset();
}

bool ConnectionObject::WriteQueue() {
  while (!sendQueue_.empty()) {
    const std::string& frame = sendQueue_.front();
    const ssize_t n =
        send(fd_, frame.data() + sendOffset_, frame.size() - sendOffset_, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full socket is not a failure: the rest stays queued, and WantedEvents asks for POLLOUT
      // while the queue is not empty.
      if (WouldBlock(errno)) return true;
      Fail(kAvErrIo, ErrnoText(errno));
      return false;
    }
    // If 600 bytes of a 1,000-byte frame are taken, the next send starts at offset 600. Only at
    // 1,000 is the frame popped and counted for a sent callback.
    sendOffset_ += static_cast<size_t>(n);
    queuedBytes_ -= static_cast<size_t>(n);
    if (sendOffset_ == frame.size()) {
      sendQueue_.pop_front();
      sendOffset_ = 0;
      ++sentPending_;
    }
  }
  return true;
}

void ConnectionObject::ReadSocket() {
  size_t readNow = 0;
  // Both limits are tested before a read, so either can be overshot by what one chunk brings.
  // Unread data stays in the kernel's buffer, which in time slows the sender.
  while (readNow < kMaxReadPerPoll && inboxBytes_ < kMaxUndelivered) {
    const size_t had = received_.size();
    received_.resize(had + kReadChunk);
    const ssize_t n = recv(fd_, received_.data() + had, kReadChunk, 0);
    // Saved at once, since the resize below could change errno.
    const int err = errno;
    received_.resize(had + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    if (n > 0) {
      readNow += static_cast<size_t>(n);
      if (!SplitFrames()) return;
    } else if (n == 0) {
      PeerClosed();
      return;
    } else if (err == EINTR) {
      continue;
    } else if (WouldBlock(err)) {
      return;
    } else {
      Fail(kAvErrIo, ErrnoText(err));
      return;
    }
  }
}

// Consumes whole frames and keeps the unfinished tail. With frames of 100 and 100 bytes followed
// by 30 bytes of a third, used ends at 200 and 30 bytes remain. Frames ahead of a malformed one
// are already in the inbox and still get delivered.
bool ConnectionObject::SplitFrames() {
  size_t used = 0;
  bool malformed = false;
  for (;;) {
    const wire::DecodedFrame frame = wire::DecodeFrame(std::string_view(received_).substr(used));
    if (frame.status == wire::FrameStatus::NeedMore) break;
    if (frame.status == wire::FrameStatus::Malformed) {
      malformed = true;
      break;
    }
    inbox_.emplace_back(frame.payload);
    inboxBytes_ += frame.payload.size();
    used += frame.consumed;
  }
  if (used > 0) received_.erase(0, used);
  if (malformed) {
    Fail(kAvErrMalformedFrame, "malformed frame");
    return false;
  }
  return true;
}

short ConnectionObject::WantedEvents() const {
  if (fd_ < 0) return 0;
  if (state_ == State::Connecting) return POLLOUT;
  if (state_ != State::Open) return 0;
  short events = 0;
  // Leaving out POLLIN while the inbox is full keeps poll from reporting data that ReadSocket
  // would not take.
  if (inboxBytes_ < kMaxUndelivered) events |= POLLIN;
  if (!sendQueue_.empty()) events |= POLLOUT;
  return events;
}

void ConnectionObject::OnEvents(short revents) {
  if (state_ == State::Connecting) {
    if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return;
    int err = 0;
    socklen_t length = sizeof err;
    // POLLOUT only says the connect has ended; SO_ERROR tells whether it succeeded.
    if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &length) != 0) err = errno;
    if (err != 0) {
      lastConnectError_ = err;
      CloseSocket();
      ConnectFrom(nextAddress_);
      return;
    }
    BecomeOpen();
  }
  // BecomeOpen writes the queue and may fail, so the state is tested again before the socket is
  // used.
  if (state_ != State::Open) return;
  if ((revents & POLLOUT) != 0 && !sendQueue_.empty() && !WriteQueue()) return;
  if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadSocket();
}

// Raises one event per pass: connected, then sent, received, error and closed. State and handler
// are read anew each time, because a callback may close the connection or swap the handler.
// Without a handler everything stays pending.
bool ConnectionObject::Deliver(int& frameBudget) {
  while (state_ != State::Done && handler_) {
    // Held here so a SetHandler, Close or release inside the procedure cannot free it.
    const Ref<ConnectionHandlerObject> handler = handler_;
    int32_t status = S_OK;
    if (connectedPending_) {
      // Marks are cleared before the callback, so an event is not raised again if the callback
      // stops the loop.
      connectedPending_ = false;
      status = handler->RaiseConnected(this);
    } else if (sentPending_ > 0) {
      --sentPending_;
      status = handler->RaiseSent(this);
    } else if (!inbox_.empty()) {
      // Error and closed come after the inbox, so they also wait for a later Poll when the budget
      // runs out.
      if (frameBudget <= 0) return true;
      --frameBudget;
      std::string payload = std::move(inbox_.front());
      inbox_.pop_front();
      inboxBytes_ -= payload.size();
      const Ref<MessageReaderObject> reader =
          Ref<MessageReaderObject>::Adopt(MakeObject<MessageReaderObject>(std::move(payload)));
      if (!reader) {
        Fail(kAvErrIo, "out of memory");
        continue;
      }
      status = handler->RaiseReceived(this, reader.get());
    } else if (errorPending_) {
      const PendingError error = std::move(*errorPending_);
      errorPending_.reset();
      status = handler->RaiseError(this, error.code, error.text.data(),
                                   static_cast<uint32_t>(error.text.size()));
    } else if (closedPending_) {
      closedPending_ = false;
      // Done is set before the callback, so a Send or Close made inside it does nothing.
      state_ = State::Done;
      handler_.Reset();
      status = handler->RaiseClosed(this);
    } else {
      return true;
    }
    if (status == AV_E_ABORT) return false;
  }
  return true;
}

// ---- NetworkCore

NetworkCore::NetworkCore(std::function<int64_t()> clockMs, Resolver resolver)
    : clockMs_(std::move(clockMs)), resolver_(std::move(resolver)) {}

// Null means only that the object could not be made. A bad host or refused connect still returns a
// connection, whose callbacks tell the failure.
ConnectionObject* NetworkCore::Connect(const std::string& host, int32_t port, IAvUnknown* owner) {
  ConnectionObject* connection = MakeObject<ConnectionObject>(*this, owner);
  if (connection == nullptr) return nullptr;
  connections_.push_back(connection);
  connection->Start(host, port, Now(), resolver_);
  return connection;
}

void NetworkCore::Remove(ConnectionObject* connection) {
  connections_.erase(std::remove(connections_.begin(), connections_.end(), connection),
                     connections_.end());
}

void NetworkCore::PollSockets() {
  const int64_t now = Now();
  for (ConnectionObject* c : connections_) c->Advance(now);

  // fds and owners grow together, so the same index names a socket and its connection. No
  // callbacks run here, so the pointers stay valid throughout.
  std::vector<pollfd> fds;
  std::vector<ConnectionObject*> owners;
  for (ConnectionObject* c : connections_) {
    if (c->fd() < 0) continue;
    fds.push_back(pollfd{c->fd(), c->WantedEvents(), 0});
    owners.push_back(c);
  }
  if (fds.empty()) return;
  int ready;
  do {
    ready = poll(fds.data(), fds.size(), 0);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents != 0) owners[i]->OnEvents(fds[i].revents);
  }
}

bool NetworkCore::RaiseCallbacks() {
  // Poll's own references keep every connection alive while the client's code runs; a
  // connection the client lets go of meanwhile is discarded at once and freed afterwards.
  const std::vector<ConnectionObject*> snapshot = connections_;
  for (ConnectionObject* c : snapshot) c->HoldForPoll();
  ++raising_;
  // One budget is shared by all connections: if the first delivers 200 frames, 56 of the 256
  // remain for the others.
  int budget = kMaxFramesPerPoll;
  bool finished = true;
  for (ConnectionObject* c : snapshot) {
    if (!c->Deliver(budget)) {
      finished = false;
      break;
    }
  }
  --raising_;
  // Runs after a stop as well, since each hold must be matched. This may delete connections and
  // change connections_, which is why the loop uses the snapshot.
  for (ConnectionObject* c : snapshot) c->ReleaseFromPoll();
  return finished;
}

// ---- NetworkServiceObject

int32_t NetworkServiceObject::Connect(const char* host, uint32_t length, int32_t port,
                                      int32_t /*reserved1*/, int32_t /*reserved2*/,
                                      IConnection** connection) noexcept {
  if (connection == nullptr) return E_POINTER;
  *connection = nullptr;
  if (host == nullptr && length != 0) return E_POINTER;
  return Guarded([&] {
    const std::string name = length == 0 ? std::string() : std::string(host, length);
    // Passing owner_ lets the connection hold a reference to the kernel, so network_ outlives it.
    ConnectionObject* created = core_.Connect(name, port, &owner_);
    if (created == nullptr) return E_OUTOFMEMORY;
    *connection = created;
    return S_OK;
  });
}

}  // namespace aveloth
