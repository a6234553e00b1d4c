// The client holders over a kernel made in this program, talking to the scripted server on
// loopback: the procedures, reading a received frame, and exceptions leaving a procedure.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "platform/kernel/client/AvelothClient.h"
#include "platform/sys/Sys.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::RaisedError;
using testsupport::WireField;

// The payload of Long fields, written with the codec.
std::string Longs(std::initializer_list<int32_t> values) {
  MessageWriter w;
  for (int32_t v : values) w.WriteInt(v);
  return w.Content();
}

class ClientOnLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    IAvelothKernel* core = aveloth::CreateKernel();
    ASSERT_NE(core, nullptr);
    Aveloth::AvelothKernel::UseInstanceForTests(core);
    core->Release();  // the process's kernel holds its own reference
    Aveloth::Kernel().Initialize(0, Aveloth::KernelConfig{0x1234, "Morvane", 544, 416, 0, ""});
  }
  void TearDown() override { Aveloth::AvelothKernel::UseInstanceForTests(nullptr); }

  // Runs step until it gives true; false after the server's wait of real time (loopback I/O,
  // not a timed behaviour).
  static bool Until(const std::function<bool()>& step) {
    const auto end = std::chrono::steady_clock::now() + testsupport::ScriptedServer::kWait;
    while (!step()) {
      if (std::chrono::steady_clock::now() > end) return false;
      poll(nullptr, 0, 1);
    }
    return true;
  }
  static bool PollUntil(const std::function<bool()>& done) {
    return Until([&] {
      Aveloth::Kernel().Poll();
      return done();
    });
  }

  // A connection whose procedures record into events_; `received` runs for each frame. The
  // procedures know the connection by its raw pointer: a holder captured in them would keep
  // the connection alive through its own handler.
  Aveloth::Connection Open(int port, Aveloth::ReceivedProc received,
                           Aveloth::ConnectedProc connected = {}) {
    const Aveloth::Connection connection =
        Aveloth::Kernel().GetNetwork().Connect("127.0.0.1", port, 0, 0);
    IConnection* const raw = connection.Raw();
    auto name = [raw](const Aveloth::Connection& object, const std::string& what) {
      return object.Raw() == raw ? what : what + "(another object)";
    };
    const Aveloth::ConnectionHandler handler = Aveloth::Kernel().CreateConnectionHandler();
    handler.SetCallbacks(
        [this, name, connected](const Aveloth::Connection& object) {
          events_.push_back(name(object, "connected"));
          if (connected) connected(object);
        },
        [this, name](const Aveloth::Connection& object) {
          events_.push_back(name(object, "closed"));
        },
        [this, name, received](const Aveloth::Connection& object, Aveloth::MessageReader& reader) {
          events_.push_back(name(object, "received"));
          received(object, reader);
        },
        [this, name](const Aveloth::Connection& object) {
          events_.push_back(name(object, "sent"));
        },
        [this, name](const Aveloth::Connection& object, int32_t code, const std::string& text) {
          events_.push_back(name(object, "error " + std::to_string(code)));
          errorText_ = text;
        });
    connection.SetHandler(handler);
    return connection;
  }

  bool Saw(const std::string& event) const {
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }

  testsupport::ScriptedServer server_;
  std::vector<std::string> events_;
  std::string errorText_;
};

TEST_F(ClientOnLoopback, SendsReceivesAndReadsEveryKindThroughTheHolders) {
  struct Read {
    int32_t remainingBefore = -1, remainingAfter = -1;
    bool b = false;
    uint8_t byte = 0;
    int16_t integer = 0;
    int32_t long1 = 0;
    float single = 0;
    double dbl = 0;
    std::string text;
    int32_t wrongKind = 0, pastEnd = 0;
  } read;
  const Aveloth::Connection connection =
      Open(server_.port(), [&](const Aveloth::Connection&, Aveloth::MessageReader& r) {
        read.remainingBefore = r.Remaining();
        read.b = r.ReadBool();
        read.byte = r.ReadInt8();
        read.wrongKind = RaisedError([&] { r.ReadInt(); });  // an Integer is next, not a Long
        read.integer = r.ReadInt16();                        // the failed read did not advance
        read.long1 = r.ReadInt32();
        r.ReadSingle(read.single);
        read.dbl = r.ReadDouble();
        read.text = r.ReadString();
        read.pastEnd = RaisedError([&] { r.ReadInt(); });
        read.remainingAfter = r.Remaining();
      });
  ASSERT_TRUE(server_.WaitForClient());
  ASSERT_TRUE(PollUntil([&] { return Saw("connected"); }));

  const Aveloth::MessageWriter writer = Aveloth::Kernel().CreateMessageWriter();
  writer.WriteInt(5);
  writer.WriteString(std::string("a\0\xE9", 3));
  writer.WriteBool(true);
  writer.WriteInt8(200);
  writer.WriteInt32(-7);
  connection.Send(writer, 0);
  const std::optional<testsupport::ClientMessage> sent = server_.ExpectMessage();
  ASSERT_TRUE(sent.has_value());
  const std::vector<WireField> expected = {
      WireField::Long(5),    WireField::String(std::string("a\0\xE9", 3)),
      WireField::Bool(true), WireField::Byte(200),
      WireField::Long(-7),
  };
  EXPECT_EQ(sent->fields, expected);
  ASSERT_TRUE(PollUntil([&] { return Saw("sent"); }));

  MessageWriter ordered;  // the server side writes every kind with the codec
  ordered.WriteBool(true);
  ordered.WriteInt8(255);
  ordered.WriteInt16(-32768);
  ordered.WriteInt32(-2147483647 - 1);
  ordered.WriteSingle(0.785f);
  ordered.WriteDouble(-1e300);
  ordered.WriteString(std::string("x\0\x80", 3));
  server_.Send(ordered);
  ASSERT_TRUE(PollUntil([&] { return Saw("received"); }));

  // Field sizes on the wire: Bool 2, Byte 2, Integer 3, Long 5, Single 5, Double 9, String 5+3.
  EXPECT_EQ(read.remainingBefore, 2 + 2 + 3 + 5 + 5 + 9 + 8);
  EXPECT_TRUE(read.b);
  EXPECT_EQ(read.byte, 255);
  EXPECT_EQ(read.integer, -32768);
  EXPECT_EQ(read.wrongKind, 13);
  EXPECT_EQ(read.long1, -2147483647 - 1);
  EXPECT_EQ(read.single, 0.785f);
  EXPECT_EQ(read.dbl, -1e300);
  EXPECT_EQ(read.text, std::string("x\0\x80", 3));
  EXPECT_EQ(read.pastEnd, 62);
  EXPECT_EQ(read.remainingAfter, 0);

  ASSERT_TRUE(server_.Close());
  ASSERT_TRUE(PollUntil([&] { return Saw("closed"); }));
  const std::vector<std::string> order = {"connected", "sent", "received", "closed"};
  EXPECT_EQ(events_, order);
}

