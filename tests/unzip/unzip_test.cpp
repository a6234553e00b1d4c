// The unzip: what it installs, and every archive it must refuse without touching anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <functional>

#include "client/core/modUnzip.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/Seams.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SnapshotTree;
using testsupport::TreeDifferences;
using testsupport::ZipWriter;

// A fresh target folder inside a fresh parent (the client folder), with the archive beside it.
class Unzip : public ::testing::Test {
 protected:
  void SetUp() override {
    ::umask(022);
    folder.MakeDir("target");
  }
  std::string Target() const { return folder.path() + "/target"; }
  std::string Zip() const { return folder.path() + "/a.zip"; }
  int32_t Run(const std::string& bytes) {
    ZipWriter::WriteBytes(Zip(), bytes);
    return modUnzip::Unzip(Zip(), Target());
  }
  uint32_t ModeOf(const std::string& rel) const {
    struct stat st{};
    EXPECT_EQ(::stat(folder.Abs(rel).c_str(), &st), 0) << rel;
    return st.st_mode & 07777;
  }

  testsupport::TempClientFolder folder;
  testsupport::MsgBoxRecorder boxes;
};

TEST_F(Unzip, InstallsEveryEntryWithTheRightModesAndCase) {
  folder.MakeDir("target/dat");
  folder.WriteFile("target/dat/mapmusic.ini", "[MAPA1]\r\nMusicNum=1\r\n");
  ZipWriter zip;
  zip.File("Dat/MapMusic.ini", "[MAPA1]\r\nMusicNum=2\r\n")
      .File("Nuevo/Sub/a.txt", std::string(5000, 'a'))
      .Folder("Vacia")
      .File("tool", "#!/bin/sh\n", 0755)
      .WindowsFile("updater", "ELF-ish")
      .WindowsFile("leeme.txt", "hola\r\n")
      .File("suid", "x", 04755)
      .Add({.name = "plain.bin", .data = std::string("\0\1\2\r\n", 5), .deflate = false});
  const std::string bytes = zip.Bytes();
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(Run(bytes), 0) << "run " << run;
    const auto snapshot = SnapshotTree(Target());
    EXPECT_EQ(folder.ReadFile("target/dat/mapmusic.ini"), "[MAPA1]\r\nMusicNum=2\r\n");
    EXPECT_FALSE(fs::exists(folder.Abs("target/Dat")) && fs::exists(folder.Abs("target/dat")) &&
                 !fs::equivalent(folder.Abs("target/Dat"), folder.Abs("target/dat")));
    size_t datFolders = 0;
    for (const auto& e : fs::directory_iterator(Target()))
      if (e.path().filename().string() == "dat" || e.path().filename().string() == "Dat") ++datFolders;
    EXPECT_EQ(datFolders, 1u);
    EXPECT_EQ(folder.ReadFile("target/Nuevo/Sub/a.txt"), std::string(5000, 'a'));
    EXPECT_TRUE(fs::is_directory(folder.Abs("target/Vacia")));
    EXPECT_EQ(ModeOf("target/tool"), 0755u);
    EXPECT_EQ(ModeOf("target/updater"), 0755u);
    EXPECT_EQ(ModeOf("target/leeme.txt"), 0644u);
    EXPECT_EQ(ModeOf("target/suid"), 0755u);
    EXPECT_EQ(ModeOf("target/Nuevo"), 0755u);
    EXPECT_EQ(folder.ReadFile("target/plain.bin"), std::string("\0\1\2\r\n", 5));
    EXPECT_FALSE(fs::exists(folder.Abs("target/.unzip-staging")));
    if (run == 1) EXPECT_TRUE(TreeDifferences(SnapshotTree(Target()), snapshot).empty());
  }
  EXPECT_TRUE(boxes.boxes().empty());

  // Python's reader agrees on the archive: it is sound, and names, sizes and CRCs match.
  int status = -1;
  const std::string listing = testsupport::RunCommand(
      "python3 -c \"import zipfile,sys,zlib; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
      "[print(i.filename, len(z.read(i)), zlib.crc32(z.read(i))) for i in z.infolist() if not i.is_dir()]\" " +
          Zip(),
      &status);
  ASSERT_EQ(status, 0);
  std::string expected;
  for (const char* rel : {"Dat/MapMusic.ini", "Nuevo/Sub/a.txt", "tool", "updater", "leeme.txt", "suid",
                          "plain.bin"}) {
    std::string on = rel;
    if (on.rfind("Dat/", 0) == 0) on = "dat/" + on.substr(4);
    if (on == "dat/MapMusic.ini") on = "dat/mapmusic.ini";
    const std::string data = folder.ReadFile("target/" + on);
    expected += std::string(rel) + " " + std::to_string(data.size()) + " " +
                std::to_string(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()))) +
                "\n";
  }
  EXPECT_EQ(listing, expected);
}

