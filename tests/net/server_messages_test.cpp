// Tests of the server message schema: the kinds of every message against a table typed by hand,
// the round trip of every sample through the encoder and the dispatch, and the repeat bounds.
#include "client/net/ServerMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/Protocol.h"
#include "platform/kernel/MessageWriter.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"
#include "tests/support/ServerMessageSamples.h"

// ---- The largest single allocation while tracking is on: a repeat count beyond the data must
// be refused before anything is sized, and only the allocator can tell that it was.
namespace {
// Off by default, so allocations outside the one tracked dispatch leave the maximum alone. Both
// variables are atomics with constant initial values: operator new may run on another thread, or
// in a static constructor before dynamic initialization reaches this file.
std::atomic<bool> trackAllocations{false};
std::atomic<size_t> largestAllocation{0};
}  // namespace

// Replaces the global operator new for the whole program it is linked into; the default new[]
// forwards here too. It must not allocate through new itself, or it would recurse. It works on
// atomics and malloc alone.
void* operator new(std::size_t size) {
  if (trackAllocations.load(std::memory_order_relaxed)) {
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    // Raises the maximum without a lock. A failed exchange reloads seen, and the loop then decides
    // again: with size 100 and seen 40, if another thread stores 120 first, seen becomes 120, 100
    // > 120 is false and the larger value stays.
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  // malloc(0) may return null, which would look like a failure here, while operator new must give
  // a non-null pointer for a size of zero. Hence the request for 1 byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The releases are never inlined: inlined into a caller, the compiler would pair their free
// with the operator new it sees there, not knowing that this operator new is malloc.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
// The nothrow forms (std::stable_sort's buffer) must come from malloc as well, or their release
// through free is a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Failure is reported as null, since a throw would break the noexcept promise. Requests made
  // through this form are not counted in largestAllocation.
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
// The size is not needed, because malloc keeps its own record of the block. Compilers with sized
// deallocation pick this form when they know the size, so it has to pair with malloc like the
// others.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using ServerMsg::FieldKind;
using testsupport::ServerMessageSample;
using testsupport::ServerMessageSamples;

// ---- Expected kinds, typed from the message table: "Int Int32 Int8 Int16 Bool Single Double
// String", "Kind*n" for n in a row. Repeats are expanded for the sample's own count.
const std::map<std::string, std::string>& ExpectedSignatures() {
  // The key is a sample's label: the message id, then optionally a space and the variant. The id
  // field that starts each message is left out of the signature, so "" stands for a message that
  // is its id and nothing more. Keys must differ, as a map silently drops a repeated one.
  static const std::map<std::string, std::string> table = {
      {"0", "Int8 Int8"},
      {"1", "Int"},
      {"2", "String"},
      {"3", "Int Int"},
      {"4", "Int*5"},
      {"5", ""},
      {"6", "Int32"},
      {"7", ""},
      {"8", "Int Int*3"},
      {"9", "Int Int*2"},
      {"10", ""},
      {"11", ""},
      {"12", "Int Int Bool"},
      {"13", "Int Int"},
      {"14", "Int"},
      {"15", "Int Int"},
      {"16", "Int Int String Int Int Int Int Int Int Int Int32"},
      {"17", "Int Int String Int Bool Int Int Int Int Int Int Single"},
      {"18", "Int"},
      {"19", "Int String Int Single Int Int Int Int Int Int Int"},
      {"20", "Int Int"},
      {"21 amount 0", "Int Int32"},
      {"21 amount 5", "Int Int32 Int"},
      {"22", "Int*9"},
      {"23", "Int Int"},
      {"24", "Int Int"},
      {"25", "Int String"},
      {"26", "Int Int"},
      {"27", "Int Int"},
      {"28", "Int Int"},
      {"29", "Int Int Int Int Bool Int Int Int Int Int Int Int String Int Int"},
      {"30", "String Int Int Int Int Int32 Int32 Int String String String Int Int32 Int32 Int32"},
      {"31", "Int Int8 Int8"},
      {"32", "Int"},
      {"33", "String Int Int32"},
      {"34", ""},
      {"35", "String Int"},
      {"36", ""},
      {"37", ""},
      {"38", ""},
      {"39", "String Int Int"},
      {"40", "Int*5"},
      {"41", "Int Int Int"},
      {"42", "Int Int Int"},
      {"43", "Int*5"},
      {"44", ""},
      {"45", ""},
      {"46", ""},
      {"47", "String"},
      {"48", "Int32*7"},
      {"49", "Int8"},
      {"50", "String"},
      {"51", "String String String String String Int Bool String Int Int String String String"},
      {"52", "String*4"},
      {"53", "String"},
      {"54", "String*3"},
      {"55", "Int*8"},
      {"56", "Int"},
      {"57", "Int String"},
      {"58", ""},
      {"59", "Int"},
      {"60", "Int32 Int32 Int32 Int Int Int32"},
      {"61", "Int Int"},
      {"62 sub 0", "Int"},
      {"62 sub 1", "Int"},
      {"62 sub 2", "Int"},
      {"62 sub 3", "Int"},
      {"62 sub 4", "Int"},
      {"62 sub 5", "Int"},
      {"62 sub 6", "Int"},
      {"62 sub 7", "Int"},
      {"62 sub 8", "Int"},
      {"62 sub 9", "Int"},
      {"62 sub 10", "Int"},
      {"62 sub 11", "Int"},
      {"62 sub 12 with damage", "Int Int Int"},
      {"62 sub 12 without damage", "Int Int"},
      {"62 sub 13", "Int Int32"},
      {"62 sub 14", "Int Int"},
      {"62 sub 15", "Int Int Int Int"},
      {"62 sub 16", "Int Int Int Int"},
      {"62 sub 17", "Int Int"},
      {"62 sub 18", "Int Int Int32"},
      {"62 sub 19", "Int Int"},
      {"62 sub 20", "Int Int32"},
      {"62 sub 21", "Int"},
      {"62 sub 22", "Int"},
      {"62 sub 23", "Int Int8 String"},
      {"62 sub 24", "Int"},
      {"62 sub 25", "Int String"},
      {"62 sub 26", "Int"},
      {"62 sub 27", "Int"},
      {"62 sub other", "Int"},
      {"63", ""},
      {"64", "Int Int Int"},
      {"65", "Int Int"},
      {"66", "String"},
      {"67", ""},
      {"68 empty name", "Int String"},
      {"68 name", "Int String Double String Double"},
      {"69", ""},
      {"70", ""},
      {"71", "String"},
      {"72", "Int Int"},
      {"73", "Int Int Int"},
      {"74", ""},
      {"75", "Int Int"},
      {"76", "Bool"},
      {"77", "Int"},
      {"78", ""},
      {"79", ""},
      {"80 leader", "Bool String String Double"},
      {"80 not leader", "Bool String Double"},
      {"81", "Int Int*42"},
      {"82", "Bool"},
      {"83 index 0", "Int"},
      {"83 index 7", "Int Bool Bool"},
      {"84", ""},
      {"85", ""},
      {"86", ""},
      {"87", ""},
      {"88", "String"},
      {"89", "String Int Int Int"},
      {"90", "String"},
      {"91", "String"},
      {"92", "String"},
      {"93", ""},
      {"94", ""},
      {"95", "String"},
      {"96", "Int32"},
      {"97", "Int"},
      {"98", "Int"},
      {"99", "Int32"},
      {"100", "Int"},
      {"101", "Int32"},
      {"102", "Int"},
      {"103", "Int*4"},
      {"104", "Int"},
      {"105", "Int"},
      {"106", "Int*3"},
      {"107", "Int"},
      {"108", "Int Int"},
      {"109", "Int Int String"},
      {"110", "Int*6 Int32 Int Int32 Int32"},
      {"111", "Int"},
      {"112", ""},
      {"113", "String"},
      {"114", "Int"},
      {"115", "String"},
      {"116", ""},
      {"117", "Int"},
      {"118", "Int"},
      {"119", "Int"},
      {"120", "Int"},
      {"121", "Int"},
      {"122", "Int Int8"},
      {"123", ""},
      {"124 mode 0", "Int8 String"},
      {"124 mode 1", "Int8 String String"},
      {"125", ""},
      {"126", "Int"},
      {"127", "Int Int8*4 Int Int"},
      {"128", "Int8"},
      {"129 mode 1", "Int Int8 Int8"},
      {"129 mode 2", "Int"},
      // In progress, 2 kill goals of 3, 1 item goal, 2 rewards; then 1 kill goal of 2, no
      // item goal, 1 reward.
      {"130 in progress", "Int8 String String Int8 Int8 Int*6 Int8 Int*2 Int32*3 Int8 Int16*4"},
      {"130 not in progress", "Int8 String String Int8 Int8 Int*2 Int8 Int32*3 Int8 Int16*2"},
      {"131 count 0", "Int"},
      {"131 count 2", "Int String"},
      {"132 sub 1", "Int16 Int16 String"},
      {"132 sub 2", "Int16 Int16*3 Int32 String*3 Int32 String*3"},
      {"132 sub 3", "Int16"},
      {"132 sub 4", "Int16 Bool String String"},
      {"132 sub 5", "Int16 Bool Int16"},
      {"132 sub 6", "Int16"},
      {"132 sub 7 kind 3", "Int16 Int16 String"},
      {"132 sub 7 kind 1", "Int16 Int16"},
      {"132 sub 8", "Int16 Bool"},
      {"132 sub other", "Int16"},
      {"133", "Int8 Int16"},
      {"134", "String Int8"},
      {"135", "Int Int*4"},
      {"136", "Int Int*2"},
  };
  return table;
}

// Turns a table row into one name per field: "Int Int*3" gives Int, Int, Int, Int. An empty row
// gives an empty list, which is what a message without fields must match.
std::vector<std::string> ExpandSignature(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const size_t star = token.find('*');
    const int n = star == std::string::npos ? 1 : std::stoi(token.substr(star + 1));
    // Without a star the position is npos, and substr then returns the whole token.
    for (int i = 0; i < n; ++i) out.push_back(token.substr(0, star));
  }
  return out;
}

// The names are compared as text with the expanded table row, so the table has to use exactly the
// spellings KindName returns.
std::vector<std::string> KindNames(const std::vector<FieldKind>& kinds) {
  std::vector<std::string> out;
  for (FieldKind k : kinds) out.push_back(ServerMsg::KindName(k));
  return out;
}

// The wire tag each kind is written with.
wire::Tag TagOf(FieldKind kind) {
  // Int and Int32 share the Long tag, so the check of the encoded tags cannot tell them apart; the
  // comparison of kind names does that.
  switch (kind) {
    case FieldKind::Int:
    case FieldKind::Int32:
      return wire::Tag::Long;
    case FieldKind::Int8:
      return wire::Tag::Byte;
    case FieldKind::Int16:
      return wire::Tag::Integer;
    case FieldKind::Bool:
      return wire::Tag::Bool;
    case FieldKind::Single:
      return wire::Tag::Single;
    case FieldKind::Double:
      return wire::Tag::Double;
    case FieldKind::String:
      return wire::Tag::String;
  }
  // Reached only by a value outside the cases above; without it control would run off the end of
  // the function.
  return wire::Tag::Long;
}

int IdOfLabel(const std::string& label) {
  // "62 sub 12 with damage" gives 62. A label without a space is taken whole, because find returns
  // npos.
  return std::stoi(label.substr(0, label.find(' ')));
}

// Checks each sample twice: its declared kinds against the typed table, and the tags of its
// encoded bytes against those kinds. The counts at the end prove that table and samples cover each
// other.
TEST(ServerMessageSchemaTest, EveryMessageHasTheKindsOfTheTable) {
  const std::map<std::string, std::string>& expected = ExpectedSignatures();
  std::set<std::string> labels;
  std::set<int32_t> ids;
  for (const ServerMessageSample& s : ServerMessageSamples()) {
    SCOPED_TRACE(s.label);
    EXPECT_TRUE(labels.insert(s.label).second) << "label twice";
    EXPECT_EQ(ServerMsg::IdOf(s.message), IdOfLabel(s.label));
    ids.insert(ServerMsg::IdOf(s.message));
    const auto row = expected.find(s.label);
    // Has to stop the test here, since row is dereferenced below.
    ASSERT_NE(row, expected.end()) << "no expected signature";
    const std::vector<FieldKind> kinds = ServerMsg::Kinds(s.message);
    EXPECT_EQ(KindNames(kinds), ExpandSignature(row->second));

    // The encoder writes the id and then exactly those kinds.
    MessageWriter w;
    ServerMsg::Encode(w, s.message);
    const std::vector<testsupport::WireField> fields = testsupport::DecodeFields(w.Content());
    // The extra field is the id in front. A mismatch ends the test, which keeps the index i + 1
    // below within range.
    ASSERT_EQ(fields.size(), kinds.size() + 1);
    EXPECT_EQ(fields[0], testsupport::WireField::Long(ServerMsg::IdOf(s.message)));
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(fields[i + 1].tag, TagOf(kinds[i]));
  }
  // Labels are unique and each one was found in the table, so equal sizes mean that no row is left
  // over.
  EXPECT_EQ(labels.size(), expected.size()) << "a table row without a sample";
  // 137 distinct ids with a lowest of 0 and a highest of 136 leave no room for a gap.
  ASSERT_EQ(ids.size(), 137u);
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), 136);
}

