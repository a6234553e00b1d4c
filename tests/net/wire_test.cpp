// Tests of the kernel's wire codec: bytes of every field kind, frames, caps, reader errors.
#include <gtest/gtest.h>

#include "tests/support/Seams.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/kernel/Wire.h"
#include "platform/runtime/VbError.h"
#include "tests/support/RecordingWriter.h"

namespace {

using testsupport::WireField;

// Bytes from a list of values 0..255.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  // The cast keeps only the low byte, so 0xD1 is stored as that byte whether or not plain char is
  // signed. Appending one value at a time also lets 0x00 stand in the middle, where a C string
  // literal would end.
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Ties down the payload layout: each field is one tag byte followed by its value, low byte first,
// and a String puts a four-byte length before its text. Integer -2 is 0xFFFE in 16 bits, hence
// 0x03, 0xFE, 0xFF.
TEST(WireFormat, EveryKindIsWrittenByteForByte) {
  MessageWriter w;
  w.WriteInt(152);
  w.WriteBool(true);
  w.WriteBool(false);
  w.WriteInt8(255);
  w.WriteInt16(-2);
  w.WriteInt32(std::numeric_limits<int32_t>::min());
  w.WriteSingle(1.0f);
  w.WriteDouble(-2.0);
  w.WriteString(Bytes({0xD1, 0x00, 'a'}));  // "Ñ", NUL, "a" in Windows-1252
  w.WriteString("");
  // These bytes are typed out and not built by the codec. A round trip alone would still pass if
  // writer and reader shared the same wrong layout.
  const std::string expected = Bytes({
      0x04, 0x98, 0x00, 0x00, 0x00,                          // Long 152
      0x01, 0x01,                                            // Boolean true
      0x01, 0x00,                                            // Boolean false
      0x02, 0xFF,                                            // Byte 255
      0x03, 0xFE, 0xFF,                                      // Integer -2
      0x04, 0x00, 0x00, 0x00, 0x80,                          // Long -2^31
      0x05, 0x00, 0x00, 0x80, 0x3F,                          // Single 1.0 = 0x3F800000
      0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // Double -2.0 = 0xC000...
      0x07, 0x03, 0x00, 0x00, 0x00, 0xD1, 0x00, 0x61,        // String of 3 bytes
      0x07, 0x00, 0x00, 0x00, 0x00,                          // empty String
  });
  EXPECT_EQ(w.Content(), expected);
  // 5 + 2 + 2 + 2 + 3 + 5 + 5 + 9 + 8 + 5 = 46 payload bytes.
  EXPECT_EQ(wire::EncodeFrame(w.Content()), Bytes({46, 0, 0, 0}) + expected);

  // The recorder's decoding (through the reader) gives the fields back in order.
  const std::vector<WireField> fields = testsupport::DecodeFields(expected);
  // The first field went in through WriteInt and the sixth through WriteInt32, yet both come back
  // as Long, because the wire holds a single tag for them.
  const std::vector<WireField> want = {
      WireField::Long(152),  WireField::Bool(true),   WireField::Bool(false),
      WireField::Byte(255),  WireField::Integer(-2),  WireField::Long(INT32_MIN),
      WireField::Single(1),  WireField::Double(-2.0), WireField::String(Bytes({0xD1, 0, 'a'})),
      WireField::String(""),
  };
  EXPECT_EQ(fields, want);

  // Clear must drop the whole payload, so that one writer can be used for several messages without
  // old fields leading the next one.
  w.Clear();
  EXPECT_TRUE(w.Empty());
}

TEST(WireFormat, WriteIntAndWriteInt32AreTheSameKind) {
  MessageWriter a, b;
  a.WriteInt(-1);
  b.WriteInt32(-1);
  EXPECT_EQ(a.Content(), Bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(a.Content(), b.Content());
  // The payload is doubled so that one reader meets the same field twice and takes it once through
  // each method. -1 has all bits set, so a missing sign conversion would show.
  MessageReader r(a.Content() + a.Content());
  EXPECT_EQ(r.ReadInt32(), -1);
  EXPECT_EQ(r.ReadInt(), -1);
}

// Each kind at its edges goes through a frame and comes back the same, bit for bit.
TEST(WireFormat, EdgeValuesRoundTripThroughAFrame) {
  // The values include ones that == cannot judge: -0.0f equals 0.0f, and a NaN differs even from
  // itself. The reading loops below therefore compare bit patterns.
  const std::vector<float> singles = {0.0f,
                                      -0.0f,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::max(),
                                      -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::denorm_min()};
  const std::vector<double> doubles = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::lowest(), 1e300};
  std::string longText(wire::kMaxString, '\0');
  // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats at i = 256, where
  // 1,792 is again 0 modulo 256. The text thus holds NULs and high bytes, and a shift by a few
  // places would be noticed.
  for (size_t i = 0; i < longText.size(); ++i) longText[i] = static_cast<char>(i * 7);

  MessageWriter w;
  // The payload does not name its fields, so the reads further down must follow exactly this order
  // of writes.
  for (uint8_t b : {uint8_t{0}, uint8_t{255}}) w.WriteInt8(b);
  for (int16_t i : {int16_t{-32768}, int16_t{32767}, int16_t{0}}) w.WriteInt16(i);
  for (int32_t l : {INT32_MIN, INT32_MAX}) w.WriteInt32(l);
  for (float f : singles) w.WriteSingle(f);
  for (double d : doubles) w.WriteDouble(d);
  w.WriteString("");
  w.WriteString(longText);
  w.WriteString(Bytes({0x80, 0x00, 0xFF, 0x9F}));

  const std::string frame = wire::EncodeFrame(w.Content());
  const wire::DecodedFrame decoded = wire::DecodeFrame(frame);
  // An ASSERT, because the payload means something only for a complete frame; going on would bury
  // the real failure under reader errors.
  ASSERT_EQ(decoded.status, wire::FrameStatus::Complete);
  // consumed counts the four header bytes as well as the payload, so it is the distance to the
  // next frame in a stream.
  EXPECT_EQ(decoded.consumed, frame.size());
  MessageReader r{std::string(decoded.payload)};
  EXPECT_EQ(r.Remaining(), static_cast<int32_t>(w.Content().size()));

  EXPECT_EQ(r.ReadInt8(), 0);
  EXPECT_EQ(r.ReadInt8(), 255);
  EXPECT_EQ(r.ReadInt16(), -32768);
  EXPECT_EQ(r.ReadInt16(), 32767);
  EXPECT_EQ(r.ReadInt16(), 0);
  EXPECT_EQ(r.ReadInt32(), INT32_MIN);
  EXPECT_EQ(r.ReadInt32(), INT32_MAX);
  for (float f : singles) {
    // ReadSingle answers through its argument. The start value 1.5f is not among the singles, so a
    // call that left the argument untouched would fail the comparison.
    float got = 1.5f;
    r.ReadSingle(got);
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(f)) << f;
  }
  for (double d : doubles) {
    EXPECT_EQ(std::bit_cast<uint64_t>(r.ReadDouble()), std::bit_cast<uint64_t>(d)) << d;
  }
  EXPECT_EQ(r.ReadString(), "");
  EXPECT_EQ(r.ReadString(), longText);
  EXPECT_EQ(r.ReadString(), Bytes({0x80, 0x00, 0xFF, 0x9F}));
  EXPECT_EQ(r.Remaining(), 0);
}

