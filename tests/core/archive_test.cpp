// Tests of the packed resource archive reader and of the archive fixture writer it is fed by.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/FileError.h"
#include "client/core/modCompression.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/Seams.h"

namespace {

using modCompression::BITMAPINFO;
using modCompression::PackedFileEntry;
using testsupport::ArchiveWriter;
using Fault = testsupport::ArchiveWriter::Fault;

std::vector<uint8_t> AsBytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Names fill a field of 16 bytes: "a.txt" gets 11 spaces. The lookup returns the name with this
// padding, so expected names must have it too. A longer name would be cut.
std::string Padded(std::string name) {
  name.resize(16, ' ');
  return name;
}

// Steps three characters at a time, two digits and one separator, so the bytes must be set apart
// by exactly one character. A separator after the last pair is optional.
std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) {
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Writes the lowest byte first: 40 becomes 28 00 00 00. The cast to unsigned makes the shifts well
// defined for negative values, so -5 becomes FB FF FF FF. The string must already reach to at + 4.
void PutI32(std::string& s, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Data that compresses like game files do: repeated structure with some noise.
std::string SampleData(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  // The same seed gives the same bytes, so a test can build the data again for its comparison
  // instead of keeping a copy.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    // A ramp from 0 to 60 that starts again every 61 bytes, plus a noise of 0 to 7 taken from the
    // middle bits of the generator. The bytes thus stay between 0 and 67.
    out[i] = static_cast<char>((i % 61) + ((x >> 16) & 7));
  }
  return out;
}

// A client folder with the archive folders, plenty of free space and a message-box recorder.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader remembers for the whole process which archives it has reported. Without this, a
    // failure in an earlier test could silence the one expected here.
    modCompression::ResetArchiveReportsForTests();
    client_.MakeDir("logs");
    client_.MakeDir("GRAFICOS");
    client_.MakeDir("Mapas");
    client_.MakeDir("MiniMapas");
    // The probe runs at the time of each read, so a test can change freeSpace_ halfway. It
    // captures this fixture and must be removed in TearDown, before the fixture is gone.
    sys::SetFreeDiskSpaceForTests([this](const std::string& path) {
      probedPaths_.push_back(path);
      return freeSpace_;
    });
  }
  void TearDown() override {
    sys::SetFreeDiskSpaceForTests({});
    modCompression::ResetArchiveReportsForTests();
  }

  // The error-log records the reader wrote ("Componente: modCompression"), each description.
  std::vector<std::string> ReaderRecords() const {
    std::vector<std::string> out;
    const std::string log = client_.ReadFile("logs/Errores.log");
    for (size_t at = 0; (at = log.find("Descripcion: ", at)) != std::string::npos;) {
      const size_t end = log.find("\r\n", at);
      // A record gives its description first and its component later, so the component is looked
      // for after the end of the description. Records of other components are passed over.
      const size_t component = log.find("Componente: ", end);
      if (log.compare(component, 26, "Componente: modCompression") == 0) {
        // "Descripcion: " has 13 characters; what follows up to the CRLF is the text itself.
        out.push_back(log.substr(at + 13, end - at - 13));
      }
      at = end;
    }
    return out;
  }

  std::string Graphics() const { return client_.Abs("GRAFICOS"); }
  void WriteGraphics(const ArchiveWriter& w) const {
    w.WriteTo(client_.Abs("GRAFICOS/Graphics.WZKR"));
  }
  // Joins the path with a backslash, so each lookup also relies on the reader turning it into a
  // path that exists on disk.
  PackedFileEntry Find(const std::string& name) const {
    return modCompression::FindFileEntry(Graphics() + "\\Graphics.WZKR", name);
  }
  // The private temporary folder's entry for a name, as on disk.
  static std::string TempPath(const std::string& name) {
    return modCompression::GetTempFolder() + name;
  }
  // Uses lstat, so a symbolic link counts as present even if its target is gone. stat would report
  // such a link as missing.
  static bool ExistsNoFollow(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  // A file that cannot be opened gives an empty string, just like an empty file, so tests that
  // must tell the two apart also call ExistsNoFollow.
  static std::string ReadAll(const std::string& path) {
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
  }

  testsupport::TempClientFolder client_;
  testsupport::MsgBoxRecorder boxes_;
  // One tebibyte, so that free space matters only in the test that lowers it.
  uint64_t freeSpace_ = uint64_t{1} << 40;
  std::vector<std::string> probedPaths_;
};

// ---- The writer, checked against sources independent of the reader.

TEST_F(ArchiveTest, WriterMatchesTheFortyFourBytePinAndTheReaderReadsItBack) {
  const std::string pin = FromHex(
      "00 00 00 00 01 00 23 00 00 00 0a 00 00 00 61 2e 74 78 74 20 20 20 20 20 20 20 20 20 20 20 "
      "02 00 00 00 dd 9c cb c8 04 00 01 3b 00 d2 ");
  // 6 bytes of header, one directory entry of 28 bytes and 10 bytes of compressed data.
  ASSERT_EQ(pin.size(), 44u);
  EXPECT_EQ(ArchiveWriter().Add("a.txt", "hi").Bytes(), pin);

  // The pin itself, not the writer's output, is what the reader is given.
  client_.WriteFile("GRAFICOS/Graphics.WZKR", pin);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(modCompression::ReadArchiveEntry(0, Graphics(), "a.txt", bytes));
  EXPECT_EQ(bytes, AsBytes("hi"));
}

