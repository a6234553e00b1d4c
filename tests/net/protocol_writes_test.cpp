// Tests of the outgoing message hand-over and of the client message writers with state or
// special encodings; every writer's fields are covered by the table in writers_table_test.
#include "client/net/Protocol_Writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/core/AccountState.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution.h"
#include "client/net/modNetwork.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "platform/sys/Sys.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::SentMessage;
using testsupport::WireField;
using testsupport::WrittenField;
using testsupport::WrittenMessage;

// Short names for the expected fields of the tables below.
constexpr auto I = &WrittenField::I;
constexpr auto L = &WrittenField::L;
constexpr auto B = &WrittenField::B;
constexpr auto S = &WrittenField::S;

// The written fields of every recorded message, in order.
std::vector<std::vector<WrittenField>> Written(const testsupport::RecordingWriter& recorder) {
  std::vector<std::vector<WrittenField>> out;
  for (const SentMessage& m : recorder.messages()) out.push_back(m.written.fields);
  return out;
}

const std::string kInvisibleBytes("\x04\x98\x00\x00\x00", 5);  // Long 152

class ProtocolWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modNetwork::State.Reset();
    Protocol_Writes::State.Reset();
  }
  void TearDown() override {
    Protocol_Writes::State.Reset();
    modNetwork::State.Reset();
  }
};

TEST_F(ProtocolWritesTest, InvisibleIsTheIdAlone) {
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteCmdInvisible();
  Protocol_Writes::WriteCmdInvisible();
  ASSERT_EQ(recorder.messages().size(), 2u);
  for (const SentMessage& m : recorder.messages()) {
    EXPECT_EQ(m.bytes, kInvisibleBytes);
    EXPECT_EQ(m.fields, std::vector<WireField>{WireField::Long(152)});
  }
  EXPECT_EQ(recorder.ids(), (std::vector<int32_t>{152, 152}));
  // Each message went out alone: the writer was cleared after each.
  EXPECT_TRUE(modNetwork::State.OutgoingMessage.Empty());
}

TEST_F(ProtocolWritesTest, TheSinkSeesEachMessageWhole) {
  testsupport::RecordingWriter recorder;
  const Aveloth::MessageWriter& w = modNetwork::State.OutgoingMessage;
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
  // Not written by a client message writer: no writer's record.
  EXPECT_TRUE(recorder.messages()[0].written.fields.empty());
}

// Without a connection the message stays in the writer, but only until the next writer starts:
// it is never sent, neither in front of a later message nor after a new connection.
TEST_F(ProtocolWritesTest, UnsentContentNeverGoesOut) {
  Protocol_Writes::WriteSpeechLine("perdido");
  Protocol_Writes::WriteCmdInvisible();
  EXPECT_EQ(modNetwork::State.OutgoingMessage.Content(), kInvisibleBytes);

  Protocol_Writes::WriteSpeechLine("perdido");
  Protocol_Writes::InitWriter();  // a new connection: the old content is dropped
  EXPECT_TRUE(modNetwork::State.OutgoingMessage.Empty());

  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteCmdInvisible();
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0].bytes, kInvisibleBytes);
}

TEST_F(ProtocolWritesTest, AWriterThatRaisesHalfWayLeavesNothingBeforeTheNextMessage) {
  testsupport::RecordingWriter recorder;
  // The id is written, then the text is refused.
  EXPECT_EQ(testsupport::RaisedError(
                [] { Protocol_Writes::WriteSpeechLine(std::string(wire::kMaxString + 1, 'x')); }),
            5);
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_FALSE(modNetwork::State.OutgoingMessage.Empty());

  Protocol_Writes::WriteCmdInvisible();
  ASSERT_EQ(recorder.messages().size(), 1u);
  EXPECT_EQ(recorder.messages()[0].bytes, kInvisibleBytes);
  EXPECT_EQ(recorder.messages()[0].written, (WrittenMessage{{I(152)}, false}));
}

