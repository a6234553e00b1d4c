// The scripted server's additions: expecting a message by id past keep-alives, server messages
// sent together or one frame each, and the client-message kind table checked against the
// client's own writers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/Protocol_Writes.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"

namespace {

using testsupport::ScriptedServer;

// Plays the client's side over a real loopback TCP connection, so the server tests go through the
// actual framing in both directions. Send wraps a writer's content in one frame, and Frames cuts
// the received byte stream back into payloads. A test connects it first, then waits until the
// server has seen the client, and only then lets either side send.
class RawClient {
 public:
  explicit RawClient(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    // EXPECT because a fatal gtest assertion returns from the function, which a constructor does
    // not allow. A failed connect marks the test as failed and the object is still built.
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~RawClient() { close(fd_); }
  void Send(const MessageWriter& w) {
    const std::string frame = wire::EncodeFrame(w.Content());
    // MSG_NOSIGNAL turns a closed peer into a -1 result instead of a SIGPIPE that would end the
    // whole test program. A fatal failure here leaves only Send, not the calling test.
    ASSERT_EQ(send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(frame.size()));
  }
  // The payloads of the next `count` frames (5 s bound through SO_RCVTIMEO).
  std::vector<std::string> Frames(size_t count) {
    // The timeout holds for each recv, not for the call as a whole.
    timeval tv{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::vector<std::string> out;
    while (out.size() < count) {
      // Decoding comes before reading because one recv can bring several frames, or part of one.
      // Frames already in the buffer are handed out without waiting on the socket.
      const wire::DecodedFrame f = wire::DecodeFrame(in_);
      if (f.status == wire::FrameStatus::Complete) {
        // The payload is copied out before the erase moves the bytes in the buffer.
        out.emplace_back(f.payload);
        in_.erase(0, f.consumed);
        continue;
      }
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // Zero is a closed connection and a negative value an error or the timeout. The list then
      // comes back short, so callers check its size before indexing.
      if (n <= 0) break;
      in_.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  int fd_ = -1;
  // Bytes received but not yet cut into frames. They stay here between calls, so the start of a
  // later frame is not lost.
  std::string in_;
};

// The id goes first and the texts follow, so in Message(11, {"hola"}) the id is field 0 and "hola"
// is field 1.
MessageWriter Message(int32_t id, const std::vector<std::string>& texts = {}) {
  MessageWriter w;
  w.WriteInt32(id);
  for (const std::string& t : texts) w.WriteString(t);
  return w;
}

TEST(ScriptedServerExpect, SkipsKeepAlivesAndReportsAnotherId) {
  ScriptedServer server;
  RawClient client(server.port());
  ASSERT_TRUE(server.WaitForClient());
  client.Send(Message(0));
  client.Send(Message(0));
  client.Send(Message(11, {"hola"}));
  std::optional<testsupport::ClientMessage> m = server.Expect(11);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->fields.at(1), testsupport::WireField::String("hola"));

  // Asked for, a keep-alive is what comes back.
  client.Send(Message(0));
  m = server.Expect(0);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->id(), 0);

  // A message that is neither the expected one nor a keep-alive fails the call and leaves an error
  // naming both ids.
  client.Send(Message(78));
  EXPECT_FALSE(server.Expect(14).has_value());
  ASSERT_FALSE(server.Errors().empty());
  EXPECT_NE(server.Errors().back().find("expected client message 14, got 78"), std::string::npos);
  // No 14 was ever sent; the short limit keeps this miss from holding up the test.
  EXPECT_FALSE(server.Expect(14, std::chrono::milliseconds(50)).has_value());
}

TEST(ScriptedServerSend, OneFrameOrOneFrameEach) {
  ScriptedServer server;
  RawClient client(server.port());
  ASSERT_TRUE(server.WaitForClient());
  const std::vector<ServerMsg::Any> login = testsupport::LoginSequence("Tester");
  server.SendFrame(login);
  server.SendEach({ServerMsg::Disconnect{}, ServerMsg::ChangeMap{2}});
  // The login sequence counts as one frame and the two single messages as one each, which makes
  // three.
  const std::vector<std::string> frames = client.Frames(3);
  ASSERT_EQ(frames.size(), 3u);
  // The one frame holds the six messages back to back, in order.
  MessageWriter expected;
  // All messages are encoded into one writer with nothing between them, so equal bytes prove both
  // the order and the absence of separators.
  for (const ServerMsg::Any& m : login) ServerMsg::Encode(expected, m);
  EXPECT_EQ(frames[0], expected.Content());
  EXPECT_EQ(testsupport::DecodeFields(frames[1]),
            (std::vector<testsupport::WireField>{testsupport::WireField::Long(44)}));
  EXPECT_EQ(testsupport::DecodeFields(frames[2]),
            (std::vector<testsupport::WireField>{testsupport::WireField::Long(18),
                                                 testsupport::WireField::Long(2)}));
}

// The forms of the two messages whose first field decides the rest are those the client's
// writers put on the wire.
TEST(ClientMessageKinds, FormsChosenByTheirFirstField) {
  // The writers take no destination argument and their messages turn up in the recorder, so it has
  // to exist before the first write.
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteBorrarMensaje(0, "feo");
  Protocol_Writes::WriteBorrarMensaje(1, "feo", "lindo");
  Protocol_Writes::WriteCVC(1, "Lobos", 12);
  Protocol_Writes::WriteCVC(2, "Lobos");
  Protocol_Writes::WriteCVC(4, "a,b");
  Protocol_Writes::WriteCVC(7);
  ASSERT_EQ(recorder.messages().size(), 6u);
  for (const testsupport::SentMessage& m : recorder.messages()) {
    EXPECT_TRUE(testsupport::HasClientMessageKinds(m)) << m.id();
  }
  // A null pointer is the answer when no form fits: 268 without the value of its first field, and
  // 286 with 8.
  EXPECT_EQ(testsupport::ClientMessageFieldTags(268), nullptr);
  EXPECT_EQ(testsupport::ClientMessageFieldTags(286, 8), nullptr);
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(testsupport::ClientMessageFieldTags(268, 1), nullptr);
  EXPECT_EQ(testsupport::ClientMessageFieldTags(268, 1)->size(), 3u);
  // A 14 with a string instead of the heading does not match.
  testsupport::SentMessage wrong;
  wrong.fields = {testsupport::WireField::Long(14), testsupport::WireField::String("1")};
  EXPECT_FALSE(testsupport::HasClientMessageKinds(wrong));
}

TEST(SampleWorldPlaces, WalkLimitsAndSteps) {
  const testsupport::SampleWorld world;
  EXPECT_TRUE(world.Walkable(50, 50));
  EXPECT_FALSE(world.Walkable(50, 46));  // the marker stone
  // On row 50 the walkable span runs from 9 to 92; both edges are checked from each side.
  EXPECT_FALSE(world.Walkable(8, 50));
  EXPECT_TRUE(world.Walkable(9, 50));
  EXPECT_TRUE(world.Walkable(92, 50));
  EXPECT_FALSE(world.Walkable(93, 50));
  EXPECT_FALSE(world.Walkable(50, 95));
  // Positions 0 and 101 count as blocked.
  EXPECT_TRUE(world.Blocked(0, 50));
  EXPECT_TRUE(world.Blocked(50, 101));
  // Heading 1 lowers y, 2 raises x, 3 raises y and 4 lowers x. Heading 0 stays on the tile.
  EXPECT_EQ(testsupport::StepFrom({50, 50}, 1), (testsupport::TilePos{50, 49}));
  EXPECT_EQ(testsupport::StepFrom({50, 50}, 2), (testsupport::TilePos{51, 50}));
  EXPECT_EQ(testsupport::StepFrom({50, 50}, 3), (testsupport::TilePos{50, 51}));
  EXPECT_EQ(testsupport::StepFrom({50, 50}, 4), (testsupport::TilePos{49, 50}));
  EXPECT_EQ(testsupport::StepFrom({50, 50}, 0), (testsupport::TilePos{50, 50}));
}

}  // namespace
