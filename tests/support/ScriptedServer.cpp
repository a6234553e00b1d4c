// The scripted game server: the listening thread, client frame decoding and queued output.
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/kernel/Wire.h"
#include "tests/support/ServerMessageSamples.h"

namespace testsupport {

namespace {

// Plays the game server for tests over a loopback TCP socket, with one client at a time. A single
// thread in Run does the polling, reading, writing and closing; the public methods change shared
// state under mutex_, wake that thread through an eventfd and wait on changed_, which every
// completed round notifies. A decoded client frame goes to the reply registered for its id or else
// to the queue that Expect takes from, while output waits in out_ until the thread can send it.
// Faults in the conversation are collected in errors_, whereas failures during set-up throw with
// the text of errno.
[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string("ScriptedServer: ") + what + ": " + std::strerror(errno));
}

}  // namespace

// The socket listens and the port is known before the thread starts, so a client may connect as
// soon as the constructor returns. The destructor does not run when a constructor throws, so each
// failure path closes the listening socket itself.
ScriptedServer::ScriptedServer() {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0) Fail("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, which getsockname then reports; tests can run side by
  // side.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_, 16) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    // close may change errno, and Fail builds its text from it.
    const int saved = errno;
    ::close(listen_);
    errno = saved;
    Fail("listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Non-blocking, because Run reads it every round, whether or not it was signalled.
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    const int saved = errno;
    ::close(listen_);
    errno = saved;
    Fail("eventfd");
  }
  thread_ = std::thread([this] { Run(); });
}

// Wake gets the thread out of a poll that has no timeout, and the join comes before the closes
// because the thread uses both descriptors until it ends. Must not run inside a reply callback,
// since a thread cannot join itself.
ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  Wake();
  thread_.join();
  ::close(wake_);
  ::close(listen_);
}

void ScriptedServer::Wake() {
  // An eventfd adds each 8-byte write to a counter, so several wakes before the next poll fold
  // into one.
  const uint64_t one = 1;
  // A full counter already means a pending wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

// The predicate runs with mutex_ held: it may read members but must not call a public method that
// locks again.
template <class Pred>
bool ScriptedServer::WaitFor(Duration timeout, Pred pred) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, pred);
}

// Each success uses up one accepted connection, so two clients that came before the call satisfy
// two calls. The client reported may already have left.
bool ScriptedServer::WaitForClient(Duration timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return acceptCount_ > clientsReported_; })) {
    return false;
  }
  ++clientsReported_;
  return true;
}

int ScriptedServer::AcceptCount() const {
  std::lock_guard lock(mutex_);
  return acceptCount_;
}

bool ScriptedServer::WaitForDisconnect(Duration timeout) {
  // The accept count keeps this from being true before the first client arrives.
  return WaitFor(timeout, [&] { return acceptCount_ > 0 && client_ < 0; });
}

// Takes the oldest message. Frames that a registered reply handled are not queued, so they do not
// show up here.
std::optional<ClientMessage> ScriptedServer::ExpectMessage(Duration timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return !messages_.empty(); })) return std::nullopt;
  ClientMessage message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

std::optional<ClientMessage> ScriptedServer::Expect(int32_t id, Duration timeout) {
  // One deadline for the whole call, so skipped messages do not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<Duration>(deadline - std::chrono::steady_clock::now());
    // Clamped to zero, so a message already queued is still taken when the time has run out.
    std::optional<ClientMessage> message = ExpectMessage(std::max(left, Duration{0}));
    if (!message) return std::nullopt;
    // Messages with id 0 may come between others and are passed over unless the caller asks for 0.
    if (message->id() == 0 && id != 0) continue;
    if (message->id() == id) return message;
    std::lock_guard lock(mutex_);
    // The unexpected message has been taken from the queue by now, so a later Expect will not find
    // it.
    errors_.push_back("expected client message " + std::to_string(id) + ", got " +
                      std::to_string(message->id()));
    return std::nullopt;
  }
}

void ScriptedServer::SendFrame(const std::vector<ServerMsg::Any>& messages) {
  Send(EncodeServerMessages(messages));
}