TEST_F(ArchiveTest, WriterOutputParsesWithPythonZlib) {
  // Added out of order on purpose: the writer has to sort them, because the reader searches the
  // directory by halves.
  ArchiveWriter w;
  w.Add("zeta.dat", SampleData(5000, 1))
      .Add("\xe1rbol.ind", "x")
      .Add("alpha.bin", "")
      .Add("Mid.txt", "hola mundo");
  // The script shares no code with the reader. It takes the count from byte 4 and entries of 28
  // bytes from byte 6, treats offsets as counted from 1, and undoes the 0xA5 mask on the first
  // stored byte before it hands the data to zlib.
  WriteGraphics(w);
  client_.WriteFile(
      "parse.py",
      "import sys, struct, zlib, hashlib\n"
      "d = open(sys.argv[1], 'rb').read()\n"
      "n = struct.unpack_from('<h', d, 4)[0]\n"
      "names = []\n"
      "for i in range(n):\n"
      "    off, stored, name, size = struct.unpack_from('<ii16si', d, 6 + 28 * i)\n"
      "    z = bytearray(d[off - 1:off - 1 + stored])\n"
      "    z[0] ^= 0xA5\n"
      "    data = zlib.decompress(bytes(z))\n"
      "    assert len(data) == size\n"
      "    names.append(name)\n"
      "    print(name.decode('cp1252').rstrip(' '), size, hashlib.md5(data).hexdigest())\n"
      "print('sorted' if names == sorted(names) else 'unsorted')\n");
  // Starts at a failing value, so a command that never reports its result cannot pass for a
  // success.
  int status = -1;
  // The encoding is fixed because one name holds a letter outside ASCII, and the output would
  // otherwise depend on the locale of the machine.
  const std::string out =
      testsupport::RunCommand("PYTHONIOENCODING=utf-8 python3 '" + client_.Abs("parse.py") + "' '" +
                                  client_.Abs("GRAFICOS/Graphics.WZKR") + "'",
                              &status);
  ASSERT_EQ(status, 0) << out;
  // Binary order: upper case before lower case, bytes above 0x7F last. The digests of
  // "hola mundo", "" and "x" are md5sum's.
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> v;
    size_t start = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\n') {
        v.push_back(out.substr(start, i - start));
        start = i + 1;
      }
    }
    return v;
  }();
  // One line for each of the four entries and the verdict on their order.
  ASSERT_EQ(lines.size(), 5u) << out;
  EXPECT_EQ(lines[0], "Mid.txt 10 0ad066a5d29f3f2a2a1c7c17dd082a79");
  EXPECT_EQ(lines[1], "alpha.bin 0 d41d8cd98f00b204e9800998ecf8427e");
  // Only the name and size are compared here. The script itself has checked that the inflated
  // length matches the directory.
  EXPECT_EQ(lines[2].substr(0, 14), "zeta.dat 5000 ");
  // The archive stores the first letter as the single byte E1; the script prints it in UTF-8 as C3
  // A1.
  EXPECT_EQ(lines[3], "\xc3\xa1rbol.ind 1 9dd4e461268c8034f5c8564e155c67a6");
  EXPECT_EQ(lines[4], "sorted");
}

TEST(ArchiveWriterTest, RefusesNamesLongerThanSixteen) {
  ArchiveWriter w;
  // Sixteen characters fill the name field with no padding, so this is the longest name that can
  // be stored.
  EXPECT_NO_THROW(w.Add("abcdefghijklmnop", "x"));
  EXPECT_THROW(w.Add("abcdefghijklmnopq", "x"), std::invalid_argument);
}

// ---- Lookup.

// Names with gaps between them, so there is room before, between and after the entries.
std::string NameAt(int i) {
  // Odd numbers only: NameAt(0) is "f0001.dat" and NameAt(3) is "f0007.dat". Four digits with
  // leading zeros keep byte order and number order the same.
  char buf[32];
  snprintf(buf, sizeof buf, "f%04d.dat", 2 * i + 1);
  return buf;
}
// The even number just below NameAt(i): GapBefore(3) is "f0006.dat", between "f0005.dat" and
// "f0007.dat". With i equal to the number of entries it lies after the last.
std::string GapBefore(int i) {
  char buf[32];
  snprintf(buf, sizeof buf, "f%04d.dat", 2 * i);
  return buf;
}

TEST_F(ArchiveTest, LookupFindsEveryNameAndNothingElseForSeveralSizes) {
  for (int count : {1, 2, 3, 7, 100, 300}) {  // 300: the directory outgrows the first read
    SCOPED_TRACE("entries: " + std::to_string(count));
    ArchiveWriter w;
    // Each entry has its own size, 10 + i, so a lookup that landed on a neighbour would show.
    for (int i = 0; i < count; ++i) w.Add(NameAt(i), SampleData(10 + i, i));
    WriteGraphics(w);
    int reads = 0;
    // The hook is called for each directory entry read. It holds a reference to a local counter,
    // so it is removed before the counter goes out of scope.
    modCompression::SetEntryReadHookForTests([&](int32_t) { ++reads; });
    // At most about log2(count) + 2 entries are read for any lookup.
    int limit = 2;
    while ((1 << (limit - 2)) < count) ++limit;
    // The limit is 2 plus the smallest power of two that reaches the count: 2 for one entry, 5 for
    // seven (8 is enough) and 11 for three hundred (512 is enough). A linear search would soon
    // exceed it.
    for (int i = 0; i < count; ++i) {
      reads = 0;
      const PackedFileEntry e = Find(NameAt(i));
      EXPECT_EQ(e.EntryName, Padded(NameAt(i)));
      EXPECT_EQ(e.InflatedSize, 10 + i);
      EXPECT_GT(e.StoredSize, 0);
      EXPECT_LE(reads, limit) << NameAt(i);
    }
    // Runs one step further than the loop above, since count entries have count + 1 gaps around
    // them.
    for (int i = 0; i <= count; ++i) {  // before the first, between each pair, after the last
      reads = 0;
      const PackedFileEntry e = Find(GapBefore(i));
      EXPECT_TRUE(e.EntryName.empty()) << GapBefore(i);
      EXPECT_EQ(e.StoredSize, 0);
      EXPECT_LE(reads, limit) << GapBefore(i);
    }
    // An empty name sorts before every entry and "zzz" after them all, so both leave the search at
    // an end of the directory.
    EXPECT_TRUE(Find("").EntryName.empty());
    EXPECT_TRUE(Find("zzz").EntryName.empty());
    modCompression::SetEntryReadHookForTests({});
  }
}

TEST_F(ArchiveTest, LookupComparesBytesUnsignedAndCaseCounts) {
  // "\xf1" (n with tilde) sorts after every ASCII name; a signed comparison would lose it.
  WriteGraphics(ArchiveWriter()
                    .Add("Obj.dat", "upper")
                    .Add("obj.dat", "lower")
                    .Add("\xf1u.dat", "enye")
                    .Add("zz.dat", "z")
                    .Add("abcdefghijklmnop", "sixteen"));
  // Read as a signed byte, F1 would be -15 and sort before the letters, and the search would turn
  // the wrong way.
  EXPECT_EQ(Find("\xf1u.dat").InflatedSize, 4);
  EXPECT_EQ(Find("zz.dat").InflatedSize, 1);
  EXPECT_EQ(Find("Obj.dat").InflatedSize, 5);
  EXPECT_EQ(Find("obj.dat").InflatedSize, 5);
  // Both entries hold 5 bytes, so the sizes above cannot tell them apart. The name shows which one
  // was found.
  EXPECT_EQ(Find("obj.dat").EntryName, Padded("obj.dat"));
  EXPECT_TRUE(Find("OBJ.DAT").EntryName.empty());
  // D1 is the upper case form of F1 in the client's code page. Case is not folded for such letters
  // either.
  EXPECT_TRUE(Find("\xd1u.dat").EntryName.empty());
  // Exactly 16 characters match without padding; a 17th character never matches.
  EXPECT_EQ(Find("abcdefghijklmnop").InflatedSize, 7);
  EXPECT_TRUE(Find("abcdefghijklmnopq").EntryName.empty());
  // The 17th character counts even when it is a space: the name is not trimmed before it is
  // compared.
  EXPECT_TRUE(Find("abcdefghijklmnop ").EntryName.empty());
  // Trailing spaces up to 16 are the padding itself.
  EXPECT_EQ(Find("zz.dat   ").InflatedSize, 1);
}

