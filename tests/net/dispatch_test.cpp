// Tests of the server message dispatch: the failure rules (ids, reads, handlers, traps and log
// components) and the shared text forms of server texts.
#include "client/net/Protocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/GameIni.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"

namespace {

using namespace std::string_literals;
using Protocol::DispatchResult;

// One record of the error log.
struct LogRecord {
  // Kept as text exactly as it stands in the log, so a comparison also covers how the number was
  // written.
  std::string number;
  std::string description;
  std::string component;
  bool operator==(const LogRecord&) const = default;
};
// GoogleTest finds this by argument lookup and uses it to print records when a comparison fails.
void PrintTo(const LogRecord& r, std::ostream* os) {
  *os << "{" << r.number << ", \"" << r.description << "\", \"" << r.component << "\"}";
}

// The records of the log text: "Error: n", "Descripcion: d", "Componente: c", "Linea: l",
// "Fecha y Hora: t", each line ended by CR LF, and an empty line after each record.
std::vector<LogRecord> ParseLog(const std::string& text) {
  std::vector<LogRecord> out;
  size_t pos = 0;
  // Takes the next line, checks that it begins with key and returns what follows it. It moves pos
  // past the CR LF, so the calls below must come in the order of the log's lines.
  auto line = [&](const std::string& key) {
    const size_t end = text.find("\r\n", pos);
    std::string l = text.substr(pos, end - pos);
    pos = end + 2;
    EXPECT_EQ(l.rfind(key, 0), 0u) << l;
    return l.substr(key.size());
  };
  while (pos < text.size()) {
    LogRecord r;
    r.number = line("Error: ");
    r.description = line("Descripcion: ");
    r.component = line("Componente: ");
    // The line number and the time are checked for their labels but not kept, so expected records
    // need not name values that vary.
    line("Linea: ");
    line("Fecha y Hora: ");
    // Steps over the empty line, leaving pos at the next record's "Error: " or at the end of the
    // text.
    line("");
    out.push_back(r);
  }
  return out;
}

// Records every message applied; the given id's apply raises what `raise` throws.
class ApplyWatcher {
 public:
  // With the defaults the watcher just records. When raiseAt names an id that gets applied, raise
  // must be callable.
  explicit ApplyWatcher(int32_t raiseAt = -1, std::function<void()> raise = nullptr) {
    Protocol::SetApplyHookForTests([this, raiseAt, raise](int32_t id, const ServerMsg::Any&) {
      // Recorded before raising, so a message whose apply fails still appears in ids. That is why
      // the trapped failure of id 1 below expects {1, 70}.
      ids.push_back(id);
      if (id == raiseAt) raise();
    });
  }
  // The hook captures this object's address, so it has to be removed before the object goes away.
  ~ApplyWatcher() { Protocol::SetApplyHookForTests(nullptr); }
  std::vector<int32_t> ids;
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.MakeDir("logs"); }
  std::vector<LogRecord> Log() const { return ParseLog(folder_.ReadFile("logs/Errores.log")); }

  testsupport::TempClientFolder folder_;
};

// ---- The failure rules.

struct FailureCase {
  const char* name;
  std::function<void(MessageWriter&)> frame;
  // Picks the apply that calls raise; in the cases that fail while reading, it stays at -1 and the
  // error comes from the frame itself.
  int32_t raiseAt;  // the id whose apply fails, -1 for none
  std::function<void()> raise;
  DispatchResult result;
  std::vector<int32_t> applied;
  std::vector<LogRecord> log;
};

void Raise9() {
  vb::Raise(9);
}