// Records every message the dispatch applies, with its id.
class AppliedRecorder {
 public:
  // The hook holds this object's address, so the recorder must stay in place and outlive the
  // dispatch it watches. A copy would not be the one that receives messages.
  AppliedRecorder() {
    Protocol::SetApplyHookForTests([this](int32_t id, const ServerMsg::Any& m) {
      ids.push_back(id);
      messages.push_back(m);
    });
  }
  // A hook left installed would write into a destroyed recorder at the next dispatch.
  ~AppliedRecorder() { Protocol::SetApplyHookForTests(nullptr); }
  // Both lists grow together, so one index names the same message in each.
  std::vector<int32_t> ids;
  std::vector<ServerMsg::Any> messages;
};

class ServerMessageDispatchTest : public ::testing::Test {
 protected:
  // Runs before each test, so the directory is there before a dispatch can log an error.
  void SetUp() override { folder_.MakeDir("logs"); }
  std::string Log() const { return folder_.ReadFile("logs/Errores.log"); }

  testsupport::TempClientFolder folder_;
};

// Sends each sample in a reader of its own, so a failure points at one label. The dispatch must
// use up all bytes, apply exactly one message equal to the one sent, and log nothing.
TEST_F(ServerMessageDispatchTest, EverySampleArrivesAsItWasSent) {
  for (const ServerMessageSample& s : ServerMessageSamples()) {
    SCOPED_TRACE(s.label);
    // A new recorder per sample starts empty, which is why exactly one message is expected below.
    AppliedRecorder applied;
    MessageReader reader(testsupport::EncodeServerMessages({s.message}));
    EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), Protocol::DispatchResult::Continue);
    EXPECT_EQ(reader.Remaining(), 0);
    ASSERT_EQ(applied.messages.size(), 1u);
    EXPECT_EQ(applied.ids[0], IdOfLabel(s.label));
    EXPECT_TRUE(applied.messages[0] == s.message);
  }
  EXPECT_EQ(Log(), "");
}