TEST_F(ProtocolWritesTest, ContentAboveTheFrameCapRaises5AndKeepsTheWriter) {
  // 16 strings of 65,531 bytes fill exactly 1,048,576 bytes (5 bytes of tag and length each).
  MessageWriter w;
  for (int i = 0; i < 16; ++i) w.WriteString(std::string(65'531, 'z'));
  ASSERT_EQ(w.Content().size(), 1'048'576u);
  const std::string full = w.Content();
  EXPECT_EQ(testsupport::RaisedError([&] { w.WriteBool(true); }), 5);
  EXPECT_EQ(testsupport::RaisedError([&] { w.WriteInt8(1); }), 5);
  EXPECT_EQ(testsupport::RaisedError([&] { w.WriteInt(1); }), 5);
  EXPECT_EQ(testsupport::RaisedError([&] { w.WriteString(""); }), 5);
  EXPECT_EQ(w.Content(), full);

  // One byte of room short: a Long (5 bytes) does not fit after 1,048,572 bytes.
  MessageWriter n;
  for (int i = 0; i < 15; ++i) n.WriteString(std::string(65'531, 'z'));
  n.WriteString(std::string(65'527, 'z'));
  ASSERT_EQ(n.Content().size(), 1'048'572u);
  EXPECT_EQ(testsupport::RaisedError([&] { n.WriteInt32(7); }), 5);
  EXPECT_EQ(testsupport::RaisedError([&] { n.WriteInt8(7); }), 0);
  EXPECT_EQ(testsupport::RaisedError([&] { n.WriteBool(true); }), 0);
  EXPECT_EQ(n.Content().size(), 1'048'576u);
}

// Drops and potions keep separate alternating bytes: 2, 1, 2, ... each; a disconnection puts
// both back to the start.
TEST_F(ProtocolWritesTest, DropsAlternateTwoOneTwoApartFromPotions) {
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteDropSlot(1, 10);
  Protocol_Writes::WriteUsePotion(5, true);
  Protocol_Writes::WriteDropSlot(2, 20);
  Protocol_Writes::WriteUsePotion(6, false);
  Protocol_Writes::WriteDropSlot(3, 30);
  const std::vector<std::vector<WrittenField>> want = {
      {I(33), B(1), L(10), B(2)}, {I(271), B(5), B(2)},       {I(33), B(2), L(20), B(1)},
      {I(272), B(6), B(1)},       {I(33), B(3), L(30), B(2)},
  };
  EXPECT_EQ(Written(recorder), want);

  Protocol_Writes::State.PingSentAt = 4242;
  Protocol_Writes::ResetAlternation();
  EXPECT_EQ(Protocol_Writes::State.DropAlternation, 0);
  EXPECT_EQ(Protocol_Writes::State.PotionAlternation, 0);
  EXPECT_EQ(Protocol_Writes::State.PingSentAt, 4242);  // only the alternating bytes reset

  recorder.Clear();
  Protocol_Writes::WriteUsePotion(7, true);
  Protocol_Writes::WriteDropSlot(4, 40);
  const std::vector<std::vector<WrittenField>> afterReset = {{I(271), B(7), B(2)},
                                                             {I(33), B(4), L(40), B(2)}};
  EXPECT_EQ(Written(recorder), afterReset);
}

// Using the same slot again sends 273/274 without a field, yet the potion byte advances.
TEST_F(ProtocolWritesTest, APotionFromTheSameSlotAdvancesTheStoreWithoutAField) {
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteUsePotion(3, true);     // 2
  Protocol_Writes::WriteUsePotionAgain(true);   // 1, not sent
  Protocol_Writes::WriteUsePotion(3, false);    // 2
  Protocol_Writes::WriteUsePotionAgain(false);  // 1
  Protocol_Writes::WriteUsePotionAgain(true);   // 2
  Protocol_Writes::WriteUsePotion(4, true);     // 1
  const std::vector<std::vector<WrittenField>> want = {
      {I(271), B(3), B(2)}, {I(273)}, {I(272), B(3), B(2)}, {I(274)}, {I(273)},
      {I(271), B(4), B(1)},
  };
  EXPECT_EQ(Written(recorder), want);
  EXPECT_EQ(Protocol_Writes::State.DropAlternation, 0);
}

TEST_F(ProtocolWritesTest, PingStoresItsClockAndIsTheOnlyFlushedMessage) {
  testsupport::ScopedFakeClock clock;
  clock.AdvanceMs(5000);
  // Stored even when there is no connection to send it.
  Protocol_Writes::WriteCmdPing();
  EXPECT_EQ(Protocol_Writes::State.PingSentAt, 86'405'000);

  testsupport::RecordingWriter recorder;
  clock.AdvanceMs(250);
  Protocol_Writes::WriteCmdPing();
  Protocol_Writes::WriteKeepAlive();
  EXPECT_EQ(Protocol_Writes::State.PingSentAt, 86'405'250);
  ASSERT_EQ(recorder.messages().size(), 2u);
  EXPECT_EQ(recorder.messages()[0].written, (WrittenMessage{{I(114)}, true}));
  EXPECT_EQ(recorder.messages()[1].written, (WrittenMessage{{I(0)}, false}));
}

// The clock field is the tick count with its top bit cleared.
TEST_F(ProtocolWritesTest, SkillTargetClickSendsTheMaskedClock) {
  testsupport::ScopedFakeClock clock;
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteSkillTargetClick(1, 2, 3);
  clock.AdvanceMs(2'147'483'648 - 86'400'000 - 1);  // the tick count at 2^31 - 1
  Protocol_Writes::WriteSkillTargetClick(1, 2, 3);
  clock.AdvanceMs(1);  // 2^31: the top bit set, cleared on the way out
  Protocol_Writes::WriteSkillTargetClick(1, 2, 3);
  clock.AdvanceMs(int64_t{1} << 31);  // 2^32: above 32 bits
  Protocol_Writes::WriteSkillTargetClick(1, 2, 3);
  clock.AdvanceMs(86'400'007);
  Protocol_Writes::WriteSkillTargetClick(1, 2, 3);
  const std::vector<std::vector<WrittenField>> want = {
      {I(42), B(1), B(2), B(3), L(86'400'000)}, {I(42), B(1), B(2), B(3), L(2'147'483'647)},
      {I(42), B(1), B(2), B(3), L(0)},          {I(42), B(1), B(2), B(3), L(0)},
      {I(42), B(1), B(2), B(3), L(86'400'007)},
  };
  EXPECT_EQ(Written(recorder), want);
}

// The free-tile byte is drawn from 126..255 when set and 0..125 when clear; over a fixed
// sequence of draws every value stays in its half and both ends of each half occur.
TEST_F(ProtocolWritesTest, MagicTargetClickDrawsTheFreeTileByteInItsHalf) {
  testsupport::RecordingWriter recorder;
  Mod_General::SeedRandomForTests(99);
  for (const bool freeTile : {true, false}) {
    recorder.Clear();
    for (int i = 0; i < 4000; ++i) Protocol_Writes::WriteMagicTargetClick(8, 9, freeTile);
    std::set<int32_t> bytes;
    for (const SentMessage& m : recorder.messages()) {
      ASSERT_EQ(m.written.fields.size(), 4u);
      EXPECT_EQ(m.written.fields[0], I(276));
      EXPECT_EQ(m.written.fields[1], B(8));
      EXPECT_EQ(m.written.fields[2], B(9));
      ASSERT_EQ(m.written.fields[3].op, Protocol_Writes::WriteStep::WriteInt8);
      bytes.insert(m.written.fields[3].number);
    }
    const int32_t lo = freeTile ? 126 : 0;
    const int32_t hi = freeTile ? 255 : 125;
    EXPECT_EQ(*bytes.begin(), lo) << freeTile;
    EXPECT_EQ(*bytes.rbegin(), hi) << freeTile;
  }
}

class LoginWritersTest : public ProtocolWritesTest {
 protected:
  void SetUp() override {
    ProtocolWritesTest::SetUp();
    Account.Reset();
    Account.AccountName = "Valdor";
    Account.AccountPassword = "Secreto-71";
    Account.AccountEmail = "@";
    Account.AccountPin = "9753";
  }
  void TearDown() override {
    Account.Reset();
    Resolution::SetMachineSerialForTests(std::nullopt);
    Protocol_Writes::SetClientVersionForTests(std::nullopt);
    sys::SetMachineIdPathForTests("");
    ProtocolWritesTest::TearDown();
  }
};

// The shipped version is 1, 1, 0, and the serial is the machine number as signed decimal text
// (checked against openssl's HMAC of the machine id).
TEST_F(LoginWritersTest, LoginSendsTheMachineSerialAndTheProgramVersion) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("machine-id", "0123456789abcdef0123456789abcdef\n");
  sys::SetMachineIdPathForTests(dir.Abs("machine-id"));
  int status = -1;
  const std::string hex = testsupport::RunCommand(
      "printf '%s' 0123456789abcdef0123456789abcdef | openssl dgst -sha256 "
      "-hmac 'Brannoch/MachineNumber/1' -r",
      &status);
  ASSERT_EQ(status, 0);
  ASSERT_GE(hex.size(), 8u);
  uint32_t number = 0;
  for (int i = 3; i >= 0; --i)
    number = (number << 8) | std::stoul(hex.substr(i * 2, 2), nullptr, 16);
  const std::string serial = std::to_string(static_cast<int32_t>(number));
  ASSERT_EQ(serial, "-427568002");
  EXPECT_EQ(Resolution::MachineSerial(), serial);

  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteCharacterLogin();
  Protocol_Writes::WriteCharacterCreation(Protocol_Writes::CreationChoices{1, 2, 4, 1, ""});
  ASSERT_EQ(recorder.messages().size(), 2u);
  EXPECT_EQ(recorder.messages()[0].written,
            (WrittenMessage{{I(8), S("Valdor"), S("Secreto-71"), S(serial), I(1), I(1), I(0)}}));
  EXPECT_EQ(recorder.messages()[1].written,
            (WrittenMessage{{I(10), S("Valdor"), S("Secreto-71"), S(serial), I(1), I(1), I(0), I(1),
                             I(2), I(4), S("@"), I(1), S("9753"), S("")}}));

  // The override wins while set, and the machine's own serial comes back after.
  Resolution::SetMachineSerialForTests("55");
  EXPECT_EQ(Resolution::MachineSerial(), "55");
  Resolution::SetMachineSerialForTests(std::nullopt);
  EXPECT_EQ(Resolution::MachineSerial(), serial);
}

// Passwords and PINs never reach test output: the message printers hide exactly those fields.
TEST_F(LoginWritersTest, PrintedMessagesHidePasswordsAndPins) {
  testsupport::RecordingWriter recorder;
  Resolution::SetMachineSerialForTests("-5");
  Protocol_Writes::WriteCharacterLogin();
  Protocol_Writes::WriteCharacterCreation(Protocol_Writes::CreationChoices{3, 1, 9, 2, "1-5"});
  Protocol_Writes::WriteNewPasswordForm("Viejo-pw", "Nuevo-pw");
  Protocol_Writes::WriteDeleteCharacterForm("Valdor", "Borrar-pw", "1357", "v@example.org");
  ASSERT_EQ(recorder.messages().size(), 4u);

  const std::vector<std::string> secrets = {"Secreto-71", "9753",      "Viejo-pw",
                                            "Nuevo-pw",   "Borrar-pw", "1357"};
  const std::vector<std::vector<std::string>> shown = {
      {"Long(8)", "Valdor", "-5", "Long(1)"},
      {"Long(10)", "Valdor", "\"@\"", "1-5", "Long(9)"},
      {"Long(106)"},
      {"Long(267)", "Valdor", "v@example.org"},
  };
  for (size_t i = 0; i < recorder.messages().size(); ++i) {
    const SentMessage& m = recorder.messages()[i];
    const std::string printed = ::testing::PrintToString(m);
    const std::string printedWritten = ::testing::PrintToString(m.written);
    for (const std::string& secret : secrets) {
      EXPECT_EQ(printed.find(secret), std::string::npos) << "message " << i;
      EXPECT_EQ(printedWritten.find(secret), std::string::npos) << "message " << i;
    }
    for (const std::string& visible : shown[i]) {
      EXPECT_NE(printed.find(visible), std::string::npos) << "message " << i << ": " << visible;
    }
    EXPECT_NE(printedWritten.find("<hidden>"), std::string::npos) << "message " << i;
  }

  // Which fields count as secret, one id at a time (field 1 is the first after the id).
  const std::vector<std::pair<int32_t, std::vector<size_t>>> secretFields = {
      {8, {2}}, {10, {2, 12}}, {106, {1, 2}}, {267, {2, 3}}, {11, {}}, {13, {}}};
  for (const auto& [id, fields] : secretFields) {
    for (size_t index = 0; index <= 14; ++index) {
      const bool secret = std::find(fields.begin(), fields.end(), index) != fields.end();
      EXPECT_EQ(testsupport::IsSecretField(id, index), secret) << id << " field " << index;
    }
  }
}

TEST_F(ProtocolWritesTest, CodexLinesAreJoinedWithCodeZero) {
  struct Case {
    std::vector<std::string> lines;
    std::string joined;
  };
  const std::vector<Case> cases = {
      {{"a", "b", "c"}, std::string("a\0b\0c", 5)},
      {{}, ""},
      {{""}, ""},
      {{"", ""}, std::string(1, '\0')},
      {{"solo"}, "solo"},
  };
  testsupport::RecordingWriter recorder;
  for (const Case& c : cases) {
    recorder.Clear();
    Protocol_Writes::WriteClanDescriptionAndCodex("d", c.lines);
    Protocol_Writes::WriteFoundClanDetails("d", "n", "w", c.lines);
    const std::vector<std::vector<WrittenField>> want = {
        {I(54), S("d"), S(c.joined)}, {I(43), S("d"), S("n"), S("w"), S(c.joined)}};
    EXPECT_EQ(Written(recorder), want) << c.lines.size() << " lines";
  }
}

TEST_F(ProtocolWritesTest, AddressesGoOutOnlyAsExactlyFourBytes) {
  testsupport::RecordingWriter recorder;
  for (const auto write : {&Protocol_Writes::WriteCmdIp2Nick, &Protocol_Writes::WriteCmdUnbanIp}) {
    write({1, 2, 3});
    write({1, 2, 3, 4});
    write({1, 2, 3, 4, 5});
    write({});
  }
  const std::vector<std::vector<WrittenField>> want = {{I(181), B(1), B(2), B(3), B(4)},
                                                       {I(208), B(1), B(2), B(3), B(4)}};
  EXPECT_EQ(Written(recorder), want);
}

TEST_F(ProtocolWritesTest, ClanAgainstClanWritesTheFieldsOfItsSubId) {
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteCVC(1, "Lobos", 300);
  Protocol_Writes::WriteCVC(2, "Osos");
  Protocol_Writes::WriteCVC(3, "Osos");
  Protocol_Writes::WriteCVC(4, "Ana,Bo,Cid");
  Protocol_Writes::WriteCVC(5);
  Protocol_Writes::WriteCVC(6);
  Protocol_Writes::WriteCVC(7);
  Protocol_Writes::WriteCVC(7, "ignorado");  // sub-ids above 4 carry nothing more
  const std::vector<std::vector<WrittenField>> want = {
      {I(286), B(1), S("Lobos"), B(44)},
      {I(286), B(2), S("Osos")},
      {I(286), B(3), S("Osos")},
      {I(286), B(4), S("Ana,Bo,Cid")},
      {I(286), B(5)},
      {I(286), B(6)},
      {I(286), B(7)},
      {I(286), B(7)},
  };
  EXPECT_EQ(Written(recorder), want);

  // A sub-id whose value is missing raises 9 and sends nothing.
  recorder.Clear();
  EXPECT_EQ(testsupport::RaisedError([] { Protocol_Writes::WriteCVC(2); }), 9);
  EXPECT_EQ(testsupport::RaisedError([] { Protocol_Writes::WriteCVC(1, "Lobos"); }), 9);
  EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(ProtocolWritesTest, DeleteMessageSendsTheReplacementOnlyInMode1) {
  testsupport::RecordingWriter recorder;
  Protocol_Writes::WriteBorrarMensaje(0, "feo");
  Protocol_Writes::WriteBorrarMensaje(0, "feo", "no se envia");
  Protocol_Writes::WriteBorrarMensaje(1, "feo", "lindo");
  Protocol_Writes::WriteBorrarMensaje(1, "feo", "");
  const std::vector<std::vector<WrittenField>> want = {
      {I(268), B(0), S("feo")},
      {I(268), B(0), S("feo")},
      {I(268), B(1), S("feo"), S("lindo")},
      {I(268), B(1), S("feo"), S("")},
  };
  EXPECT_EQ(Written(recorder), want);
}

}  // namespace
