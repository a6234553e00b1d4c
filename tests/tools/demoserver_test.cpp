// The demo server over loopback, driven in-process on the fake clock: a raw socket client
// speaks the wire format, and the server's frames are split into messages by the schema the
// client parses. The rules are checked as a player meets them: what a request gets back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/core/mod_Strings.h"
#include "client/net/ServerMessages.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "platform/runtime/Cp1252.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SampleWorld.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"
#include "tools/demoserver/DemoServer.h"
#include "tools/demoserver/Modules.h"
#include "tools/samplegen/SampleItems.h"

namespace {

namespace sg = samplegen;
using testsupport::SampleWorld;
using testsupport::TilePos;
using testsupport::WireField;
using World = demoserver::World;
constexpr uint8_t kGold = demoserver::kGoldSlot;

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

template <class... M>
bool ParseAny(int32_t id, MessageReader& reader, std::optional<Received>& out) {
  return (TryParse<M>(id, reader, out) || ...);
}

// Every message of the schema but the steps, which take their heading from the id.
bool ParseMessage(int32_t id, MessageReader& r, std::optional<Received>& out) {
  using namespace ServerMsg;
  return ParseAny<
      CountdownStart, AddSlots, AlianceProposalsList, AreaChanged, Atributes, BankEnd, BankInit,
      BankOK, BlacksmithArmors, BlacksmithWeapons, Blind, BlindNoMore, BlockPosition, BonifStatus,
      CancelOfferItem, CarpenterObjects, ChangeBankSlot, ChangeInventorySlot, ChangeMap,
      ChangeNPCInventorySlot, ChangeSpellSlot, ChangeUserTradeSlot, CharacterChange,
      CharacterChangeBody, CharacterChangeHelmet, CharacterChangeNick, CharacterChangeShield,
      CharacterChangeSpecial, CharacterChangeWeapon, CharacterCreate, CharacterInfo,
      CharacterRelocate, CharacterGone, ChatOverHead, CloseClient, CommerceChat, CommerceEnd,
      CommerceInit, ConnectionReady, ConsoleMessage, CreateDamage, CreateFX, CreateProjectile,
      DiceRoll, Disconnect, Dumb, DumbNoMore, ErrorMessage, Fame, OwnForcedStep, GuildChat,
      GuildDetails, GuildLeaderInfo, GuildList, GuildNews, Intervalos, LevelUp, Logged,
      MeditateToggle, Mensajeshort, MiniStats, MovimientSW, MultiMessage, NavigateToggle,
      ObjectCreate, ObjectDelete, OfferDetails, ParalizeOK, PartyDetails, PartyExit, PauseToggle,
      PeaceProposalsList, PlayMIDI, WaveSound, Pong, PosUpdate, RainToggle, RemoveCharDialog,
      RemoveDialogs, RestOK, SendPartyData, SendSkills, SetCombatMode, SetInvisible,
      ShowBlacksmithForm, ShowCarpenterForm, ShowGMPanelForm, ShowGuildFundationForm,
      ShowMessageBox, ShowSignal, ShowSOSForm, ShowUserRequest, SpawnList, StopWorking, TradeOK,
      TrainerCreatureList, UpdateBankGold, UpdateDexterity, UpdateEnvenenado, UpdateExp,
      UpdateFaccion, UpdateGold, UpdateHP, UpdateHungerAndThirst, UpdateMana, UpdateSta,
      UpdateStatsNew, UpdateStrenght, UpdateStrenghtAndDexterity, UpdateTagAndStatus,
      UpdateUserStats, UserCharIndexInServer, UserCommerceEnd, UserCommerceInit, UserIndexInServer,
      UserNameList, UserOfferConfirm, WorkRequestTarget, CharacterTurn, ShowBorrarPjForm,
      BorrarMensajeConsola, ResetCharQuestion, NameIconToggle, CharacterFlags, WorkMacroState,
      ShowSpecialForm, QuestSheet, QuestNames, CVC, IndexedChatOverHead, CVCInvitation,
      MiniMapMarks, MiniMapHighlights>(id, r, out);
}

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
    } else if (!ParseMessage(id, reader, r)) {
      ADD_FAILURE() << "unknown server message " << id;
      break;
    }
    out.push_back(*r);
  }
  return out;
}

WireField B(uint8_t v) {
  return WireField::Byte(v);
}
WireField L(int32_t v) {
  return WireField::Long(v);
}
WireField S(std::string v) {
  return WireField::String(std::move(v));
}

// A client connection: sends client messages built field by field, and collects the server's
// messages while turning the server's poll loop.
class Client {
 public:
  explicit Client(demoserver::DemoServer& server) : server_(server) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server.port());
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Each message leaves at once, as the client's own do: a drain sees all that was sent.
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Turn(5);
  }
  ~Client() { close(fd_); }

  void SendRaw(const std::string& bytes) {
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void Send(const MessageWriter& w) { SendRaw(wire::EncodeFrame(w.Content())); }
  // One client message: the id, then the fields with their kinds.
  void Send(int32_t id, std::initializer_list<WireField> fields = {}) {
    MessageWriter w;
    w.WriteInt32(id);
    for (const WireField& f : fields) {
      switch (f.tag) {
        case wire::Tag::Byte:
          w.WriteInt8(std::get<uint8_t>(f.value));
          break;
        case wire::Tag::Bool:
          w.WriteBool(std::get<bool>(f.value));
          break;
        case wire::Tag::String:
          w.WriteString(std::get<std::string>(f.value));
          break;
        default:
          w.WriteInt32(std::get<int32_t>(f.value));
      }
    }
    Send(w);
  }
  void Login(const std::string& name, const std::string& password) {
    Send(8, {S(name), S(password), S("-12345"), L(1), L(1), L(0)});
  }
  void Simple(int32_t id) { Send(id); }
  void WithLong(int32_t id, int32_t value) { Send(id, {L(value)}); }
  void WithText(int32_t id, const std::string& text) { Send(id, {S(text)}); }
  // Sends, then everything that came back.
  std::vector<Received> Ask(int32_t id, std::initializer_list<WireField> fields = {}) {
    Send(id, fields);
    return Drain();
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

// The messages of one kind, in order.
template <class M>
std::vector<M> All(const std::vector<Received>& rs) {
  std::vector<M> out;
  for (const Received& r : rs) {
    if (const M* m = r.message.GetIf<M>()) out.push_back(*m);
  }
  return out;
}
template <class M>
std::optional<M> First(const std::vector<Received>& rs) {
  const std::vector<M> all = All<M>(rs);
  if (all.empty()) return std::nullopt;
  return all.front();
}
// The console lines (Windows-1252 as sent).
std::vector<std::string> Lines(const std::vector<Received>& rs) {
  std::vector<std::string> out;
  for (const auto& m : All<ServerMsg::ConsoleMessage>(rs)) out.push_back(m.text);
  return out;
}
bool HasLine(const std::vector<Received>& rs, const std::string& cp1252) {
  const std::vector<std::string> lines = Lines(rs);
  return std::find(lines.begin(), lines.end(), cp1252) != lines.end();
}
ServerMsg::ChangeInventorySlot SlotOf(int32_t slot, int16_t object, int32_t amount,
                                      bool equipped = false) {
  return testsupport::InventorySlot(slot, object, amount, equipped);
}
template <class M>
bool Holds(const std::vector<Received>& rs, const M& wanted) {
  const std::vector<M> all = All<M>(rs);
  return std::find(all.begin(), all.end(), wanted) != all.end();
}

// A map of 100 x 100 walkable tiles in the map file's form.
std::string OpenMapFile() {
  std::string bytes(2 + 255 + 4 + 4 + 8, '\0');
  for (int i = 0; i < 100 * 100; ++i) bytes += std::string("\0\x01\x00", 3);
  return bytes;
}

class DemoServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Listen(0, &error)) << error;
  }
  // Logs in and takes everything the login sends.
  std::vector<Received> LogIn(Client& c, const std::string& name = "tester") {
    c.Login(name, "secreto");
    return c.Drain();
  }
  // The tiles the people of the map stand on, and the guard's square.
  static std::vector<TilePos> People() {
    std::vector<TilePos> tiles;
    for (const auto& r : demoserver::kResidents) tiles.push_back(r.pos);
    TilePos guard = SampleWorld::kNpc;
    for (int heading : demoserver::kNpcRoute) {
      tiles.push_back(guard);
      guard = testsupport::StepFrom(guard, heading);
    }
    return tiles;
  }
  // Walks the character until it stands at most `reach` tiles from `to` (never onto someone).
  ::testing::AssertionResult WalkNear(Client& c, const std::string& name, TilePos to, int reach) {
    const std::optional<TilePos> from = server_.PositionOf(name);
    if (!from) return ::testing::AssertionFailure() << name << " is not online";
    const auto route = SampleWorld().Route(*from, to, reach, People());
    if (!route) return ::testing::AssertionFailure() << "no way to " << to.x << "," << to.y;
    for (int heading : *route) c.WithLong(14, heading);
    c.Drain();
    const std::optional<TilePos> at = server_.PositionOf(name);
    if (!at || std::max(std::abs(at->x - to.x), std::abs(at->y - to.y)) > reach) {
      return ::testing::AssertionFailure()
             << "the walk of " << route->size() << " steps from " << from->x << "," << from->y
             << " ended at " << (at ? at->x : 0) << "," << (at ? at->y : 0);
    }
    return ::testing::AssertionSuccess();
  }
  // Turns the server until it holds `count` connections (at most a few seconds).
  bool ConnectionsBecome(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server_.ConnectionCount() != count && std::chrono::steady_clock::now() < deadline) {
      server_.Poll(5);
    }
    return server_.ConnectionCount() == count;
  }
  const demoserver::Player& Own(const std::string& name = "tester") {
    return *server_.game().Find(name);
  }

  // A seed, so what the game rolls is the same in every run.
  static constexpr uint32_t kSeed = 20240601u;
  testsupport::ScopedFakeClock clock_;
  demoserver::DemoServer server_{World(), kSeed};
};