// Size limits are enforced on the writing side with error 5. The Byte field written first shows
// that a refused string leaves earlier content whole and adds no stray tag or length.
TEST(WireFormat, OverlongStringAndFrameSizesAreRefusedOnWriting) {
  MessageWriter w;
  w.WriteInt8(7);
  EXPECT_EQ(
      testsupport::RaisedError([&] { w.WriteString(std::string(wire::kMaxString + 1, 'x')); }), 5);
  EXPECT_EQ(w.Content(), Bytes({0x02, 0x07}));  // nothing of the refused string

  // An empty payload has no valid frame, which matches the decoder's refusal of length 0 in
  // MalformedFramesAreRefused.
  EXPECT_EQ(testsupport::RaisedError([] { wire::EncodeFrame(""); }), 5);
  EXPECT_EQ(testsupport::RaisedError(
                [] { wire::EncodeFrame(std::string(wire::kMaxPayload + 1, '\x02')); }),
            5);
  // Exactly at the cap is still accepted, so the limit is inclusive. The four extra bytes are the
  // length header.
  EXPECT_EQ(wire::EncodeFrame(std::string(wire::kMaxPayload, '\x02')).size(),
            4 + wire::kMaxPayload);
}

// A kind read as another one raises 13 and leaves the reader where it was.
TEST(WireReader, AnotherKindRaises13WithoutAdvancing) {
  // One row per kind: write makes a single field of it, and read asks a reader for that kind and
  // drops the value.
  struct Kind {
    const char* name;
    std::function<void(MessageWriter&)> write;
    std::function<void(MessageReader&)> read;
  };
  const std::vector<Kind> kinds = {
      {"Bool", [](MessageWriter& w) { w.WriteBool(true); }, [](MessageReader& r) { r.ReadBool(); }},
      {"Byte", [](MessageWriter& w) { w.WriteInt8(1); }, [](MessageReader& r) { r.ReadInt8(); }},
      {"Integer", [](MessageWriter& w) { w.WriteInt16(1); },
       [](MessageReader& r) { r.ReadInt16(); }},
      {"Long", [](MessageWriter& w) { w.WriteInt32(1); }, [](MessageReader& r) { r.ReadInt32(); }},
      {"Single", [](MessageWriter& w) { w.WriteSingle(1); },
       [](MessageReader& r) {
         float f = 0;
         r.ReadSingle(f);
       }},
      {"Double", [](MessageWriter& w) { w.WriteDouble(1); },
       [](MessageReader& r) { r.ReadDouble(); }},
      {"String", [](MessageWriter& w) { w.WriteString("ab"); },
       [](MessageReader& r) { r.ReadString(); }},
  };
  // Each of the seven kinds is asked for as the six others, 42 mismatches in all. The six refusals
  // share one reader, so a position moved by one of them would also upset the next.
  for (const Kind& written : kinds) {
    MessageWriter w;
    written.write(w);
    MessageReader r(w.Content());
    for (const Kind& asked : kinds) {
      // Comparing addresses identifies the kind itself, which works because both loops take
      // references to elements of the same vector.
      if (&asked == &written) continue;
      EXPECT_EQ(testsupport::RaisedError([&] { asked.read(r); }), 13)
          << written.name << " read as " << asked.name;
      EXPECT_EQ(r.Remaining(), static_cast<int32_t>(w.Content().size())) << written.name;
    }
    // RaisedError gives 0 when nothing was raised. The right read still succeeds after six
    // refusals, which shows that a caller may try another kind after error 13.
    EXPECT_EQ(testsupport::RaisedError([&] { written.read(r); }), 0) << written.name;
    EXPECT_EQ(r.Remaining(), 0) << written.name;
  }
}