TEST_F(DispatchTest, FailureRules) {
  const std::vector<FailureCase> cases = {
      {"an id past the table ends the frame; its next field is never an id",
       [](MessageWriter& w) {
         // 70 is a complete message and is applied. 137 is one past the last id, 136, and nothing
         // tells how long its fields would be, so the 44 behind it cannot be taken for an id.
         w.WriteInt(70);
         w.WriteInt(137);
         w.WriteInt(44);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {70},
       {}},
      {"a negative id ends the frame",
       [](MessageWriter& w) {
         w.WriteInt(-1);
         w.WriteInt(70);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {},
       {}},
      {"an id of another kind ends the frame",
       [](MessageWriter& w) {
         // The number is a known id but is written as a Byte, while ids are read as Longs. The
         // frame is dropped without a log record, as for an unknown id, because no handler has
         // been chosen yet.
         w.WriteInt8(70);
         w.WriteInt(70);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {},
       {}},
      {"a field of another kind: logged under the handler, the rest dropped",
       [](MessageWriter& w) {
         w.WriteInt(39);
         w.WriteInt(5);  // where the text is
         w.WriteInt(1);
         w.WriteInt(1);
         w.WriteInt(70);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {},
       {{"13", "Type mismatch", "HandleConsoleMessage"}}},
      {"a frame ending inside a message",
       [](MessageWriter& w) {
         // The fields present are of the right kinds and the bytes simply run out, so the error is
         // 62 and not 13. The message is not applied with the part that was read.
         w.WriteInt(16);
         w.WriteInt(3);
         w.WriteInt(120);
         w.WriteString("Espada");
         w.WriteInt(1);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {},
       {{"62", "Input past end of file", "HandleChangeBankSlot"}}},
      {"an untrapped read failure is logged under its handler",
       [](MessageWriter& w) {
         w.WriteInt(31);
         w.WriteInt(40);
         w.WriteInt(33);  // a Long where a Byte is
         w.WriteInt8(72);
         w.WriteInt(70);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {},
       {{"13", "Type mismatch", "HandleCharacterRelocate"}}},
      {"a resuming read failure is not logged",
       [](MessageWriter& w) {
         // Resuming covers the log, not the frame: after a failed read the place of the next id is
         // unknown, so the 70 is dropped here too. Compare id 136 below, where the message was
         // read whole.
         w.WriteInt(135);
         w.WriteInt(1);
         w.WriteInt(5);
         w.WriteString("6");
         w.WriteInt(70);
       },
       -1,
       nullptr,
       DispatchResult::Abandon,
       {},
       {}},
      {"a trapped handler failure: logged, the next message runs",
       [](MessageWriter& w) {
         // The body is read completely before apply fails, so the reader already stands at the
         // next id and the frame can go on with 70.
         w.WriteInt(1);
         w.WriteInt(7);
         w.WriteInt(70);
       },
       1,
       Raise9,
       DispatchResult::Continue,
       {1, 70},
       {{"9", "Subscript out of range", "HandleAddSlots"}}},
      {"an untrapped handler failure: logged, the rest dropped",
       [](MessageWriter& w) {
         // This body is also read whole, but id 118 has no trap: the failure is logged and the 70
         // is dropped although it could have been read.
         w.WriteInt(118);
         w.WriteInt(5);
         w.WriteInt(70);
       },
       118,
       [] { vb::Raise(6); },
       DispatchResult::Abandon,
       {118},
       {{"6", "Overflow", "HandleCharacterStep"}}},
      {"a resuming handler failure: nothing logged, the next message runs",
       [](MessageWriter& w) {
         w.WriteInt(136);
         w.WriteInt(0);
         w.WriteInt(70);
       },
       136,
       Raise9,
       DispatchResult::Continue,
       {136, 70},
       {}},
      {"out of memory is 7",
       [](MessageWriter& w) {
         // An exception that is not a VbError still becomes a numbered record, and the id's own
         // trap rule still decides whether the frame goes on.
         w.WriteInt(47);
         w.WriteString("x");
         w.WriteInt(70);
       },
       47,
       [] { throw std::bad_alloc(); },
       DispatchResult::Continue,
       {47, 70},
       {{"7", "Out of memory", "HandleErrorMessage"}}},
      {"any other exception is 51, its text never logged",
       [](MessageWriter& w) {
         w.WriteInt(47);
         w.WriteString("x");
         w.WriteInt(70);
       },
       47,
       [] { throw std::runtime_error("secreto"); },
       DispatchResult::Continue,
       {47, 70},
       {{"51", "Internal error", "HandleErrorMessage"}}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the log read below holds this case's records and none from
    // the case before.
    testsupport::TempClientFolder folder;
    folder.MakeDir("logs");
    MessageWriter w;
    c.frame(w);
    // Lives for one pass of the loop; its destructor takes the hook away before the next case sets
    // its own.
    ApplyWatcher applied(c.raiseAt, c.raise);
    MessageReader reader(w.Content());
    EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), c.result);
    EXPECT_EQ(applied.ids, c.applied);
    EXPECT_EQ(ParseLog(folder.ReadFile("logs/Errores.log")), c.log);
  }
}

TEST_F(DispatchTest, TwoPausesInOneFrameBothRun) {
  ApplyWatcher applied;
  MessageReader reader(
      testsupport::EncodeServerMessages({ServerMsg::PauseToggle{}, ServerMsg::PauseToggle{}}));
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), DispatchResult::Continue);
  // Both are applied: a repeated id within a frame is neither merged nor taken for an error.
  EXPECT_EQ(applied.ids, (std::vector<int32_t>{70, 70}));
}

TEST_F(DispatchTest, TheFourStepIdsCarryTheirHeadings) {
  std::vector<ServerMsg::Any> steps;
  // Set directly instead of through ApplyWatcher, which keeps the ids but not the messages.
  Protocol::SetApplyHookForTests(
      [&steps](int32_t, const ServerMsg::Any& m) { steps.push_back(m); });
  MessageWriter w;
  for (int32_t id : {118, 119, 120, 121}) {
    // Each message is its id and one Long, the index. The heading is not in the frame, so it has
    // to come from the id: 118 gives 1, 119 gives 2, 120 gives 3 and 121 gives 4.
    w.WriteInt(id);
    w.WriteInt(9);
  }
  MessageReader reader(w.Content());
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), DispatchResult::Continue);
  // The hook refers to the local steps, so it is removed before that vector ends.
  Protocol::SetApplyHookForTests(nullptr);
  ASSERT_EQ(steps.size(), 4u);
  for (uint8_t heading = 1; heading <= 4; ++heading) {
    const auto& step = steps[heading - 1u].Get<ServerMsg::CharacterStep>();
    EXPECT_EQ(step.heading, heading);
    EXPECT_EQ(step.index, 9);
  }
}

TEST_F(DispatchTest, TheTerminatorPassesThroughEveryTrap) {
  // Id 1 is chosen because it traps: an ordinary error in its apply is logged and the frame goes
  // on, as FailureRules shows. ProcessEnded must leave the dispatcher all the same.
  ApplyWatcher applied(1, [] { throw testsupport::ProcessEnded{0}; });
  MessageReader reader(testsupport::EncodeServerMessages({ServerMsg::AddSlots{.value = 1}}));
  EXPECT_THROW(Protocol::DispatchIncomingMessages(reader), testsupport::ProcessEnded);
  EXPECT_TRUE(Log().empty());
}

// ---- Log components and description prefixes that are not the handler name.

TEST_F(DispatchTest, SpecialComponentsAndPrefixes) {
  struct Case {
    int32_t id;
    ServerMsg::Any message;
    std::string component;
    std::string prefix;
  };
  // The component replaces the handler's name in the log, and the prefix goes directly before the
  // description with nothing added between. Id 127, for example, gives "u Subscript out of range"
  // under component "1".
  const std::vector<Case> cases = {
      {125, ServerMsg::ResetCharQuestion{}, "3", ""},
      {126, ServerMsg::NameIconToggle{.value = 1}, "2", ""},
      {127, ServerMsg::CharacterFlags{.index = 3}, "1", "u "},
      {128, ServerMsg::WorkMacroState{.on = 1}, "1", "IW:"},
      {129, ServerMsg::ShowSpecialForm{.mode = 2}, "1", "HandleShowSpecialForm:"},
      {134, ServerMsg::CVCInvitation{.clan = "Rojos", .playerCount = 3}, "3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testsupport::TempClientFolder folder;
    folder.MakeDir("logs");
    ApplyWatcher applied(c.id, Raise9);
    // The failing message, then one that must still run.
    MessageReader reader(testsupport::EncodeServerMessages({c.message, ServerMsg::Pong{}}));
    EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), DispatchResult::Continue);
    // 74 is the id of Pong. Its presence shows that the failure of the first message was trapped.
    EXPECT_EQ(applied.ids, (std::vector<int32_t>{c.id, 74}));
    const std::vector<LogRecord> want = {{"9", c.prefix + "Subscript out of range", c.component}};
    EXPECT_EQ(ParseLog(folder.ReadFile("logs/Errores.log")), want);
  }
}