TEST_F(DemoServerTest, LoginPutsTheCharacterWithItsPeopleFiguresAndItemsIntoTheSampleMap) {
  Client c(server_);
  const std::vector<Received> login = LogIn(c);
  // The map, the area, the character, the six people in view, its index, then the login.
  const std::vector<int32_t> ids = Ids(login);
  ASSERT_GE(ids.size(), 11u);
  EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 11),
            (std::vector<int32_t>{18, 3, 29, 29, 29, 29, 29, 29, 29, 111, 57}));
  EXPECT_EQ(login[0].message.Get<ServerMsg::ChangeMap>().map, 1);
  EXPECT_EQ(login[1].message.Get<ServerMsg::AreaChanged>(), (ServerMsg::AreaChanged{50, 50}));
  const auto& own = login[2].message.Get<ServerMsg::CharacterCreate>();
  EXPECT_EQ(own.index, 1);
  EXPECT_EQ(own.body, sg::ClassBody(demoserver::kDefaultClass));
  EXPECT_EQ(own.x, 50);
  EXPECT_EQ(own.y, 50);
  EXPECT_EQ(own.name, "tester");
  EXPECT_EQ(own.statusLevel, 1);
  const std::vector<ServerMsg::CharacterCreate> people = All<ServerMsg::CharacterCreate>(login);
  const auto at = [&](int32_t index) {
    for (const auto& p : people) {
      if (p.index == index) return TilePos{p.x, p.y};
    }
    return TilePos{};
  };
  EXPECT_EQ(at(2), SampleWorld::kNpc);
  EXPECT_EQ(at(3), sg::kMerchantTile);
  EXPECT_EQ(at(4), sg::kBankerTile);
  EXPECT_EQ(at(5), sg::kSmithTile);
  EXPECT_EQ(at(6), sg::kTrainerTile);
  EXPECT_EQ(at(7), sg::kSecondPlayerTile);
  EXPECT_EQ(login[9].message.Get<ServerMsg::UserCharIndexInServer>().index, 1);
  EXPECT_EQ(login[10].message.Get<ServerMsg::Logged>(), (ServerMsg::Logged{500, ""}));

  // The status bars' figures, wounded so that a potion shows; the intervals; the items.
  const auto stats = First<ServerMsg::UpdateUserStats>(login);
  ASSERT_TRUE(stats.has_value());
  EXPECT_EQ(*stats, (ServerMsg::UpdateUserStats{120, 70, 150, 100, 60, 60, 1000, 25, 1000, 0}));
  EXPECT_TRUE(Holds(login, ServerMsg::UpdateHungerAndThirst{100, 80, 100, 90}));
  EXPECT_TRUE(Holds(login, ServerMsg::UpdateBankGold{2500}));
  EXPECT_TRUE(First<ServerMsg::Intervalos>(login).has_value());
  EXPECT_TRUE(Holds(login, SlotOf(1, sg::kObjRedPotion, 5)));
  EXPECT_TRUE(Holds(login, SlotOf(8, sg::kObjSealedChest, 1)));
  EXPECT_EQ(All<ServerMsg::ChangeInventorySlot>(login).size(), 8u);
  EXPECT_EQ(All<ServerMsg::ChangeSpellSlot>(login),
            (std::vector<ServerMsg::ChangeSpellSlot>{{1, 2}, {2, 3}}));
  EXPECT_EQ(server_.LoggedInCount(), 1u);

  // Keep-alives and a repeated login on the same connection get no answer, and nothing more
  // comes unprompted while the clock stands still.
  c.Simple(0);
  c.Login("tester", "secreto");
  EXPECT_TRUE(c.Drain().empty());
}

// The creation screen's connection says nothing. Once it has kept quiet long enough it gets
// one roll of the five attributes; a connection that logged in never gets one.
TEST_F(DemoServerTest, AQuietConnectionGetsOneDiceRollAndALoggedInOneNone) {
  namespace account = demoserver::account;
  Client quiet(server_);
  Client player(server_);
  ASSERT_FALSE(LogIn(player).empty());
  clock_.AdvanceMs(account::kDiceQuietMs - 1);
  EXPECT_TRUE(quiet.Drain().empty());
  clock_.AdvanceMs(1);
  const std::vector<Received> got = quiet.Drain();
  ASSERT_EQ(Ids(got), std::vector<int32_t>{43});
  clock_.AdvanceMs(60000);
  EXPECT_TRUE(quiet.Drain().empty()) << "one roll only";
  EXPECT_TRUE(All<ServerMsg::DiceRoll>(player.Drain()).empty());

  // Three dice an attribute: every value from 3 to 18, and many different ones.
  std::set<int32_t> seen;
  for (int n = 0; n < 20; ++n) {
    Client screen(server_);
    clock_.AdvanceMs(account::kDiceQuietMs);
    const std::vector<ServerMsg::DiceRoll> rolls = All<ServerMsg::DiceRoll>(screen.Drain());
    ASSERT_EQ(rolls.size(), 1u) << n;
    for (const int32_t value : rolls[0].attributes) {
      EXPECT_GE(value, account::kLowestRoll);
      EXPECT_LE(value, account::kHighestRoll);
      seen.insert(value);
    }
  }
  EXPECT_GE(seen.size(), 8u);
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
  ASSERT_FALSE(LogIn(first).empty());
  Client second(server_);
  second.Login("TESTER", "secreto");
  EXPECT_EQ(Ids(second.Take(1)), std::vector<int32_t>{47});
  EXPECT_TRUE(second.Ended());
  EXPECT_EQ(server_.LoggedInCount(), 1u);
  // A fifteen-letter name with an inner space is fine.
  Client third(server_);
  EXPECT_EQ(Ids(LogIn(third, "Sir Lancelotabc")).at(0), 18);
}

TEST_F(DemoServerTest, StepsAreCheckedAgainstTheMapAndItsPeopleAndTireTheCharacter) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  // North three times: (50,49), (50,48), (50,47) are free; agreement sends nothing.
  for (int i = 0; i < 3; ++i) c.WithLong(14, 1);
  EXPECT_TRUE(c.Drain().empty());
  // The marker stone at (50,46) is blocked: 75 with the position the server holds.
  std::vector<Received> got = c.Ask(14, {L(1)});
  ASSERT_EQ(Ids(got), std::vector<int32_t>{75});
  EXPECT_EQ(got[0].message.Get<ServerMsg::PosUpdate>(), (ServerMsg::PosUpdate{50, 47}));
  // A heading outside 1..4 is refused the same way.
  got = c.Ask(14, {L(7)});
  EXPECT_EQ(All<ServerMsg::PosUpdate>(got), (std::vector<ServerMsg::PosUpdate>{{50, 47}}));
  // Back to the start: the fifth step taken costs a point of stamina.
  c.WithLong(14, 3);
  got = c.Ask(14, {L(3)});
  EXPECT_EQ(All<ServerMsg::UpdateSta>(got), (std::vector<ServerMsg::UpdateSta>{{59}}));
  EXPECT_TRUE(c.Ask(14, {L(3)}).empty());
  // East once, then the guard stands on (52,50).
  EXPECT_TRUE(c.Ask(14, {L(2)}).empty());
  got = c.Ask(14, {L(2)});
  EXPECT_EQ(All<ServerMsg::PosUpdate>(got), (std::vector<ServerMsg::PosUpdate>{{51, 50}}));
}

// Leaving the area window (X \ 9 changes) brings a new window and the people inside it, which
// the client would otherwise have dropped.
TEST_F(DemoServerTest, CrossingIntoANewAreaSendsTheWindowAndThePeopleInIt) {
  const World open = demoserver::World(*SampleWorld::FromMapFile(OpenMapFile()));
  demoserver::DemoServer server{open};
  std::string error;
  ASSERT_TRUE(server.Listen(0, &error)) << error;
  Client c(server);
  c.Login("tester", "secreto");
  c.Drain();
  for (int i = 0; i < 5; ++i) c.WithLong(14, 1);  // to (50,45): still area 5
  EXPECT_TRUE(All<ServerMsg::AreaChanged>(c.Drain()).empty());
  const std::vector<Received> got = c.Ask(14, {L(1)});  // (50,44): area 4
  EXPECT_EQ(All<ServerMsg::AreaChanged>(got), (std::vector<ServerMsg::AreaChanged>{{50, 44}}));
  std::vector<int32_t> people;
  for (const auto& m : All<ServerMsg::CharacterCreate>(got)) people.push_back(m.index);
  // The window now reaches rows 27..53: everyone of the sample map is inside it.
  std::sort(people.begin(), people.end());
  EXPECT_EQ(people, (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
}

TEST_F(DemoServerTest, SpeechIsEchoedInYellowAndLeavingDisconnects) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  const std::vector<Received> got = c.Ask(11, {S("hola")});
  ASSERT_EQ(Ids(got), std::vector<int32_t>{33});
  EXPECT_EQ(got[0].message.Get<ServerMsg::ChatOverHead>(),
            (ServerMsg::ChatOverHead{"hola", 1, 65535}));
  c.Simple(78);
  EXPECT_EQ(Ids(c.Take(1)), std::vector<int32_t>{44});
  EXPECT_TRUE(c.Ended());
  EXPECT_EQ(server_.LoggedInCount(), 0u);
}

TEST_F(DemoServerTest, TheGuardWalksASquareAndSpeaksOnTheClock) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  // East, south, west, north: one step a second.
  const int32_t expected[] = {119, 120, 121, 118, 119};
  for (int32_t id : expected) {
    clock_.AdvanceMs(999);
    EXPECT_TRUE(All<ServerMsg::CharacterStep>(c.Drain(3)).empty());
    clock_.AdvanceMs(1);
    const std::vector<ServerMsg::CharacterStep> steps = All<ServerMsg::CharacterStep>(c.Drain());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].index, 2);
    EXPECT_EQ(steps[0].heading, id - 117);
  }
  EXPECT_EQ(server_.NpcPosition(), (TilePos{53, 50}));
  // 20 s after the start it speaks, in a colour that is not the spell colour.
  clock_.AdvanceMs(15000);
  const std::vector<ServerMsg::ChatOverHead> lines = All<ServerMsg::ChatOverHead>(c.Drain());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].index, 2);
  EXPECT_NE(lines[0].colour, 16776960);
}