TEST(WireReader, PastTheEndRaises62WithoutAdvancing) {
  MessageReader empty;
  EXPECT_EQ(empty.Remaining(), 0);
  EXPECT_EQ(testsupport::RaisedError([&] { empty.ReadInt(); }), 62);

  MessageReader r(Bytes({0x02, 0x09}));
  EXPECT_EQ(r.ReadInt8(), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { r.ReadInt8(); }), 62);
  // At the end there is no tag left to compare, so asking for a different kind also gives 62 and
  // not 13.
  EXPECT_EQ(testsupport::RaisedError([&] { r.ReadString(); }), 62);

  // Bytes that never passed the frame check: a value cut short is past the end too, and the
  // reader stays on the field.
  struct Case {
    std::string bytes;
    std::function<void(MessageReader&)> read;
  };
  // Every case carries the right tag, so the kind check passes and the shortage lies in the value.
  // The Double has seven of its eight bytes; the last String announces three bytes and has two,
  // while the one before it breaks off inside its length.
  const std::vector<Case> cut = {
      {Bytes({0x04, 0x01, 0x02}), [](MessageReader& m) { m.ReadInt(); }},
      {Bytes({0x03, 0x01}), [](MessageReader& m) { m.ReadInt16(); }},
      {Bytes({0x01}), [](MessageReader& m) { m.ReadBool(); }},
      {Bytes({0x06, 0, 0, 0, 0, 0, 0, 0}), [](MessageReader& m) { m.ReadDouble(); }},
      {Bytes({0x07, 0x03, 0x00}), [](MessageReader& m) { m.ReadString(); }},
      {Bytes({0x07, 0x03, 0x00, 0x00, 0x00, 'a', 'b'}), [](MessageReader& m) { m.ReadString(); }},
  };
  for (size_t i = 0; i < cut.size(); ++i) {
    MessageReader m(cut[i].bytes);
    EXPECT_EQ(testsupport::RaisedError([&] { cut[i].read(m); }), 62) << "case " << i;
    // The full size must remain: the reader may not keep the tag or the length as consumed when
    // the value behind them is incomplete.
    EXPECT_EQ(m.Remaining(), static_cast<int32_t>(cut[i].bytes.size())) << "case " << i;
  }

  // Values no writer makes are not of the kind asked for.
  MessageReader badBool(Bytes({0x01, 0x02}));
  // The tag is that of a Boolean, but 2 is neither 0 nor 1, so the value is refused like a wrong
  // kind and both bytes stay unread.
  EXPECT_EQ(testsupport::RaisedError([&] { badBool.ReadBool(); }), 13);
  EXPECT_EQ(badBool.Remaining(), 2);
  MessageReader longString(Bytes({0x07, 0x00, 0x00, 0x01, 0x00}));  // length 65,536
  // No text follows the length, yet the answer is 13 and not 62: the limit on the length is judged
  // before the bytes present are counted.
  EXPECT_EQ(testsupport::RaisedError([&] { longString.ReadString(); }), 13);
  EXPECT_EQ(longString.Remaining(), 5);
}

