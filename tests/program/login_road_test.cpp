// The login road over loopback: requests, the pending purpose, message 38, closed connections
// and a replaced connection, between a real kernel and the scripted server.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/Resolution.h"
#include "client/net/Protocol.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/ServerMessages.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/program/ServerMessageHandlers.h"
#include "platform/kernel/Kernel.h"
#include "platform/sys/Sys.h"
#include "tests/support/KernelPolling.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"

namespace {

using testsupport::ClientMessage;
using testsupport::ScriptedServer;
using testsupport::WireField;
using namespace std::chrono_literals;

class LoginRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shared_ = Aveloth::Kernel();
    aveloth::KernelOptions options;
    options.clockMs = [] { return sys::NowMicros() / 1000; };
    IAvelothKernel* kernel = aveloth::CreateKernel(std::move(options));
    ASSERT_NE(kernel, nullptr);
    Aveloth::AvelothKernel::UseInstanceForTests(kernel);
    kernel->Release();
    modNetwork::State.Reset();
    modNetwork::Forms.Reset();
    modNetwork::Forms.ReturnToStartForm = [this] { ++resets_; };
    modNetwork::Forms.OpenCreationScreen = [this] { ++creationScreens_; };
    mod_Connect::State.Reset();
    mod_Connect::State.ServerAddress = "127.0.0.1";
    mod_Connect::State.ServerPort = server_.port();
    Account.Reset();
    Account.AccountName = "Tester";
    Account.AccountPassword = "pw-glue";
    Protocol_Writes::SetClientVersionForTests(Protocol_Writes::ClientVersion{3, 4, 5});
    InstallServerMessageHandlers();
    modNetwork::InitKernel();
  }

  void TearDown() override {
    modNetwork::State = modNetwork::NetworkState{};  // closes the connection
    Aveloth::AvelothKernel::UseInstanceForTests(shared_.Raw());
    modNetwork::State.Reset();
    modNetwork::Forms.Reset();
    mod_Connect::State.Reset();
    Account.Reset();
    Protocol_Writes::SetClientVersionForTests(std::nullopt);
    Protocol::SetHandlers({});
  }

  // Polls until the server has the next client message.
  std::optional<ClientMessage> NextMessage() {
    std::optional<ClientMessage> m;
    testsupport::PollKernelUntil([&] { return (m = server_.ExpectMessage(1ms)).has_value(); });
    return m;
  }

  // Polls for a while and returns what the server received meanwhile (nothing is expected).
  std::vector<ClientMessage> QuietPeriod() {
    std::vector<ClientMessage> seen;
    for (int i = 0; i < 50; ++i) {
      modNetwork::PollKernel();
      if (auto m = server_.ExpectMessage(2ms)) seen.push_back(*m);
    }
    return seen;
  }

  // The login message: id 8 and its six fields, the password compared without printing it.
  static void ExpectLogin(const std::optional<ClientMessage>& m) {
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->id(), 8);
    ASSERT_EQ(m->fields.size(), 7u);
    EXPECT_EQ(m->fields[1], WireField::String("Tester"));
    EXPECT_TRUE(m->fields[2] == WireField::String("pw-glue")) << "the password field differs";
    EXPECT_EQ(m->fields[3], WireField::String(Resolution::MachineSerial()));
    EXPECT_EQ(m->fields[4], WireField::Long(3));
    EXPECT_EQ(m->fields[5], WireField::Long(4));
    EXPECT_EQ(m->fields[6], WireField::Long(5));
  }

  void SendToClient(const ServerMsg::Any& message) {
    server_.Send(testsupport::EncodeServerMessages({message}));
    ASSERT_TRUE(server_.Flush());
  }

  Aveloth::AvelothKernel shared_;
  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  ScriptedServer server_;
  int resets_ = 0;
  int creationScreens_ = 0;
};

TEST_F(LoginRoadTest, TheConnectedCallbackLogsInAndMessage38LogsInAgain) {
  mod_Connect::RequestConnection(1);
  ExpectLogin(NextMessage());
  SendToClient(ServerMsg::ConnectionReady{});
  ExpectLogin(NextMessage());
  EXPECT_TRUE(QuietPeriod().empty());
  EXPECT_EQ(modNetwork::State.ConnectPurpose, 1);  // never cleared
}

