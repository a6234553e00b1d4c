// The client message writers' common form and state, and the writers with special encodings:
// login and creation, ping, alternating bytes, clock and random fields, joined texts, address
// bytes, byte lists, event creation, clan against clan and message deletion.
#include "client/net/Protocol_Writes.h"

#include <utility>

#include "client/core/AccountState.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution.h"
#include "client/net/Protocol_Writes_Message.h"
#include "client/net/modNetwork.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/runtime/VbError.h"

namespace Protocol_Writes {

// The one instance the writers share. The two alternating bytes and the ping time live here
// because a Message lasts for a single call, while these must carry over from one message to the
// next.
WritesState State;

namespace {

// Kept inside a function so that the observer is built on first use, whatever order the program's
// globals are initialised in.
WriteObserver& Observer() {
  static WriteObserver observer;
  return observer;
}

// Calling an empty std::function throws, so the observer is tested first and a run without one
// costs only that test. The text is a view of the writer's string, so an observer that keeps it
// must copy it.
void Observe(WriteStep step, int32_t number = 0, std::string_view text = {}) {
  if (Observer()) Observer()(step, number, text);
}

std::optional<ClientVersion>& VersionOverride() {
  static std::optional<ClientVersion> version;
  return version;
}

// 2 after 0 (start) and after 1; 1 after 2. The result is stored and returned.
uint8_t NextAlternation(uint8_t& store) {
  store = store > 1 ? 1 : 2;
  return store;
}

// The codex lines with code 0 between them.
std::string JoinCodex(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    joined += line;
    joined += '\0';
  }
  // Drops the separator after the last line: "a" and "b" give a, 0, b. The test is needed because
  // pop_back on an empty string is undefined, which happens only for an empty list. An empty list
  // and a list of one empty line both give "".
  if (!joined.empty()) joined.pop_back();
  return joined;
}

// The six fields the login and the new-character messages start with.
void WriteLoginFields(detail::Message& m) {
  const ClientVersion version = CurrentVersion();
  m.String(Account.AccountName)
      .String(Account.AccountPassword)
      .String(Resolution::MachineSerial())
      .Int(version.Major)
      .Int(version.Minor)
      .Int(version.Revision);
}

// The size is tested after the Message has cleared the shared writer and put the id in it. With a
// wrong count the id stays there unsent until the next Message clears it.
void WriteAddress(int32_t id, const std::vector<uint8_t>& address) {
  detail::Message m(id);
  if (address.size() != 4) return;  // not an IPv4 address: nothing goes out
  for (const uint8_t part : address) m.Int8(part);
  m.Send();
}

void WriteCvcFields(int32_t sub, const std::string* text, const int32_t* maxMembers) {
  detail::Message m(286);
  m.Int8(sub);
  // The cases are chosen on the byte that goes out, not on the full number, so 257 is handled as
  // 1. Sub-ids 0 to 4 need a text; above 4 a text that was given is ignored.
  const uint8_t subByte = static_cast<uint8_t>(sub);
  if (subByte <= 4) {
    if (text == nullptr) vb::Raise(vb::kErrSubscript);
    m.String(*text);
    if (subByte == 1) {
      if (maxMembers == nullptr) vb::Raise(vb::kErrSubscript);
      m.Int8(*maxMembers);
    }
  }
  m.Send();
}

}  // namespace

namespace detail {

// Clearing comes first because the writer is shared and may still hold the previous message. The
// id goes through Int, so an observer sees it as an ordinary number right after Clear.
Message::Message(int32_t Id) : writer_(modNetwork::State.OutgoingMessage) {
  writer_.Clear();
  Observe(WriteStep::Clear);
  Int(Id);
}

Message& Message::Int(int32_t Value) {
  writer_.WriteInt(Value);
  Observe(WriteStep::WriteInt, Value);
  return *this;
}

Message& Message::Int32(int32_t Value) {
  writer_.WriteInt32(Value);
  Observe(WriteStep::WriteInt32, Value);
  return *this;
}

Message& Message::Int8(int32_t Value) {
  // Narrowed before both uses, so the observer gets the byte really written: 300 becomes 44 and -1
  // becomes 255.
  const uint8_t byte = static_cast<uint8_t>(Value);
  writer_.WriteInt8(byte);
  Observe(WriteStep::WriteInt8, byte);
  return *this;
}

Message& Message::Bool(bool Value) {
  writer_.WriteBool(Value);
  Observe(WriteStep::WriteBool, Value ? 1 : 0);
  return *this;
}

Message& Message::String(const std::string& Value) {
  writer_.WriteString(Value);
  Observe(WriteStep::WriteString, 0, Value);
  return *this;
}

void Message::Send(bool Flush) {
  // Reported before the hand-over, unlike the field writes, so an observer sees the send even when
  // no connection takes the message.
  Observe(Flush ? WriteStep::SendFlush : WriteStep::Send);
  modNetwork::SendOutgoingMessage(writer_, Flush);
}

}  // namespace detail

using detail::Message;

// A new empty writer of the kernel for each connection request (VbError 91 before the kernel
// exists).
void InitWriter() {
  modNetwork::State.OutgoingMessage = Aveloth::Kernel().CreateMessageWriter();
}

// Makes the next drop and the next potion start again at 2. PingSentAt is left as it was, which
// State.Reset() would not do.
void ResetAlternation() {
  State.DropAlternation = 0;
  State.PotionAlternation = 0;
}

ClientVersion CurrentVersion() {
  // Without an override the defaults of ClientVersion are sent, 1, 1 and 0, so the program's
  // version is changed in that struct.
  return VersionOverride().value_or(ClientVersion{});
}

