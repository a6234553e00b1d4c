// The network service: connections over non-blocking sockets, their send and receive queues,
// and the two halves of Poll (socket work, then raising the connection callbacks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/ComObject.h"
#include "platform/kernel/ConnectionHandler.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

// Limits of the network service.
inline constexpr int64_t kConnectDeadlineMs = 15'000;  // resolving and connecting
inline constexpr size_t kMaxSendQueue = 8u << 20;      // bytes waiting to be written
inline constexpr size_t kMaxReadPerPoll = 4u << 20;    // bytes read per connection per Poll
inline constexpr size_t kMaxUndelivered = 8u << 20;    // received frames not yet raised
inline constexpr int kMaxFramesPerPoll = 256;          // received callbacks per Poll, in all

class NetworkCore;

// The addresses of a numeric IPv4 or IPv6 host text, without any lookup; nullopt for a name.
std::optional<std::vector<SocketAddress>> NumericAddresses(const std::string& host, int port);

class ConnectionObject final : public IConnection {
 public:
  ConnectionObject(NetworkCore& network, IAvUnknown* owner);
  ~ConnectionObject();
  ConnectionObject(const ConnectionObject&) = delete;
  ConnectionObject& operator=(const ConnectionObject&) = delete;

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IConnection>(this, IID_IConnection, iid, out);
  }
  uint32_t AddRef() noexcept override { return ++refs_; }
  // When only Poll's own references are left, the client has let go: the connection is
  // abandoned at once and destroyed when Poll lets go too.
  uint32_t Release() noexcept override;

  int32_t SetHandler(IConnectionHandler* handler) noexcept override;
  int32_t Send(IMessageWriter* writer, int32_t flags) noexcept override;
  int32_t Flush() noexcept override;
  int32_t Close(int32_t code) noexcept override;

  // ---- Used by the network service.
  // Starts on a host and port just given to Connect.
  void Start(const std::string& host, int32_t port, int64_t now, const Resolver& resolver);
  // Takes a finished resolution and starts connecting; fails at the deadline.
  void Advance(int64_t now);
  // The socket and the events to poll it for; -1 when there is nothing to poll.
  int fd() const { return fd_; }
  short WantedEvents() const;
  void OnEvents(short revents);
  // Raises what is pending, receiving at most `frameBudget` frames (counted down). False when
  // a callback asked to stop.
  bool Deliver(int& frameBudget);
  void HoldForPoll() {
    ++pollRefs_;
    ++refs_;
  }
  void ReleaseFromPoll() {
    --pollRefs_;
    Release();
  }

 private:
  enum class State { Resolving, Connecting, Open, Closing, Done };
  struct PendingError {
    int32_t code;
    std::string text;
  };

  void ConnectFrom(size_t index);
  void BecomeOpen();
  // The socket goes; error then closed are raised after the frames already received.
  void Fail(int32_t code, std::string text);
  void PeerClosed();
  void CloseSocket();
  // Writes from the queue until it is empty or the socket is full; false after a failure.
  bool WriteQueue();
  void ReadSocket();
  // Splits received bytes into frames; false after a malformed one.
  bool SplitFrames();
  // Nothing more is raised; the socket, the queues and the handler go.
  void Discard();

  NetworkCore& network_;
  Ref<IAvUnknown> owner_;  // keeps the kernel alive as long as the connection
  uint32_t refs_ = 1;
  uint32_t pollRefs_ = 0;
  State state_ = State::Resolving;
  int fd_ = -1;
  Ref<ConnectionHandlerObject> handler_;

  int64_t deadline_ = 0;
  std::shared_ptr<ResolveJob> job_;
  std::vector<SocketAddress> addresses_;
  size_t nextAddress_ = 0;
  int lastConnectError_ = 0;

  std::deque<std::string> sendQueue_;  // whole frames; the first partly written
  size_t sendOffset_ = 0;
  size_t queuedBytes_ = 0;

  std::string received_;           // bytes not yet split into frames
  std::deque<std::string> inbox_;  // payloads of frames not yet raised
  size_t inboxBytes_ = 0;

  bool connectedPending_ = false;
  uint32_t sentPending_ = 0;
  std::optional<PendingError> errorPending_;
  bool closedPending_ = false;
};

class NetworkCore {
 public:
  NetworkCore(std::function<int64_t()> clockMs, Resolver resolver);
  NetworkCore(const NetworkCore&) = delete;
  NetworkCore& operator=(const NetworkCore&) = delete;

  // A new connection holding one reference for the caller; `owner` is kept referenced by it.
  ConnectionObject* Connect(const std::string& host, int32_t port, IAvUnknown* owner);
  // Resolutions, deadlines, connects, writes and reads; raises nothing.
  void PollSockets();
  // Raises the pending callbacks of every connection in creation order. False when a callback
  // asked to stop.
  bool RaiseCallbacks();
  // True while callbacks are being raised (a Poll inside one does socket work only).
  bool raising() const { return raising_ > 0; }

  int64_t Now() const { return clockMs_(); }
  void Remove(ConnectionObject* connection);

 private:
  std::function<int64_t()> clockMs_;
  Resolver resolver_;
  std::vector<ConnectionObject*> connections_;  // creation order; each removes itself
  int raising_ = 0;
};

// The network service handed to the client; its references are the kernel's.
class NetworkServiceObject final : public INetworkService {
 public:
  NetworkServiceObject(IAvUnknown& owner, NetworkCore& core) : owner_(owner), core_(core) {}

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<INetworkService>(this, IID_INetworkService, iid, out);
  }
  uint32_t AddRef() noexcept override { return owner_.AddRef(); }
  uint32_t Release() noexcept override { return owner_.Release(); }
  int32_t Connect(const char* host, uint32_t length, int32_t port, int32_t reserved1,
                  int32_t reserved2, IConnection** connection) noexcept override;

 private:
  IAvUnknown& owner_;
  NetworkCore& core_;
};

}  // namespace aveloth
