// The demo server over loopback, driven in-process on the fake clock: a raw socket client
// speaks the wire format, and the server's frames are split into messages by the schema the
// client parses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "client/net/ServerMessages.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/Seams.h"
#include "tools/demoserver/DemoServer.h"

namespace {

using testsupport::SampleWorld;
using testsupport::TilePos;

// One server message: its id and the whole message re-parsed into its struct.
struct Received {
  int32_t id = -1;
  ServerMsg::Any message = ServerMsg::Disconnect{};
};

template <class M>
bool TryParse(int32_t id, MessageReader& reader, std::optional<Received>& out) {
  if (id != M::kId) return false;
  M m;
  ServerMsg::ParseIO io(reader);
  Fields(io, m);
  out = Received{id, m};
  return true;
}

// The ids the demo server sends.
std::vector<Received> SplitFrame(const std::string& payload) {
  MessageReader reader(payload);
  std::vector<Received> out;
  while (reader.Remaining() > 0) {
    const int32_t id = reader.ReadInt();
    std::optional<Received> r;
    if (id >= 118 && id <= 121) {
      ServerMsg::CharacterStep step;
      step.heading = static_cast<uint8_t>(id - 117);
      ServerMsg::ParseIO io(reader);
      Fields(io, step);
      r = Received{id, step};
    } else if (!(TryParse<ServerMsg::AreaChanged>(id, reader, r) ||
                 TryParse<ServerMsg::ChangeMap>(id, reader, r) ||
                 TryParse<ServerMsg::CharacterCreate>(id, reader, r) ||
                 TryParse<ServerMsg::ChatOverHead>(id, reader, r) ||
                 TryParse<ServerMsg::Disconnect>(id, reader, r) ||
                 TryParse<ServerMsg::ErrorMessage>(id, reader, r) ||
                 TryParse<ServerMsg::Logged>(id, reader, r) ||
                 TryParse<ServerMsg::PosUpdate>(id, reader, r) ||
                 TryParse<ServerMsg::Pong>(id, reader, r) ||
                 TryParse<ServerMsg::ShowMessageBox>(id, reader, r) ||
                 TryParse<ServerMsg::UserCharIndexInServer>(id, reader, r))) {
      ADD_FAILURE() << "unexpected server message " << id;
      break;
    }
    out.push_back(*r);
  }
  return out;
}

// A client connection: sends client messages built field by field, and collects the server's
// messages while turning the server's poll loop.
class Client {
 public:
  Client(demoserver::DemoServer& server) : server_(server) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server.port());
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    Turn(5);
  }
  ~Client() { close(fd_); }

  void SendRaw(const std::string& bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void Send(const MessageWriter& w) { SendRaw(wire::EncodeFrame(w.Content())); }
  void Login(const std::string& name, const std::string& password) {
    MessageWriter w;
    w.WriteInt32(8);
    w.WriteString(name);
    w.WriteString(password);
    w.WriteString("-12345");
    w.WriteInt32(1);
    w.WriteInt32(1);
    w.WriteInt32(0);
    Send(w);
  }
  void Simple(int32_t id) {
    MessageWriter w;
    w.WriteInt32(id);
    Send(w);
  }
  void WithLong(int32_t id, int32_t value) {
    MessageWriter w;
    w.WriteInt32(id);
    w.WriteInt32(value);
    Send(w);
  }
  void WithText(int32_t id, const std::string& text) {
    MessageWriter w;
    w.WriteInt32(id);
    w.WriteString(text);
    Send(w);
  }

  // Turns the server loop until `count` messages have come (or the stream ended), at most a
  // few seconds of real time.
  std::vector<Received> Take(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received_.size() < count && !ended_ && std::chrono::steady_clock::now() < deadline) {
      Turn(5);
    }
    std::vector<Received> out(
        received_.begin(),
        received_.begin() + static_cast<std::ptrdiff_t>(std::min(count, received_.size())));
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(out.size()));
    return out;
  }
  // A few turns; then whatever has arrived.
  std::vector<Received> Drain(int turns = 20) {
    for (int i = 0; i < turns; ++i) Turn(2);
    std::vector<Received> out = std::move(received_);
    received_.clear();
    return out;
  }
  // True once the server ended the stream (within a few seconds).
  bool Ended() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ended_ && std::chrono::steady_clock::now() < deadline) Turn(5);
    return ended_;
  }

 private:
  void Turn(int ms) {
    server_.Poll(ms);
    pollfd p{fd_, POLLIN, 0};
    while (!ended_ && poll(&p, 1, 0) > 0) {
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        ended_ = true;
        break;
      }
      in_.append(buffer, static_cast<size_t>(n));
      for (;;) {
        const wire::DecodedFrame f = wire::DecodeFrame(in_);
        if (f.status != wire::FrameStatus::Complete) break;
        for (Received& r : SplitFrame(std::string(f.payload))) received_.push_back(std::move(r));
        in_.erase(0, f.consumed);
      }
    }
  }

  demoserver::DemoServer& server_;
  int fd_ = -1;
  std::string in_;
  bool ended_ = false;
  std::vector<Received> received_;
};

