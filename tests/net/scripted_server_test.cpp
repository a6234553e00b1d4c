// Tests of the scripted game server, driven by a plain blocking socket on loopback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/MessageWriter.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using testsupport::ClientMessage;
using testsupport::ScriptedServer;
using testsupport::WireField;

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A blocking client socket whose every receive and send gives up after 5 s.
class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    const timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  void SendAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      ASSERT_GT(n, 0) << "send failed, errno " << errno;
      done += static_cast<size_t>(n);
    }
  }
  // Up to `count` bytes; fewer when the stream ends, fails or times out first.
  std::string Receive(size_t count) {
    std::string out(count, '\0');
    size_t done = 0;
    while (done < count) {
      const ssize_t n = ::recv(fd_, out.data() + done, count - done, 0);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    out.resize(done);
    return out;
  }
  // The result of one more receive: 0 at the end of the stream, -errno on a failure, 1 when a
  // byte was there.
  int ReceiveEnd(bool wait = true) {
    char c = 0;
    const ssize_t n = ::recv(fd_, &c, 1, wait ? 0 : MSG_DONTWAIT);
    return n < 0 ? -errno : static_cast<int>(n);
  }
  void ShutdownSending() { ::shutdown(fd_, SHUT_WR); }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// A hand-written frame of message 3 with no further fields: length 5, Long 3.
const std::string kFrame3 = Bytes({0x05, 0, 0, 0, 0x04, 0x03, 0, 0, 0});

TEST(ScriptedServer, DecodesClientFramesHoweverTheyAreSplit) {
  ScriptedServer server;
  Client client(server.port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(server.WaitForClient());

  // Message 8: Long 8, String "Ana", Boolean true (5 + 8 + 2 = 15 bytes).
  const std::string payload8 =
      Bytes({0x04, 0x08, 0, 0, 0, 0x07, 0x03, 0, 0, 0, 'A', 'n', 'a', 0x01, 0x01});
  // Message 152: Long 152, Byte 255, Integer -2, Single 1.0, Double -2.0 (5+2+3+5+9 = 24).
  const std::string payload152 =
      Bytes({0x04, 0x98, 0,    0,    0, 0x02, 0xFF, 0x03, 0xFE, 0xFF, 0x05, 0,
             0,    0x80, 0x3F, 0x06, 0, 0,    0,    0,    0,    0,    0,    0xC0});
  // Two frames in one write, then a third one byte at a time.
  client.SendAll(Bytes({15, 0, 0, 0}) + payload8 + kFrame3);
  for (char c : Bytes({24, 0, 0, 0}) + payload152) client.SendAll(std::string(1, c));

  const std::optional<ClientMessage> first = server.ExpectMessage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id(), 8);
  EXPECT_EQ(first->bytes, payload8);
  EXPECT_EQ(first->fields, (std::vector<WireField>{WireField::Long(8), WireField::String("Ana"),
                                                   WireField::Bool(true)}));
  const std::optional<ClientMessage> second = server.ExpectMessage();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->fields, std::vector<WireField>{WireField::Long(3)});
  const std::optional<ClientMessage> third = server.ExpectMessage();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->fields, (std::vector<WireField>{WireField::Long(152), WireField::Byte(255),
                                                   WireField::Integer(-2), WireField::Single(1.0f),
                                                   WireField::Double(-2.0)}));

  // Once the client has gone, everything it sent has been delivered: nothing else is left.
  client.ShutdownSending();
  ASSERT_TRUE(server.WaitForDisconnect());
  EXPECT_FALSE(server.ExpectMessage(ScriptedServer::Duration(0)));
  EXPECT_THAT(server.Errors(), IsEmpty());
  EXPECT_EQ(server.AcceptCount(), 1);
}

TEST(ScriptedServer, SendsFramesInTheWireFormat) {
  ScriptedServer server;
  Client client(server.port());
  ASSERT_TRUE(server.WaitForClient());

  MessageWriter part1;
  part1.WriteInt(17);
  part1.WriteString("Hola");
  MessageWriter part2;
  part2.WriteInt(90);
  part2.WriteBool(false);
  server.SendMessages({part1.Content(), part2.Content()});
  MessageWriter single;
  single.WriteInt(38);
  server.Send(single);
  server.SendRaw(Bytes({0xFF, 0x00}));

  const std::string expected = Bytes({
      21,   0,    0, 0,                            // one frame: 5 + 9 + 5 + 2 bytes
      0x04, 17,   0, 0, 0,                         // Long 17
      0x07, 4,    0, 0, 0,    'H', 'o', 'l', 'a',  // String "Hola"
      0x04, 90,   0, 0, 0,                         // Long 90
      0x01, 0x00,                                  // Boolean false
      5,    0,    0, 0, 0x04, 38,  0,   0,   0,    // a frame of Long 38
      0xFF, 0x00,                                  // the raw bytes, as given
  });
  EXPECT_EQ(client.Receive(expected.size()), expected);
  EXPECT_TRUE(server.Flush());

  // An empty payload is no frame at all.
  EXPECT_EQ(testsupport::RaisedError([&] { server.Send(""); }), 5);
  EXPECT_EQ(testsupport::RaisedError([&] { server.SendMessages({}); }), 5);
  EXPECT_THAT(server.Errors(), IsEmpty());
}