// Messages follow one another with no separator, so a handler that read one field too many or too
// few would shift the start of the next message. Single-sample frames cannot show that effect on a
// neighbour.
TEST_F(ServerMessageDispatchTest, OneFrameOfEverySampleRunsInOrder) {
  std::vector<ServerMsg::Any> all;
  for (const ServerMessageSample& s : ServerMessageSamples()) all.push_back(s.message);
  AppliedRecorder applied;
  MessageReader reader(testsupport::EncodeServerMessages(all));
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), Protocol::DispatchResult::Continue);
  EXPECT_EQ(reader.Remaining(), 0);
  ASSERT_EQ(applied.messages.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(applied.messages[i] == all[i]) << ServerMessageSamples()[i].label;
  }
  EXPECT_EQ(Log(), "");
}

// ---- Repeat bounds.

MessageWriter Longs(std::initializer_list<int32_t> values) {
  // Each value takes 5 bytes, a tag and four bytes of data; the byte counts in the tests below
  // rest on this.
  MessageWriter w;
  for (int32_t v : values) w.WriteInt(v);
  return w;
}

// Once the id and the count are read, 10 bytes remain, room for 2 Longs against the 1,000,000
// announced. The dispatch must abandon the frame, apply nothing and log the error.
TEST_F(ServerMessageDispatchTest, ACountBeyondTheDataFailsBeforeAnythingIsSized) {
  // Id, count 1,000,000, two objects: 20 bytes.
  const MessageWriter w = Longs({8, 1'000'000, 1, 2});
  ASSERT_EQ(w.Content().size(), 20u);
  AppliedRecorder applied;
  MessageReader reader(w.Content());
  // Reset and switched on only now, after the frame, recorder and reader are built, so their
  // allocations do not count.
  largestAllocation = 0;
  trackAllocations = true;
  const Protocol::DispatchResult result = Protocol::DispatchIncomingMessages(reader);
  // Switched off before the checks, because reading the log and building failure messages allocate
  // as well.
  trackAllocations = false;
  EXPECT_EQ(result, Protocol::DispatchResult::Abandon);
  EXPECT_TRUE(applied.ids.empty());
  // 1,000,000 objects would be 4,000,000 bytes; the log record and the path are far below.
  EXPECT_LT(largestAllocation.load(), 64u * 1024u);
  EXPECT_NE(Log().find("Error: 62\r\nDescripcion: Input past end of file\r\n"
                       "Componente: HandleBlacksmithArmors\r\n"),
            std::string::npos)
      << Log();
}

