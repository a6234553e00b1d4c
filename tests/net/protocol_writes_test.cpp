// Tests of the outgoing message hand-over and the client message writers.
#include "client/net/Protocol_Writes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/modNetwork.h"
#include "tests/support/RecordingWriter.h"

namespace {

using testsupport::WireField;

const std::string kInvisibleBytes("\x04\x98\x00\x00\x00", 5);  // Long 152

class ProtocolWritesTest : public ::testing::Test {
 protected:
  void SetUp() override { modNetwork::State.Reset(); }
  void TearDown() override { modNetwork::State.Reset(); }
};

TEST_F(ProtocolWritesTest, InvisibleIsTheIdAlone) {
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteCmdInvisible();
  Protocol_Writes::WriteCmdInvisible();
  ASSERT_EQ(recorder.messages().size(), 2u);
  for (const testsupport::SentMessage& m : recorder.messages()) {
    EXPECT_EQ(m.bytes, kInvisibleBytes);
    EXPECT_EQ(m.fields, std::vector<WireField>{WireField::Long(152)});
  }
  EXPECT_EQ(recorder.ids(), (std::vector<int32_t>{152, 152}));
  // Each message went out alone: the writer was cleared after each.
  EXPECT_TRUE(modNetwork::State.OutgoingMessage.Empty());
}

TEST_F(ProtocolWritesTest, WithoutAConnectionTheMessageStaysInTheWriter) {
  Protocol_Writes::WriteCmdInvisible();
  EXPECT_EQ(modNetwork::State.OutgoingMessage.Content(), kInvisibleBytes);
  Protocol_Writes::WriteCmdInvisible();
  EXPECT_EQ(modNetwork::State.OutgoingMessage.Content(), kInvisibleBytes + kInvisibleBytes);
}

TEST_F(ProtocolWritesTest, TheSinkSeesEachMessageWhole) {
  testsupport::RecordingWriter recorder;
  MessageWriter w;
  w.WriteInt(33);
  w.WriteInt8(4);
  w.WriteInt32(100000);
  w.WriteInt8(1);
  w.WriteBool(true);
  w.WriteString("hola");
  modNetwork::SendOutgoingMessage(w, false);
  EXPECT_TRUE(w.Empty());
  ASSERT_EQ(recorder.messages().size(), 1u);
  const std::vector<WireField> want = {WireField::Long(33),     WireField::Byte(4),
                                       WireField::Long(100000), WireField::Byte(1),
                                       WireField::Bool(true),   WireField::String("hola")};
  EXPECT_EQ(recorder.messages()[0].fields, want);
  EXPECT_EQ(recorder.messages()[0].id(), 33);
}

}  // namespace