std::vector<int32_t> Ids(const std::vector<Received>& rs) {
  std::vector<int32_t> ids;
  for (const Received& r : rs) ids.push_back(r.id);
  return ids;
}

class DemoServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Listen(0, &error)) << error;
  }
  // Logs in and takes the six login messages.
  std::vector<Received> LogIn(Client& c, const std::string& name = "tester") {
    c.Login(name, "secreto");
    return c.Take(6);
  }

  testsupport::ScopedFakeClock clock_;
  demoserver::DemoServer server_;
};

TEST_F(DemoServerTest, LoginPutsTheCharacterIntoTheSampleMap) {
  Client c(server_);
  const std::vector<Received> login = LogIn(c);
  ASSERT_EQ(Ids(login), (std::vector<int32_t>{18, 3, 29, 29, 111, 57}));
  EXPECT_EQ(login[0].message.Get<ServerMsg::ChangeMap>().map, 1);
  EXPECT_EQ(login[1].message.Get<ServerMsg::AreaChanged>(), (ServerMsg::AreaChanged{50, 50}));
  const auto& own = login[2].message.Get<ServerMsg::CharacterCreate>();
  EXPECT_EQ(own.index, 1);
  EXPECT_EQ(own.body, 1);
  EXPECT_EQ(own.x, 50);
  EXPECT_EQ(own.y, 50);
  EXPECT_EQ(own.name, "tester");
  EXPECT_EQ(own.statusLevel, 1);
  EXPECT_EQ(own.flags, 0);
  const auto& npc = login[3].message.Get<ServerMsg::CharacterCreate>();
  EXPECT_EQ(npc.index, 2);
  EXPECT_EQ(npc.body, 2);
  EXPECT_EQ(npc.x, 52);
  EXPECT_EQ(npc.y, 50);
  EXPECT_EQ(npc.statusLevel, 1);
  EXPECT_EQ(login[4].message.Get<ServerMsg::UserCharIndexInServer>().index, 1);
  EXPECT_EQ(login[5].message.Get<ServerMsg::Logged>(), (ServerMsg::Logged{500, ""}));
  EXPECT_EQ(server_.LoggedInCount(), 1u);

  // Keep-alives and a repeated login on the same connection get no answer, and nothing more
  // comes unprompted while the clock stands still.
  c.Simple(0);
  c.Login("tester", "secreto");
  EXPECT_TRUE(c.Drain().empty());
}

TEST_F(DemoServerTest, RefusedLoginsGetTheErrorMessageThenTheClose) {
  const struct {
    const char* name;
    const char* password;
    const char* text;
  } rows[] = {
      {"tester", "mala",
       "Usuario o contrase\xF1"
       "a incorrectos."},
      {"tester", "",
       "Usuario o contrase\xF1"
       "a incorrectos."},
      {"ab", "secreto", "Nombre inv\xE1lido."},
      {"abcdefghijklmnop", "secreto", "Nombre inv\xE1lido."},
      {"Tester1", "secreto", "Nombre inv\xE1lido."},
      {"te|ster", "secreto", "Nombre inv\xE1lido."},
  };
  for (const auto& row : rows) {
    Client c(server_);
    c.Login(row.name, row.password);
    const std::vector<Received> got = c.Take(1);
    ASSERT_EQ(Ids(got), std::vector<int32_t>{47}) << row.name;
    EXPECT_EQ(got[0].message.Get<ServerMsg::ErrorMessage>().text, row.text) << row.name;
    EXPECT_TRUE(c.Ended()) << row.name;
  }
  EXPECT_EQ(server_.LoggedInCount(), 0u);
}

TEST_F(DemoServerTest, ANameAlreadyOnlineIsRefused) {
  Client first(server_);
  ASSERT_EQ(LogIn(first).size(), 6u);
  Client second(server_);
  second.Login("TESTER", "secreto");
  EXPECT_EQ(Ids(second.Take(1)), std::vector<int32_t>{47});
  EXPECT_TRUE(second.Ended());
  EXPECT_EQ(server_.LoggedInCount(), 1u);
  // A fifteen-letter name with an inner space is fine.
  Client third(server_);
  EXPECT_EQ(LogIn(third, "Sir Lancelotabc").size(), 6u);
}