TEST_F(ServerMessageDispatchTest, RepeatCountsAgainstTheDataLeft) {
  struct Case {
    const char* name;
    MessageWriter frame;
    Protocol::DispatchResult result;
    std::vector<int32_t> applied;
    std::vector<int32_t> objects;  // of the first message, when applied
    bool logged;
  };
  // In the zero and negative cases the 70 is the id of a following message without fields. Its
  // being applied shows that such a count reads no items and leaves the reader at the right place.
  const std::vector<Case> cases = {
      // 10 bytes left hold 2 Longs: a count of 2 fits, 3 does not.
      {"fits exactly",
       Longs({8, 2, 11, 12}),
       Protocol::DispatchResult::Continue,
       {8},
       {11, 12},
       false},
      {"one more than fits",
       Longs({8, 3, 11, 12}),
       Protocol::DispatchResult::Abandon,
       {},
       {},
       true},
      {"zero", Longs({8, 0, 70}), Protocol::DispatchResult::Continue, {8, 70}, {}, false},
      {"negative", Longs({8, -3, 70}), Protocol::DispatchResult::Continue, {8, 70}, {}, false},
      // Enough bytes for the count, but the items are of another kind: read item by item.
      {"items of another kind",
       [] {
         // After the id and the count, 14 bytes are left: a Long of 5 and a Double of 9. Two Longs
         // need 10, so the count passes the bound and the failure comes at the second item's tag.
         MessageWriter w = Longs({9, 2, 11});
         w.WriteDouble(1.0);
         return w;
       }(),
       Protocol::DispatchResult::Abandon,
       {},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps one case's log out of the next case's check. The log is therefore
    // read from this folder and not through Log(), which reads the fixture's.
    testsupport::TempClientFolder folder;
    folder.MakeDir("logs");
    AppliedRecorder applied;
    MessageReader reader(c.frame.Content());
    EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), c.result);
    EXPECT_EQ(applied.ids, c.applied);
    // The cases that apply anything start with message 8, so the first message must be a
    // BlacksmithArmors.
    if (!applied.messages.empty()) {
      const auto* list = applied.messages[0].GetIf<ServerMsg::BlacksmithArmors>();
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(list->objects, c.objects);
    }
    EXPECT_EQ(folder.ReadFile("logs/Errores.log").empty(), !c.logged);
  }
}