TEST_F(DispatchTest, AReadFailureUsesTheSpecialComponentToo) {
  MessageWriter w;
  // The same id goes on after a failing handler in the test above. Here the read itself fails, so
  // the frame is abandoned, but the record keeps the component "1" and the prefix "u ".
  w.WriteInt(127);
  w.WriteInt(3);
  w.WriteInt8(1);  // the frame ends after the first mark
  MessageReader reader(w.Content());
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), DispatchResult::Abandon);
  EXPECT_EQ(Log(), (std::vector<LogRecord>{{"62", "u Input past end of file", "1"}}));
}

TEST(ServerMessageTableTest, HandlerNamesAndTraps) {
  // Spot checks of the table against the kept spellings and the trap modes.
  struct Row {
    int32_t id;
    const char* handler;
    Protocol::TrapMode trap;
  };
  // The spellings have to match letter for letter, odd ones included, because these names are what
  // the error log shows as the component.
  const Row rows[] = {
      {0, "HandleCountdownStart", Protocol::TrapMode::No},
      {2, "HandleAlianceProposalsList", Protocol::TrapMode::Yes},
      {4, "HandleAtributes", Protocol::TrapMode::Yes},
      {38, "HandleConnectionReady", Protocol::TrapMode::No},
      {44, "HandleDisconnect", Protocol::TrapMode::Yes},
      {61, "HandleMovimientSW", Protocol::TrapMode::Yes},
      {73, "HandleWaveSound", Protocol::TrapMode::No},
      {107, "HandleUpdateStrenght", Protocol::TrapMode::No},
      {108, "HandleUpdateStrenghtAndDexterity", Protocol::TrapMode::No},
      {118, "HandleCharacterStep", Protocol::TrapMode::No},
      {121, "HandleCharacterStep", Protocol::TrapMode::No},
      {130, "HandleQuestSheet", Protocol::TrapMode::No},
      {135, "HandleMiniMapMarks", Protocol::TrapMode::Resume},
      {136, "HandleMiniMapHighlights", Protocol::TrapMode::Resume},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const Protocol::ServerMessageEntry& e = Protocol::ServerMessageTable.at(r.id);
    EXPECT_STREQ(e.handler, r.handler);
    EXPECT_EQ(e.trap, r.trap);
  }
  // The trap "no" and "resume" ids, counted in the message table: 17 and 2.
  int no = 0;
  int resume = 0;
  for (const Protocol::ServerMessageEntry& e : Protocol::ServerMessageTable) {
    // The comparison adds 1 when it is true and 0 otherwise. The totals catch a changed trap mode
    // on ids that have no row above.
    no += e.trap == Protocol::TrapMode::No;
    resume += e.trap == Protocol::TrapMode::Resume;
  }
  EXPECT_EQ(no, 17);
  EXPECT_EQ(resume, 2);
}

