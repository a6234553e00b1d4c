// The connection glue: the request gate on the injected clock, and the kernel every test of
// this program writes through.
#include <gtest/gtest.h>

#include <string>

#include "client/net/modNetwork.h"
#include "platform/kernel/Kernel.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "tests/support/KernelEnvironment.h"
#include "tests/support/Seams.h"

namespace {

const ::testing::Environment* const kKernelEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::KernelEnvironment);

// "Demasiado rápido..." in Windows-1252.
const std::string kTooFast = "Demasiado r\xE1pido...";

class GateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modNetwork::State.Reset();
    modNetwork::Forms.Reset();
  }
  void TearDown() override { modNetwork::State.Reset(); }

  testsupport::ScopedFakeClock clock_;
  testsupport::MsgBoxRecorder boxes_;
};

TEST_F(GateTest, OneRequestPerTwoSecondsAndRefusalsKeepTheWindow) {
  struct Step {
    int64_t advanceMs;  // before the request
    bool accepted;
  };
  // The clock starts at 0; every offset counts from the request accepted last.
  const Step steps[] = {{0, true}, {500, false},  {1499, false},
                        {1, true}, {1999, false}, {1, true}};
  int refusals = 0;
  int row = 0;
  for (const Step& step : steps) {
    clock_.AdvanceMs(step.advanceMs);
    EXPECT_EQ(modNetwork::DLOH(false), step.accepted) << "row " << row;
    if (!step.accepted) ++refusals;
    ++row;
  }
  ASSERT_EQ(boxes_.boxes().size(), static_cast<size_t>(refusals));
  for (const auto& box : boxes_.boxes()) EXPECT_EQ(box.prompt, kTooFast);
}

TEST_F(GateTest, ABlockRefusesUntilFourSecondsLater) {
  clock_.AdvanceMs(10'000);
  EXPECT_FALSE(modNetwork::DLOH(true));
  EXPECT_TRUE(boxes_.boxes().empty());  // the block itself shows nothing
  clock_.AdvanceMs(3999);
  EXPECT_FALSE(modNetwork::DLOH(false));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt, kTooFast);
  clock_.AdvanceMs(1);
  EXPECT_TRUE(modNetwork::DLOH(false));
}

TEST_F(GateTest, TheFirstRequestIsAcceptedAtAnyClock) {
  // The process clock may read anything at start: no earlier attempt means accept.
  EXPECT_TRUE(modNetwork::DLOH(false));
  modNetwork::State.LastConnectAttempt.reset();
  clock_.AdvanceMs(1);
  EXPECT_TRUE(modNetwork::DLOH(false));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(GateTest, TheRefusalCaptionGoesToTheStartFormsMessage) {
  std::vector<std::string> shown;
  modNetwork::Forms.ShowMessageOverConnect = [&](const std::string& c) { shown.push_back(c); };
  EXPECT_TRUE(modNetwork::DLOH(false));
  EXPECT_FALSE(modNetwork::DLOH(false));
  EXPECT_EQ(shown, std::vector<std::string>{kTooFast});
  EXPECT_TRUE(boxes_.boxes().empty());
}

// A failure inside the gate is logged under "DLOH" and refuses the request.
TEST_F(GateTest, AFailureInsideIsLoggedAndRefuses) {
  testsupport::TempClientFolder folder;
  folder.MakeDir("logs");
  modNetwork::Forms.ShowMessageOverConnect = [](const std::string&) {
    throw VbError(vb::kErrObjectNotSet);
  };
  EXPECT_TRUE(modNetwork::DLOH(false));
  EXPECT_FALSE(modNetwork::DLOH(false));
  const std::string log = folder.ReadFile("logs/Errores.log");
  EXPECT_NE(log.find("Error: 91\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Componente: DLOH\r\n"), std::string::npos) << log;
}

TEST(InGameTest, FalseOnlyWhenDisconnectedOrOnTheBareStartForm) {
  modNetwork::Forms.Reset();
  modNetwork::State.Reset();
  EXPECT_FALSE(modNetwork::IsConnectedInGame());
  modNetwork::State.Connected = true;
  EXPECT_TRUE(modNetwork::IsConnectedInGame());  // headless: no start form visible
  modNetwork::Forms.ConnectVisible = [] { return true; };
  EXPECT_FALSE(modNetwork::IsConnectedInGame());
  modNetwork::Forms.WantsNewCharacter = [] { return true; };
  EXPECT_TRUE(modNetwork::IsConnectedInGame());
  modNetwork::Forms.Reset();
  modNetwork::State.Reset();
}

}  // namespace