TEST_F(DemoServerTest, TheGuardWaitsForAPlayerInItsWay) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  // Stand on (53,50), the guard's next tile: up, east three, down.
  for (int heading : {1, 2, 2, 2, 3}) c.WithLong(14, heading);
  const TilePos blocking = testsupport::StepFrom(SampleWorld::kNpc, 2);
  for (int i = 0; i < 500 && server_.PositionOf("tester") != blocking; ++i) c.Drain(1);
  ASSERT_EQ(server_.PositionOf("tester"), blocking);
  clock_.AdvanceMs(1000);
  EXPECT_TRUE(All<ServerMsg::CharacterStep>(c.Drain()).empty());
  EXPECT_EQ(server_.NpcPosition(), SampleWorld::kNpc);
}

MessageWriter Creation(const std::string& name, int32_t race, int32_t cls = 4,
                       const std::string& skills = "3-10", int32_t gender = 1) {
  MessageWriter w;
  w.WriteInt32(10);
  w.WriteString(name);
  w.WriteString("secreto");
  w.WriteString("77");
  w.WriteInt32(1);
  w.WriteInt32(1);
  w.WriteInt32(0);
  w.WriteInt32(race);
  w.WriteInt32(gender);
  w.WriteInt32(cls);
  w.WriteString("a@b.c");
  w.WriteInt32(1);  // home
  w.WriteString("123");
  w.WriteString(skills);
  return w;
}

TEST_F(DemoServerTest, CreationStoresTheAccountOrRefusesWith88) {
  {
    Client c(server_);
    c.Send(Creation("Nuevo", 2));
    EXPECT_EQ(Ids(c.Drain()).at(0), 18);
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
  EXPECT_EQ(Ids(LogIn(right, "Nuevo")).at(0), 18);
}

TEST_F(DemoServerTest, ACreatedCharacterKeepsItsChosenSkillsAndWearsItsClassesBody) {
  const struct {
    const char* name;
    int32_t cls;
    int32_t gender;
    const char* skills;
    std::vector<std::pair<int, int32_t>> chosen;  // skill, points
  } created[] = {{"Maga", 1, 2, "1-6|5-4", {{1, 6}, {5, 4}}},
                 {"Minero", 13, 1, "13-10", {{13, 10}}},
                 {"Pirata", 15, 1, "3-1|9-2|20-7", {{3, 1}, {9, 2}, {20, 7}}},
                 {"Pirata Roja", 15, 2, "3-10", {{3, 10}}}};
  for (const auto& row : created) {
    SCOPED_TRACE(row.name);
    Client c(server_);
    c.Send(Creation(row.name, 1, row.cls, row.skills, row.gender));
    const std::vector<Received> got = c.Drain();
    const auto own = First<ServerMsg::CharacterCreate>(got);
    ASSERT_TRUE(own.has_value());
    // A woman wears her class's woman's body, a man his class's man's.
    EXPECT_EQ(own->body, sg::ClassBody(row.cls, row.gender));
    const auto sent = First<ServerMsg::SendSkills>(got);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->classNumber, row.cls);
    std::array<int32_t, 21> want{};
    for (const auto& [skill, points] : row.chosen) want[static_cast<size_t>(skill - 1)] = points;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(sent->skills[i].value, want[i]) << i + 1;
    c.Simple(78);
    EXPECT_TRUE(c.Ended());
    // Logging in again finds the same character.
    Client again(server_);
    const std::vector<Received> login = LogIn(again, row.name);
    EXPECT_EQ(First<ServerMsg::CharacterCreate>(login)->body, sg::ClassBody(row.cls, row.gender));
    EXPECT_EQ(Own(row.name).fig.skills, want);
  }
  // Every class has a body of its own for each gender.
  std::set<int32_t> bodies;
  for (int cls = 1; cls <= 15; ++cls) {
    for (int gender = 1; gender <= 2; ++gender) bodies.insert(sg::ClassBody(cls, gender));
  }
  EXPECT_EQ(bodies.size(), 30u);

  // Skills the creation screen cannot give are refused like any other bad data.
  for (const char* skills : {"3-11", "3-5|7-6", "22-5", "0-5", "3-0", "3-5|3-5", "3-5|", "|3-5",
                             "a-5", "3", "3-", "-5", "3-5-1", "1-1000"}) {
    SCOPED_TRACE(skills);
    Client c(server_);
    c.Send(Creation("Rara", 1, 4, skills));
    const std::vector<Received> got = c.Take(1);
    ASSERT_EQ(Ids(got), std::vector<int32_t>{88});
    EXPECT_EQ(got[0].message.Get<ServerMsg::ShowMessageBox>().text,
              "Datos del personaje inv\xE1lidos.");
    EXPECT_TRUE(c.Ended());
  }
  // No points at all is a character without skills.
  Client none(server_);
  none.Send(Creation("Novata", 1, 4, ""));
  EXPECT_EQ(First<ServerMsg::SendSkills>(none.Drain())->skills[2].value, 0);
}

// A client in a process of its own, as a second client program on the machine would be: it
// opens a connection and says nothing, as a creation screen does, and hands back through a pipe
// what the server sends it. It ends when this object goes, or after ten seconds.
class QuietProcess {
 public:
  explicit QuietProcess(uint16_t port) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // Only system calls from here on: this is a copy of the test process.
      close(up[0]);
      close(down[1]);
      alarm(10);
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(port);
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(1);
      pollfd fds[2] = {{fd, POLLIN, 0}, {down[0], POLLIN, 0}};
      char buffer[4096];
      while (poll(fds, 2, -1) > 0 && fds[1].revents == 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0 || write(up[1], buffer, static_cast<size_t>(n)) != n) break;
      }
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    fromChild_ = up[0];
    toChild_ = down[1];
  }
  ~QuietProcess() {
    if (toChild_ >= 0) close(toChild_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    if (fromChild_ >= 0) close(fromChild_);
  }
  bool started() const { return pid_ > 0; }
  // What the server sent it so far, as messages; the server turns meanwhile.
  std::vector<Received> Messages(demoserver::DemoServer& server, size_t wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (messages_.size() < wanted && std::chrono::steady_clock::now() < deadline) {
      server.Poll(5);
      pollfd p{fromChild_, POLLIN, 0};
      while (poll(&p, 1, 0) > 0) {
        char buffer[4096];
        const ssize_t n = read(fromChild_, buffer, sizeof buffer);
        if (n <= 0) break;
        in_.append(buffer, static_cast<size_t>(n));
      }
      for (;;) {
        const wire::DecodedFrame f = wire::DecodeFrame(in_);
        if (f.status != wire::FrameStatus::Complete) break;
        for (Received& r : SplitFrame(std::string(f.payload))) messages_.push_back(r);
        in_.erase(0, f.consumed);
      }
    }
    return messages_;
  }

 private:
  pid_t pid_ = -1;
  int fromChild_ = -1, toChild_ = -1;
  std::string in_;
  std::vector<Received> messages_;
};

std::optional<std::array<int32_t, 5>> RollIn(const std::vector<Received>& got) {
  const auto roll = First<ServerMsg::DiceRoll>(got);
  if (!roll) return std::nullopt;
  return roll->attributes;
}

// The attributes a logged-in character shows: the statistics' answer, and the strength and
// agility its login sent.
void ExpectAttributes(Client& c, const std::vector<Received>& login,
                      const std::array<int32_t, 5>& want) {
  EXPECT_TRUE(Holds(login, ServerMsg::UpdateStrenghtAndDexterity{want[0], want[1]}));
  EXPECT_EQ(All<ServerMsg::Atributes>(c.Ask(22)), (std::vector<ServerMsg::Atributes>{{want}}));
}

// The creation screen shows the roll its quiet connection got; the client sends the creation on
// a connection of its own (closing the screen's first), and the character has what the screen
// showed: the roll of the last screen of that same client program.
TEST_F(DemoServerTest, ACreatedCharacterHasTheAttributesItsCreationScreenShowed) {
  namespace account = demoserver::account;
  {
    SCOPED_TRACE("no screen, or a screen the roll had not reached: the screen's own 18s");
    Client none(server_);
    none.Send(Creation("Directa", 1));
    ExpectAttributes(none, none.Drain(), demoserver::kUnrolledAttributes);
    Client early(server_);
    Client create(server_);
    create.Send(Creation("Temprana", 1));
    ExpectAttributes(create, create.Drain(), demoserver::kUnrolledAttributes);
  }

  std::array<int32_t, 5> shown{};
  {
    Client screen(server_);
    clock_.AdvanceMs(account::kDiceQuietMs);
    const auto roll = RollIn(screen.Drain());
    ASSERT_TRUE(roll.has_value());
    shown = *roll;
  }
  ASSERT_NE(shown, demoserver::kUnrolledAttributes);
  {
    SCOPED_TRACE("the roll shown");
    Client create(server_);
    create.Send(Creation("Tirada", 1));
    ExpectAttributes(create, create.Drain(), shown);
  }
  {
    // Another client program opens its own screen meanwhile and gets another roll.
    SCOPED_TRACE("a creation refused, then another from the same screen");
    ASSERT_TRUE(ConnectionsBecome(0));
    QuietProcess other(server_.port());
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(ConnectionsBecome(1));
    clock_.AdvanceMs(account::kDiceQuietMs);
    const auto otherRoll = RollIn(other.Messages(server_, 1));
    ASSERT_TRUE(otherRoll.has_value());
    ASSERT_NE(*otherRoll, shown);

    Client taken(server_);
    taken.Send(Creation("Tirada", 1));
    EXPECT_EQ(Ids(taken.Take(1)), std::vector<int32_t>{88});
    Client again(server_);
    again.Send(Creation("Segunda", 1));
    ExpectAttributes(again, again.Drain(), shown);
  }
  // Kept from one login to the next.
  Client back(server_);
  ExpectAttributes(back, LogIn(back, "Tirada"), shown);
}