// ---- Text forms.

TEST(TextFormsTest, NulList) {
  struct Case {
    std::string text;
    std::vector<std::string> items;
  };
  // A text with n NULs gives n + 1 items, so an empty text gives one empty item and a trailing NUL
  // adds an empty one. The s suffix keeps the embedded NULs. "Ma\xF1" is closed before "ana"
  // because a hex escape would otherwise take the 'a' as another digit.
  const Case cases[] = {
      {"", {""}},
      {"Ana", {"Ana"}},
      {"Ana\0Goro"s, {"Ana", "Goro"}},
      {"Ana\0"s, {"Ana", ""}},
      {"\0\0"s, {"", "", ""}},
      {"Ma\xF1"
       "ana\0\xE9"s,
       {"Ma\xF1"
        "ana",
        "\xE9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Protocol::SplitNulList(c.text), c.items);
}

TEST(TextFormsTest, ColouredText) {
  // Texts without "~" take their colours from this table, so it must be filled before the first
  // parse.
  GameIni::FillConsoleFonts();
  struct Case {
    std::string text;
    int32_t row;
    Protocol::ColouredText want;
  };
  // Fields are text, red, green, blue, bold, italic. Colours above 255 become 255, while -5 stays
  // as it is, and a flag is true for any number but 0, such as 2 or -1. In "Hola~300" the fields
  // alternate through wrapping: red is 300, green "Hola", blue 300, bold "Hola" and italic 300,
  // which gives 255, 0, 255, false, true.
  const Case cases[] = {
      {"Hola~300~0~0~1~0", 0, {"Hola", 255, 0, 0, true, false}},
      // No "~": row 2 of the console fonts is 32, 51, 223, bold, italic.
      {"Hola", 2, {"Hola", 32, 51, 223, true, true}},
      {"~10~20~30~0~1", 2, {"", 10, 20, 30, false, true}},
      // Two fields: past the last, field numbers wrap to the first ("Hola" reads as 0).
      {"Hola~300", 0, {"Hola", 255, 0, 255, false, true}},
      // Four fields: 5 wraps to "A" (0), 6 to "7".
      {"A~7~8~9", 0, {"A", 7, 8, 9, false, true}},
      // Signs and digits up to the first other character; nothing numeric reads 0.
      {"Aviso~-5~+7~12abc~x~", 0, {"Aviso", -5, 7, 12, false, false}},
      {"X~99999999999~256~255~2~-1", 0, {"X", 255, 255, 255, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Protocol::ParseColouredText(c.text, c.row), c.want);
  }
  try {
    // The text has no "~", so the row is really looked up and must raise 9, the number for a
    // subscript out of range.
    Protocol::ParseColouredText("Hola", 31);
    ADD_FAILURE() << "row 31 is outside the table";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), 9);
  }
  // The table is shared by the whole program, so it is put back for the tests that follow.
  GameIni::Fonts.Reset();
}

}  // namespace

namespace {

// ---- The handler table the program installs.

namespace bound {
// Global because the handlers are plain functions named as template arguments and cannot capture a
// test's own list.
std::vector<std::string> calls;
void Pause(const ServerMsg::PauseToggle&) {
  calls.push_back("pause");
}
void Step(const ServerMsg::CharacterStep& m) {
  calls.push_back("step " + std::to_string(m.heading));
}
void Gone(const ServerMsg::CharacterGone& m) {
  calls.push_back("gone " + std::to_string(m.index));
  // Index 0 is the agreed way to make this handler fail. The call is recorded first, so a test can
  // tell a handler that failed from one that did not run.
  if (m.index == 0) vb::Raise(9);
}
}  // namespace bound

class HandlerTableTest : public DispatchTest {
 protected:
  void SetUp() override {
    // The base fixture makes the logs folder that Log() reads from, so its SetUp still has to run.
    DispatchTest::SetUp();
    // The list outlives each test, so entries from an earlier one are dropped here.
    bound::calls.clear();
  }
  // The handler table also outlives a test; installing an empty one removes these bindings.
  void TearDown() override { Protocol::SetHandlers({}); }
};

TEST_F(HandlerTableTest, BoundIdsRunTheirHandlerAndOthersAreReadWhole) {
  // The step message is bound once, by its type, and that one binding has to serve ids 118 to 121.
  const Protocol::HandlerBinding bindings[] = {
      Protocol::On<ServerMsg::PauseToggle, bound::Pause>(),
      Protocol::On<ServerMsg::CharacterStep, bound::Step>(),
      Protocol::Ignore<ServerMsg::ConsoleMessage>()};
  Protocol::SetHandlers(bindings);
  MessageWriter w;
  w.WriteInt(39);  // ignored: its three fields are still read
  w.WriteString("hola");
  w.WriteInt(1);
  w.WriteInt(0);
  w.WriteInt(70);
  w.WriteInt(74);                  // bound to nothing
  for (int32_t id : {118, 121}) {  // the four step ids share the first one's handler
    w.WriteInt(id);
    w.WriteInt(9);
  }
  MessageReader reader(w.Content());
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), DispatchResult::Continue);
  // Nothing is left over, so the ignored message and the unbound one were read to their ends. Had
  // their fields stayed in the frame, the next read would have taken one for an id.
  EXPECT_EQ(reader.Remaining(), 0);
  EXPECT_EQ(bound::calls, (std::vector<std::string>{"pause", "step 1", "step 4"}));

  // A new table replaces the whole old one.
  const Protocol::HandlerBinding none[] = {Protocol::Ignore<ServerMsg::PauseToggle>()};
  // This table does not name CharacterStep or ConsoleMessage, and it turns PauseToggle from bound
  // to ignored. The count of calls therefore stays at the 3 made before.
  Protocol::SetHandlers(none);
  MessageReader again(testsupport::EncodeServerMessages({ServerMsg::PauseToggle{}}));
  EXPECT_EQ(Protocol::DispatchIncomingMessages(again), DispatchResult::Continue);
  EXPECT_EQ(bound::calls.size(), 3u);
}