void SetClientVersionForTests(std::optional<ClientVersion> version) {
  VersionOverride() = version;
}

void SetWriteObserverForTests(WriteObserver observer) {
  Observer() = std::move(observer);
}

void WriteCharacterLogin() {
  Message m(8);
  WriteLoginFields(m);
  m.Send();
}

void WriteCharacterCreation(const CreationChoices& Choices) {
  Message m(10);
  WriteLoginFields(m);
  m.Int(Choices.Race)
      .Int(Choices.Gender)
      .Int(Choices.Class)
      .String(Account.AccountEmail)
      .Int(Choices.Home)
      .String(Account.AccountPin)
      .String(Choices.SkillsText)
      .Send();
}

// Each ping overwrites the stored time, so only the latest one can be timed.
void WriteCmdPing() {
  // Stored first, so the pong can be timed even when this ping never leaves.
  State.PingSentAt = Mod_General::TickCountMasked();
  Message(114).Send(true);
}

void WriteDropSlot(int32_t Slot, int32_t Amount) {
  // The alternating byte advances while the message is being built, so a drop written without a
  // connection uses up a turn too.
  Message(33).Int8(Slot).Int32(Amount).Int8(NextAlternation(State.DropAlternation)).Send();
}

void WriteUsePotion(int32_t Slot, bool UseKey) {
  // Both ids draw on the same byte: after a reset, a potion by key (271) carries 2 and the next
  // without it (272) carries 1.
  Message(UseKey ? 271 : 272).Int8(Slot).Int8(NextAlternation(State.PotionAlternation)).Send();
}

void WriteUsePotionAgain(bool UseKey) {
  // The result is dropped on purpose, as only the stored byte matters. If 271 carried 2, this call
  // moves it to 1 and the next 271 carries 2 again.
  NextAlternation(State.PotionAlternation);
  Message(UseKey ? 273 : 274).Send();
}

void WriteSkillTargetClick(int32_t X, int32_t Y, int32_t Skill) {
  // The clock goes out as the tick count with its top bit cleared.
  const auto clock = static_cast<int32_t>(Mod_General::TickCountMasked() & 0x7FFFFFFF);
  Message(42).Int8(X).Int8(Y).Int8(Skill).Int32(clock).Send();
}

void WriteMagicTargetClick(int32_t X, int32_t Y, bool FreeTile) {
  // The two ranges do not overlap, so the flag can be read back from the random byte: 126 or more
  // means set. Both fit in a byte, so Int8 cuts nothing off.
  const int32_t flag =
      FreeTile ? Mod_General::RandomInRange(126, 255) : Mod_General::RandomInRange(0, 125);
  Message(276).Int8(X).Int8(Y).Int8(flag).Send();
}

void WriteFoundClanDetails(const std::string& Description, const std::string& Name,
                           const std::string& Web, const std::vector<std::string>& Codex) {
  Message(43).String(Description).String(Name).String(Web).String(JoinCodex(Codex)).Send();
}

void WriteClanDescriptionAndCodex(const std::string& Description,
                                  const std::vector<std::string>& Codex) {
  Message(54).String(Description).String(JoinCodex(Codex)).Send();
}

void WriteCmdIp2Nick(const std::vector<uint8_t>& Address) {
  WriteAddress(181, Address);
}

void WriteCmdUnbanIp(const std::vector<uint8_t>& Address) {
  WriteAddress(208, Address);
}

void WriteSkillPointsAssigned(const std::array<int32_t, 21>& Points) {
  Message m(46);
  // No count is written, so the array's size fixes the message's length. Entry 0 is skill 1.
  for (const int32_t points : Points) m.Int8(points);
  m.Send();
}

void WritePartyExpShares(const std::array<int32_t, 5>& Shares) {
  Message m(128);
  for (const int32_t share : Shares) m.Int8(share);
  m.Send();
}

void WriteCreateEvent(const EventRequest& Event) {
  Message m(254);
  m.Int8(Event.Kind)
      .Int8(Event.Quota)
      .Int32(Event.Fee)
      .Int8(Event.ItemsDrop)
      .Int32(Event.Exchanges)
      .Int32(Event.Gold)
      .Int8(Event.MinLevel)
      .Int8(Event.MaxLevel);
  // The flags follow the eight fields above without a count, so a change in the array's size or
  // order changes the message itself.
  for (const int32_t excluded : Event.ExcludedClasses) m.Int8(excluded);
  m.Send();
}

// Fits only sub-ids above 4; a lower one raises before Send.
void WriteCVC(int32_t Sub) {
  WriteCvcFields(Sub, nullptr, nullptr);
}

// For sub-ids 2 to 4. Sub-id 1 raises here too, after the text is written but before anything is
// sent, because it also needs the maximum members.
void WriteCVC(int32_t Sub, const std::string& Text) {
  WriteCvcFields(Sub, &Text, nullptr);
}

void WriteCVC(int32_t Sub, const std::string& Clan, int32_t MaxMembers) {
  WriteCvcFields(Sub, &Clan, &MaxMembers);
}

void WriteBorrarMensaje(int32_t Mode, const std::string& Text, const std::string& Replacement) {
  Message m(268);
  m.Int8(Mode).String(Text);
  // The replacement is left out entirely in other modes, not sent as an empty text, so the message
  // has one field fewer.
  if (static_cast<uint8_t>(Mode) == 1) m.String(Replacement);
  m.Send();
}

}  // namespace Protocol_Writes