// Without a seed each run of the server rolls afresh; with one, every run rolls the same.
TEST(DemoServerSeed, TheDiceRollAfreshUnlessASeedIsGiven) {
  testsupport::ScopedFakeClock clock;
  auto firstRolls = [&](std::optional<uint32_t> seed) {
    demoserver::DemoServer server(World(), seed);
    std::string error;
    EXPECT_TRUE(server.Listen(0, &error)) << error;
    std::vector<std::array<int32_t, 5>> rolls;
    for (int i = 0; i < 3; ++i) {
      Client screen(server);
      clock.AdvanceMs(demoserver::account::kDiceQuietMs);
      rolls.push_back(RollIn(screen.Drain()).value_or(std::array<int32_t, 5>{}));
    }
    return rolls;
  };
  EXPECT_EQ(firstRolls(7u), firstRolls(7u));
  EXPECT_NE(firstRolls(std::nullopt), firstRolls(std::nullopt));
}

TEST_F(DemoServerTest, MalformedInputDropsOnlyThatConnection) {
  Client good(server_);
  ASSERT_FALSE(LogIn(good).empty());
  MessageWriter buyWithText;  // 48 takes a byte, a long and a byte
  buyWithText.WriteInt32(48);
  buyWithText.WriteString("1");
  buyWithText.WriteInt32(1);
  buyWithText.WriteInt8(0);
  const std::string bad[] = {
      std::string("\0\0\0\0", 4),          // empty payload
      std::string("\x01\x00\x10\x00", 4),  // beyond 1 MiB
      wire::EncodeFrame(std::string("\x04\x0E\x00\x00\x00\x07\x00\x00\x00\x00", 10)),  // 14 + S
      wire::EncodeFrame(buyWithText.Content()),
  };
  for (const std::string& bytes : bad) {
    Client c(server_);
    c.Login("otro", "secreto");
    c.Drain();
    c.SendRaw(bytes);
    EXPECT_TRUE(c.Ended());
  }
  EXPECT_EQ(server_.LoggedInCount(), 1u);
  EXPECT_EQ(Ids(good.Ask(11, {S("sigo")})), std::vector<int32_t>{33});
}

// What no client sends is ignored; a command the demo has no rule for gets a word back; the
// client's own message of an id the game answers is recorded, its password hidden.
TEST_F(DemoServerTest, UnknownIdsAreIgnoredCommandsWithoutARuleAnsweredAndThePingAnswered) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  c.WithLong(9999, 1);  // no client message has this id
  EXPECT_TRUE(c.Drain().empty());
  EXPECT_EQ(Lines(c.Ask(143)),
            std::vector<std::string>{"La demo no hace nada con esto."});  // /HORA
  EXPECT_EQ(Ids(c.Ask(114)), std::vector<int32_t>{74});
  EXPECT_FALSE(c.Ended());

  const auto& record = server_.Received();
  ASSERT_GE(record.size(), 4u);
  EXPECT_EQ(record.front().id(), 8);
  EXPECT_EQ(record.front().fields.at(1), S("tester"));
  EXPECT_EQ(record.front().fields.at(2), S("<hidden>"));
  EXPECT_EQ(record.back().id(), 114);
}

// A message it answers must carry exactly its fields: a speech line with a second one glued on
// ends the connection.
TEST_F(DemoServerTest, AFrameIsOneMessage) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  MessageWriter w;
  w.WriteInt32(11);
  w.WriteString("uno");
  w.WriteInt32(11);
  w.WriteString("dos");
  c.Send(w);
  EXPECT_TRUE(c.Ended());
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

// ---- The rules of play.

TEST_F(DemoServerTest, TheMerchantOpensFromNearSellsAtItsPricesAndBuysAtAThird) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  const TilePos merchant = sg::kMerchantTile;
  EXPECT_EQ(Lines(c.Ask(36, {B(merchant.x), B(merchant.y)})),
            std::vector<std::string>{"Est\xE1s demasiado lejos."});
  ASSERT_TRUE(WalkNear(c, "tester", merchant, 3));

  std::vector<Received> got = c.Ask(36, {B(merchant.x), B(merchant.y)});
  EXPECT_EQ(All<ServerMsg::ChangeNPCInventorySlot>(got).size(), 9u);
  EXPECT_TRUE(Holds(got, testsupport::NpcSlot(3, sg::kObjSword, 100)));
  ASSERT_EQ(got.back().id, 37);

  // Two swords at 10.2, shown and charged as 11 each, onto the sword already carried.
  got = c.Ask(48, {B(3), L(2), B(0)});
  EXPECT_TRUE(Holds(got, SlotOf(2, sg::kObjSword, 3)));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{978}));
  EXPECT_TRUE(Holds(got, ServerMsg::TradeOK{}));
  // A hundred bows cost more than the purse holds: a line, nothing else.
  got = c.Ask(48, {B(4), L(100), B(0)});
  EXPECT_EQ(Ids(got), std::vector<int32_t>{39});
  // The armour (45) sells for a third.
  got = c.Ask(50, {B(3), L(1)});
  EXPECT_TRUE(Holds(got, SlotOf(3, 0, 0)));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{993}));
  EXPECT_EQ(Ids(c.Ask(26)), std::vector<int32_t>{36});
  EXPECT_TRUE(c.Ask(48, {B(3), L(1), B(0)}).empty()) << "a purchase with the window closed";
}

TEST_F(DemoServerTest, TheBankKeepsItemsAndGoldNearTheBanker) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  EXPECT_EQ(Lines(c.Ask(110, {L(100)})),
            std::vector<std::string>{"Debes estar cerca del Banquero."});
  ASSERT_TRUE(WalkNear(c, "tester", sg::kBankerTile, 3));

  std::vector<Received> got = c.Ask(36, {B(sg::kBankerTile.x), B(sg::kBankerTile.y)});
  EXPECT_EQ(All<ServerMsg::ChangeBankSlot>(got).size(), 40u);
  EXPECT_TRUE(Holds(got, testsupport::BankSlot(1, sg::kObjShield, 1)));
  ASSERT_EQ(got.back().id, 6);

  got = c.Ask(51, {B(1), L(2)});  // two potions in
  EXPECT_TRUE(Holds(got, SlotOf(1, sg::kObjRedPotion, 3)));
  EXPECT_TRUE(Holds(got, testsupport::BankSlot(3, sg::kObjRedPotion, 2)));
  EXPECT_EQ(got.back().id, 7);
  got = c.Ask(49, {B(1), L(1)});  // the shield out
  EXPECT_TRUE(Holds(got, SlotOf(9, sg::kObjShield, 1)));
  EXPECT_TRUE(Holds(got, testsupport::BankSlot(1, 0, 0)));
  EXPECT_TRUE(c.Ask(49, {B(1), L(1)}).empty()) << "an empty vault slot gives nothing";

  got = c.Ask(110, {L(100)});
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{900}));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateBankGold{2600}));
  EXPECT_EQ(Lines(c.Ask(109, {L(5000)})),
            std::vector<std::string>{"No tienes esa cantidad en el banco."});
  EXPECT_EQ(Ids(c.Ask(30)), std::vector<int32_t>{5});
  EXPECT_TRUE(c.Ask(30).empty()) << "the window's own unload sends 30 again";
  EXPECT_EQ(Own().vault[2].object, sg::kObjRedPotion);
}

TEST_F(DemoServerTest, PotionsHealUntilFullAndTheAppleFeeds) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  std::vector<Received> got = c.Ask(272, {B(1), B(2)});
  EXPECT_TRUE(Holds(got, SlotOf(1, sg::kObjRedPotion, 4)));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateHP{100}));
  got = c.Ask(274);  // the same slot again
  EXPECT_TRUE(Holds(got, SlotOf(1, sg::kObjRedPotion, 3)));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateHP{120}));
  got = c.Ask(274);
  EXPECT_EQ(Ids(got), std::vector<int32_t>{39}) << "a full life keeps the potion";
  got = c.Ask(39, {B(4)});
  EXPECT_TRUE(Holds(got, SlotOf(4, sg::kObjApple, 9)));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateHungerAndThirst{100, 90, 100, 100}));
}

TEST_F(DemoServerTest, DroppedItemsAndGoldLieOnTheFloorUntilPickedUp) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  std::vector<Received> got = c.Ask(33, {B(4), L(2), B(2)});
  EXPECT_TRUE(Holds(got, SlotOf(4, sg::kObjApple, 8)));
  EXPECT_TRUE(Holds(got, ServerMsg::ObjectCreate{50, 50, sg::ItemGraphic(sg::kObjApple)}));
  EXPECT_EQ(Lines(c.Ask(33, {B(kGold), L(50), B(1)})),
            std::vector<std::string>{"Ya hay algo en ese lugar."});
  got = c.Ask(17);
  EXPECT_TRUE(Holds(got, SlotOf(4, sg::kObjApple, 10)));
  EXPECT_TRUE(Holds(got, ServerMsg::ObjectDelete{50, 50}));
  got = c.Ask(33, {B(kGold), L(50), B(1)});
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{950}));
  EXPECT_TRUE(Holds(got, ServerMsg::ObjectCreate{50, 50, sg::ItemGraphic(sg::kObjGold)}));
  got = c.Ask(17);
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{1000}));
  // Onto the free tile south, and not two tiles beyond the reach.
  got = c.Ask(2, {B(50), B(51), B(4), L(1)});
  EXPECT_TRUE(Holds(got, ServerMsg::ObjectCreate{50, 51, sg::ItemGraphic(sg::kObjApple)}));
  EXPECT_EQ(Lines(c.Ask(2, {B(50), B(55), B(4), L(1)})),
            std::vector<std::string>{"No puedes tirar eso ah\xED."});
  EXPECT_EQ(Own().inventory[3].amount, 9);
}