TEST_F(ArchiveTest, OneEntryArchiveMissReadsAtMostTwoEntries) {
  WriteGraphics(ArchiveWriter().Add("m.dat", "x"));
  std::vector<int32_t> read;
  modCompression::SetEntryReadHookForTests([&](int32_t n) { read.push_back(n); });
  // A name before the entry, one after it and the entry itself, so the search is driven to either
  // side and to a hit.
  for (const char* probe : {"a.dat", "z.dat", "m.dat"}) {
    read.clear();
    Find(probe);
    EXPECT_LE(read.size(), 2u) << probe;
    // With a single entry the midpoint must stay at 1. A 0 or a 2 would be a read outside the
    // directory.
    for (int32_t n : read) EXPECT_EQ(n, 1) << probe;
  }
  modCompression::SetEntryReadHookForTests({});
}

TEST_F(ArchiveTest, LookupVisitsTheRoundedMidpoints) {
  // Seven entries; the midpoints are (Lo + Hi) / 2 rounded half to even, and a bound moves onto
  // the midpoint unless it is there already. Sequences worked out by hand.
  ArchiveWriter w;
  for (int i = 0; i < 7; ++i) w.Add(NameAt(i), "x");
  WriteGraphics(w);
  std::vector<int32_t> read;
  modCompression::SetEntryReadHookForTests([&](int32_t n) { read.push_back(n); });
  // For entry 1 the bounds 1 and 7 give 4, then 1 and 4 give 2.5, rounded to 2. Next 1 and 2 give
  // 1.5, again 2; the upper bound is there already, so it steps to 1. The order is thus 4, 2, 2,
  // 1. For entry 7 the midpoints 5.5 and 6.5 both round to 6, hence 4, 6, 6, 7.
  const std::vector<std::pair<std::string, std::vector<int32_t>>> cases = {
      {NameAt(0), {4, 2, 2, 1}}, {NameAt(2), {4, 2, 3}},       {NameAt(3), {4}},
      {NameAt(6), {4, 6, 6, 7}}, {GapBefore(0), {4, 2, 2, 1}}, {GapBefore(7), {4, 6, 6, 7}},
  };
  for (const auto& [name, expected] : cases) {
    read.clear();
    Find(name);
    EXPECT_EQ(read, expected) << name;
  }
  modCompression::SetEntryReadHookForTests({});
}

TEST_F(ArchiveTest, LookupSurvivesBrokenDirectories) {
  // Count above the directory, a negative count, a header cut short, an empty file, no file.
  WriteGraphics(ArchiveWriter().Add("a.dat", "x").CountOverride(300));
  EXPECT_TRUE(Find("a.dat").EntryName.empty());
  EXPECT_TRUE(Find("zzzz").EntryName.empty());
  WriteGraphics(ArchiveWriter().Add("a.dat", "x").CountOverride(-3));
  EXPECT_TRUE(Find("a.dat").EntryName.empty());
  // The length is passed because the text begins with NULs. Five bytes end in the middle of the
  // two-byte count that starts at byte 4.
  client_.WriteFile("GRAFICOS/Graphics.WZKR", std::string("\0\0\0\0\1", 5));
  EXPECT_TRUE(Find("a.dat").EntryName.empty());
  client_.WriteFile("GRAFICOS/Graphics.WZKR", "");
  EXPECT_TRUE(Find("a.dat").EntryName.empty());
  EXPECT_TRUE(modCompression::FindFileEntry(client_.Abs("none.WZKR"), "a.dat").EntryName.empty());

  // A count far above a directory larger than the reader's first read.
  ArchiveWriter counted;
  for (int i = 0; i < 200; ++i) counted.Add(NameAt(i), "y");
  WriteGraphics(counted.CountOverride(2000));
  for (int i = 0; i < 200; i += 13) {
    const PackedFileEntry e = Find(NameAt(i));
    // With a false count an entry may or may not be found. What is required is that an answer
    // carries the name asked for.
    if (!e.EntryName.empty()) {
      EXPECT_EQ(e.EntryName, Padded(NameAt(i)));
    }
  }
  EXPECT_TRUE(Find("zzzz").EntryName.empty());

  // A directory out of order still ends every search, and never answers with another entry.
  ArchiveWriter disordered;
  // Each size is i + 1, so an entry that is returned can be checked by its size as well as by its
  // name.
  for (int i : {6, 2, 0, 5, 1, 4, 3}) disordered.Add(NameAt(i), std::string(i + 1, 'x'));
  WriteGraphics(disordered.Unsorted());
  int reads = 0;
  modCompression::SetEntryReadHookForTests([&](int32_t) { ++reads; });
  for (int i = 0; i < 7; ++i) {
    reads = 0;
    const PackedFileEntry e = Find(NameAt(i));
    // Halving a directory that is out of order may miss a name, but it must still end. Seven
    // reads, one per entry, is the bound here.
    EXPECT_LE(reads, 7);
    if (!e.EntryName.empty()) {
      EXPECT_EQ(e.EntryName, Padded(NameAt(i)));
      EXPECT_EQ(e.InflatedSize, i + 1);
    }
  }
  modCompression::SetEntryReadHookForTests({});
  // The path exists but is a folder, which must end as an empty answer like a missing file does.
  EXPECT_TRUE(modCompression::FindFileEntry(client_.Abs("GRAFICOS"), "a.dat").EntryName.empty());
}

// ---- Inflation.

