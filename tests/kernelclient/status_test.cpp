// The client holders over a fake object: the status → VbError table, Nothing raising 91, and
// what a read hands back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/kernel/client/AvelothClient.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::RaisedError;

// A reader whose every method answers `status`, after writing `garbage` into the out value
// and handing out a text it owns; it counts references.
class FakeReader final : public IMessageReader {
 public:
  // Tests change this between calls to choose the outcome of the next read.
  int32_t status = S_OK;
  // Starts at 1 for the test's own reference, so holders count on top of it.
  int32_t refs = 1;
  // Four bytes with no terminating NUL but one NUL inside. A caller has to go by the length:
  // stopping at the first NUL would give just "a".
  char text[4] = {'a', '\0', '\xE9', 'z'};

  int32_t QueryInterface(const AvGuid*, void** out) noexcept override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() noexcept override { return static_cast<uint32_t>(++refs); }
  // Does not delete at zero, because the tests keep the fake on the stack.
  uint32_t Release() noexcept override { return static_cast<uint32_t>(--refs); }
  int32_t GetRemaining(int32_t* bytes) noexcept override { return Answer(bytes, 77); }
  int32_t ReadBool(bool* value) noexcept override { return Answer(value, true); }
  int32_t ReadInt(int32_t* value) noexcept override { return Answer(value, -123456); }
  int32_t ReadInt8(uint8_t* value) noexcept override { return Answer(value, uint8_t{250}); }
  int32_t ReadInt16(int16_t* value) noexcept override { return Answer(value, int16_t{-32768}); }
  int32_t ReadInt32(int32_t* value) noexcept override { return Answer(value, 2147483647); }
  int32_t ReadSingle(float* value) noexcept override { return Answer(value, 12.25f); }
  int32_t ReadDouble(double* value) noexcept override { return Answer(value, -0.5); }
  int32_t ReadString(const char** value, uint32_t* length) noexcept override {
    *value = text;
    *length = sizeof text;
    return status;
  }

 private:
  // The value is stored before the status is returned, even a failing one. A holder that passed
  // the out value on without checking the status first would therefore hand back these numbers,
  // and the tests would notice.
  template <class T>
  int32_t Answer(T* out, T value) {
    *out = value;
    return status;
  }
};

TEST(ClientStatus, EachFailureStatusRaisesItsError) {
  struct Row {
    int32_t status;
    int32_t number;
    const char* description;
  };
  // Statuses with an error number of their own come first. The three 440 rows share one
  // description that differs in the hexadecimal status. S_OK and S_FALSE both count as success, so
  // number 0 there stands for no error raised.
  const Row rows[] = {
      {AV_E_TYPE, 13, "Type mismatch"},
      {AV_E_EOF, 62, "Input past end of file"},
      {AV_E_STATE, 91, "Object variable or With block variable not set"},
      {E_INVALIDARG, 5, "Invalid procedure call or argument"},
      {E_OUTOFMEMORY, 7, "Out of memory"},
      {E_FAIL, 440, "Automation error (0x80004005)"},
      {E_POINTER, 440, "Automation error (0x80004003)"},
      {AV_E_ABORT, 440, "Automation error (0x8004A004)"},
      {S_OK, 0, ""},
      {S_FALSE, 0, ""},
  };
  FakeReader fake;
  {
    // The holders live in this inner block so that their destructors have run before the last
    // count is checked.
    const Aveloth::MessageReader reader(&fake);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.status);
      fake.status = row.status;
      std::string description;
      // Reset for each row: if ReadInt raises nothing, 0 and the empty description remain, which
      // is what the two success rows expect.
      int32_t number = 0;
      try {
        reader.ReadInt();
      } catch (const VbError& e) {
        number = e.number();
        description = e.description();
      }
      EXPECT_EQ(number, row.number);
      EXPECT_EQ(description, row.description);
      // Every read goes through the same check, whatever kind it reads.
      EXPECT_EQ(RaisedError([&] { reader.ReadString(); }), row.number);
      EXPECT_EQ(RaisedError([&] { reader.Remaining(); }), row.number);
    }
    const Aveloth::MessageReader copy = reader;
    EXPECT_TRUE(copy == reader);
    // One reference from the fake's start, one for reader and one for copy: 1 + 1 + 1 = 3.
    EXPECT_EQ(fake.refs, 3);
  }
  EXPECT_EQ(fake.refs, 1);  // every holder let go of its own reference
}

TEST(ClientStatus, ReadsHandBackTheValueOnlyOnSuccess) {
  FakeReader fake;
  const Aveloth::MessageReader reader(&fake);

  // A value the fake never writes, so an untouched variable can be told from an overwritten one.
  float single = 3.5f;
  fake.status = AV_E_TYPE;
  EXPECT_EQ(RaisedError([&] { reader.ReadSingle(single); }), 13);
  EXPECT_EQ(single, 3.5f);  // the fake wrote 12.25 before failing
  fake.status = S_OK;
  reader.ReadSingle(single);
  EXPECT_EQ(single, 12.25f);

  // The text is copied whole (NUL and bytes above 0x7F included) and outlives the reader's.
  const std::string text = reader.ReadString();
  // Overwrites the fake's buffer after the read; a string still pointing into it would now show
  // '#' characters.
  std::memset(fake.text, '#', sizeof fake.text);
  EXPECT_EQ(text, std::string("a\0\xE9z", 4));
  EXPECT_EQ(reader.ReadInt16(), -32768);
  EXPECT_EQ(reader.ReadInt8(), 250);
}

TEST(ClientStatus, NothingRaises91) {
  using namespace Aveloth;
  // Each call is made on a default-constructed holder, which holds no object. The error has to
  // come from the holder itself, since there is nothing behind it to answer with a status.
  const std::function<void()> calls[] = {
      [] { AvelothKernel().Poll(); },
      [] { AvelothKernel().Initialize(0, KernelConfig{}); },
      [] { AvelothKernel().GetNetwork(); },
      [] { NetworkService().Connect("127.0.0.1", 7000, 0, 0); },
      [] { Connection().Send(MessageWriter(), 0); },
      [] { Connection().Close(0); },
      [] { ConnectionHandler().SetCallbacks({}, {}, {}, {}, {}); },
      [] { MessageWriter().WriteString("x"); },
      [] { MessageWriter().Content(); },
      [] { MessageReader().ReadInt(); },
      [] { MessageReader().Remaining(); },
      [] { ResourceService().Load("Resources://x", kAvResourceTypeSound, 0); },
      [] { ResourceItem().State(); },
      [] { AudioService().Play(kAvAudioEffects, ResourceItem(), SoundEmitter(), false); },
      [] { SoundEmitter().SetSpread(0.785f); },
      [] { TomlSettingsDoc().Table("Sound", true); },
      [] { TomlSettingsTable().GetInt("Volume", 5); },
  };
  // The calls have no names, so a failure is traced by its position in the list, counted from 0.
  int index = 0;
  for (const auto& call : calls) {
    SCOPED_TRACE(index++);
    EXPECT_EQ(RaisedError(call), 91);
  }
}

}  // namespace