TEST_F(DemoServerTest, WeaponsAndArmourAreWornOneOfAKind) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  EXPECT_TRUE(Holds(c.Ask(44, {B(2)}), SlotOf(2, sg::kObjSword, 1, true)));
  EXPECT_TRUE(Holds(c.Ask(44, {B(3)}), SlotOf(3, sg::kObjArmour, 1, true)));
  // A second sword replaces the first.
  ASSERT_TRUE(WalkNear(c, "tester", sg::kMerchantTile, 3));
  c.Ask(36, {B(sg::kMerchantTile.x), B(sg::kMerchantTile.y)});
  c.Ask(48, {B(3), L(1), B(0)});
  std::vector<Received> got = c.Ask(44, {B(9)});
  EXPECT_TRUE(Holds(got, SlotOf(2, sg::kObjSword, 1, false)));
  EXPECT_TRUE(Holds(got, SlotOf(9, sg::kObjSword, 1, true)));
  // The double click on a worn object takes it off; apples are not worn.
  EXPECT_TRUE(Holds(c.Ask(288, {B(9)}), SlotOf(9, sg::kObjSword, 1, false)));
  EXPECT_EQ(Lines(c.Ask(44, {B(4)})), std::vector<std::string>{"No puedes equipar eso."});
}

TEST_F(DemoServerTest, TheTrainersCreatureFallsToBlowsAndSpellsAndGivesExperienceAndLevels) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  ASSERT_TRUE(WalkNear(c, "tester", sg::kTrainerTile, 3));
  std::vector<Received> got = c.Ask(36, {B(sg::kTrainerTile.x), B(sg::kTrainerTile.y)});
  ASSERT_EQ(Ids(got), std::vector<int32_t>{95});
  c.Ask(44, {B(2)});  // the sword
  c.Ask(121);         // combat mode
  c.Ask(39, {B(7)});  // the scroll teaches the dart
  EXPECT_EQ(Own().spells, (std::vector<int16_t>{2, 3, 1}));

  for (int kill = 1; kill <= 4; ++kill) {
    SCOPED_TRACE(kill);
    got = c.Ask(47, {B(1)});
    const auto creature = First<ServerMsg::CharacterCreate>(got);
    ASSERT_TRUE(creature.has_value());
    EXPECT_EQ(creature->index, demoserver::kCreatureIndex);
    // Face it: the creature stands next to the player.
    const TilePos own = *server_.PositionOf("tester");
    for (int heading = 1; heading <= 4; ++heading) {
      if (testsupport::StepFrom(own, heading) == TilePos{creature->x, creature->y}) {
        c.Ask(45, {L(heading)});
      }
    }
    // A dart first (10 mana, 6..12), then blows until it falls.
    c.Ask(275, {B(3)});
    got = c.Ask(
        276, {B(static_cast<uint8_t>(creature->x)), B(static_cast<uint8_t>(creature->y)), B(130)});
    EXPECT_TRUE(Holds(got, ServerMsg::IndexedChatOverHead{1, 1}));
    EXPECT_FALSE(All<ServerMsg::CreateDamage>(got).empty());
    for (int blow = 0; blow < 20 && Own().creature.has_value(); ++blow) got = c.Ask(16);
    ASSERT_FALSE(Own().creature.has_value());
    EXPECT_TRUE(Holds(got, ServerMsg::CharacterGone{demoserver::kCreatureIndex}));
    clock_.AdvanceMs(60000);  // rest between fights
    c.Drain();
  }
  // Four creatures are a level.
  EXPECT_EQ(Own().fig.level, 26);
  EXPECT_EQ(Own().kills, 4);
  EXPECT_EQ(Own().fig.freeSkillPoints, 10);
  // Healing words on oneself show the words and the healed number.
  got = c.Ask(275, {B(1)});
  EXPECT_TRUE(Holds(got, ServerMsg::WorkRequestTarget{1}));
  const TilePos own = *server_.PositionOf("tester");
  got = c.Ask(276, {B(static_cast<uint8_t>(own.x)), B(static_cast<uint8_t>(own.y)), B(3)});
  EXPECT_TRUE(Holds(got, ServerMsg::IndexedChatOverHead{2, 1}));
  EXPECT_FALSE(All<ServerMsg::UpdateHP>(got).empty());
}

TEST_F(DemoServerTest, MiningAndTheBlacksmithsRepeatedCraftThroughTheWorkMacro) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  // The pick asks for a rock; the marker stone four tiles north gives ore, the grass none.
  const TilePos stone = SampleWorld::kMarkerStone;
  ServerMsg::MultiMessage rock;
  rock.subCode = 17;
  rock.skill = 13;
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Holds(c.Ask(39, {B(5)}), rock));
    EXPECT_TRUE(Holds(c.Ask(42, {B(50), B(46), B(13), L(1)}), SlotOf(6, sg::kObjOre, 3 + i)));
  }
  c.Ask(39, {B(5)});
  EXPECT_EQ(Lines(c.Ask(42, {B(51), B(50), B(13), L(1)})),
            std::vector<std::string>{"No hay nada que extraer ah\xED."});
  EXPECT_TRUE(c.Ask(42, {B(stone.x), B(stone.y), B(13), L(1)}).empty())
      << "a target nobody asked for";

  ASSERT_TRUE(WalkNear(c, "tester", sg::kSmithTile, 3));
  std::vector<Received> got = c.Ask(36, {B(sg::kSmithTile.x), B(sg::kSmithTile.y)});
  EXPECT_EQ(Ids(got), (std::vector<int32_t>{9, 8, 84}));
  // Three swords of two ores each out of six: the first piece, then the macro's loop.
  c.Ask(115, {L(3)});
  got = c.Ask(40, {L(sg::kObjSword)});
  ServerMsg::MultiMessage next;
  next.subCode = 17;
  next.skill = 15;
  EXPECT_TRUE(Holds(got, next));
  for (int piece = 2; piece <= 3; ++piece) {
    EXPECT_EQ(Ids(c.Ask(42, {B(50), B(50), B(15), L(1)})), (std::vector<int32_t>{9, 8, 84}));
    got = c.Ask(40, {L(sg::kObjSword)});
  }
  EXPECT_EQ(got.back().id, 93) << "the last piece stops the work";
  EXPECT_EQ(Own().inventory[5].amount, 0);
  int swords = 0;
  for (const auto& s : Own().inventory) swords += s.object == sg::kObjSword ? s.amount : 0;
  EXPECT_EQ(swords, 4);
  EXPECT_TRUE(c.Ask(42, {B(50), B(50), B(15), L(1)}).empty()) << "no craft left to repeat";
}

TEST_F(DemoServerTest, ACarpenterGetsTheCarpentersBenchAndPaysGoldForWood) {
  Client c(server_);
  c.Send(Creation("Carpintera", 1, 14));
  c.Drain();
  ASSERT_TRUE(WalkNear(c, "Carpintera", sg::kSmithTile, 3));
  std::vector<Received> got = c.Ask(36, {B(sg::kSmithTile.x), B(sg::kSmithTile.y)});
  EXPECT_EQ(Ids(got), (std::vector<int32_t>{15, 85}));
  c.Ask(115, {L(2)});
  got = c.Ask(41, {L(sg::kObjBow)});
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{970}));
  EXPECT_EQ(demoserver::items::Count(Own("Carpintera"), sg::kObjBow), 2);
}

TEST_F(DemoServerTest, TheSecondPlayerOffersConfirmsAndTradesOnceTheOfferIsConfirmed) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  ASSERT_TRUE(WalkNear(c, "tester", sg::kSecondPlayerTile, 2));
  const TilePos her = sg::kSecondPlayerTile;
  std::vector<Received> got = c.Ask(36, {B(her.x), B(her.y)});
  EXPECT_EQ(All<ServerMsg::UserCommerceInit>(got),
            (std::vector<ServerMsg::UserCommerceInit>{{"Aldana"}}));
  // A moment later she offers her bow and confirms.
  clock_.AdvanceMs(1500);
  got = c.Drain();
  EXPECT_TRUE(Holds(got, ServerMsg::ChangeUserTradeSlot{1, 1, sg::kObjBow}));
  EXPECT_TRUE(Holds(got, ServerMsg::UserOfferConfirm{}));
  // Three apples offered; more than carried is refused by slot. The sword worn may be offered
  // too: the trade window has already said it was added.
  EXPECT_TRUE(c.Ask(55, {B(4), L(3), B(1)}).empty());
  EXPECT_EQ(Ids(c.Ask(55, {B(4), L(8), B(2)})), std::vector<int32_t>{14});
  EXPECT_TRUE(Holds(c.Ask(44, {B(2)}), SlotOf(2, sg::kObjSword, 1, true)));
  EXPECT_TRUE(c.Ask(55, {B(2), L(1), B(2)}).empty());
  // Accepting before confirming: she asks for the confirmation and enables accept again.
  got = c.Ask(31);
  EXPECT_EQ(Ids(got), (std::vector<int32_t>{35, 116}));
  EXPECT_EQ(Ids(c.Ask(28)), std::vector<int32_t>{35});
  got = c.Ask(31);
  EXPECT_TRUE(Holds(got, SlotOf(4, sg::kObjApple, 7)));
  // The sword leaves the hand that held it; the bow takes the slot it left.
  EXPECT_TRUE(Holds(got, SlotOf(2, 0, 0)));
  EXPECT_TRUE(Holds(got, SlotOf(2, sg::kObjBow, 1)));
  EXPECT_TRUE(Holds(got, ServerMsg::UserCommerceEnd{}));
  EXPECT_EQ(Own().window, demoserver::Window::None);
  EXPECT_EQ(Own().inventory[1].object, sg::kObjBow);
  EXPECT_FALSE(Own().inventory[1].equipped);
  ASSERT_EQ(Own().secondPlayerGoods.size(), 3u);
  EXPECT_EQ(Own().secondPlayerGoods[1].object, sg::kObjApple);
  EXPECT_EQ(Own().secondPlayerGoods[2].object, sg::kObjSword);
  // Once more: now she offers her apples; the player rejects.
  c.Ask(36, {B(her.x), B(her.y)});
  clock_.AdvanceMs(1500);
  EXPECT_TRUE(Holds(c.Drain(), ServerMsg::ChangeUserTradeSlot{1, 1, sg::kObjApple}));
  EXPECT_TRUE(Holds(c.Ask(32), ServerMsg::UserCommerceEnd{}));
}