// One frame per message, where SendFrame packs them all into one.
void ScriptedServer::SendEach(const std::vector<ServerMsg::Any>& messages) {
  for (const ServerMsg::Any& message : messages) Send(EncodeServerMessages({message}));
}

void ScriptedServer::QueueOutput(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    // Output is not kept for a later client; the loss is recorded so that the test can see it.
    if (client_ < 0) {
      errors_.push_back("output of " + std::to_string(bytes.size()) +
                        " bytes dropped: no client connected");
      return;
    }
    out_.append(bytes);
  }
  // Done after the lock is released, so the woken thread need not wait for it.
  Wake();
}

void ScriptedServer::Send(std::string_view payload) {
  QueueOutput(wire::EncodeFrame(payload));
}

void ScriptedServer::SendMessages(const std::vector<std::string>& payloadParts) {
  std::string payload;
  for (const std::string& part : payloadParts) payload += part;
  Send(payload);
}

// Skips the framing, so a test can send part of a frame or a malformed one.
void ScriptedServer::SendRaw(std::string_view bytes) {
  QueueOutput(bytes);
}

bool ScriptedServer::Flush(Duration timeout) {
  std::unique_lock lock(mutex_);
  // Remembering the connection tells a flush from a loss: EndConnection also empties out_. True
  // means that the kernel took the bytes, not that the client read them. While stalled, a
  // non-empty queue runs into the timeout.
  const int connection = acceptCount_;
  changed_.wait_for(lock, timeout, [&] { return acceptCount_ != connection || out_.empty(); });
  return acceptCount_ == connection && client_ >= 0 && out_.empty();
}

uint64_t ScriptedServer::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

uint64_t ScriptedServer::Stalls() const {
  std::lock_guard lock(mutex_);
  return stalls_;
}

// Pass the Stalls() value read before the output was queued. It also returns true when everything
// was written or the client left, so true alone does not prove a stall.
bool ScriptedServer::WaitForStall(uint64_t after, Duration timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout,
                           [&] { return stalls_ > after || out_.empty() || client_ < 0; });
}

int ScriptedServer::UnsentInSocket() const {
  std::lock_guard lock(mutex_);
  int bytes = 0;
  // Counts what the kernel has accepted but not yet sent, without the bytes still in out_. No
  // client and a failed query both give 0.
  if (client_ < 0 || ::ioctl(client_, SIOCOUTQNSD, &bytes) != 0) return 0;
  return bytes;
}

// Ends the sending side once the queue has drained, which is why it also lifts a stall. The
// request stays pending after a timeout. A client that leaves in the meantime clears it too, and
// the wait then succeeds.
bool ScriptedServer::Close(Duration timeout) {
  bool onServerThread = false;
  {
    std::lock_guard lock(mutex_);
    if (client_ < 0) return false;
    closeRequested_ = true;
    stalled_ = false;
    // From a reply callback the server thread carries the request out after the callback.
    onServerThread = std::this_thread::get_id() == serverThread_;
  }
  Wake();
  // Only this thread can clear the flag, so waiting here would last until the timeout.
  if (onServerThread) return true;
  return WaitFor(timeout, [&] { return !closeRequested_; });
}

// Unlike Close, this does not wait for queued output but discards it, and a stall does not hold it
// up.
bool ScriptedServer::Reset(Duration timeout) {
  bool onServerThread = false;
  {
    std::lock_guard lock(mutex_);
    if (client_ < 0) return false;
    resetRequested_ = true;
    onServerThread = std::this_thread::get_id() == serverThread_;
  }
  Wake();
  if (onServerThread) return true;
  return WaitFor(timeout, [&] { return !resetRequested_; });
}

// Needs no wake: ReadClient checks reading_ under the lock before each recv, even if the current
// poll still watches for input.
void ScriptedServer::StopReading() {
  std::lock_guard lock(mutex_);
  reading_ = false;
}