TEST_F(HandlerTableTest, ABoundHandlerFailsUnderItsIdsTrapRule) {
  const Protocol::HandlerBinding bindings[] = {
      Protocol::On<ServerMsg::CharacterGone, bound::Gone>(),
      Protocol::On<ServerMsg::PauseToggle, bound::Pause>()};
  Protocol::SetHandlers(bindings);
  // 32 does not trap: its failure is logged under its name and the rest of the frame dropped.
  MessageReader reader(testsupport::EncodeServerMessages(
      {ServerMsg::CharacterGone{.index = 0}, ServerMsg::PauseToggle{}}));
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), DispatchResult::Abandon);
  // The second message's "pause" is missing although it is bound, because the frame ended at the
  // first failure.
  EXPECT_EQ(bound::calls, (std::vector<std::string>{"gone 0"}));
  EXPECT_EQ(Log(),
            (std::vector<LogRecord>{{"9", "Subscript out of range", "HandleCharacterGone"}}));
}

TEST_F(HandlerTableTest, AMessageFromElsewhereRunsTheBoundHandler) {
  const Protocol::HandlerBinding bindings[] = {
      Protocol::On<ServerMsg::PauseToggle, bound::Pause>()};
  Protocol::SetHandlers(bindings);
  // Runs the handler straight from a message value, with no frame or reader involved. An id
  // without a handler passes quietly.
  Protocol::ApplyBound(ServerMsg::PauseToggle{});
  Protocol::ApplyBound(ServerMsg::Pong{});  // bound to nothing
  EXPECT_EQ(bound::calls, (std::vector<std::string>{"pause"}));
}