TEST(ScriptedServer, CloseWritesWhatIsQueuedThenEndsTheStream) {
  ScriptedServer server;
  Client client(server.port());
  ASSERT_TRUE(server.WaitForClient());

  server.Stall();  // Close lifts the stall: queued output still goes out first
  server.SendRaw(kFrame3);
  server.SendRaw(kFrame3);
  ASSERT_TRUE(server.Close());
  EXPECT_EQ(client.Receive(2 * kFrame3.size()), kFrame3 + kFrame3);
  EXPECT_EQ(client.ReceiveEnd(), 0);

  // Only the server's sending side is shut: the client's last words still arrive.
  client.SendAll(kFrame3);
  const std::optional<ClientMessage> last = server.ExpectMessage();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->id(), 3);
  client.ShutdownSending();
  EXPECT_TRUE(server.WaitForDisconnect());
  EXPECT_THAT(server.Errors(), IsEmpty());
}

TEST(ScriptedServer, ResetAbortsTheConnection) {
  ScriptedServer server;
  Client client(server.port());
  ASSERT_TRUE(server.WaitForClient());
  server.SendRaw(kFrame3);
  EXPECT_EQ(client.Receive(kFrame3.size()), kFrame3);

  ASSERT_TRUE(server.Reset());
  EXPECT_EQ(client.ReceiveEnd(), -ECONNRESET);
  EXPECT_TRUE(server.WaitForDisconnect());

  // With no connection left, output has nowhere to go, and that is reported.
  server.SendRaw(kFrame3);
  EXPECT_FALSE(server.Reset());
  EXPECT_FALSE(server.Close());
  const std::vector<std::string> errors = server.Errors();
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("no client connected"));
}

TEST(ScriptedServer, StallHoldsOutputBackUntilResume) {
  ScriptedServer server;
  Client client(server.port());
  ASSERT_TRUE(server.WaitForClient());

  server.Stall();
  server.SendRaw(kFrame3);
  // By the time the server has read a frame sent after the output was queued, it has also had
  // its turn to write: a broken stall would show the output here.
  client.SendAll(kFrame3);
  ASSERT_TRUE(server.ExpectMessage());
  EXPECT_EQ(client.ReceiveEnd(/*wait=*/false), -EAGAIN);

  server.Resume();
  EXPECT_EQ(client.Receive(kFrame3.size()), kFrame3);
}

TEST(ScriptedServer, StopReadingLeavesClientDataInTheSocket) {
  ScriptedServer server;
  Client client(server.port());
  ASSERT_TRUE(server.WaitForClient());

  server.StopReading();
  client.SendAll(kFrame3);
  // Output queued after the client's frame is written in a round that would also have read
  // that frame, so once it arrives a broken StopReading would have delivered the frame.
  server.SendRaw(kFrame3);
  EXPECT_EQ(client.Receive(kFrame3.size()), kFrame3);
  EXPECT_FALSE(server.ExpectMessage(ScriptedServer::Duration(0)));

  server.ResumeReading();
  const std::optional<ClientMessage> held = server.ExpectMessage();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->id(), 3);
}

TEST(ScriptedServer, AFaultyClientStreamIsAnErrorAndDropsTheConnection) {
  struct Case {
    const char* name;
    std::string bytes;  // sent after one good frame
    bool clientEnds;    // the client shuts its side after the bytes
    const char* error;
  };
  const Case cases[] = {
      {"length 0", Bytes({0, 0, 0, 0}), false, "declared payload length 0"},
      {"length 1 MiB + 1", Bytes({0x01, 0x00, 0x10, 0x00}), false,
       "declared payload length 1048577"},
      {"unknown tag", Bytes({1, 0, 0, 0, 0x08}), false, "malformed"},
      {"truncated Long", Bytes({3, 0, 0, 0, 0x04, 0x01, 0x00}), false, "malformed"},
      {"Boolean 2", Bytes({2, 0, 0, 0, 0x01, 0x02}), false, "malformed"},
      {"string past the frame", Bytes({6, 0, 0, 0, 0x07, 9, 0, 0, 0, 'a'}), false, "malformed"},
      {"stream ends mid-frame", Bytes({5, 0, 0, 0, 0x04, 0x01}), true, "inside a frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server;
    Client client(server.port());
    ASSERT_TRUE(server.WaitForClient());
    client.SendAll(kFrame3 + c.bytes);
    if (c.clientEnds) client.ShutdownSending();

    const std::optional<ClientMessage> before = server.ExpectMessage();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->id(), 3);
    ASSERT_TRUE(server.WaitForDisconnect());
    EXPECT_FALSE(server.ExpectMessage(ScriptedServer::Duration(0)));
    const std::vector<std::string> errors = server.Errors();
    ASSERT_THAT(errors, SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr(c.error));
    const int end = client.ReceiveEnd();
    EXPECT_TRUE(end == 0 || end == -ECONNRESET) << end;
  }
}

