// What the kernel tests share: a kernel made in-process, a recorder of connection callbacks,
// and a loopback peer on 127.0.0.1 driven from the test's own thread with bounded waits.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/ComObject.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace kerneltest {

using aveloth::Ref;

// Every wait on a socket or on the kernel gives up after this long, so a fault fails the test.
inline constexpr int kWaitMs = 5000;

// ---- The client side: callbacks recorded in order.

struct Event {
  enum Kind { Connected, Closed, Received, Sent, Error };
  explicit Event(Kind k) : kind(k) {}
  Kind kind;
  std::vector<int32_t> fields;  // Received: the Long fields of the frame
  int32_t code = 0;             // Error
  std::string text;             // Error
};

inline const char* KindName(Event::Kind k) {
  static const char* names[] = {"Connected", "Closed", "Received", "Sent", "Error"};
  return names[k];
}

class Recorder {
 public:
  std::vector<Event> events;
  int contextReleases = 0;
  // Runs after an event is recorded; its status goes back to the kernel.
  std::function<int32_t(const Event&, IConnection*)> onEvent;

  AvConnectionCallbacks Callbacks() {
    AvConnectionCallbacks c{};
    c.context = this;
    c.connected = [](void* ctx, IConnection* conn) {
      return Self(ctx)->Record(Event(Event::Connected), conn);
    };
    c.closed = [](void* ctx, IConnection* conn) {
      return Self(ctx)->Record(Event(Event::Closed), conn);
    };
    c.received = [](void* ctx, IConnection* conn, IMessageReader* reader) {
      Event e(Event::Received);
      int32_t left = 0;
      while (reader->GetRemaining(&left) == S_OK && left > 0) {
        int32_t value = 0;
        if (reader->ReadInt(&value) != S_OK) {
          e.fields.push_back(-999999);  // not a Long: shows up in the comparison
          break;
        }
        e.fields.push_back(value);
      }
      return Self(ctx)->Record(std::move(e), conn);
    };
    c.sent = [](void* ctx, IConnection* conn, IAvUnknown*) {
      return Self(ctx)->Record(Event(Event::Sent), conn);
    };
    c.error = [](void* ctx, IConnection* conn, int32_t code, const char* text, uint32_t len) {
      Event e(Event::Error);
      e.code = code;
      e.text.assign(text, len);
      return Self(ctx)->Record(std::move(e), conn);
    };
    c.release = [](void* ctx) { ++Self(ctx)->contextReleases; };
    return c;
  }

  // "Connected Received(1,2) Error(4) Closed": the events in order, for comparisons.
  std::string Summary() const {
    std::string out;
    for (const Event& e : events) {
      if (!out.empty()) out += " ";
      out += KindName(e.kind);
      if (e.kind == Event::Received) {
        out += "(";
        for (size_t i = 0; i < e.fields.size(); ++i) {
          out += (i ? "," : "") + std::to_string(e.fields[i]);
        }
        out += ")";
      } else if (e.kind == Event::Error) {
        out += "(" + std::to_string(e.code) + ")";
      }
    }
    return out;
  }
  int Count(Event::Kind kind) const {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }

 private:
  static Recorder* Self(void* ctx) { return static_cast<Recorder*>(ctx); }
  int32_t Record(Event e, IConnection* conn) {
    events.push_back(std::move(e));
    return onEvent ? onEvent(events.back(), conn) : S_OK;
  }
};

// A kernel made in this program and initialised.
class KernelUnderTest {
 public:
  explicit KernelUnderTest(aveloth::KernelOptions options = {}) {
    kernel_ = Ref<IAvelothKernel>::Adopt(aveloth::CreateKernel(std::move(options)));
    AvKernelConfig config{sizeof(AvKernelConfig), 0x1234, "Morvane", 544, 416, 0, ""};
    EXPECT_EQ(kernel_->Initialize(0, &config), S_OK);
    INetworkService* network = nullptr;
    EXPECT_EQ(kernel_->GetNetwork(&network), S_OK);
    network_ = Ref<INetworkService>::Adopt(network);
  }

  IAvelothKernel* kernel() { return kernel_.get(); }