TEST_F(HandlerTableTest, AnIdOutsideTheTableIsRefusedAndTheOldTableStays) {
  const Protocol::HandlerBinding good[] = {Protocol::On<ServerMsg::PauseToggle, bound::Pause>()};
  Protocol::SetHandlers(good);
  // Ids run from 0 to 136, so 137 is the first one outside.
  const Protocol::HandlerBinding bad[] = {Protocol::HandlerBinding{137, nullptr}};
  EXPECT_THROW(Protocol::SetHandlers(bad), VbError);
  // PauseToggle still reaches its handler, so the refused table did not displace any part of the
  // old one that this test can see.
  Protocol::ApplyBound(ServerMsg::PauseToggle{});
  EXPECT_EQ(bound::calls, (std::vector<std::string>{"pause"}));
}

TEST(HandlerTableCheck, EveryMessageExactlyOnce) {
  std::vector<Protocol::HandlerBinding> all;
  for (int32_t id = 0; id < static_cast<int32_t>(Protocol::kServerMessageCount); ++id) {
    // Keeps the ids that are their own slot. 119, 120 and 121 share the slot of 118 and fall out,
    // which leaves 137 - 3 = 134.
    if (Protocol::HandlerSlot(id) == id) all.push_back({id, nullptr});
  }
  EXPECT_EQ(all.size(), 134u);  // 137 ids, the four step ids one message
  EXPECT_TRUE(Protocol::NamesEveryMessageOnce(all));

  // Leaves out the first entry, id 0, so one message has no binding.
  std::vector<Protocol::HandlerBinding> missing(all.begin() + 1, all.end());
  EXPECT_FALSE(Protocol::NamesEveryMessageOnce(missing));
  std::vector<Protocol::HandlerBinding> twice = all;
  twice.push_back({70, nullptr});
  EXPECT_FALSE(Protocol::NamesEveryMessageOnce(twice));
  std::vector<Protocol::HandlerBinding> stepAgain = all;
  // 120 itself is not in the list yet, but its slot is already taken by 118, so this counts as
  // naming the same message twice.
  stepAgain.push_back({120, nullptr});
  EXPECT_FALSE(Protocol::NamesEveryMessageOnce(stepAgain));
  std::vector<Protocol::HandlerBinding> outside = all;
  // The list is complete without this entry; one id past the end is enough to make the check fail.
  outside.push_back({137, nullptr});
  EXPECT_FALSE(Protocol::NamesEveryMessageOnce(outside));
}

}  // namespace