TEST(WireFrames, WellFormedFramesAreTakenOneAtATime) {
  // Two frames back to back, then the start of a third.
  const std::string first = Bytes({5, 0, 0, 0, 0x04, 0x98, 0, 0, 0});
  const std::string second = Bytes({2, 0, 0, 0, 0x01, 0x01});
  const std::string stream = first + second + Bytes({3, 0, 0, 0, 0x03});

  wire::DecodedFrame f = wire::DecodeFrame(stream);
  ASSERT_EQ(f.status, wire::FrameStatus::Complete);
  EXPECT_EQ(f.payload, first.substr(4));
  EXPECT_EQ(f.consumed, first.size());
  // The next call starts where the first frame ended, nine bytes in. The view refers into stream,
  // which lives to the end of the test, so the payload can be read in the later statements.
  f = wire::DecodeFrame(std::string_view(stream).substr(first.size()));
  ASSERT_EQ(f.status, wire::FrameStatus::Complete);
  EXPECT_EQ(f.payload, second.substr(4));
  // The remaining five bytes announce a payload of three and hold one. That is an unfinished frame
  // and not a malformed one, so a receiver should wait.
  f = wire::DecodeFrame(std::string_view(stream).substr(first.size() + second.size()));
  EXPECT_EQ(f.status, wire::FrameStatus::NeedMore);

  // Tries each proper prefix of a nine-byte frame. Cuts 0 to 3 lack part of the header and cuts 4
  // to 8 part of the payload; even empty input gives NeedMore.
  for (size_t cut = 0; cut < first.size(); ++cut) {
    EXPECT_EQ(wire::DecodeFrame(first.substr(0, cut)).status, wire::FrameStatus::NeedMore) << cut;
  }

  // The largest payload: 16 strings of 65,531 bytes fill exactly 1,048,576 bytes.
  MessageWriter big;
  // Every string costs its text plus five bytes of tag and length: 65,531 + 5 = 65,536, and
  // sixteen of those make the cap with nothing to spare.
  for (int i = 0; i < 16; ++i) big.WriteString(std::string(65'531, 'z'));
  ASSERT_EQ(big.Content().size(), wire::kMaxPayload);
  const std::string frame = wire::EncodeFrame(big.Content());
  // 1,048,576 is 0x00100000, which written low byte first gives 00 00 10 00.
  EXPECT_EQ(frame.substr(0, 4), Bytes({0x00, 0x00, 0x10, 0x00}));
  EXPECT_EQ(wire::DecodeFrame(frame).status, wire::FrameStatus::Complete);
}

TEST(WireFrames, MalformedFramesAreRefused) {
  struct Case {
    const char* what;
    std::string frame;
  };
  // All 65,536 announced bytes are really there, so this case is not short of data and fails on
  // the string's length alone.
  std::string overCap = Bytes({0x07, 0x00, 0x00, 0x01, 0x00}) + std::string(65'536, 'x');
  // Apart from the headers refused on sight, these frames have all the bytes they announce. More
  // input could not mend them, so the status must be Malformed and not NeedMore. In the last case
  // the Byte field 0x02, 0x05 is good and the lone tag 0x04 after it spoils the whole frame.
  const std::vector<Case> cases = {
      {"length 0", Bytes({0, 0, 0, 0})},
      {"length 1,048,577 (refused from the header alone)", Bytes({0x01, 0x00, 0x10, 0x00})},
      {"length 0xFFFFFFFF", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01})},
      {"tag 0x00", Bytes({2, 0, 0, 0, 0x00, 0x01})},
      {"tag 0x08", Bytes({2, 0, 0, 0, 0x08, 0x01})},
      {"truncated Long", Bytes({3, 0, 0, 0, 0x04, 0x01, 0x02})},
      {"truncated string length", Bytes({3, 0, 0, 0, 0x07, 0x01, 0x00})},
      {"string longer than its frame", Bytes({7, 0, 0, 0, 0x07, 0x03, 0, 0, 0, 'a', 'b'})},
      {"string length 65,536", Bytes({0x05, 0x00, 0x01, 0x00}) + overCap},
      {"Boolean 2", Bytes({2, 0, 0, 0, 0x01, 0x02})},
      {"partial trailing field", Bytes({3, 0, 0, 0, 0x02, 0x05, 0x04})},
  };
  // Ties the hand-typed header 05 00 01 00 to the real size, 5 + 65,536 = 65,541 = 0x10005. With a
  // wrong header the case could fail for another reason.
  ASSERT_EQ(overCap.size(), 0x010005u);
  for (const Case& c : cases) {
    EXPECT_EQ(wire::DecodeFrame(c.frame).status, wire::FrameStatus::Malformed) << c.what;
  }
  // The empty payload has no bad field in it but still does not count as well formed, in line with
  // the refusal of length 0.
  EXPECT_FALSE(wire::IsWellFormedPayload(""));
}

}  // namespace