TEST(ScriptedServer, ScriptedRepliesAnswerOnTheServerThread) {
  ScriptedServer server;
  // Message 8 is answered with message 9 carrying the name it came with, in one frame with
  // message 3; message 7 ends the connection; message 6 has a reply that fails.
  server.OnMessage(8, [](const ClientMessage& m, ScriptedServer& s) {
    MessageWriter answer;
    answer.WriteInt(9);
    answer.WriteString(std::get<std::string>(m.fields.at(1).value));
    s.SendMessages({answer.Content(), Bytes({0x04, 0x03, 0, 0, 0})});
  });
  server.OnMessage(7, [](const ClientMessage&, ScriptedServer& s) { s.Close(); });
  server.OnMessage(
      6, [](const ClientMessage&, ScriptedServer&) { throw std::runtime_error("no answer"); });
  Client client(server.port());
  ASSERT_TRUE(server.WaitForClient());

  client.SendAll(Bytes({10, 0, 0, 0, 0x04, 0x08, 0, 0, 0, 0x07, 0x00, 0, 0, 0}) +  // 8, ""
                 Bytes({12, 0, 0, 0, 0x04, 0x08, 0, 0, 0, 0x07, 0x02, 0, 0, 0, 'B', 'o'}));
  const std::string answerEmpty =
      Bytes({15, 0, 0, 0, 0x04, 9, 0, 0, 0, 0x07, 0, 0, 0, 0, 0x04, 3, 0, 0, 0});
  const std::string answerBo =
      Bytes({17, 0, 0, 0, 0x04, 9, 0, 0, 0, 0x07, 2, 0, 0, 0, 'B', 'o', 0x04, 3, 0, 0, 0});
  EXPECT_EQ(client.Receive(answerEmpty.size() + answerBo.size()), answerEmpty + answerBo);

  // Unscripted ids still reach the test; scripted ones do not.
  client.SendAll(kFrame3 + Bytes({5, 0, 0, 0, 0x04, 6, 0, 0, 0}) +
                 Bytes({5, 0, 0, 0, 0x04, 7, 0, 0, 0}));
  EXPECT_EQ(client.ReceiveEnd(), 0);
  const std::optional<ClientMessage> unscripted = server.ExpectMessage();
  ASSERT_TRUE(unscripted);
  EXPECT_EQ(unscripted->id(), 3);
  EXPECT_FALSE(server.ExpectMessage(ScriptedServer::Duration(0)));
  const std::vector<std::string> errors = server.Errors();
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("message 6 raised: no answer"));
}

TEST(ScriptedServer, ANewConnectionReplacesTheCurrentOne) {
  ScriptedServer server;
  Client first(server.port());
  ASSERT_TRUE(server.WaitForClient());
  first.SendAll(kFrame3);
  Client second(server.port());
  ASSERT_TRUE(server.WaitForClient());
  EXPECT_EQ(server.AcceptCount(), 2);

  // The first connection's frame was read before it was dropped; output goes to the second.
  const std::optional<ClientMessage> fromFirst = server.ExpectMessage();
  ASSERT_TRUE(fromFirst);
  EXPECT_EQ(fromFirst->id(), 3);
  EXPECT_EQ(first.ReceiveEnd(), 0);
  server.SendRaw(kFrame3);
  EXPECT_EQ(second.Receive(kFrame3.size()), kFrame3);
  EXPECT_THAT(server.Errors(), IsEmpty());
}

TEST(ScriptedServer, DestructionClosesTheConnectionAndThePort) {
  std::optional<ScriptedServer> server(std::in_place);
  const uint16_t port = server->port();
  Client client(port);
  ASSERT_TRUE(server->WaitForClient());
  server->Stall();
  server->SendRaw(kFrame3);
  server->StopReading();
  client.SendAll(kFrame3);

  server.reset();
  const int end = client.ReceiveEnd();
  EXPECT_TRUE(end == 0 || end == -ECONNRESET) << end;
  Client late(port);
  EXPECT_FALSE(late.connected());
}

}  // namespace