TEST_F(DemoServerTest, TheSecondPlayerAsksToJoinTheNewPartyAndSharesAreSet) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  std::vector<Received> got = c.Ask(129);
  auto data = First<ServerMsg::SendPartyData>(got);
  ASSERT_TRUE(data.has_value());
  EXPECT_TRUE(data->leader);
  EXPECT_EQ(data->requests, "");
  EXPECT_EQ(data->memberData, "tester*0*100");
  clock_.AdvanceMs(1500);
  data = First<ServerMsg::SendPartyData>(c.Drain());
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->requests, "Aldana");
  EXPECT_TRUE(c.Ask(127, {S("Pedro")}).empty()) << "nobody else asked";
  got = c.Ask(127, {S("Aldana")});
  const auto details = First<ServerMsg::PartyDetails>(got);
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->count, 2);
  data = First<ServerMsg::SendPartyData>(got);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->memberData, "tester*0*50,Aldana*0*50");
  EXPECT_EQ(
      First<ServerMsg::SendPartyData>(c.Ask(128, {B(70), B(30), B(0), B(0), B(0)}))->memberData,
      "tester*0*70,Aldana*0*30");
  EXPECT_EQ(Lines(c.Ask(128, {B(60), B(60), B(0), B(0), B(0)})),
            std::vector<std::string>{"Los porcentajes deben sumar 100."});
  EXPECT_TRUE(Holds(c.Ask(122), ServerMsg::PartyExit{}));
  EXPECT_FALSE(Own().party.exists);
}

TEST_F(DemoServerTest, GuildsListJoinFoundAndLeadWithTheSecondPlayerAsking) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  const std::string guilds = testsupport::NulList({"Guardianes", "Hermandad del Norte"});
  EXPECT_EQ(All<ServerMsg::GuildList>(c.Ask(21)), (std::vector<ServerMsg::GuildList>{{guilds}}));
  const auto sheet = First<ServerMsg::GuildDetails>(c.Ask(76, {L(2)}));
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->name, "Hermandad del Norte");
  EXPECT_EQ(sheet->leader, "Aldana");
  // Her guild takes anyone at once: the name text gets the clan part.
  EXPECT_TRUE(Holds(c.Ask(75, {L(2), S("hola")}),
                    ServerMsg::UpdateTagAndStatus{1, 0, "tester <Hermandad del Norte>"}));
  EXPECT_EQ(Ids(c.Ask(21)), std::vector<int32_t>{53}) << "a member who does not lead";
  EXPECT_TRUE(Holds(c.Ask(79), ServerMsg::UpdateTagAndStatus{1, 0, "tester"}));

  // Founding: the form, the alignment, the details; she asks to join.
  EXPECT_EQ(Ids(c.Ask(112)), std::vector<int32_t>{87});
  c.Ask(113, {L(2)});
  const std::string codex = testsupport::NulList({"uno", "dos", "tres", "cuatro", "", "", "", ""});
  EXPECT_TRUE(Holds(c.Ask(43, {S("Lobos grises"), S("Lobos"), S("web"), S(codex)}),
                    ServerMsg::UpdateTagAndStatus{1, 0, "tester <Lobos>"}));
  std::vector<Received> got = c.Ask(21);
  const auto panel = First<ServerMsg::GuildLeaderInfo>(got);
  ASSERT_TRUE(panel.has_value());
  EXPECT_EQ(panel->guilds, testsupport::NulList({"Guardianes", "Hermandad del Norte", "Lobos"}));
  EXPECT_EQ(panel->members, "tester");
  EXPECT_EQ(panel->joinRequests, "Aldana");
  EXPECT_TRUE(First<ServerMsg::GuildNews>(got).has_value());
  const auto info = First<ServerMsg::CharacterInfo>(c.Ask(73, {S("Aldana")}));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->name, "Aldana");
  EXPECT_EQ(Ids(c.Ask(64, {S("Aldana")})), std::vector<int32_t>{91});
  c.Ask(69, {S("Aldana")});
  const demoserver::Guild& lobos = server_.game().guilds().at(2);
  EXPECT_EQ(lobos.members, (std::vector<std::string>{"tester", "Aldana"}));
  EXPECT_TRUE(lobos.requests.empty());
  EXPECT_EQ(lobos.codex[3], "cuatro");
  EXPECT_EQ(lobos.alignment, "Neutral");
  EXPECT_TRUE(Holds(c.Ask(66), ServerMsg::PeaceProposalsList{guilds}));
  EXPECT_EQ(Ids(c.Ask(63, {L(1)})), std::vector<int32_t>{66});
  EXPECT_TRUE(Holds(c.Ask(97, {S("hola")}), ServerMsg::GuildChat{"tester> hola"}));
  EXPECT_EQ(Lines(c.Ask(43, {S("x"), S("Otro"), S("w"), S(codex)})), std::vector<std::string>{})
      << "one guild at a time";
  EXPECT_TRUE(Holds(c.Ask(6), ServerMsg::UpdateTagAndStatus{1, 0, "tester"}));
  EXPECT_EQ(All<ServerMsg::GuildList>(c.Ask(21)), (std::vector<ServerMsg::GuildList>{{guilds}}));
}

TEST_F(DemoServerTest, TheStatisticsAnswersAndSkillPointsWithinTheFreeOnes) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  c.Send(22);
  c.Send(24);
  c.Send(25);
  c.Send(23);
  EXPECT_EQ(Ids(c.Drain()), (std::vector<int32_t>{4, 81, 60, 48}));
  const int32_t before = Own().fig.skills[0];
  c.Send(46, {B(3), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0),
              B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0)});
  EXPECT_EQ(Lines(c.Drain()), std::vector<std::string>{"Has asignado 3 puntos de habilidad."});
  EXPECT_EQ(Own().fig.skills[0], before + 3);
  EXPECT_EQ(Own().fig.freeSkillPoints, 2);
  c.Send(46, {B(0), B(5), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0),
              B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0)});
  const std::vector<Received> got = c.Drain();
  EXPECT_TRUE(Holds(got, ServerMsg::LevelUp{2})) << "more points than free: the truth again";
  EXPECT_TRUE(First<ServerMsg::SendSkills>(got).has_value());
  EXPECT_EQ(Own().fig.freeSkillPoints, 2);
}

// While the server runs a character keeps what it has from one login to the next, whether it
// left with /SALIR or its connection just ended: its items and what it wears, spells, gold and
// the bank, skills, experience, attributes, clan, party, quest and where it stood.
TEST_F(DemoServerTest, ACharacterKeepsWhatItHasFromOneLoginToTheNext) {
  for (const bool quits : {true, false}) {
    const std::string name = quits ? "Viajera" : "Viajero";
    SCOPED_TRACE(name);
    std::array<int32_t, 5> shown{};
    {
      Client screen(server_);
      clock_.AdvanceMs(demoserver::account::kDiceQuietMs);
      const auto roll = RollIn(screen.Drain());
      ASSERT_TRUE(roll.has_value());
      shown = *roll;
    }
    TilePos stood{};
    {
      Client c(server_);
      c.Send(Creation(name, 1, 4, "3-10"));
      ASSERT_FALSE(c.Drain().empty());
      c.Ask(39, {B(4)});  // an apple eaten
      c.Ask(44, {B(2)});  // the sword worn
      c.Ask(39, {B(7)});  // the scroll read: a third spell
      c.Ask(46, {B(2), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0),
                 B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0), B(0)});
      c.Ask(75, {L(2), S("hola")});  // Aldana's guild
      c.Ask(129);                    // a party, which Aldana joins
      clock_.AdvanceMs(demoserver::kSecondPlayerThinkMs);
      c.Drain();
      c.Ask(127, {S("Aldana")});
      // The guard's quest: five ores brought to him, for gold and experience.
      c.Ask(283);
      c.Ask(282);
      for (int i = 0; i < 3; ++i) {
        c.Ask(39, {B(5)});
        c.Ask(42, {B(50), B(46), B(13), L(1)});
      }
      const TilePos guard = server_.NpcPosition();
      ASSERT_TRUE(Holds(c.Ask(36, {B(guard.x), B(guard.y)}), ServerMsg::UpdateGold{1500}));
      // Two potions into the vault and 100 gold into the bank.
      ASSERT_TRUE(WalkNear(c, name, sg::kBankerTile, 3));
      c.Ask(36, {B(sg::kBankerTile.x), B(sg::kBankerTile.y)});
      c.Ask(51, {B(1), L(2)});
      c.Ask(30);
      ASSERT_TRUE(Holds(c.Ask(110, {L(100)}), ServerMsg::UpdateBankGold{2600}));
      stood = *server_.PositionOf(name);
      ASSERT_NE(stood, SampleWorld::kStart);
      if (quits) {
        c.Simple(78);
        ASSERT_TRUE(c.Ended());
      }
    }
    Client again(server_);
    const std::vector<Received> login = LogIn(again, name);
    const auto own = First<ServerMsg::CharacterCreate>(login);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ((TilePos{own->x, own->y}), stood);
    EXPECT_EQ(own->name, name + " <Hermandad del Norte>");
    EXPECT_TRUE(Holds(login, SlotOf(1, sg::kObjRedPotion, 3)));
    EXPECT_TRUE(Holds(login, SlotOf(2, sg::kObjSword, 1, true)));
    EXPECT_TRUE(Holds(login, SlotOf(4, sg::kObjApple, 9)));
    EXPECT_TRUE(Holds(login, ServerMsg::ChangeSpellSlot{3, 1}));
    const auto stats = First<ServerMsg::UpdateUserStats>(login);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->gold, 1400);
    EXPECT_EQ(stats->experience, 300);
    EXPECT_TRUE(Holds(login, ServerMsg::UpdateBankGold{2600}));
    const auto skills = First<ServerMsg::SendSkills>(login);
    ASSERT_TRUE(skills.has_value());
    EXPECT_EQ(skills->skills[0].value, 2);
    EXPECT_EQ(skills->skills[2].value, 10);
    EXPECT_TRUE(Holds(login, ServerMsg::LevelUp{3}));
    const auto party = First<ServerMsg::PartyDetails>(login);
    ASSERT_TRUE(party.has_value()) << "the party's members, for party chat";
    EXPECT_EQ(party->count, 2);
    ExpectAttributes(again, login, shown);
    EXPECT_EQ(Own(name).vault[2].object, sg::kObjRedPotion);
    EXPECT_EQ(Own(name).quest, demoserver::QuestState::Done);
    EXPECT_EQ(Lines(again.Ask(283)), std::vector<std::string>{"Guardia: Gracias por el mineral."});
    again.Simple(78);
    ASSERT_TRUE(again.Ended());
  }
}