// The frame holds 303 Longs: id, count, 150 pairs and a closing 70. Distinct x and y values make a
// dropped, repeated or swapped coordinate visible.
TEST_F(ServerMessageDispatchTest, EveryMiniMapPointIsReadAndTheNextMessageRuns) {
  MessageWriter w = Longs({135, 150});
  for (int32_t i = 0; i < 150; ++i) {
    w.WriteInt(i);
    w.WriteInt(1000 + i);
  }
  // A message without fields as the end marker: if too few or too many points were read, its id
  // would not be found where the next message starts.
  w.WriteInt(70);
  AppliedRecorder applied;
  MessageReader reader(w.Content());
  EXPECT_EQ(Protocol::DispatchIncomingMessages(reader), Protocol::DispatchResult::Continue);
  EXPECT_EQ(reader.Remaining(), 0);
  // Must hold before messages[0] is read as MiniMapMarks below.
  ASSERT_EQ(applied.ids, (std::vector<int32_t>{135, 70}));
  const auto& marks = applied.messages[0].Get<ServerMsg::MiniMapMarks>();
  EXPECT_EQ(marks.count, 150);
  ASSERT_EQ(marks.points.size(), 150u);
  // The last pair, written with i = 149, shows that the list was neither cut short nor shifted.
  EXPECT_EQ(marks.points[149], (ServerMsg::MapPoint{.x = 149, .y = 1149}));
  EXPECT_EQ(Log(), "");
}

}  // namespace