TEST_F(DemoServerTest, StepsAreCheckedAgainstTheSampleMap) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  // North three times: (50,49), (50,48), (50,47) are free; agreement sends nothing.
  for (int i = 0; i < 3; ++i) c.WithLong(14, 1);
  EXPECT_TRUE(c.Drain().empty());
  // The marker stone at (50,46) is blocked: 75 with the position the server holds.
  c.WithLong(14, 1);
  std::vector<Received> got = c.Take(1);
  ASSERT_EQ(Ids(got), std::vector<int32_t>{75});
  EXPECT_EQ(got[0].message.Get<ServerMsg::PosUpdate>(), (ServerMsg::PosUpdate{50, 47}));
  // A heading outside 1..4 is refused the same way.
  c.WithLong(14, 7);
  got = c.Take(1);
  ASSERT_EQ(Ids(got), std::vector<int32_t>{75});
  EXPECT_EQ(got[0].message.Get<ServerMsg::PosUpdate>(), (ServerMsg::PosUpdate{50, 47}));
  // Back to the start, then east twice: the NPC stands on (52,50).
  for (int i = 0; i < 3; ++i) c.WithLong(14, 3);
  c.WithLong(14, 2);
  EXPECT_TRUE(c.Drain().empty());
  c.WithLong(14, 2);
  got = c.Take(1);
  ASSERT_EQ(Ids(got), std::vector<int32_t>{75});
  EXPECT_EQ(got[0].message.Get<ServerMsg::PosUpdate>(), (ServerMsg::PosUpdate{51, 50}));
}

// Leaving the area window (X \ 9 changes) brings a new window and the NPC back into it, which
// the client would otherwise have dropped.
TEST_F(DemoServerTest, CrossingIntoANewAreaSendsTheWindowAndTheNpc) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  for (int i = 0; i < 5; ++i) c.WithLong(14, 4);  // to (45,50): still area 5
  EXPECT_TRUE(c.Drain().empty());
  c.WithLong(14, 4);  // (44,50): area 4
  const std::vector<Received> got = c.Take(2);
  ASSERT_EQ(Ids(got), (std::vector<int32_t>{3, 29}));
  EXPECT_EQ(got[0].message.Get<ServerMsg::AreaChanged>(), (ServerMsg::AreaChanged{44, 50}));
  EXPECT_EQ(got[1].message.Get<ServerMsg::CharacterCreate>().index, 2);
}

TEST_F(DemoServerTest, SpeechIsEchoedInYellowAndLeavingDisconnects) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  c.WithText(11, "hola");
  const std::vector<Received> got = c.Take(1);
  ASSERT_EQ(Ids(got), std::vector<int32_t>{33});
  EXPECT_EQ(got[0].message.Get<ServerMsg::ChatOverHead>(),
            (ServerMsg::ChatOverHead{"hola", 1, 65535}));
  c.Simple(78);
  EXPECT_EQ(Ids(c.Take(1)), std::vector<int32_t>{44});
  EXPECT_TRUE(c.Ended());
  EXPECT_EQ(server_.LoggedInCount(), 0u);
}

TEST_F(DemoServerTest, TheNpcWalksASquareAndSpeaksOnTheClock) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  // East, south, west, north: one step a second.
  const int32_t expected[] = {119, 120, 121, 118, 119};
  for (int32_t id : expected) {
    clock_.AdvanceMs(999);
    EXPECT_TRUE(c.Drain(3).empty());
    clock_.AdvanceMs(1);
    const std::vector<Received> got = c.Take(1);
    ASSERT_EQ(Ids(got), std::vector<int32_t>{id});
    EXPECT_EQ(got[0].message.Get<ServerMsg::CharacterStep>().index, 2);
  }
  EXPECT_EQ(server_.NpcPosition(), (testsupport::TilePos{53, 50}));
  // 20 s after the start it speaks, in a colour that is not the spell colour.
  clock_.AdvanceMs(15000);
  std::vector<Received> got = c.Drain();
  ASSERT_FALSE(got.empty());
  ASSERT_EQ(got.back().id, 33);
  const auto& line = got.back().message.Get<ServerMsg::ChatOverHead>();
  EXPECT_EQ(line.index, 2);
  EXPECT_NE(line.colour, 16776960);
}

TEST_F(DemoServerTest, TheNpcWaitsForAPlayerInItsWay) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  // Stand on (53,50), the NPC's next tile: up, east three, down.
  for (int heading : {1, 2, 2, 2, 3}) c.WithLong(14, heading);
  // Every step must be taken before the NPC's next move comes due, even on a loaded machine.
  const TilePos blocking = testsupport::StepFrom(SampleWorld::kNpc, 2);
  for (int i = 0; i < 500 && server_.PositionOf("tester") != blocking; ++i) {
    EXPECT_TRUE(c.Drain(1).empty());
  }
  ASSERT_EQ(server_.PositionOf("tester"), blocking);
  clock_.AdvanceMs(1000);
  EXPECT_TRUE(c.Drain().empty());
  EXPECT_EQ(server_.NpcPosition(), SampleWorld::kNpc);
}