  // Connects and sets a handler raising into `recorder`.
  Ref<IConnection> Connect(const std::string& host, int port, Recorder& recorder) {
    IConnection* connection = nullptr;
    EXPECT_EQ(
        network_->Connect(host.data(), static_cast<uint32_t>(host.size()), port, 0, 0, &connection),
        S_OK);
    IConnectionHandler* handler = nullptr;
    EXPECT_EQ(kernel_->CreateConnectionHandler(&handler), S_OK);
    const AvConnectionCallbacks callbacks = recorder.Callbacks();
    EXPECT_EQ(handler->SetCallbacks(&callbacks), S_OK);
    EXPECT_EQ(connection->SetHandler(handler), S_OK);
    handler->Release();  // the connection holds it now
    return Ref<IConnection>::Adopt(connection);
  }

  // A writer holding these Long fields.
  Ref<IMessageWriter> Writer(std::initializer_list<int32_t> fields) {
    IMessageWriter* writer = nullptr;
    EXPECT_EQ(kernel_->CreateMessageWriter(&writer), S_OK);
    for (int32_t f : fields) EXPECT_EQ(writer->WriteInt(f), S_OK);
    return Ref<IMessageWriter>::Adopt(writer);
  }

  // Polls until `done` holds; false after kWaitMs of real time (I/O on loopback, not a timed
  // behaviour of the kernel).
  bool PollUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
      kernel_->Poll();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      poll(nullptr, 0, 1);
    }
  }

 private:
  Ref<IAvelothKernel> kernel_;
  Ref<INetworkService> network_;
};

// ---- The server side.

// The payload of Long fields, written with the codec's writer.
inline std::string Payload(std::initializer_list<int32_t> fields) {
  MessageWriter w;
  for (int32_t f : fields) w.WriteInt(f);
  return w.Content();
}

inline std::string Frame(std::initializer_list<int32_t> fields) {
  return wire::EncodeFrame(Payload(fields));
}

// A 4-byte little-endian length, then the bytes as given (for malformed frames).
inline std::string RawFrame(uint32_t length, const std::string& bytes) {
  std::string out;
  wire::AppendLE(out, length, 4);
  return out + bytes;
}

// One accepted connection, blocking socket, every wait bounded.
class PeerSocket {
 public:
  explicit PeerSocket(int fd = -1) : fd_(fd) {}
  PeerSocket(PeerSocket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  PeerSocket& operator=(PeerSocket&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~PeerSocket() { Close(); }
  bool valid() const { return fd_ >= 0; }

  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  bool SendRaw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, kWaitMs) <= 0) return false;
      const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Exactly n bytes, or nullopt on end of stream, error or time-out.
  std::optional<std::string> ReadExact(size_t n) {
    std::string out;
    while (out.size() < n) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, kWaitMs) <= 0) return std::nullopt;
      char buf[65536];
      const ssize_t got = recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) return std::nullopt;
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }

  // The Long fields of the next frame the client sent.
  std::optional<std::vector<int32_t>> ReadFrame() {
    const std::optional<std::string> header = ReadExact(4);
    if (!header) return std::nullopt;
    const auto length = static_cast<size_t>(wire::LoadLE(*header, 0, 4));
    const std::optional<std::string> payload = ReadExact(length);
    if (!payload) return std::nullopt;
    std::vector<int32_t> fields;
    for (size_t at = 0; at + 5 <= payload->size(); at += 5) {
      if (static_cast<uint8_t>((*payload)[at]) != 0x04) return std::nullopt;
      fields.push_back(static_cast<int32_t>(wire::LoadLE(*payload, at + 1, 4)));
    }
    return fields;
  }

  // Every byte until the client's end of stream; nullopt when it does not end in time.
  std::optional<std::string> ReadUntilEnd() {
    std::string out;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, kWaitMs) <= 0) return std::nullopt;
      char buf[65536];
      const ssize_t got = recv(fd_, buf, sizeof buf, 0);
      if (got == 0) return out;
      if (got < 0) return errno == ECONNRESET ? std::optional<std::string>(out) : std::nullopt;
      out.append(buf, static_cast<size_t>(got));
    }
  }

 private:
  int fd_;
};

// A listening socket on 127.0.0.1 and a free port.
class LoopbackListener {
 public:
  LoopbackListener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(listen(fd_, 8), 0);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackListener() { close(fd_); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }

  PeerSocket Accept() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, kWaitMs) <= 0) return PeerSocket();
    return PeerSocket(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 nobody listens on: bound, never listened, then closed.
inline int ClosedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace kerneltest
