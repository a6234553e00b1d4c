// The kernel object's life before and after Initialize, and the message writer and reader
// objects: the bytes they write, the kinds they refuse, and the caps.
#include <dirent.h>
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "platform/kernel/MessageObjects.h"
#include "tests/kernel/KernelHarness.h"

namespace {

using aveloth::Ref;

// Drives the kernel and the message objects through their reference-counted interfaces, checking
// status codes and out values together. Factories hand over an object with one reference, which
// Ref::Adopt takes, while raw pointers from getters and QueryInterface are released by hand.
// Writer tests compare the whole payload through PayloadOf. Reader tests consume a prepared
// payload in order, because each successful read moves the position the next one starts from.
// CountEntries also counts "." and "..", and for /proc/self/fd the descriptor opendir holds, so
// its results only mean something against each other.
int CountEntries(const char* folder) {
  DIR* dir = opendir(folder);
  int n = 0;
  while (readdir(dir) != nullptr) ++n;
  closedir(dir);
  return n;
}

TEST(KernelObject, CreatingItOnlyAllocatesAndItsServicesWaitForInitialize) {
  const int fds = CountEntries("/proc/self/fd");
  const int threads = CountEntries("/proc/self/task");
  Ref<IAvelothKernel> k = Ref<IAvelothKernel>::Adopt(aveloth::CreateKernel());
  ASSERT_TRUE(k);
  EXPECT_EQ(CountEntries("/proc/self/fd"), fds);
  EXPECT_EQ(CountEntries("/proc/self/task"), threads);

  uint32_t version = 0;
  EXPECT_EQ(k->GetAbiVersion(&version), S_OK);
  EXPECT_EQ(version, kAvelothAbiVersion);
  // The junk pointer shows that a refused getter still overwrites its out value with null.
  INetworkService* network = reinterpret_cast<INetworkService*>(1);
  EXPECT_EQ(k->GetNetwork(&network), AV_E_STATE);
  EXPECT_EQ(network, nullptr);
  IAudioService* audio = nullptr;
  EXPECT_EQ(k->GetAudio(&audio), AV_E_STATE);
  IResourceService* resources = nullptr;
  EXPECT_EQ(k->GetResources(&resources), AV_E_STATE);
  EXPECT_EQ(k->Poll(), AV_E_STATE);

  AvKernelConfig config{sizeof(AvKernelConfig), 7, "Morvane", 544, 416, 0, ""};
  // A refused call leaves the kernel uninitialized, so the next one, with the same config, still
  // succeeds. Once that has happened, a further call gets AV_E_STATE.
  EXPECT_EQ(k->Initialize(1, &config), E_INVALIDARG);
  EXPECT_EQ(k->Initialize(0, &config), S_OK);
  EXPECT_EQ(k->Initialize(0, &config), AV_E_STATE);
  EXPECT_EQ(k->Poll(), S_OK);
  ASSERT_EQ(k->GetNetwork(&network), S_OK);
  network->Release();

  // The kernel answers its own interface and IUnknown, nothing else.
  void* out = nullptr;
  EXPECT_EQ(k->QueryInterface(&IID_IAvelothKernel, &out), S_OK);
  static_cast<IAvelothKernel*>(out)->Release();
  // out still holds the pointer from the successful query, so the null check below proves that a
  // failed query clears it.
  EXPECT_EQ(k->QueryInterface(&IID_IConnection, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(KernelObject, AConnectionRefusesAHandlerFromElsewhere) {
  kerneltest::KernelUnderTest k;
  kerneltest::Recorder r;
  Ref<IConnection> c = k.Connect("127.0.0.1", kerneltest::ClosedLoopbackPort(), r);
  // It answers to both interface ids, so the refusal has to rest on something other than those two
  // answers. It lives on the stack, hence reference counts that stay at 1 and delete nothing.
  struct ForeignHandler final : IConnectionHandler {
    int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
      *out = nullptr;
      return *iid == IID_IAvUnknown || *iid == IID_IConnectionHandler ? (*out = this, S_OK)
                                                                      : E_NOINTERFACE;
    }
    uint32_t AddRef() noexcept override { return 1; }
    uint32_t Release() noexcept override { return 1; }
    int32_t SetCallbacks(const AvConnectionCallbacks*) noexcept override { return S_OK; }
  } foreign;
  EXPECT_EQ(c->SetHandler(&foreign), E_INVALIDARG);
}

Ref<IMessageWriter> NewWriter() {
  return Ref<IMessageWriter>::Adopt(aveloth::MakeObject<aveloth::MessageWriterObject>());
}

// Copies by explicit length, so NUL bytes survive and the result does not change with later
// writes.
std::string PayloadOf(IMessageWriter* w) {
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(w->GetPayload(&bytes, &length), S_OK);
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

TEST(MessageWriterObject, WritesEachFieldAsItsTagAndLittleEndianValue) {
  Ref<IMessageWriter> w = NewWriter();
  EXPECT_EQ(w->WriteInt(8), S_OK);
  EXPECT_EQ(w->WriteInt32(-2), S_OK);
  EXPECT_EQ(w->WriteInt8(255), S_OK);
  EXPECT_EQ(w->WriteBool(true), S_OK);
  EXPECT_EQ(w->WriteString("A\0\xE9", 3), S_OK);
  // The text starts a new literal because an A right after \x00 would be read as another hex
  // digit. The length, 5 + 5 + 2 + 2 + 5 + 3 = 22, is given because the string would otherwise end
  // at the first NUL. WriteInt and WriteInt32 share tag 4.
  const std::string expected(
      "\x04\x08\x00\x00\x00"
      "\x04\xFE\xFF\xFF\xFF"
      "\x02\xFF"
      "\x01\x01"
      "\x07\x03\x00\x00\x00"
      "A\x00\xE9",
      22);
  EXPECT_EQ(PayloadOf(w.get()), expected);
  EXPECT_EQ(w->Clear(), S_OK);
  EXPECT_EQ(PayloadOf(w.get()), "");
}

TEST(MessageWriterObject, RefusesATooLongTextAndAPayloadPastOneMebibyte) {
  Ref<IMessageWriter> w = NewWriter();
  const std::string big(65'536, 'x');
  EXPECT_EQ(w->WriteString(big.data(), 65'536), E_INVALIDARG);
  // The refused text left nothing behind, not even its tag or length.
  EXPECT_EQ(PayloadOf(w.get()), "");
  EXPECT_EQ(w->WriteString(big.data(), 65'535), S_OK);

  // 15 more strings of 65,535 bytes fill 16 * 65,540 = 1,048,640 bytes: the 16th does not fit.
  for (int i = 1; i < 15; ++i) ASSERT_EQ(w->WriteString(big.data(), 65'535), S_OK);
  EXPECT_EQ(PayloadOf(w.get()).size(), 15u * 65'540);
  // 15 * 65,540 = 983,100 bytes are in use, so another 65,540 would end 64 bytes past the cap.
  EXPECT_EQ(w->WriteString(big.data(), 65'535), E_INVALIDARG);
  // Filling up to the cap exactly works; one byte more does not.
  const uint32_t room = 1'048'576 - 15 * 65'540 - 5;
  // room is 1,048,576 - 983,100 - 5 = 65,471, where 5 is the tag and the length. That is below the
  // 65,535 limit for one text, so only the payload cap is tested.
  EXPECT_EQ(w->WriteString(big.data(), room), S_OK);
  EXPECT_EQ(PayloadOf(w.get()).size(), 1'048'576u);
  EXPECT_EQ(w->WriteBool(false), E_INVALIDARG);
  EXPECT_EQ(PayloadOf(w.get()).size(), 1'048'576u);
}

TEST(MessageReaderObject, ReadsEveryKindAndRefusesAnotherKindWithoutMoving) {
  // Bool 1, Byte 200, Integer -2, Long 70000, Single 1.5, Double -0.25, String "h\0i".
  std::string payload("\x01\x01\x02\xC8\x03\xFE\xFF\x04\x70\x11\x01\x00", 12);
  payload += std::string("\x05\x00\x00\xC0\x3F", 5);
  payload += std::string("\x06\x00\x00\x00\x00\x00\x00\xD0\xBF", 9);
  payload += std::string("\x07\x03\x00\x00\x00h\x00i", 8);
  Ref<IMessageReader> r =
      Ref<IMessageReader>::Adopt(aveloth::MakeObject<aveloth::MessageReaderObject>(payload));

  int32_t left = 0;
  EXPECT_EQ(r->GetRemaining(&left), S_OK);
  // 12 + 5 + 9 + 8 bytes, tags and string length included.
  EXPECT_EQ(left, 34);
  int32_t asLong = 0;
  EXPECT_EQ(r->ReadInt(&asLong), AV_E_TYPE);  // a Bool comes first
  bool b = false;
  // Succeeds only because the refused ReadInt left the position on the Bool's tag.
  EXPECT_EQ(r->ReadBool(&b), S_OK);
  EXPECT_TRUE(b);
  uint8_t byte = 0;
  EXPECT_EQ(r->ReadInt8(&byte), S_OK);
  EXPECT_EQ(byte, 200);
  int16_t integer = 0;
  EXPECT_EQ(r->ReadInt16(&integer), S_OK);
  EXPECT_EQ(integer, -2);
  EXPECT_EQ(r->ReadInt32(&asLong), S_OK);
  EXPECT_EQ(asLong, 70000);
  float single = 0;
  EXPECT_EQ(r->ReadSingle(&single), S_OK);
  EXPECT_EQ(single, 1.5f);
  double dbl = 0;
  EXPECT_EQ(r->ReadDouble(&dbl), S_OK);
  EXPECT_EQ(dbl, -0.25);
  EXPECT_EQ(r->GetRemaining(&left), S_OK);
  EXPECT_EQ(left, 8);
  const char* text = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(r->ReadString(&text, &length), S_OK);
  EXPECT_EQ(std::string(text, length), std::string("h\0i", 3));
  // With nothing left, the answer is AV_E_EOF whatever kind is asked for, not AV_E_TYPE.
  EXPECT_EQ(r->ReadString(&text, &length), AV_E_EOF);
  EXPECT_EQ(r->ReadBool(&b), AV_E_EOF);
  EXPECT_EQ(r->GetRemaining(&left), S_OK);
  EXPECT_EQ(left, 0);
}

TEST(MessageReaderObject, TextsStayValidAsLongAsTheReader) {
  MessageWriter w;
  w.WriteString("first text, longer than any small-string buffer");
  w.WriteString("second");
  Ref<IMessageReader> r =
      Ref<IMessageReader>::Adopt(aveloth::MakeObject<aveloth::MessageReaderObject>(w.Content()));
  const char* first = nullptr;
  const char* second = nullptr;
  uint32_t firstLength = 0;
  uint32_t secondLength = 0;
  ASSERT_EQ(r->ReadString(&first, &firstLength), S_OK);
  // Both texts are read before either is compared, so a reader that reused one buffer would spoil
  // the first.
  ASSERT_EQ(r->ReadString(&second, &secondLength), S_OK);
  EXPECT_EQ(std::string(first, firstLength), "first text, longer than any small-string buffer");
  EXPECT_EQ(std::string(second, secondLength), "second");
}

}  // namespace