MessageWriter Creation(const std::string& name, int32_t race) {
  MessageWriter w;
  w.WriteInt32(10);
  w.WriteString(name);
  w.WriteString("secreto");
  w.WriteString("77");
  w.WriteInt32(1);
  w.WriteInt32(1);
  w.WriteInt32(0);
  w.WriteInt32(race);
  w.WriteInt32(1);  // gender
  w.WriteInt32(4);  // class
  w.WriteString("a@b.c");
  w.WriteInt32(1);  // home
  w.WriteString("123");
  w.WriteString("3-10");
  return w;
}

TEST_F(DemoServerTest, CreationStoresTheAccountOrRefusesWith88) {
  {
    Client c(server_);
    c.Send(Creation("Nuevo", 2));
    EXPECT_EQ(Ids(c.Take(6)), (std::vector<int32_t>{18, 3, 29, 29, 111, 57}));
    c.Simple(78);
    EXPECT_EQ(Ids(c.Take(1)), std::vector<int32_t>{44});
    EXPECT_TRUE(c.Ended());
  }
  const struct {
    const char* name;
    int32_t race;
  } refused[] = {{"Nuevo", 2}, {"NUEVO", 2}, {"Otro", 0}, {"Otro", 6}, {"x", 1}};
  for (const auto& row : refused) {
    Client c(server_);
    c.Send(Creation(row.name, row.race));
    EXPECT_EQ(Ids(c.Take(1)), std::vector<int32_t>{88}) << row.name << " " << row.race;
    EXPECT_TRUE(c.Ended());
  }
  // The stored account keeps its password.
  Client wrong(server_);
  wrong.Login("Nuevo", "otra");
  EXPECT_EQ(Ids(wrong.Take(1)), std::vector<int32_t>{47});
  Client right(server_);
  EXPECT_EQ(LogIn(right, "Nuevo").size(), 6u);
}

TEST_F(DemoServerTest, MalformedInputDropsOnlyThatConnection) {
  Client good(server_);
  ASSERT_EQ(LogIn(good).size(), 6u);
  const std::string bad[] = {
      std::string("\0\0\0\0", 4),                                 // empty payload
      std::string("\x01\x00\x10\x00", 4),                         // beyond 1 MiB
      wire::EncodeFrame(std::string("\x04\x0E\x00\x00\x00\x07\x00\x00\x00\x00", 10)),  // 14 + S
  };
  for (const std::string& bytes : bad) {
    Client c(server_);
    c.SendRaw(bytes);
    EXPECT_TRUE(c.Ended());
    EXPECT_TRUE(c.Take(1).empty());
  }
  EXPECT_EQ(server_.LoggedInCount(), 1u);
  good.WithText(11, "sigo");
  EXPECT_EQ(Ids(good.Take(1)), std::vector<int32_t>{33});
}

// The client sends one message per frame; what the demo has no answer for, a typed command
// of any id, leaves the player playing.
TEST_F(DemoServerTest, CommandsWithoutAnAnswerAreIgnoredAndThePingIsAnswered) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  c.Simple(89);                      // "/ayuda"
  c.WithText(138, "hola a todos");   // a staff message
  c.WithLong(9999, 1);               // no client message has this id
  c.Simple(114);
  const std::vector<Received> got = c.Take(1);
  EXPECT_EQ(Ids(got), std::vector<int32_t>{74});
  EXPECT_FALSE(c.Ended());
  c.WithText(11, "sigo");
  EXPECT_EQ(Ids(c.Take(1)), std::vector<int32_t>{33});
  EXPECT_EQ(server_.LoggedInCount(), 1u);
}

// A message it answers must carry exactly its fields: a speech line with a second one glued on
// ends the connection.
TEST_F(DemoServerTest, AFrameIsOneMessage) {
  Client c(server_);
  ASSERT_EQ(LogIn(c).size(), 6u);
  MessageWriter w;
  w.WriteInt32(11);
  w.WriteString("uno");
  w.WriteInt32(11);
  w.WriteString("dos");
  c.Send(w);
  EXPECT_TRUE(c.Ended());
  EXPECT_TRUE(c.Take(1).empty());
}

TEST(DemoServerNames, AcceptableNames) {
  const std::pair<const char*, bool> rows[] = {{"abc", true},
                                               {"ab", false},
                                               {"Tester", true},
                                               {"Sir Lancelotabc", true},
                                               {"Sir Lancelotabcd", false},
                                               {" Tester", false},
                                               {"Tester ", false},
                                               {"Te  ster", false},
                                               {"Test1", false},
                                               {"Te-ster", false},
                                               {"Te*ster", false},
                                               {"<Clan>", false}};
  for (const auto& [name, ok] : rows) EXPECT_EQ(demoserver::IsAcceptableName(name), ok) << name;
}

}  // namespace