TEST_F(ArchiveTest, EveryKindReadsItsOwnArchiveByteExact) {
  // Ties a kind number to the folder and the archive it must open.
  struct KindCase {
    int16_t kind;
    const char* folder;
    const char* file;
  };
  // The archive files are written in other letter cases than the reader spells them.
  const std::vector<KindCase> kinds = {
      {0, "GRAFICOS", "graphics.wzkr"},  {1, "GRAFICOS", "MUSICS.WZKR"},
      {2, "GRAFICOS", "Sounds.wzkr"},    {3, "GRAFICOS", "INITs.WZKR"},
      {4, "GRAFICOS", "Interface.WZKR"}, {5, "Mapas", "MapsWZK.WZKR"},
      {6, "MiniMapas", "MINIMAPA.WZKR"},
  };
  // Every byte value once, with NUL, CR and LF among them, so anything that treated the data as
  // text would change it.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string big = SampleData(300000, 9);
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.file);
    // Five of the kinds share one folder, and the archives written earlier stay there. A text that
    // names the kind proves that its own archive was opened and not a neighbour.
    const std::string own = std::string("kind ") + std::to_string(k.kind);
    ArchiveWriter()
        .Add("bytes.bin", all)
        .Add("empty.txt", "")
        .Add("big.bmp", big)
        .Add("own.txt", own)
        .WriteTo(client_.Abs(std::string(k.folder) + "/" + k.file));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(modCompression::ReadArchiveEntry(k.kind, client_.Abs(k.folder), "own.txt", bytes));
    EXPECT_EQ(bytes, AsBytes(own));
    ASSERT_TRUE(
        modCompression::ReadArchiveEntry(k.kind, client_.Abs(k.folder), "bytes.bin", bytes));
    EXPECT_EQ(bytes, AsBytes(all));
    ASSERT_TRUE(modCompression::ReadArchiveEntry(k.kind, client_.Abs(k.folder), "big.bmp", bytes));
    EXPECT_EQ(bytes, AsBytes(big));
    // Filled beforehand, so the empty result must come from the read having replaced the old
    // contents.
    bytes.assign(5, 1);
    ASSERT_TRUE(
        modCompression::ReadArchiveEntry(k.kind, client_.Abs(k.folder), "empty.txt", bytes));
    EXPECT_TRUE(bytes.empty());
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ArchiveTest, BrokenEntriesAndUnknownKindsGiveFalse) {
  const std::string data = SampleData(4000, 3);
  WriteGraphics(ArchiveWriter()
                    .Add("good.dat", data)
                    .Add("zero.dat", data, Fault::kStoredSizeZero)
                    .Add("offset.dat", data, Fault::kOffsetPastEnd)
                    .Add("stored.dat", data, Fault::kStoredSizePastEnd)
                    .Add("size.dat", data, Fault::kWrongInflatedSize)
                    .Add("unmasked.dat", data, Fault::kUnmaskedFirstByte)
                    .Add("cut.dat", data, Fault::kTruncatedData));
  struct Case {
    int16_t kind;
    std::string folder;
    std::string name;
  };
  // 7 and -1 lie just outside the known kinds 0 to 6, and the folder "Mapas" holds no graphics
  // archive. The rest are a name that is not there and the six damaged entries.
  const std::vector<Case> cases = {
      {7, Graphics(), "good.dat"},           {-1, Graphics(), "good.dat"},
      {0, client_.Abs("Mapas"), "good.dat"}, {0, Graphics(), "missing.dat"},
      {0, Graphics(), "zero.dat"},           {0, Graphics(), "offset.dat"},
      {0, Graphics(), "stored.dat"},         {0, Graphics(), "size.dat"},
      {0, Graphics(), "unmasked.dat"},       {0, Graphics(), "cut.dat"},
  };
  std::vector<uint8_t> bytes;
  // Read first to show that the archive itself is readable, so the failures below belong to their
  // own entries.
  ASSERT_TRUE(modCompression::ReadArchiveEntry(0, Graphics(), "good.dat", bytes));
  EXPECT_EQ(bytes, AsBytes(data));
  for (const Case& c : cases) {
    // A failed read must also empty the buffer, or a caller could take the bytes of an earlier
    // read for the new ones.
    bytes.assign(3, 7);
    EXPECT_FALSE(modCompression::ReadArchiveEntry(c.kind, c.folder, c.name, bytes))
        << c.kind << " " << c.name;
    EXPECT_TRUE(bytes.empty()) << c.name;
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ArchiveTest, SizesOutsideTheirRangesGiveFalse) {
  // Directory fields patched by hand: entry 1 starts at byte 6.
  struct Case {
    const char* what;
    // Position inside the 28-byte entry: 0 is the offset, 4 the stored size and 24 the inflated
    // size. The 16 bytes of the name lie in between, from 8.
    size_t field;
    int32_t value;
  };
  // The entry really holds 100 bytes, so 99 contradicts the data by one. 50,000,000 is below the
  // 128 MiB limit, but deflate packs little more than a thousand bytes into one, and so few stored
  // bytes cannot yield that much.
  const std::vector<Case> cases = {
      {"offset 0", 0, 0},
      {"negative offset", 0, -5},
      {"offset at the very end", 0, 0},  // replaced below by file length + 1
      {"negative stored size", 4, -1},
      {"negative inflated size", 24, -1},
      {"inflated size above 128 MiB", 24, 128 * 1024 * 1024 + 1},
      {"huge stored size", 4, 0x7FFFFFFF},
      {"inflated size one short", 24, 99},
      {"inflated size beyond what deflate can pack", 24, 50'000'000},
  };
  const std::string data = SampleData(100, 5);
  const std::string clean = ArchiveWriter().Add("a.dat", data).Bytes();
  // Taken by value because one case gets its value inside the loop, when the length of the archive
  // is known.
  for (Case c : cases) {
    std::string archive = clean;
    if (std::string(c.what) == "offset at the very end")
      c.value = static_cast<int32_t>(archive.size() + 1);
    // The inflated size, for example, is patched at 6 + 24 = byte 30. Everything else in the
    // archive stays valid, so the patched field alone decides the result.
    PutI32(archive, 6 + c.field, c.value);
    client_.WriteFile("GRAFICOS/Graphics.WZKR", archive);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), "a.dat", bytes)) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ArchiveTest, TooLittleFreeSpaceShowsTheMessageEvenForReadsIntoMemory) {
  WriteGraphics(ArchiveWriter().Add("ten.txt", "0123456789"));
  std::vector<uint8_t> bytes;
  // The check goes by the inflated size. The ten digits take more than ten bytes once wrapped by
  // zlib, yet ten free bytes are enough.
  freeSpace_ = 10;  // exactly enough
  ASSERT_TRUE(modCompression::ReadArchiveEntry(0, Graphics(), "ten.txt", bytes));
  EXPECT_TRUE(boxes_.boxes().empty());
  ASSERT_FALSE(probedPaths_.empty());
  EXPECT_EQ(probedPaths_.back(), client_.path());  // measured on the client folder

  freeSpace_ = 9;
  EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), "ten.txt", bytes));
  EXPECT_TRUE(bytes.empty());
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].prompt,
            "There is not enough drive space to extract the compressed file.");
  EXPECT_EQ(boxes_.boxes()[0].title, "Error");
  EXPECT_EQ(boxes_.boxes()[0].flags, ui::vbOKOnly);

  // The path is still returned, but no file is made, and this failure shows a box again. Unlike
  // archive damage, it is not said just once.
  const std::string temp = modCompression::ExtractToTemp(0, "ten.txt");
  EXPECT_FALSE(ExistsNoFollow(temp));
  EXPECT_EQ(boxes_.boxes().size(), 2u);
}

// ---- Files.

TEST_F(ArchiveTest, ExtractEntryToFolderWritesTheStoredNameAndReplacesOldFiles) {
  const std::string data = SampleData(2000, 11);
  WriteGraphics(ArchiveWriter().Add("cabezas.ind", data));
  client_.MakeDir("out");
  // Extraction must replace this file completely and not refuse because the name is taken.
  client_.WriteFile("out/cabezas.ind", "old contents that are longer than nothing");
  ASSERT_TRUE(
      modCompression::ExtractEntryToFolder(0, Graphics(), "cabezas.ind", client_.Abs("out") + "/"));
  EXPECT_EQ(client_.ReadFile("out/cabezas.ind"), data);
  EXPECT_FALSE(
      modCompression::ExtractEntryToFolder(0, Graphics(), "nada.ind", client_.Abs("out") + "/"));
  // A miss must not leave an empty file behind that a later reader would take for the real one.
  EXPECT_FALSE(client_.Exists("out/nada.ind"));
}

