// The login road through the kernel library as production runs it: registered by regsvr-helper
// into a class store, created by class id, then a login request against the scripted server.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "client/core/AccountState.h"
#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "platform/kernel/client/AvelothClient.h"
#include "platform/registration/Registration.h"
#include "tests/registration/StoreFixture.h"
#include "tests/support/KernelPolling.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"

namespace {

using namespace std::chrono_literals;

// The disconnect's handler lives above the network layer; here it only counts its runs.
int resets = 0;
void CountReset(const ServerMsg::Disconnect&) {
  ++resets;
}

class LoginThroughModule : public ::testing::Test {
 protected:
  void SetUp() override {
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
    const reg::HelperRun run =
        reg::RunRegistrationHelper(REGSVR_HELPER_PATH, {"register", AVELOTH_MODULE_PATH}, 20'000);
    ASSERT_EQ(run.exitCode, reg::kHelperOk) << run.stdoutText << run.stderrText;
    modNetwork::State.Reset();
    modNetwork::Forms.Reset();
    resets = 0;
    const Protocol::HandlerBinding bindings[] = {
        Protocol::On<ServerMsg::ConnectionReady, Protocol::HandleConnectionReady>(),
        Protocol::On<ServerMsg::Disconnect, CountReset>()};
    Protocol::SetHandlers(bindings);
    mod_Connect::State.Reset();
    mod_Connect::State.ServerAddress = "127.0.0.1";
    mod_Connect::State.ServerPort = server_.port();
    Account.Reset();
    Account.AccountName = "Viajero";
    Account.AccountPassword = "pw-module";
  }

  void TearDown() override {
    modNetwork::State = modNetwork::NetworkState{};
    modNetwork::Forms.Reset();
    mod_Connect::State.Reset();
    Account.Reset();
    Protocol::SetHandlers({});
    Aveloth::AvelothKernel::UseInstanceForTests(nullptr);
  }

  regtest::TempStore store_;
  testsupport::TempClientFolder folder_;
  testsupport::ScriptedServer server_;
};

TEST_F(LoginThroughModule, LogsInAndReturnsToTheStartWhenTheServerCloses) {
  modNetwork::InitKernel();  // created from the store, as start-up does
  ASSERT_FALSE(Aveloth::Kernel().IsNothing());

  mod_Connect::RequestConnection(1);
  std::optional<testsupport::ClientMessage> login;
  ASSERT_TRUE(testsupport::PollKernelUntil(
      [&] { return (login = server_.ExpectMessage(1ms)).has_value(); }));
  EXPECT_EQ(login->id(), 8);
  ASSERT_EQ(login->fields.size(), 7u);
  EXPECT_EQ(login->fields[1], testsupport::WireField::String("Viajero"));
  EXPECT_TRUE(login->fields[2] == testsupport::WireField::String("pw-module"))
      << "the password field differs";

  // Message 38 runs the pending purpose again: the login goes out a second time.
  server_.Send(testsupport::EncodeServerMessages({ServerMsg::ConnectionReady{}}));
  std::optional<testsupport::ClientMessage> again;
  ASSERT_TRUE(testsupport::PollKernelUntil(
      [&] { return (again = server_.ExpectMessage(1ms)).has_value(); }));
  EXPECT_EQ(again->id(), 8);

  // The closed connection runs the handler bound to the disconnect message.
  ASSERT_TRUE(server_.Close());
  ASSERT_TRUE(testsupport::PollKernelUntil([&] { return resets == 1; }));
}

}  // namespace
