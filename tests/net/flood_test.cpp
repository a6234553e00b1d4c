// A server that floods the client: the kernel stops reading once 8 MiB of received frames wait
// to be delivered (the server's socket fills), every poll still delivers a bounded number of
// frames so the loop keeps turning, and once the flood drains every message has arrived, in
// order and whole.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "client/net/modNetwork.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/Network.h"
#include "platform/kernel/Wire.h"
#include "platform/sys/Sys.h"
#include "tests/support/KernelPolling.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"

namespace {

std::vector<std::string> received;

void Record(const ServerMsg::ConsoleMessage& message) {
  received.push_back(message.text);
}

// The i-th message's text: its number, then filler to a fixed length.
std::string TextOf(size_t i) {
  std::string text = std::to_string(i) + ":";
  text.resize(1000, static_cast<char>('a' + i % 26));
  return text;
}

// This process's end of the connection to the server at `port` (the client's socket, which the
// kernel owns); -1 when there is none.
int ClientSocketTo(uint16_t port) {
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int found = -1;
  while (dirent* entry = ::readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (fd <= 2 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    if (peer.sin_family == AF_INET && ntohs(peer.sin_port) == port) {
      found = fd;
      break;
    }
  }
  ::closedir(fds);
  return found;
}

// Bytes received on a socket that nobody has read yet.
int UnreadIn(int fd) {
  int bytes = 0;
  return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : 0;
}

class FloodTest : public ::testing::Test {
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
    received.clear();
    const Protocol::HandlerBinding bindings[] = {Protocol::On<ServerMsg::ConsoleMessage, Record>()};
    Protocol::SetHandlers(bindings);
    modNetwork::InitKernel();
  }

  void TearDown() override {
    Protocol::SetHandlers({});
    modNetwork::State = modNetwork::NetworkState{};  // closes the connection
    Aveloth::AvelothKernel::UseInstanceForTests(shared_.Raw());
    modNetwork::State.Reset();
    modNetwork::Forms.Reset();
    received.clear();
  }

  Aveloth::AvelothKernel shared_;
  testsupport::TempClientFolder folder_;
  testsupport::ScriptedServer server_;
};

TEST_F(FloodTest, TheKernelStopsReadingAtItsBoundAndNothingIsLostOnceItDrains) {
  modNetwork::OpenConnection("127.0.0.1", server_.port());
  ASSERT_TRUE(testsupport::PollKernelUntil([&] { return server_.AcceptCount() == 1; }));
  const int clientSocket = ClientSocketTo(server_.port());
  ASSERT_GE(clientSocket, 0);

  // Twice the bound, one message a frame.
  const uint64_t frameBytes =
      wire::EncodeFrame(testsupport::EncodeServerMessages({ServerMsg::ConsoleMessage{TextOf(0)}}))
          .size();
  const size_t count = static_cast<size_t>(2 * aveloth::kMaxUndelivered / frameBytes);
  std::string flood;
  flood.reserve(count * frameBytes);
  for (size_t i = 0; i < count; ++i) {
    flood += wire::EncodeFrame(
        testsupport::EncodeServerMessages({ServerMsg::ConsoleMessage{TextOf(i)}}));
  }
  server_.SendRaw(flood);

  // What the kernel holds may pass the bound by the one read that reached it.
  const uint64_t most = aveloth::kMaxUndelivered + (64u << 10) + frameBytes;
  const uint64_t full = aveloth::kMaxUndelivered - aveloth::kMaxFramesPerPoll * frameBytes;
  bool stoppedReading = false;
  size_t turns = 0;
  size_t delivered = 0;
  // The main loop: one poll a turn, with a moment between turns for the server to fill the
  // sockets again.
  while (delivered < count && turns < count) {
    const uint64_t stalls = server_.Stalls();
    modNetwork::PollKernel();
    ++turns;
    const size_t now = received.size();
    // A poll delivers a bounded share, so a turn stays short however much is waiting.
    ASSERT_LE(now - delivered, static_cast<size_t>(aveloth::kMaxFramesPerPoll));
    delivered = now;

    // Held still, the bytes the server wrote are in its socket, in the client's socket, in
    // the kernel, or delivered.
    server_.Stall();
    const uint64_t inSockets = static_cast<uint64_t>(server_.UnsentInSocket()) +
                               static_cast<uint64_t>(UnreadIn(clientSocket));
    const uint64_t held = server_.Written() - delivered * frameBytes - inSockets;
    server_.Resume();
    ASSERT_LE(held, most) << "the kernel kept reading past its bound, turn " << turns;
    // The kernel held a full share while data it could have read waited in its socket.
    if (held >= full && UnreadIn(clientSocket) > 0) stoppedReading = true;
    server_.WaitForStall(stalls, std::chrono::milliseconds(2));
  }

  EXPECT_TRUE(stoppedReading);
  ASSERT_EQ(received.size(), count);
  for (size_t i = 0; i < count; ++i) {
    if (received[i] != TextOf(i)) {
      ADD_FAILURE() << "message " << i << " arrived changed or out of order";
      break;
    }
  }
  EXPECT_TRUE(server_.Errors().empty());
}

}  // namespace