TEST_F(Unzip, RefusedArchivesChangeNothing) {
  auto one = [](ZipWriter::Entry e) { return ZipWriter().Add(std::move(e)).Bytes(); };
  auto file = [](std::string name) {
    ZipWriter::Entry e;
    e.name = std::move(name);
    e.data = "payload";
    return e;
  };
  ZipWriter::Entry fifo = file("fifo");
  fifo.externalAttributes = 0010644u << 16;
  fifo.data = "";
  ZipWriter::Entry encrypted = file("secret.txt");
  encrypted.encrypted = true;
  ZipWriter::Entry badCrc = file("c.txt");
  badCrc.crc = 0x12345678;
  ZipWriter::Entry longer = file("long.txt");
  longer.data = std::string(100000, 'L');
  longer.declaredSize = 50000;
  ZipWriter::Entry huge = file("huge.bin");
  huge.declaredSize = 3'000'000'000u;
  const std::string good = ZipWriter().File("a.txt", std::string(40000, 'a')).File("b.txt", std::string(40000, 'b')).Bytes();

  const struct {
    const char* what;
    std::string bytes;
    int32_t code;
    std::function<void()> before;
  } cases[] = {
      {"../escape.txt", one(file("../escape.txt")), 3, nullptr},
      {"a/../../escape.txt", one(file("a/../../escape.txt")), 3, nullptr},
      {"/abs/x", one(file("/abs/x")), 3, nullptr},
      {"\\x", one(file("\\x")), 3, nullptr},
      {"C:\\x", one(file("C:\\x")), 3, nullptr},
      {"C:x", one(file("C:x")), 3, nullptr},
      {"control byte", one(file("a\x01.txt")), 3, nullptr},
      {"symlink to /etc", ZipWriter().Symlink("lnk", "/etc").Bytes(), 3, nullptr},
      {"symlink to . then through it", ZipWriter().Symlink("lnk", ".").File("lnk/x", "x").Bytes(), 3, nullptr},
      {"fifo", one(fifo), 3, nullptr},
      {"two letter cases", ZipWriter().File("x.txt", "1").File("X.TXT", "2").Bytes(), 3, nullptr},
      {"file and folder", ZipWriter().File("a", "1").File("a/b", "2").Bytes(), 3, nullptr},
      {"file over a folder", one(file("D")), 3, [&] { folder.MakeDir("target/d"); }},
      {"folder over a file", ZipWriter().Folder("f").Bytes(), 3, [&] { folder.WriteFile("target/F", "x"); }},
      {"staging name", one(file(".unzip-staging/x")), 3, nullptr},
      {"staging name, other case", one(file(".UNZIP-Staging/x")), 3, nullptr},
      {"encrypted", one(encrypted), 81, nullptr},
      {"CRC error in the last of three", ZipWriter().File("1.txt", "one").File("2.txt", "two").Add(badCrc).Bytes(), 2, nullptr},
      {"data longer than declared", one(longer), 2, nullptr},
      {"HTML page", "<html><body>404 Not Found</body></html>\n", 9, nullptr},
      {"empty file", "", 9, nullptr},
      {"declared 3,000,000,000 bytes", one(huge), 50, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Target());
    folder.MakeDir("target");
    if (c.before) c.before();
    ZipWriter::WriteBytes(Zip(), c.bytes);
    const auto before = SnapshotTree(folder.path());
    EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), c.code);
    EXPECT_EQ(TreeDifferences(before, SnapshotTree(folder.path())), std::vector<std::string>{});
  }

  // An archive cut in half: its directory is gone (9) or its data ends early (2).
  fs::remove_all(Target());
  folder.MakeDir("target");
  ZipWriter::WriteBytes(Zip(), good.substr(0, good.size() / 2));
  auto before = SnapshotTree(folder.path());
  const int32_t cut = modUnzip::Unzip(Zip(), Target());
  EXPECT_TRUE(cut == 9 || cut == 2) << cut;
  EXPECT_TRUE(TreeDifferences(before, SnapshotTree(folder.path())).empty());

  // A missing archive.
  fs::remove(Zip());
  EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), 9);

  // Free space below the total.
  ZipWriter::WriteBytes(Zip(), ZipWriter().File("big.bin", std::string(2 << 20, 'b')).Bytes());
  before = SnapshotTree(folder.path());
  sys::SetFreeDiskSpaceForTests([](const std::string&) { return uint64_t{1} << 20; });
  EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), 50);
  sys::SetFreeDiskSpaceForTests(nullptr);
  EXPECT_TRUE(TreeDifferences(before, SnapshotTree(folder.path())).empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Unzip, AFolderOnTheWayThatLeadsOutsideIsRefused) {
  folder.MakeDir("outside");
  fs::create_directory_symlink("../outside", folder.Abs("target/Datos"));
  const auto before = SnapshotTree(folder.path());
  EXPECT_EQ(Run(ZipWriter().File("Datos/x", "x").Bytes()), 3);
  auto after = SnapshotTree(folder.path());
  after.erase("a.zip");
  auto expected = before;
  expected.erase("a.zip");
  EXPECT_TRUE(TreeDifferences(expected, after).empty());
  EXPECT_TRUE(fs::is_empty(folder.Abs("outside")));
}