// The guard walks on while the character is away; one whose tile it took comes back beside it.
TEST_F(DemoServerTest, ACharacterWhoseTileTheGuardTookComesBackBesideIt) {
  const TilePos next = testsupport::StepFrom(SampleWorld::kNpc, demoserver::kNpcRoute[0]);
  {
    Client c(server_);
    ASSERT_FALSE(LogIn(c).empty());
    std::vector<TilePos> others{SampleWorld::kNpc};
    for (const auto& r : demoserver::kResidents) others.push_back(r.pos);
    const auto route = SampleWorld().Route(SampleWorld::kStart, next, 0, others);
    ASSERT_TRUE(route.has_value());
    for (int heading : *route) c.WithLong(14, heading);
    c.Drain();
    ASSERT_EQ(server_.PositionOf("tester"), next);
    c.Simple(78);
    ASSERT_TRUE(c.Ended());
  }
  clock_.AdvanceMs(demoserver::kNpcStepMs);
  server_.Poll(0);
  ASSERT_EQ(server_.NpcPosition(), next);
  Client again(server_);
  const auto own = First<ServerMsg::CharacterCreate>(LogIn(again));
  ASSERT_TRUE(own.has_value());
  const TilePos at{own->x, own->y};
  EXPECT_NE(at, next);
  EXPECT_EQ(demoserver::Distance(at, next), 1);
  EXPECT_EQ(server_.PositionOf("tester"), at);
}

// A whisper shows its sender the line that went out (and Aldana's answer), in the whisper row;
// the party line and the clan line come back to every member online, the speaker included.
TEST_F(DemoServerTest, WhispersThePartyLineAndTheClanLineComeBackToTheirSpeaker) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  using Line = ServerMsg::ConsoleMessage;
  auto indexOf = [](demoserver::Role role) {
    for (const auto& r : demoserver::kResidents) {
      if (r.role == role) return r.index;
    }
    return int32_t{0};
  };
  EXPECT_EQ(
      All<Line>(c.Ask(13, {L(indexOf(demoserver::Role::SecondPlayer)), S("hola")})),
      (std::vector<Line>{{"Le susurras a Aldana: hola", demoserver::kFontWhisper, 1},
                         {"Aldana te susurra: \xA1Hola, tester!", demoserver::kFontWhisper, 1}}));
  EXPECT_EQ(All<Line>(c.Ask(13, {L(indexOf(demoserver::Role::Merchant)), S("buenas")})),
            (std::vector<Line>{{"Le susurras a Comerciante: buenas", demoserver::kFontWhisper, 1}}))
      << "the merchant does not answer";
  EXPECT_TRUE(c.Ask(13, {L(60), S("hola")}).empty()) << "nobody has that index";

  EXPECT_TRUE(c.Ask(261, {S("hola")}).empty()) << "no party";
  c.Ask(129);
  // A "~" would end the text and colour the line by what follows it.
  EXPECT_EQ(All<Line>(c.Ask(261, {S("vamos~255~0~0~1~0")})),
            (std::vector<Line>{{"tester> vamos-255-0-0-1-0~0~200~200~0~0", 0, 1}}));

  Client other(server_);
  ASSERT_FALSE(LogIn(other, "otra").empty());
  Client outsider(server_);
  ASSERT_FALSE(LogIn(outsider, "ajena").empty());
  c.Ask(75, {L(2), S("")});
  other.Ask(75, {L(2), S("")});
  c.Send(97, {S("hola clan")});
  EXPECT_TRUE(Holds(c.Drain(), ServerMsg::GuildChat{"tester> hola clan"}));
  EXPECT_TRUE(Holds(other.Drain(), ServerMsg::GuildChat{"tester> hola clan"}));
  EXPECT_TRUE(All<ServerMsg::GuildChat>(outsider.Drain()).empty());
}

TEST_F(DemoServerTest, TheGuardsQuestIsOfferedTakenListedAndRewardedForFiveOresBroughtToHim) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  auto sheet = First<ServerMsg::QuestSheet>(c.Ask(283));
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->inProgress, 0);
  EXPECT_EQ(sheet->itemGoals, (std::vector<ServerMsg::QuestItemGoal>{{5, sg::kObjOre}}));
  EXPECT_EQ(All<ServerMsg::QuestNames>(c.Ask(281)), (std::vector<ServerMsg::QuestNames>{{0, ""}}));
  c.Ask(282);
  EXPECT_EQ(First<ServerMsg::QuestNames>(c.Ask(281))->count, 1);
  sheet = First<ServerMsg::QuestSheet>(c.Ask(284, {L(1)}));
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->inProgress, 1);
  // Two ores carried; three more from the stone. The fifth tells where to take them, and the
  // quest waits for the guard.
  std::vector<Received> got;
  for (int i = 0; i < 3; ++i) {
    c.Ask(39, {B(5)});
    got = c.Ask(42, {B(50), B(46), B(13), L(1)});
  }
  const std::string takeThem = "Ya tienes cinco minerales de hierro: ll\xE9vaselos al guardia.";
  EXPECT_EQ(Lines(got), (std::vector<std::string>{"\xA1Has extra\xED"
                                                  "do un mineral de hierro!",
                                                  takeThem}));
  EXPECT_EQ(demoserver::items::Count(Own(), sg::kObjOre), 5);
  EXPECT_EQ(Own().quest, demoserver::QuestState::Active);
  // Asked from afar (beside whoever of the village stands farthest from the guard), the
  // guard's offer says the same and takes nothing.
  TilePos far = SampleWorld::kStart;
  for (const auto& r : demoserver::kResidents) {
    if (demoserver::Distance(r.pos, server_.NpcPosition()) >
        demoserver::Distance(far, server_.NpcPosition())) {
      far = r.pos;
    }
  }
  ASSERT_GT(demoserver::Distance(far, server_.NpcPosition()), demoserver::kReach + 1);
  ASSERT_TRUE(WalkNear(c, "tester", far, 1));
  EXPECT_EQ(Lines(c.Ask(283)), std::vector<std::string>{takeThem});
  EXPECT_EQ(Own().quest, demoserver::QuestState::Active);
  // Back at the guard: the ores for the reward.
  ASSERT_TRUE(WalkNear(c, "tester", server_.NpcPosition(), 2));
  const TilePos guard = server_.NpcPosition();
  got = c.Ask(36, {B(guard.x), B(guard.y)});
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{1500}));
  EXPECT_TRUE(Holds(got, ServerMsg::QuestNames{0, ""}));
  EXPECT_EQ(First<ServerMsg::UpdateUserStats>(got)->experience, 300);
  EXPECT_EQ(demoserver::items::Count(Own(), sg::kObjOre), 0);
  EXPECT_EQ(Own().quest, demoserver::QuestState::Done);
  EXPECT_EQ(Lines(c.Ask(36, {B(guard.x), B(guard.y)})),
            std::vector<std::string>{"Guardia: Gracias por el mineral."});
}

TEST_F(DemoServerTest, DuelsTournamentsAndTheClanLobbyAgainstTheSecondPlayer) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  EXPECT_EQ(Lines(c.Ask(133, {S("Nadie"), L(1000), B(0), L(0), B(0), B(0)})),
            std::vector<std::string>{"Nadie no est\xE1 conectado."});
  // A stake beyond the purse, or one the window never sends, starts nothing.
  const struct {
    int32_t stake;
    const char* line;
  } refused[] = {{1001, "No tienes el oro que apuestas."}, {-1, "Esa apuesta no vale."}};
  for (const auto& row : refused) {
    std::vector<Received> got = c.Ask(133, {S("aldana"), L(row.stake), B(0), L(0), B(0), B(0)});
    EXPECT_EQ(Lines(got), std::vector<std::string>{row.line}) << row.stake;
    EXPECT_TRUE(All<ServerMsg::CountdownStart>(got).empty());
  }
  // The winner takes the stake: 1000 gold on the duel, 2000 after it.
  std::vector<Received> got = c.Ask(133, {S("aldana"), L(1000), B(0), L(0), B(0), B(0)});
  EXPECT_TRUE(Holds(got, ServerMsg::CountdownStart{3, 2}));
  clock_.AdvanceMs(4000);
  got = c.Drain();
  EXPECT_TRUE(HasLine(got, "Aldana se rinde. \xA1Ganaste el reto y sus 1000 monedas de oro!"));
  EXPECT_TRUE(Holds(got, ServerMsg::UpdateGold{2000}));
  EXPECT_EQ(Own().fig.gold, 2000);
  // A duel for nothing pays nothing.
  c.Ask(133, {S("aldana"), L(0), B(0), L(0), B(0), B(0)});
  clock_.AdvanceMs(4000);
  got = c.Drain();
  EXPECT_TRUE(HasLine(got, "Aldana se rinde. \xA1Ganaste el reto!"));
  EXPECT_TRUE(All<ServerMsg::UpdateGold>(got).empty());
  EXPECT_EQ(Own().fig.gold, 2000);

  got = c.Ask(254, {B(1), B(4), L(0), B(0), L(5), L(10000), B(1), B(47), B(0), B(0),
                    B(0), B(0), B(0), B(0), B(0), B(0),     B(0), B(0),  B(0), B(0)});
  EXPECT_TRUE(HasLine(got, "Torneo 1vs1 creado con 4 cupos. /PARTICIPAR para entrar."));
  EXPECT_TRUE(HasLine(c.Ask(256), "Te has inscripto en el torneo."));
  EXPECT_TRUE(HasLine(c.Ask(257), "Torneo cancelado."));

  // The lobby needs a guild of one's own.
  EXPECT_TRUE(All<ServerMsg::CVC>(c.Ask(286, {B(1), S("Hermandad del Norte"), B(3)})).empty());
  c.Ask(113, {L(2)});
  c.Ask(43, {S("d"), S("Lobos"), S("w"), S(testsupport::NulList({"a", "b", "c", "d"}))});
  got = c.Ask(286, {B(1), S("Hermandad del Norte"), B(3)});
  const auto lobby = First<ServerMsg::CVC>(got);
  ASSERT_TRUE(lobby.has_value());
  EXPECT_EQ(lobby->subCommand, 2);
  EXPECT_EQ(std::get<std::string>(lobby->values.at(4)), "Lobos");
  EXPECT_EQ(std::get<std::string>(lobby->values.at(9)), "Aldana");
  EXPECT_EQ(All<ServerMsg::CVC>(c.Ask(286, {B(4), S("tester")})).at(0).subCommand, 4);
  EXPECT_EQ(All<ServerMsg::CVC>(c.Ask(286, {B(5)})).size(), 3u);
  got = c.Ask(286, {B(7)});
  EXPECT_EQ(First<ServerMsg::CVC>(got)->subCommand, 8);
  clock_.AdvanceMs(4000);
  EXPECT_EQ(First<ServerMsg::CVC>(c.Drain())->subCommand, 6);
}