TEST_F(ArchiveTest, ExtractEntryToFolderRefusesStoredNamesThatLeaveTheFolder) {
  // With the target one level down, "../evil.txt" would land in "out", still inside the test's own
  // folder, where the checks below can see it.
  client_.MakeDir("out/sub");
  const std::vector<std::string> names = {"../evil.txt", "sub/x.txt", "sub\\x.txt",  "/abs.txt",
                                          "c:x.txt",     "..",        "bell\x07.txt"};
  for (const std::string& name : names) {
    WriteGraphics(ArchiveWriter().Add(name, "payload"));
    std::vector<uint8_t> bytes;
    // The same entry reads into memory without trouble. So it is the name that is refused, and
    // only when it is to become a path.
    ASSERT_TRUE(modCompression::ReadArchiveEntry(0, Graphics(), name, bytes)) << name;
    EXPECT_FALSE(
        modCompression::ExtractEntryToFolder(0, Graphics(), name, client_.Abs("out/sub") + "/"))
        << name;
  }
  EXPECT_FALSE(client_.Exists("out/evil.txt"));
  EXPECT_FALSE(client_.Exists("out/sub/sub"));
  EXPECT_FALSE(client_.Exists("out/sub/x.txt"));
}

TEST_F(ArchiveTest, ExtractToTempUsesTheKindsFolderAndTheLowerCaseName) {
  struct Case {
    int16_t kind;
    const char* folder;
    const char* file;
  };
  for (const Case c : {Case{3, "GRAFICOS", "INITs.WZKR"}, Case{5, "Mapas", "MapsWZK.WZKR"},
                       Case{6, "MiniMapas", "minimapa.wzkr"}}) {
    SCOPED_TRACE(c.file);
    const std::string data = SampleData(777, c.kind);
    ArchiveWriter()
        .Add("mapa1.map", data)
        .WriteTo(client_.Abs(std::string(c.folder) + "/" + c.file));
    // Asked for in mixed case, stored in lower case. Lookups respect case, so the name has to be
    // lowered before the search as well as for the path.
    const std::string path = modCompression::ExtractToTemp(c.kind, "Mapa1.MAP");
    EXPECT_EQ(path, TempPath("mapa1.map"));
    EXPECT_EQ(ReadAll(path), data);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // No other user may read the extracted copy while it exists.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    modCompression::DeleteTempFile(path);
    EXPECT_FALSE(ExistsNoFollow(path));
    std::remove(client_.Abs(std::string(c.folder) + "/" + c.file).c_str());
  }
}

TEST_F(ArchiveTest, FailedExtractToTempLeavesNoStaleFileButStillGivesThePath) {
  WriteGraphics(ArchiveWriter().Add("obj.dat", "fresh"));
  const std::string stale = TempPath("npcs.dat");
  {
    // Stands for a file left by an earlier run. Callers get the path even after a failure, so old
    // contents there would be read as if they were the new ones.
    FILE* f = fopen(stale.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("stale", f);
    fclose(f);
  }
  EXPECT_EQ(modCompression::ExtractToTemp(0, "Npcs.dat"), stale);
  EXPECT_FALSE(ExistsNoFollow(stale));
  // The same holds for a kind that does not exist: a path comes back, but no file.
  EXPECT_EQ(modCompression::ExtractToTemp(9, "obj.dat"), TempPath("obj.dat"));
  EXPECT_FALSE(ExistsNoFollow(TempPath("obj.dat")));
  // Names that are not plain file names give no path at all.
  EXPECT_EQ(modCompression::ExtractToTemp(0, "../obj.dat"), "");
  EXPECT_EQ(modCompression::ExtractToTemp(0, "a/obj.dat"), "");
}

TEST_F(ArchiveTest, ExtractToTempDoesNotWriteThroughAPlantedLink) {
  WriteGraphics(ArchiveWriter().Add("fk.ind", "archive data"));
  client_.WriteFile("victim.txt", "precious");
  const std::string path = TempPath("fk.ind");
  // The link waits at the very path that the extraction will use. Opening that path for writing in
  // the ordinary way would follow it and overwrite the other file.
  ASSERT_EQ(symlink(client_.Abs("victim.txt").c_str(), path.c_str()), 0);
  EXPECT_EQ(modCompression::ExtractToTemp(0, "fk.ind"), path);
  EXPECT_EQ(client_.ReadFile("victim.txt"), "precious");
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  // The link has been replaced by a regular file of its own, which lstat shows because it does not
  // follow links.
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadAll(path), "archive data");
  modCompression::DeleteTempFile(path);
}

TEST_F(ArchiveTest, DeleteTempFileZeroesTheFileThroughEveryNameAndRemovesIt) {
  const std::string data = SampleData(100000, 4);  // more than one block of zeros
  WriteGraphics(ArchiveWriter().Add("hechizos.dat", data));
  const std::string path = modCompression::ExtractToTemp(0, "hechizos.dat");
  ASSERT_EQ(ReadAll(path), data);
  // A second name for the same data survives the removal of the first, which is the only way to
  // see afterwards what was left in the file.
  const std::string link = TempPath("hardlink.bin");
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  modCompression::DeleteTempFile(path);
  EXPECT_FALSE(ExistsNoFollow(path));
  // The length is unchanged and every byte is zero, so the wipe went past its first block and did
  // not merely truncate the file.
  EXPECT_EQ(ReadAll(link), std::string(data.size(), '\0'));
  // This name lies in the temporary folder, not in the client folder, so the test has to remove it
  // itself.
  std::remove(link.c_str());
}