TEST_F(ClientOnLoopback, AThrowingProcedureEndsPollAndTheNextPollGoesOn) {
  std::vector<int32_t> got;
  const Aveloth::Connection connection =
      Open(server_.port(), [&](const Aveloth::Connection&, Aveloth::MessageReader& r) {
        got.push_back(r.ReadInt());
        if (got.back() == 1) throw std::runtime_error("procedure failed");
      });
  ASSERT_TRUE(server_.WaitForClient());
  ASSERT_TRUE(PollUntil([&] { return Saw("connected"); }));

  // Three frames in one write, so one Poll can read them all.
  server_.SendRaw(wire::EncodeFrame(Longs({1})) + wire::EncodeFrame(Longs({2})) +
                  wire::EncodeFrame(Longs({3})));
  ASSERT_TRUE(server_.Flush());
  std::string thrown;
  ASSERT_TRUE(Until([&] {
    try {
      Aveloth::Kernel().Poll();
    } catch (const std::runtime_error& e) {
      thrown = e.what();
    }
    return !thrown.empty();
  }));
  EXPECT_EQ(thrown, "procedure failed");
  EXPECT_EQ(got, std::vector<int32_t>{1});  // nothing more was raised in that Poll

  // The frame being raised counts as delivered; the rest follow in order, and nothing is
  // thrown again.
  ASSERT_TRUE(PollUntil([&] { return got.size() >= 3; }));
  EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(ClientOnLoopback, TheTerminatorUnwindsOutOfPoll) {
  testsupport::ScopedTerminator terminator;
  std::vector<int32_t> got;
  const Aveloth::Connection connection = Open(
      server_.port(),
      [&](const Aveloth::Connection&, Aveloth::MessageReader& r) { got.push_back(r.ReadInt()); },
      [](const Aveloth::Connection&) { sys::Terminate(3); });
  ASSERT_TRUE(server_.WaitForClient());
  int code = -1;
  ASSERT_TRUE(Until([&] {
    try {
      Aveloth::Kernel().Poll();
    } catch (const testsupport::ProcessEnded& e) {
      code = e.code;
    }
    return code != -1;
  }));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(events_, std::vector<std::string>{"connected"});

  server_.Send(Longs({7}));
  ASSERT_TRUE(PollUntil([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<int32_t>{7});
}

TEST_F(ClientOnLoopback, ARefusedConnectionRaisesErrorThenClosed) {
  const Aveloth::Connection connection = Open(
      kerneltest::ClosedLoopbackPort(), [](const Aveloth::Connection&, Aveloth::MessageReader&) {});
  ASSERT_TRUE(PollUntil([&] { return Saw("closed"); }));
  EXPECT_EQ(events_, (std::vector<std::string>{"error 2", "closed"}));
  EXPECT_FALSE(errorText_.empty());
}

TEST_F(ClientOnLoopback, WriterContentAndAMissingSettingsTable) {
  const Aveloth::MessageWriter writer = Aveloth::Kernel().CreateMessageWriter();
  EXPECT_TRUE(writer.Empty());
  writer.WriteInt(5);
  writer.WriteInt8(0x80);
  EXPECT_EQ(writer.Content(), std::string("\x04\x05\x00\x00\x00\x02\x80", 7));
  EXPECT_EQ(RaisedError([&] { writer.WriteString(std::string(65536, 'x')); }), 5);
  writer.Clear();
  EXPECT_TRUE(writer.Empty());

  // A table that is not there is Nothing (the kernel answers S_FALSE), and using it raises 91.
  const Aveloth::TomlSettingsDoc doc = Aveloth::Kernel().CreateTomlSettingsDoc();
  ASSERT_TRUE(doc.Parse("[Sound]\nVolume = 3\n"));
  const Aveloth::TomlSettingsTable missing = doc.Table("Video", false);
  EXPECT_TRUE(missing.IsNothing());
  EXPECT_EQ(RaisedError([&] { missing.GetInt("Width", 0); }), 91);
  EXPECT_EQ(doc.Table("Sound", false).GetInt("Volume", 0), 3);
}

}  // namespace