TEST_F(LoginRoadTest, MessagesWrittenWithoutAConnectionNeverReachTheServer) {
  Protocol_Writes::WriteCmdInvisible();  // before any request
  mod_Connect::RequestConnection(1);
  Protocol_Writes::WriteCmdInvisible();  // requested, not yet connected: replaced writer, queued
  std::optional<ClientMessage> first = NextMessage();
  ASSERT_TRUE(first.has_value());
  // The one written after the request goes out once the connection is up; the one before
  // never does.
  std::vector<int32_t> ids{first->id()};
  for (const ClientMessage& m : QuietPeriod()) ids.push_back(m.id());
  EXPECT_EQ(ids, (std::vector<int32_t>{152, 8}));

  ASSERT_TRUE(server_.Close());
  ASSERT_TRUE(testsupport::PollKernelUntil([&] { return resets_ == 1; }));
  Protocol_Writes::WriteCmdInvisible();  // while disconnected

  clock_.AdvanceMs(2000);
  mod_Connect::RequestConnection(1);
  ASSERT_TRUE(server_.WaitForClient());  // the first one
  ExpectLogin(NextMessage());
  EXPECT_TRUE(QuietPeriod().empty());
}

TEST_F(LoginRoadTest, AServerCloseRunsTheDisconnectResetOnce) {
  mod_Connect::RequestConnection(1);
  ExpectLogin(NextMessage());
  modNetwork::State.Connected = true;  // as after the logged message
  ASSERT_TRUE(server_.Close());
  ASSERT_TRUE(testsupport::PollKernelUntil([&] { return resets_ > 0; }));
  QuietPeriod();
  EXPECT_EQ(resets_, 1);
  EXPECT_FALSE(modNetwork::State.Connected);
  EXPECT_FALSE(modNetwork::State.ServerConnection.IsNothing());  // the object stays
}

TEST_F(LoginRoadTest, ALocalCloseRunsNoReset) {
  mod_Connect::RequestConnection(1);
  ExpectLogin(NextMessage());
  modNetwork::State.Connected = true;
  modNetwork::CloseConnection(0);
  ASSERT_TRUE(server_.WaitForDisconnect());
  QuietPeriod();
  EXPECT_EQ(resets_, 0);
  EXPECT_TRUE(modNetwork::State.Connected);
}

TEST_F(LoginRoadTest, AConnectToAClosedPortEndsInTheReset) {
  uint16_t closedPort = 0;
  {
    ScriptedServer gone;
    closedPort = gone.port();
  }
  mod_Connect::State.ServerPort = closedPort;
  modNetwork::State.Connected = false;
  mod_Connect::RequestConnection(1);
  ASSERT_TRUE(testsupport::PollKernelUntil([&] { return resets_ > 0; }));
  QuietPeriod();
  EXPECT_EQ(resets_, 1);
}

TEST_F(LoginRoadTest, ANewRequestReplacesTheCreationScreensConnection) {
  mod_Connect::RequestConnection(3);
  ASSERT_TRUE(testsupport::PollKernelUntil([&] { return creationScreens_ == 1; }));
  ASSERT_TRUE(server_.WaitForClient());
  for (int attribute : mod_Connect::State.UserAttributes) EXPECT_EQ(attribute, 18);

  // A frame is waiting on the first socket when the client lets it go: had it been dispatched,
  // the pending purpose would run again and a second 10 would arrive.
  server_.Send(testsupport::EncodeServerMessages({ServerMsg::ConnectionReady{}}));
  ASSERT_TRUE(server_.Flush());
  clock_.AdvanceMs(2000);
  mod_Connect::RequestConnection(2);

  std::optional<ClientMessage> m = NextMessage();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->id(), 10);
  EXPECT_EQ(server_.AcceptCount(), 2);
  EXPECT_TRUE(QuietPeriod().empty());
  EXPECT_EQ(creationScreens_, 1);
}

}  // namespace