TEST_F(ArchiveTest, TempFileWipeRemovesTheExtractedFileWhenItsReaderThrows) {
  WriteGraphics(ArchiveWriter().Add("armas.dat", "[INIT]\r\nNumArmas=1\r\n"));
  const std::string path = modCompression::ExtractToTemp(0, "armas.dat");
  ASSERT_TRUE(ExistsNoFollow(path));
  try {
    // It must be a named object: it wipes when its scope ends, here while the exception unwinds.
    // An unnamed one would do so at once, before the file had been read.
    const modCompression::TempFileWipe wipe(path);
    throw std::runtime_error("reader failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ExistsNoFollow(path));
}

TEST_F(ArchiveTest, DeleteTempFileLeavesLinkTargetsAndOtherFoldersAlone) {
  client_.WriteFile("target.txt", "keep me");
  const std::string planted = TempPath("planted.lnk");
  ASSERT_EQ(symlink(client_.Abs("target.txt").c_str(), planted.c_str()), 0);
  // The link itself is removed, but the zeros must not be written through it.
  modCompression::DeleteTempFile(planted);
  EXPECT_EQ(client_.ReadFile("target.txt"), "keep me");
  EXPECT_FALSE(ExistsNoFollow(planted));

  // Outside the temporary folder nothing is touched.
  modCompression::DeleteTempFile(client_.Abs("target.txt"));
  EXPECT_EQ(client_.ReadFile("target.txt"), "keep me");
  // This path begins with the temporary folder and leaves it again by "..", so comparing only the
  // start of the text would accept it.
  const std::string sneaky = modCompression::GetTempFolder() + "../" +
                             client_.path().substr(client_.path().rfind('/') + 1) + "/target.txt";
  modCompression::DeleteTempFile(sneaky);
  EXPECT_EQ(client_.ReadFile("target.txt"), "keep me");

  // A folder inside it stays too.
  const std::string folder = TempPath("afolder");
  // Only files are deleted. An empty folder would be easy to remove by mistake, which makes it the
  // sharper test.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  modCompression::DeleteTempFile(folder);
  EXPECT_TRUE(ExistsNoFollow(folder));
  rmdir(folder.c_str());
}

// ---- Bitmaps.

struct BitmapLayout {
  int32_t width;
  // A negative height marks a bitmap whose rows run from top to bottom; the number of rows is its
  // absolute value.
  int32_t height;
  int16_t bits;
  int32_t compression;
  int32_t clrUsed;
  size_t tableEntries;  // colour-table entries the file holds
  size_t gap;           // bytes between the table and the pixels
};

// A bitmap file: 14-byte file header, 40-byte info header, a table of entries {i, i+1, i+2,
// i+3}, a gap, then the pixel bytes (row * 7 + column, stride taken from the case).
std::string MakeBitmap(const BitmapLayout& b, size_t pixelBytes) {
  std::string f(54, '\0');
  f[0] = 'B';
  f[1] = 'M';
  // The pixels start after the 54 header bytes, 4 bytes for each table entry and the gap. Three
  // entries and a gap of 2 give 54 + 12 + 2 = 68.
  const size_t pixelOffset = 54 + 4 * b.tableEntries + b.gap;
  PutI32(f, 2, static_cast<int32_t>(pixelOffset + pixelBytes));
  PutI32(f, 10, static_cast<int32_t>(pixelOffset));
  PutI32(f, 14, 40);
  PutI32(f, 18, b.width);
  PutI32(f, 22, b.height);
  f[26] = 1;
  // One byte is enough because no bit count used here is above 32; the high byte stays 0 from the
  // fill.
  f[28] = static_cast<char>(b.bits);
  PutI32(f, 30, b.compression);
  PutI32(f, 46, b.clrUsed);
  for (size_t i = 0; i < b.tableEntries; ++i) {
    for (int k = 0; k < 4; ++k) f.push_back(static_cast<char>(i + k));
  }
  // The filler differs from the first pixel byte, 3, so a reader that took the pixels straight
  // after the table, and not from the stored offset, would be caught.
  f.append(b.gap, '\x55');
  for (size_t i = 0; i < pixelBytes; ++i) f.push_back(static_cast<char>(i * 7 + 3));
  return f;
}

TEST_F(ArchiveTest, BitmapStrideRoundsRowsUpToFourBytes) {
  // Hand-computed: bits per row rounded up to a multiple of 32, in bytes.
  struct Case {
    int32_t width;
    int16_t bits;
    int32_t stride;
  };
  // Three pixels of 24 bits are 72 bits, rounded up to 96, which is 12 bytes. 33 pixels of 1 bit
  // round up to 64 bits, or 8 bytes.
  for (const Case c : {Case{1, 24, 4}, Case{3, 24, 12}, Case{4, 24, 12}, Case{5, 8, 8},
                       Case{33, 1, 8}, Case{1, 1, 4}, Case{10, 4, 8}, Case{0, 24, 0},
                       Case{7, 16, 16}, Case{3, 32, 12}, Case{800, 24, 2400}}) {
    EXPECT_EQ(modCompression::BitmapStride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
  }
  // The number of bits in such a row does not fit in 32 bits. It must raise an error and not wrap
  // around to a small stride that looks valid.
  EXPECT_THROW(modCompression::BitmapStride(0x7FFFFFFF, 32), VbError);
}

TEST_F(ArchiveTest, BitmapColourTablesFollowTheHeader) {
  struct Case {
    const char* what;
    BitmapLayout layout;
    size_t copied;  // colour entries expected in Info
    int32_t stride;
  };
  // Bit fields bring three masks. Up to 8 bits, a used count of 0 means the full table, 2 for 1
  // bit and 256 for 8 bits. Uncompressed 16-bit files are also given 256 entries, while
  // uncompressed 24-bit and 32-bit files have none. No more than 256 are copied, since Info has no
  // room for more.
  const std::vector<Case> cases = {
      {"24-bit uncompressed", {3, 2, 24, 0, 0, 0, 0}, 0, 12},
      {"16-bit bit fields", {5, 3, 16, 3, 0, 3, 2}, 3, 12},
      {"16-bit uncompressed, colours used 0", {4, 2, 16, 0, 0, 256, 0}, 256, 8},
      {"16-bit uncompressed, colours used 2", {4, 2, 16, 0, 2, 2, 0}, 2, 8},
      {"8-bit, colours used 0", {4, 4, 8, 0, 0, 256, 0}, 256, 4},
      {"4-bit, colours used 5", {9, 2, 4, 0, 5, 5, 6}, 5, 8},
      {"1-bit, colours used 0", {40, 1, 1, 0, 0, 2, 0}, 2, 8},
      {"32-bit bit fields", {2, 2, 32, 3, 0, 3, 0}, 3, 8},
      {"32-bit other compression", {2, 2, 32, 6, 4, 4, 0}, 4, 8},
      {"32-bit uncompressed", {2, 2, 32, 0, 0, 0, 0}, 0, 8},
      {"8-bit, colours used 300 capped", {4, 1, 8, 0, 300, 300, 0}, 256, 4},
      {"negative height", {3, -3, 24, 0, 0, 0, 1}, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t rows =
        static_cast<size_t>(c.layout.height < 0 ? -c.layout.height : c.layout.height);
    const size_t pixelBytes = static_cast<size_t>(c.stride) * rows;
    const std::string file = MakeBitmap(c.layout, pixelBytes);
    WriteGraphics(ArchiveWriter().Add("1.bmp", file));
    BITMAPINFO info;
    // Marks every colour first, so that the loop below can tell the entries that were copied from
    // those left alone.
    for (auto& q : info.bmiColors) q = {0xEE, 0xEE, 0xEE, 0xEE};
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(modCompression::ReadArchiveBitmap(Graphics(), "1.bmp", info, pixels));
    EXPECT_EQ(info.bmiHeader.biSize, 40);
    EXPECT_EQ(info.bmiHeader.biWidth, c.layout.width);
    EXPECT_EQ(info.bmiHeader.biHeight, c.layout.height);
    EXPECT_EQ(info.bmiHeader.biBitCount, c.layout.bits);
    EXPECT_EQ(info.bmiHeader.biCompression, c.layout.compression);
    for (size_t i = 0; i < 256; ++i) {
      const auto& q = info.bmiColors[i];
      if (i < c.copied) {
        EXPECT_EQ(q.rgbBlue, static_cast<uint8_t>(i)) << i;
        // Entry i holds the bytes i to i + 3, cut to 8 bits: for i = 255 the last one is 258 - 256
        // = 2.
        EXPECT_EQ(q.rgbReserved, static_cast<uint8_t>(i + 3)) << i;
      } else {
        EXPECT_EQ(q.rgbBlue, 0xEE) << i;
      }
    }
    // Checked in full, because a wrong table size or a skipped gap would shift every pixel.
    ASSERT_EQ(pixels.size(), pixelBytes);
    for (size_t i = 0; i < pixelBytes; ++i)
      ASSERT_EQ(pixels[i], static_cast<uint8_t>(i * 7 + 3)) << i;
  }
}

TEST_F(ArchiveTest, BitmapsThatDoNotFitTheirEntryGiveFalse) {
  struct Case {
    const char* what;
    std::string file;
  };
  // Four pixels of 3 bytes make rows of 12 bytes, so four rows need 48. The cases below break this
  // one layout or change a single trait of it.
  const BitmapLayout ok{4, 4, 24, 0, 0, 0, 0};
  std::string shortPixels = MakeBitmap(ok, 48);
  shortPixels.pop_back();
  std::string farOffset = MakeBitmap(ok, 48);
  // Close to the top of a 32-bit number: adding the 48 pixel bytes would overflow, so a bounds
  // check done in 32 bits could wrongly pass.
  PutI32(farOffset, 10, 0x7FFFFFF0);
  std::string hugeWidth = MakeBitmap({0x7FFFFFFF, 1, 32, 0, 0, 0, 0}, 16);
  std::string negativeWidth = MakeBitmap({-4, 4, 24, 0, 0, 0, 0}, 48);
  std::string badBits = MakeBitmap({4, 4, 0, 0, 0, 0, 0}, 48);
  // In the colour table case an 8-bit file should have 256 entries, or 1024 bytes, but only 16
  // bytes follow its headers.
  const std::vector<Case> cases = {
      {"header cut short", MakeBitmap(ok, 48).substr(0, 53)},
      {"pixels one byte short", shortPixels},
      {"pixel offset past the end", farOffset},
      {"colour table past the end", MakeBitmap({4, 4, 8, 0, 0, 0, 0}, 16)},
      {"row length past a Long", hugeWidth},
      {"negative width", negativeWidth},
      {"zero bit count", badBits},
  };
  for (const Case& c : cases) {
    WriteGraphics(ArchiveWriter().Add("x.bmp", c.file));
    BITMAPINFO info;
    // Starts with contents, so the check below proves that a failure empties the buffer.
    std::vector<uint8_t> pixels(3, 1);
    EXPECT_FALSE(modCompression::ReadArchiveBitmap(Graphics(), "x.bmp", info, pixels)) << c.what;
    EXPECT_TRUE(pixels.empty()) << c.what;
  }
  BITMAPINFO info;
  std::vector<uint8_t> pixels;
  EXPECT_FALSE(modCompression::ReadArchiveBitmap(Graphics(), "missing.bmp", info, pixels));
}

// ---- What a failed read says, and how often.

TEST_F(ArchiveTest, AnArchiveThatCannotBeReadIsNamedOnceWithWhatWasWrong) {
  using modCompression::ReadProblem;
  ArchiveWriter big;
  for (int i = 0; i < 40; ++i) big.Add(NameAt(i), SampleData(3000, static_cast<uint32_t>(i)));
  const std::string whole = big.Bytes();
  struct Case {
    const char* what;
    // Runs after the old archive has been removed, so a case that does nothing leaves no archive
    // at all.
    std::function<void()> damage;
    ReadProblem problem;
    const char* detail;  // a part of the logged description
  };
  const std::vector<Case> cases = {
      {"no archive", [] {}, ReadProblem::kArchiveMissing, "no existe"},
      {"a folder in its place", [&] { client_.MakeDir("GRAFICOS/Graphics.WZKR"); },
       ReadProblem::kArchiveUnreadable, "no es un archivo"},
      {"one byte", [&] { client_.WriteFile("GRAFICOS/Graphics.WZKR", "x"); },
       ReadProblem::kArchiveDamaged, "la cabecera esta cortada: el archivo tiene 1 bytes"},
      {"a negative count",
       [&] { WriteGraphics(ArchiveWriter().Add(NameAt(0), "x").CountOverride(-1)); },
       ReadProblem::kArchiveDamaged, "la cantidad de entradas es -1"},
      {"a count above the directory",
       [&] { WriteGraphics(ArchiveWriter().Add(NameAt(0), "x").CountOverride(32767)); },
       ReadProblem::kArchiveDamaged, "el directorio de 32767 entradas no cabe"},
      {"cut in half",
       [&] { client_.WriteFile("GRAFICOS/Graphics.WZKR", whole.substr(0, whole.size() / 2)); },
       ReadProblem::kArchiveDamaged, "pasan del final del archivo"},
      {"random bytes", [&] { client_.WriteFile("GRAFICOS/Graphics.WZKR", SampleData(5000, 77)); },
       ReadProblem::kArchiveDamaged, "Graphics.WZKR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reports, log and archive are all cleared for each case. Otherwise the once-only rule would
    // let the first case silence the rest. remove_all is needed because one case leaves a folder
    // in the archive's place.
    modCompression::ResetArchiveReportsForTests();
    std::remove(client_.Abs("logs/Errores.log").c_str());
    std::filesystem::remove_all(client_.Abs("GRAFICOS/Graphics.WZKR"));
    c.damage();
    // The last entries lie in the half that is cut away.
    const std::string name = NameAt(39);
    std::vector<uint8_t> bytes;
    // Three reads and three lookups fail on the same archive, and they must add up to one log
    // record.
    for (int read = 0; read < 3; ++read) {
      EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), name, bytes));
      EXPECT_TRUE(Find(name).EntryName.empty());
    }
    const modCompression::ReadFailure& failure = modCompression::LastReadFailure();
    EXPECT_EQ(failure.Problem, c.problem);
    EXPECT_TRUE(failure.ArchiveLevel());
    // The archive is named by its path from the client folder with a forward slash, the same form
    // that the log and the reports use.
    EXPECT_EQ(failure.Archive, "GRAFICOS/Graphics.WZKR");
    EXPECT_EQ(failure.Entry, name);

    const std::vector<std::string> records = ReaderRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("GRAFICOS/Graphics.WZKR: "), std::string::npos) << records[0];
    EXPECT_NE(records[0].find(c.detail), std::string::npos) << records[0];
    EXPECT_NE(records[0].find("(se buscaba " + name + ")"), std::string::npos) << records[0];

    // Taking the list also empties it, so the second call just below gets nothing and no archive
    // is shown to the player twice.
    const std::vector<modCompression::ReadFailure> reports =
        modCompression::TakeUnreportedArchives();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Archive, "GRAFICOS/Graphics.WZKR");
    EXPECT_EQ(reports[0].Problem, c.problem);
    EXPECT_TRUE(modCompression::TakeUnreportedArchives().empty());
    // A failure on another entry of the same archive does not bring the report back.
    EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), NameAt(38), bytes));
    EXPECT_TRUE(modCompression::TakeUnreportedArchives().empty());
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ArchiveTest, WhatACutArchiveStillHoldsIsReadAndTheRestIsNotFound) {
  ArchiveWriter big;
  for (int i = 0; i < 40; ++i) big.Add(NameAt(i), SampleData(3000, static_cast<uint32_t>(i)));
  const std::string whole = big.Bytes();
  client_.WriteFile("GRAFICOS/Graphics.WZKR", whole.substr(0, whole.size() / 2));
  std::vector<uint8_t> bytes;
  // The directory and the first data lie in the half that is left, so damage further on does not
  // cost the player the entries that are whole.
  ASSERT_TRUE(modCompression::ReadArchiveEntry(0, Graphics(), NameAt(0), bytes));
  EXPECT_EQ(bytes, AsBytes(SampleData(3000, 0)));
  EXPECT_FALSE(Find(NameAt(0)).EntryName.empty());
  // Its data lie past the end: the directory holds it, nothing of it can be read.
  EXPECT_TRUE(Find(NameAt(39)).EntryName.empty());
  // The search for the first entry passed entries of the lost half: said once, as damage.
  const std::vector<std::string> records = ReaderRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("pasan del final"), std::string::npos) << records[0];
  EXPECT_EQ(modCompression::TakeUnreportedArchives().size(), 1u);
}