TEST_F(DemoServerTest, TheStaffAccountsPanelListsSpawnsCreatesAndTeleports) {
  Client player(server_);
  ASSERT_FALSE(LogIn(player).empty());
  EXPECT_EQ(Lines(player.Ask(153)), std::vector<std::string>{"Ese comando es del staff."});
  Client staff(server_);
  const std::vector<Received> login = LogIn(staff, "Admin");
  ASSERT_GE(login.size(), 3u);
  EXPECT_EQ(login[2].message.Get<ServerMsg::CharacterCreate>().statusLevel, 2);
  EXPECT_EQ(Ids(staff.Ask(153)), std::vector<int32_t>{86});
  EXPECT_TRUE(Holds(staff.Ask(154),
                    ServerMsg::UserNameList{testsupport::NulList({"tester", "Admin", "Aldana"})}));
  EXPECT_EQ(Ids(staff.Ask(175)), std::vector<int32_t>{92});
  EXPECT_EQ(First<ServerMsg::CharacterCreate>(staff.Ask(176, {L(2)}))->index,
            demoserver::kCreatureIndex);
  EXPECT_TRUE(Holds(staff.Ask(209, {L(sg::kObjHelmet), L(2)}), SlotOf(9, sg::kObjHelmet, 2)));
  EXPECT_EQ(Ids(staff.Ask(149)), std::vector<int32_t>{90});
  EXPECT_TRUE(HasLine(staff.Ask(159, {S("TESTER")}),
                      "tester: nivel 25, mapa 1 [50,50], oro 1000, banco 2500."));
  std::vector<Received> got = staff.Ask(147, {S("YO"), L(1), B(60), B(60)});
  EXPECT_EQ(Ids(got).at(0), 18);
  EXPECT_EQ(server_.PositionOf("Admin"), (TilePos{60, 60}));
  EXPECT_TRUE(HasLine(staff.Ask(147, {S("tester"), L(1), B(60), B(61)}),
                      "En la demo solo te transportas a ti mismo."));
  got = player.Drain();
  EXPECT_TRUE(player.Ask(138, {S("hola")}).size() == 1u);  // refused: one line
  staff.Send(138, {S("hola a todos")});
  staff.Drain();
  EXPECT_TRUE(HasLine(player.Drain(), "Admin> hola a todos"));
}

TEST_F(DemoServerTest, ExitsLeadBetweenTheMapsWhenTheSecondOneExists) {
  const auto open = SampleWorld::FromMapFile(OpenMapFile());
  ASSERT_TRUE(open.has_value());
  demoserver::DemoServer twoMaps{World(*open, *open)};
  std::string error;
  ASSERT_TRUE(twoMaps.Listen(0, &error)) << error;
  Client c(twoMaps);
  c.Login("tester", "secreto");
  c.Drain();
  // South from (50,50) onto the exit at (50,58).
  for (int i = 0; i < 7; ++i) c.WithLong(14, 3);
  c.Drain();
  std::vector<Received> got = c.Ask(14, {L(3)});
  EXPECT_TRUE(Holds(got, ServerMsg::ChangeMap{sg::kSecondMap}));
  const auto own = First<ServerMsg::CharacterCreate>(got);
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ((TilePos{own->x, own->y}), sg::kArrivalOnSecondMap);
  EXPECT_TRUE(All<ServerMsg::CharacterCreate>(got).size() == 1u) << "nobody lives in the forest";
  // North twice from (50,21) onto the exit at (50,19).
  c.WithLong(14, 1);
  got = c.Ask(14, {L(1)});
  EXPECT_TRUE(Holds(got, ServerMsg::ChangeMap{1}));
  EXPECT_EQ(twoMaps.PositionOf("tester"), sg::kArrivalOnFirstMap);

  // Without the forest the exit tile is a tile like any other.
  demoserver::DemoServer oneMap{World(*open)};
  ASSERT_TRUE(oneMap.Listen(0, &error)) << error;
  Client d(oneMap);
  d.Login("tester", "secreto");
  d.Drain();
  for (int i = 0; i < 8; ++i) d.WithLong(14, 3);
  EXPECT_TRUE(All<ServerMsg::ChangeMap>(d.Drain()).empty());
  EXPECT_EQ(oneMap.PositionOf("tester"), sg::kExitToSecondMap);
}

// The help speaks of the sample maps by the names the client's map caption shows, and says
// where spells are cast: the client's cast button refuses outside combat mode.
TEST_F(DemoServerTest, TheHelpNamesTheMapsAsTheClientDoesAndSaysSpellsNeedCombatMode) {
  mod_Strings::InitStrings();
  const std::string village = mod_Strings::Tables.MapNameTable(1);
  const std::string forest = mod_Strings::Tables.MapNameTable(sg::kSecondMap);
  EXPECT_EQ(cp1252::FromUtf8(demoserver::kVillageName), village);
  EXPECT_EQ(cp1252::FromUtf8(demoserver::kForestName), forest);
  mod_Strings::Tables.Reset();

  const auto open = SampleWorld::FromMapFile(OpenMapFile());
  ASSERT_TRUE(open.has_value());
  demoserver::DemoServer twoMaps{World(*open, *open)};
  std::string error;
  ASSERT_TRUE(twoMaps.Listen(0, &error)) << error;
  Client c(twoMaps);
  c.Login("tester", "secreto");
  c.Drain();
  const std::vector<std::string> lines = Lines(c.Ask(89));
  EXPECT_NE(
      std::find(lines.begin(), lines.end(),
                "Al sur de " + village + ", el port\xF3n de la cerca lleva al " + forest + "."),
      lines.end());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("Hechizos: solo en modo combate (C).", 0) == 0;
  }));
}

TEST_F(DemoServerTest, DotLinesOpenTheAccountDialogsWhoseAnswersChangeNothingButThePassword) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  const std::pair<const char*, int32_t> rows[] = {
      {"rostro", 129}, {"NOMBRE", 129}, {"clan", 129}, {"borrar", 123}, {"resetear", 125},
      {"mensaje", 88}, {"lluvia", 76},  {"reto", 134}, {"nada", 39}};
  for (const auto& [word, id] : rows)
    EXPECT_EQ(Ids(c.Ask(135, {S(word)})), std::vector<int32_t>{id}) << word;
  EXPECT_EQ(Ids(c.Ask(267, {S("tester"), S("x"), S("1"), S("e")})), std::vector<int32_t>{39});
  EXPECT_EQ(Lines(c.Ask(106, {S("secreto"), S("nueva")})),
            std::vector<std::string>{"Tu contrase\xF1"
                                     "a cambi\xF3: \xFAsala al volver a entrar."});
  c.Simple(78);
  c.Drain();
  Client again(server_);
  again.Login("tester", "secreto");
  EXPECT_EQ(Ids(again.Take(1)), std::vector<int32_t>{47});
  Client right(server_);
  right.Login("tester", "nueva");
  EXPECT_EQ(Ids(right.Drain()).at(0), 18);
}

// Every message a client can send, with its right kinds but the values at their edges (zero and
// empty, then the largest and negative ones), is taken without harm: the player keeps playing.
TEST_F(DemoServerTest, EveryClientMessageAtItsEdgesLeavesTheGameServing) {
  Client c(server_);
  ASSERT_FALSE(LogIn(c).empty());
  for (int variant = 0; variant < 2; ++variant) {
    for (int32_t id = 1; id <= 288; ++id) {
      if (id == 78) continue;  // leaving
      const std::vector<int32_t> subs = id == 268   ? std::vector<int32_t>{0, 1}
                                        : id == 286 ? std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}
                                                    : std::vector<int32_t>{-1};
      for (int32_t sub : subs) {
        const std::vector<wire::Tag>* tags = testsupport::ClientMessageFieldTags(id, sub);
        if (tags == nullptr) continue;
        MessageWriter w;
        w.WriteInt32(id);
        for (size_t i = 0; i < tags->size(); ++i) {
          switch ((*tags)[i]) {
            case wire::Tag::Byte:
              w.WriteInt8(i == 0 && sub >= 0 ? static_cast<uint8_t>(sub)
                                             : static_cast<uint8_t>(variant == 0 ? 0 : 255));
              break;
            case wire::Tag::Bool:
              w.WriteBool(variant != 0);
              break;
            case wire::Tag::String:
              w.WriteString(variant == 0 ? std::string() : std::string(300, 'A'));
              break;
            default:
              w.WriteInt32(variant == 0 ? 0 : (i % 2 == 0 ? INT32_MAX : -1));
          }
        }
        c.Send(w);
      }
      c.Drain(2);
      clock_.AdvanceMs(700);
    }
  }
  c.Drain();
  EXPECT_EQ(server_.LoggedInCount(), 1u);
  EXPECT_EQ(Ids(c.Ask(11, {S("sigo")})), std::vector<int32_t>{33});
}

}  // namespace