TEST_F(Unzip, ALeftoverStagingFolderIsRemoved) {
  folder.MakeDir("target/.unzip-staging/7");
  folder.WriteFile("target/.unzip-staging/7/old", "old");
  ASSERT_EQ(Run(ZipWriter().File("new.txt", "new").Bytes()), 0);
  EXPECT_FALSE(fs::exists(folder.Abs("target/.unzip-staging")));
  EXPECT_EQ(folder.ReadFile("target/new.txt"), "new");
}

TEST_F(Unzip, StagedProgramCanBeCheckedBeforeCommit) {
  ZipWriter::WriteBytes(Zip(), ZipWriter().WindowsFile("BRANNOCH", "program").File("sub/Brannoch", "other").Bytes());
  {
    modUnzip::StagedArchive staged = modUnzip::Stage(Zip(), Target());
    ASSERT_EQ(staged.Result(), 0);
    const std::string path = staged.StagedFile("Brannoch");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(testsupport::RunCommand("cat '" + path + "'"), "program");
    EXPECT_EQ(staged.StagedFile("missing"), "");
    staged.Discard();
  }
  EXPECT_TRUE(fs::is_empty(Target()));
  modUnzip::StagedArchive staged = modUnzip::Stage(Zip(), Target());
  EXPECT_EQ(staged.Commit(), 0);
  EXPECT_EQ(folder.ReadFile("target/BRANNOCH"), "program");
  EXPECT_EQ(ModeOf("target/BRANNOCH"), 0644u);  // names are exact: "BRANNOCH" is no program name
}

TEST_F(Unzip, AReadOnlyTargetGivesOneWarning) {
  ZipWriter::WriteBytes(Zip(), ZipWriter().File("x.txt", "x").Bytes());
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Target().c_str(), 0555), 0);
  const auto before = SnapshotTree(folder.path());
  int32_t code = -1;
  {
    testsupport::UnprivilegedScope unprivileged;
    ASSERT_TRUE(unprivileged.ok());
    code = modUnzip::Unzip(Zip(), Target());
  }
  EXPECT_EQ(code, 75);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].prompt, "Unzip: Permission denied");
  EXPECT_EQ(boxes.boxes()[0].flags, ui::vbExclamation);
  EXPECT_TRUE(TreeDifferences(before, SnapshotTree(folder.path())).empty());
}

TEST(UnzipModes, ExecutableRule) {
  const struct {
    const char* name;
    bool unixExec, replacedExec, expected;
  } cases[] = {
      {"Brannoch", false, false, true},   {"sub/BrannochFacil", false, false, true},
      {"updater", false, false, true},    {"Korrim", false, false, true},
      {"libx.so", false, false, true},    {"leeme.txt", false, false, false},
      {"Updater", false, false, false},   {"tool", true, false, true},
      {"old-program", false, true, true}, {"x.so.txt", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(modUnzip::InstallsExecutable(c.name, c.unixExec, c.replacedExec), c.expected) << c.name;
}

}  // namespace