TEST_F(ArchiveTest, AMissingEntryIsNotLoggedAndADamagedOneOnceWithItsArchive) {
  const std::string data = SampleData(4000, 3);
  WriteGraphics(ArchiveWriter()
                    .Add("good.dat", data)
                    .Add("unmasked.dat", data, Fault::kUnmaskedFirstByte)
                    .Add("size.dat", data, Fault::kWrongInflatedSize));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), "missing.dat", bytes));
  // A missing name is an ordinary answer that callers may expect. It can be asked for afterwards,
  // but it leaves no record in the log.
  EXPECT_EQ(modCompression::LastReadFailure().Problem, modCompression::ReadProblem::kEntryMissing);
  EXPECT_TRUE(ReaderRecords().empty());

  // Read twice over, to show that the once-only rule also holds for each damaged entry separately:
  // two entries, two records, in the order of their first failure.
  for (int read = 0; read < 2; ++read) {
    EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), "unmasked.dat", bytes));
    EXPECT_FALSE(modCompression::ReadArchiveEntry(0, Graphics(), "size.dat", bytes));
  }
  EXPECT_EQ(modCompression::LastReadFailure().Problem, modCompression::ReadProblem::kEntryDamaged);
  EXPECT_FALSE(modCompression::LastReadFailure().ArchiveLevel());
  const std::vector<std::string> records = ReaderRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].find("unmasked.dat (GRAFICOS/Graphics.WZKR): no se puede descomprimir"),
            std::string::npos)
      << records[0];
  EXPECT_NE(records[1].find("size.dat (GRAFICOS/Graphics.WZKR)"), std::string::npos) << records[1];
  // A damaged entry is no broken archive: no box of its own.
  EXPECT_TRUE(modCompression::TakeUnreportedArchives().empty());

  // A good read clears the last failure.
  ASSERT_TRUE(modCompression::ReadArchiveEntry(0, Graphics(), "good.dat", bytes));
  // Otherwise a caller that asks after a success would blame the entry that failed before it.
  EXPECT_EQ(modCompression::LastReadFailure().Problem, modCompression::ReadProblem::kNone);
}