void ScriptedServer::ResumeReading() {
  {
    std::lock_guard lock(mutex_);
    reading_ = true;
  }
  // The poll under way may have been set up without POLLIN, so it has to be started again to
  // notice client data. Resume needs its wake for POLLOUT in the same way.
  Wake();
}

void ScriptedServer::Stall() {
  std::lock_guard lock(mutex_);
  stalled_ = true;
}

void ScriptedServer::Resume() {
  {
    std::lock_guard lock(mutex_);
    stalled_ = false;
  }
  Wake();
}

// Replaces an earlier reply for the same id. Messages already queued stay there, and the reply
// runs on the server thread.
void ScriptedServer::OnMessage(int32_t id, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[id] = std::move(reply);
}

std::vector<std::string> ScriptedServer::Errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

// The server thread. Each round reads everything available, then writes everything it may,
// both under the lock: once a test has seen a client frame that it sent after queueing output,
// that output has been written (unless stalled), and once it has seen output it queued after
// sending a frame, that frame has been read (unless reading is stopped). Poll only waits for
// something to do.
void ScriptedServer::Run() {
  std::unique_lock lock(mutex_);
  // Lets Close and Reset recognise a call made from a reply callback.
  serverThread_ = std::this_thread::get_id();
  while (!stopping_) {
    // poll ignores a negative descriptor, so the third entry is idle while there is no client.
    pollfd fds[3] = {{wake_, POLLIN, 0}, {listen_, POLLIN, 0}, {-1, 0, 0}};
    if (client_ >= 0) {
      fds[2].fd = client_;
      if (reading_) fds[2].events |= POLLIN;
      // A socket with room is always writable, so asking without need would make poll return at
      // once, round after round.
      if (!out_.empty() && !stalled_) fds[2].events |= POLLOUT;
    }
    lock.unlock();
    ::poll(fds, 3, -1);
    uint64_t count = 0;
    // Reading sets the counter back to zero; otherwise the next poll would return immediately.
    [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
    lock.lock();
    if (stopping_) break;

    // An error or hang-up is reported even while reading is stopped; it ends the connection
    // rather than waking this loop over and over.
    if (client_ >= 0 && client_ == fds[2].fd && !reading_ &&
        (fds[2].revents & (POLLERR | POLLHUP)) != 0) {
      EndConnection();
    }
    ReadClient(lock);
    // Writing comes before the requests, so a Close whose last bytes go out now is carried out in
    // the same round.
    WriteClient();
    HandleRequests();
    if ((fds[1].revents & POLLIN) != 0) AcceptClient();
    changed_.notify_all();
  }
  if (client_ >= 0) EndConnection();
  changed_.notify_all();
}

// One connection per round, so the current one is read to the end of what it sent before a
// newer one replaces it.
void ScriptedServer::AcceptClient() {
  const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return;  // the client gave up already
  // Drops the old client's buffers and requests, but reading_, stalled_, queued messages and
  // errors carry over to the new one.
  if (client_ >= 0) EndConnection();
  // Small frames leave at once instead of waiting for earlier data to be acknowledged.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  client_ = fd;
  written_ = 0;
  ++acceptCount_;
}

void ScriptedServer::ReadClient(std::unique_lock<std::mutex>& lock) {
  char buffer[65536];
  // Tested again on each pass, because a reply callback may have called StopReading while the lock
  // was free.
  while (client_ >= 0 && reading_) {
    const ssize_t n = ::recv(client_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      // The end of the stream, or a reset: a client may leave either way, but not mid-frame.
      if (n == 0 && !in_.empty()) {
        errors_.push_back("the client's stream ended inside a frame (" +
                          std::to_string(in_.size()) + " bytes pending)");
      }
      EndConnection();
      return;
    }
    in_.append(buffer, static_cast<size_t>(n));

    size_t pos = 0;
    while (true) {
      const wire::DecodedFrame frame = wire::DecodeFrame(std::string_view(in_).substr(pos));
      // The incomplete tail stays in in_ until more bytes arrive.
      if (frame.status == wire::FrameStatus::NeedMore) break;
      if (frame.status == wire::FrameStatus::Malformed) {
        const uint64_t length = wire::LoadLE(in_, pos, wire::kFrameHeaderSize);
        errors_.push_back("malformed client frame (declared payload length " +
                          std::to_string(length) + ")");
        // There is no way to find the next frame start after a bad one, so the connection ends.
        // Frames before it have been delivered.
        EndConnection();
        return;
      }
      std::string payload(frame.payload);
      pos += frame.consumed;
      // May release the lock, but in_ changes only on this thread, so pos stays valid.
      DeliverFrame(std::move(payload), lock);
    }
    in_.erase(0, pos);
  }
}

void ScriptedServer::DeliverFrame(std::string payload, std::unique_lock<std::mutex>& lock) {
  ClientMessage message;
  message.fields = DecodeFields(payload);  // the frame decoder already checked every field
  message.bytes = std::move(payload);
  const auto reply = replies_.find(message.id());
  if (reply == replies_.end()) {
    messages_.push_back(std::move(message));
    changed_.notify_all();
    return;
  }
  // The reply runs without the lock so it can call back into the server.
  const Reply callback = reply->second;
  // The callback was copied first, so it may replace its own entry through OnMessage while it
  // runs.
  lock.unlock();
  std::string failure;
  // An exception leaving the thread function would end the whole program, so it is turned into an
  // entry in errors_.
  try {
    callback(message, *this);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  lock.lock();
  if (!failure.empty()) {
    errors_.push_back("the reply to message " + std::to_string(message.id()) +
                      " raised: " + failure);
  }
}

void ScriptedServer::WriteClient() {
  while (client_ >= 0 && !out_.empty() && !stalled_) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // kill the test.
    const ssize_t n = ::send(client_, out_.data() + outSent_, out_.size() - outSent_,
                             MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      ++stalls_;  // the socket is full: the client is not taking more
      return;
    }
    if (n < 0) {
      EndConnection();  // the client went away; what it did not take is lost
      return;
    }
    written_ += static_cast<uint64_t>(n);
    // outSent_ marks the first unsent byte. out_ is cleared once it catches up, so an empty out_
    // means that everything was written.
    outSent_ += static_cast<size_t>(n);
    // Written bytes leave the queue in large steps, so a long queue is not moved per send.
    if (outSent_ == out_.size()) {
      out_.clear();
      outSent_ = 0;
    } else if (outSent_ >= (1u << 20) && outSent_ * 2 >= out_.size()) {
      // Needs at least 1 MiB sent and half the queue: a 3 MiB queue is cut at 1.5 MiB or later, so
      // no more bytes move than were sent.
      out_.erase(0, outSent_);
      outSent_ = 0;
    }
  }
}

void ScriptedServer::HandleRequests() {
  if (resetRequested_) {
    resetRequested_ = false;
    if (client_ >= 0) {
      // Lingering for zero seconds makes close send a reset and drop unsent data instead of ending
      // the stream in order.
      const linger abort{1, 0};
      ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      EndConnection();
    }
  }
  // Waits for the queue to drain. Only the sending side is shut, so the client's remaining frames
  // are still read until it leaves.
  if (closeRequested_ && (client_ < 0 || out_.empty())) {
    closeRequested_ = false;
    if (client_ >= 0 && !halfClosed_) {
      ::shutdown(client_, SHUT_WR);
      halfClosed_ = true;
    }
  }
}

// Call with the lock held and a client connected. Pending requests are cleared so that waiting
// Close and Reset calls return; messages_ is kept, so a test can still take what the client sent
// before it left.
void ScriptedServer::EndConnection() {
  ::close(client_);
  client_ = -1;
  halfClosed_ = false;
  closeRequested_ = false;
  resetRequested_ = false;
  in_.clear();
  out_.clear();
  outSent_ = 0;
  changed_.notify_all();
}

// The tags leave out the id field itself. An empty list is a known message without fields, while
// nullptr means an unknown id or form. The tables are static, so the pointer stays valid.
const std::vector<wire::Tag>* ClientMessageFieldTags(int32_t id, int32_t subId) {
  constexpr wire::Tag B = wire::Tag::Byte;
  constexpr wire::Tag L = wire::Tag::Long;
  constexpr wire::Tag S = wire::Tag::String;
  constexpr wire::Tag T = wire::Tag::Bool;
  static const std::map<int32_t, std::vector<wire::Tag>> table = {
      {0, {}}, {1, {B, B}}, {2, {B, B, B, L}}, {3, {B, B}}, {4, {}}, {5, {}}, {6, {}}, {7, {S}},
      {8, {S, S, S, L, L, L}}, {10, {S, S, S, L, L, L, L, L, L, S, L, S, S}}, {11, {S}},
      {12, {S}}, {13, {L, S}}, {14, {L}}, {15, {}}, {16, {}}, {17, {}}, {18, {}}, {19, {}},
      {20, {}}, {21, {}}, {22, {}}, {23, {}}, {24, {}}, {25, {}}, {26, {}}, {27, {}}, {28, {}},
      {29, {S}}, {30, {}}, {31, {}}, {32, {}}, {33, {B, L, B}}, {34, {B}}, {35, {B, B}},
      {36, {B, B}}, {37, {B}}, {39, {B}}, {40, {L}}, {41, {L}}, {42, {B, B, B, L}},
      {43, {S, S, S, S}}, {44, {B}}, {45, {L}},
      {46, {B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B}}, {47, {B}},
      {48, {B, L, B}}, {49, {B, L}}, {50, {B, L}}, {51, {B, L}}, {52, {T, B}}, {53, {T, B}},
      {54, {S, S}}, {55, {B, L, B}}, {56, {L}}, {57, {L}}, {58, {L}}, {59, {L}}, {60, {L, S}},
      {61, {L, S}}, {62, {L}}, {63, {L}}, {64, {S}}, {66, {}}, {67, {L}}, {68, {S}}, {69, {S}},
      {70, {S, S}}, {71, {S}}, {72, {S}}, {73, {S}}, {74, {}}, {75, {L, S}}, {76, {L}}, {77, {}},
      {78, {}}, {79, {}}, {80, {}}, {81, {}}, {82, {}}, {83, {}}, {84, {}}, {85, {}}, {86, {}},
      {87, {}}, {88, {}}, {89, {}}, {90, {}}, {91, {}}, {92, {}}, {93, {}}, {94, {}}, {95, {}},
      {96, {}}, {97, {S}}, {98, {S}}, {99, {}}, {100, {S}}, {101, {S}}, {102, {}}, {103, {S}},
      {104, {S}}, {105, {S}}, {106, {S, S}}, {107, {L}}, {108, {}}, {109, {L}}, {110, {L}},
      {111, {S}}, {112, {}}, {113, {L}}, {114, {}}, {115, {L}}, {117, {}}, {118, {}}, {119, {}},
      {121, {}}, {122, {}}, {123, {S}}, {125, {}}, {127, {S}}, {128, {B, B, B, B, B}}, {129, {}},
      {130, {S}}, {131, {S}}, {132, {S, S, S, T, L, L, T}}, {133, {S, L, B, L, B, B}}, {134, {}},
      {135, {S}}, {136, {}}, {137, {L}}, {138, {S}}, {139, {}}, {140, {}}, {141, {}}, {142, {S}},
      {143, {}}, {144, {S}}, {145, {L}}, {146, {}}, {147, {S, L, B, B}}, {148, {S}}, {149, {}},
      {151, {S}}, {152, {}}, {153, {}}, {154, {}}, {155, {}}, {156, {}}, {157, {S, S}},
      {158, {S, L, S, S}}, {159, {S}}, {160, {S}}, {161, {S}}, {162, {S}}, {163, {S}},
      {164, {S}}, {165, {S}}, {166, {}}, {167, {L}}, {168, {S}}, {169, {S}}, {170, {S, B}},
      {171, {S, S}}, {172, {S}}, {173, {}}, {174, {S}}, {175, {}}, {176, {L}}, {177, {}},
      {178, {L}}, {179, {S}}, {180, {S}}, {181, {B, B, B, B}}, {182, {S}}, {183, {L, B, B, B}},
      {184, {}}, {185, {}}, {186, {S, T}}, {187, {L, L}}, {188, {L, L, B, B}}, {189, {S}},
      {190, {S}}, {191, {S}}, {192, {S}}, {193, {S}}, {194, {}}, {195, {S}}, {196, {S}},
      {197, {}}, {198, {S}}, {199, {S}}, {200, {S}}, {201, {B}}, {202, {}}, {203, {}}, {204, {}},
      {205, {S}}, {206, {S}}, {207, {S, S}}, {208, {B, B, B, B}}, {209, {L, L}}, {210, {}},
      {211, {S}}, {212, {S}}, {213, {L}}, {214, {L}}, {215, {S, B, S}}, {216, {}}, {217, {}},
      {218, {}}, {219, {S}}, {220, {S}}, {221, {L}}, {222, {L}}, {223, {}}, {224, {S}},
      {225, {S}}, {226, {S}}, {227, {S}}, {228, {S, S}}, {229, {S, S}}, {230, {S, S}}, {231, {}},
      {232, {}}, {233, {S}}, {234, {}}, {235, {T}}, {236, {T}}, {237, {S}}, {238, {T}},
      {239, {T}}, {240, {T}}, {241, {S}}, {242, {S}}, {243, {}}, {244, {}}, {245, {}}, {246, {}},
      {247, {}}, {248, {}}, {249, {}}, {250, {}}, {251, {B, B, B}}, {252, {}}, {253, {B}},
      {254, {B, B, L, B, L, L, B, B, B, B, B, B, B, B, B, B, B, B, B, B}}, {255, {}}, {256, {}},
      {257, {}}, {261, {S}}, {262, {T}}, {263, {}}, {264, {}}, {265, {}},
      {266, {S, S, S, S, S, T, L, L, T}}, {267, {S, S, S, S}}, {269, {L}}, {270, {B}},
      {271, {B, B}}, {272, {B, B}}, {273, {}}, {274, {}}, {275, {B}}, {276, {B, B, B}},
      {277, {S}}, {278, {L}}, {279, {S}}, {280, {S}}, {281, {}}, {282, {}}, {283, {}},
      {284, {L}}, {285, {L}}, {287, {B, B}}, {288, {B}}};
  // The forms chosen by their first field: 268 by its mode, 286 by its sub-id.
  static const std::map<std::pair<int32_t, int32_t>, std::vector<wire::Tag>> forms = {
      {{268, 0}, {B, S}},    {{268, 1}, {B, S, S}}, {{286, 1}, {B, S, B}}, {{286, 2}, {B, S}},
      {{286, 3}, {B, S}},    {{286, 4}, {B, S}},    {{286, 5}, {B}},       {{286, 6}, {B}},
      {{286, 7}, {B}}};
  // The sub-id matters for these two ids alone, and it is also the first Byte of the listed form:
  // 286 with 5 is just that byte.
  if (id == 268 || id == 286) {
    const auto form = forms.find({id, subId});
    return form == forms.end() ? nullptr : &form->second;
  }
  const auto found = table.find(id);
  return found == table.end() ? nullptr : &found->second;
}

bool HasClientMessageKinds(const ClientMessage& message) {
  if (message.fields.empty() || message.fields[0].tag != wire::Tag::Long) return false;
  // No form has the number -1, so 268 or 286 without a leading Byte is rejected.
  int32_t subId = -1;
  if (message.fields.size() > 1 && message.fields[1].tag == wire::Tag::Byte) {
    subId = std::get<uint8_t>(message.fields[1].value);
  }
  const std::vector<wire::Tag>* tags = ClientMessageFieldTags(message.id(), subId);
  // One more for the id: message 13, listed as L, S, must have three fields, Long, Long and
  // String.
  if (tags == nullptr || message.fields.size() != tags->size() + 1) return false;
  for (size_t i = 0; i < tags->size(); ++i) {
    if (message.fields[i + 1].tag != (*tags)[i]) return false;
  }
  return true;
}

}  // namespace testsupport
