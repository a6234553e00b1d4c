// The scripted game server: a loopback server on its own thread that speaks the kernel's wire
// format, for tests (and the demo server) that drive a real client connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client/net/ServerMessages.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "tests/support/RecordingWriter.h"

namespace testsupport {

// One client frame as the server decoded it: the same shape as a message the recording writer
// keeps (payload bytes, the fields with the message id first, id()), so a message seen on the
// wire compares with one recorded in process, and prints the same way.
using ClientMessage = SentMessage;

// Every client message by id, with the tags of its fields after the id, as the client's writers
// put them on the wire. 268 and 286 have several forms, chosen by their first field (subId:
// 268's mode, 286's sub-id); without a known one they give nullptr. nullptr for an id the
// client never sends.
const std::vector<wire::Tag>* ClientMessageFieldTags(int32_t id, int32_t subId = -1);
// True when the message's id is in the table and its fields have exactly those tags.
bool HasClientMessageKinds(const ClientMessage& message);

// Listens on 127.0.0.1 at a free port from construction to destruction and serves one client
// connection at a time; a new connection replaces the current one. Every call is safe from the
// test thread and from a reply callback; every wait is bounded so a fault fails the test
// instead of hanging it.
//
// Received frames are decoded with the kernel's codec. A malformed one (bad length, a payload
// that is not well-formed fields) or a connection that ends inside a frame is recorded in
// Errors() and drops the connection; the frames before it are still delivered. Error texts
// never hold payload bytes, so no password reaches test output through them.
class ScriptedServer {
 public:
  using Duration = std::chrono::milliseconds;
  static constexpr Duration kWait{5000};
  // Runs on the server thread for a client message of the id it was registered for.
  using Reply = std::function<void(const ClientMessage& message, ScriptedServer& server)>;

  // Raises std::runtime_error when the listening socket cannot be set up.
  ScriptedServer();
  // Stops the server thread and closes every socket; bounded unless a reply callback hangs.
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  uint16_t port() const { return port_; }

  // Waits for a connection this call has not yet reported: the first call for the first
  // accepted connection, the second for the second, and so on.
  bool WaitForClient(Duration timeout = kWait);
  // Connections accepted so far.
  int AcceptCount() const;
  // Waits until no connection is open, after at least one was accepted.
  bool WaitForDisconnect(Duration timeout = kWait);

  // The next client frame not taken by a reply callback; nullopt when none arrives in time.
  std::optional<ClientMessage> ExpectMessage(Duration timeout = kWait);
  // The next client message that is not a keep-alive (id 0; unless id is 0 itself), when it has
  // this id. Another id is recorded in Errors() and gives nullopt, as does a timeout.
  std::optional<ClientMessage> Expect(int32_t id, Duration timeout = kWait);

  // Queue output for the current connection, written by the server thread in call order. With
  // no connection open the bytes are dropped and an error is recorded.
  // One frame of the given payload; raises VbError 5 for an empty or oversized payload.
  void Send(std::string_view payload);
  void Send(const MessageWriter& message) { Send(message.Content()); }
  // One frame holding several encoded messages back to back.
  void SendMessages(const std::vector<std::string>& payloadParts);
  // Server messages: all in one frame, or one frame each.
  void SendFrame(const std::vector<ServerMsg::Any>& messages);
  void SendEach(const std::vector<ServerMsg::Any>& messages);
  // Bytes as given: partial frames, bad lengths, anything.
  void SendRaw(std::string_view bytes);
  // Waits until everything queued on this connection has been written to the socket.
  bool Flush(Duration timeout = kWait);

  // Writes what is queued (lifting a stall), then shuts the sending side down: the client sees
  // the end of the stream. The connection stays open until the client closes its side.
  bool Close(Duration timeout = kWait);
  // Aborts the connection at once with a reset (queued output is dropped).
  bool Reset(Duration timeout = kWait);
  // Bytes written to the current connection's socket since it was accepted.
  uint64_t Written() const;
  // How many times writing stopped on a full socket (the client not taking more), and a wait
  // until that happens after `after` times, or nothing is left to write.
  uint64_t Stalls() const;
  bool WaitForStall(uint64_t after, Duration timeout = kWait);
  // Bytes written to the current connection's socket that the system has not sent yet.
  int UnsentInSocket() const;
  // Leaves client data unread in the socket until ResumeReading.
  void StopReading();
  void ResumeReading();
  // Holds queued output back until Resume (or Close).
  void Stall();
  void Resume();

  // Script mode: client messages of this id go to `reply` on the server thread instead of to
  // ExpectMessage. Registering the same id again replaces the reply.
  void OnMessage(int32_t id, Reply reply);

  // Everything that went wrong on the wire so far, oldest first.
  std::vector<std::string> Errors() const;

 private:
  void Run();
  void Wake();
  void AcceptClient();
  void ReadClient(std::unique_lock<std::mutex>& lock);
  void DeliverFrame(std::string payload, std::unique_lock<std::mutex>& lock);
  void WriteClient();
  void HandleRequests();
  void EndConnection();
  void QueueOutput(std::string_view bytes);
  template <class Pred>
  bool WaitFor(Duration timeout, Pred pred);

  int listen_ = -1;
  int wake_ = -1;
  uint16_t port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Everything below is guarded by mutex_; the sockets are only opened and closed on the
  // server thread.
  bool stopping_ = false;
  std::thread::id serverThread_;
  int client_ = -1;
  int acceptCount_ = 0;
  int clientsReported_ = 0;
  bool reading_ = true;
  bool stalled_ = false;
  bool closeRequested_ = false;
  bool resetRequested_ = false;
  bool halfClosed_ = false;
  std::string in_;
  std::string out_;
  size_t outSent_ = 0;    // the written front of out_, dropped in large steps
  uint64_t written_ = 0;  // bytes written to the current connection
  uint64_t stalls_ = 0;   // writes that ended on a full socket
  std::deque<ClientMessage> messages_;
  std::map<int32_t, Reply> replies_;
  std::vector<std::string> errors_;

  std::thread thread_;
};

}  // namespace testsupport