TEST_F(ArchiveTest, AnArchiveTheCallerNamedAlreadyIsNotReportedAgain) {
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(modCompression::ReadArchiveEntry(3, Graphics(), "cabezas.ind", bytes));
  EXPECT_EQ(modCompression::LastReadFailure().Archive, "GRAFICOS/INITs.WZKR");
  // Takes the name exactly as the failure gives it, and drops that archive from the list still
  // waiting to be shown.
  modCompression::MarkArchiveReported("GRAFICOS/INITs.WZKR");
  EXPECT_TRUE(modCompression::TakeUnreportedArchives().empty());
  // Marking concerns only what the player is shown. The record in the log stays for the
  // maintainer.
  EXPECT_EQ(ReaderRecords().size(), 1u);
}

TEST_F(ArchiveTest, TheRaisedErrorNamesTheFileAndItsArchive) {
  WriteGraphics(
      ArchiveWriter().Add("good.dat", "x").Add("bad.dat", "y", Fault::kUnmaskedFirstByte));
  struct Case {
    const char* name;
    const char* archiveFolder;  // "" keeps the graphics archive
    int number;
    FileError::Kind kind;
    const char* line;
  };
  // The word after F1 is split into two literals because its next letter, "a", is also a
  // hexadecimal digit and would be read as part of the escape.
  const std::vector<Case> cases = {
      {"missing.dat", "", 53, FileError::Kind::kMissing,
       "Falta missing.dat en GRAFICOS/Graphics.WZKR."},
      {"bad.dat", "", 62, FileError::Kind::kDamaged,
       "El archivo bad.dat de GRAFICOS/Graphics.WZKR est\xE1 da\xF1"
       "ado."},
      {"good.dat", "Mapas", 53, FileError::Kind::kArchiveMissing,
       "Falta el archivo Mapas/Graphics.WZKR (se buscaba good.dat)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    const std::string folder = *c.archiveFolder ? client_.Abs(c.archiveFolder) : Graphics();
    // The failed read has to come first: the error is built from the failure it leaves behind, and
    // the call below passes only the name of the entry.
    ASSERT_FALSE(modCompression::ReadArchiveEntry(0, folder, c.name, bytes));
    try {
      modCompression::RaiseReadFailure(c.name);
      // Without this, a call that returned normally would skip the checks in the catch block and
      // the test would pass.
      ADD_FAILURE() << "nothing raised";
    } catch (const FileError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.file(), c.name);
      // This is the sentence meant for the player, compared whole, while the description is only
      // required to name the entry.
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(e.description().find(c.name), std::string::npos) << e.description();
    }
  }
}

}  // namespace
