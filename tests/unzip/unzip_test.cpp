// The unzip: what it installs, and every archive it must refuse without touching anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <functional>

#include "client/core/UnzipFolderIndex.h"
#include "client/core/modUnzip.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/Seams.h"
#include "tests/support/ZipWriter.h"
#include "tests/support/fault/InstallFault.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SnapshotTree;
using testsupport::TreeDifferences;
using testsupport::ZipWriter;

// A fresh target folder inside a fresh parent (the client folder), with the archive beside it.
class Unzip : public ::testing::Test {
 protected:
  // The umask takes write permission for group and others from whatever is created, which gives
  // the mode checks below a fixed base whatever the shell's setting was.
  void SetUp() override {
    ::umask(022);
    folder.MakeDir("target");
  }
  // The target lies one level below the folder that most tests snapshot, so a file that escapes to
  // the parent shows up as a difference.
  std::string Target() const { return folder.path() + "/target"; }
  std::string Zip() const { return folder.path() + "/a.zip"; }
  // Writes the archive first and then installs it, so a snapshot taken before this call lacks
  // a.zip. The result is 0 on success, otherwise an error code.
  int32_t Run(const std::string& bytes) {
    ZipWriter::WriteBytes(Zip(), bytes);
    return modUnzip::Unzip(Zip(), Target());
  }
  // The mask 07777 keeps the setuid, setgid and sticky bits, so a setuid bit that survived the
  // install would be seen.
  uint32_t ModeOf(const std::string& rel) const {
    struct stat st{};
    EXPECT_EQ(::stat(folder.Abs(rel).c_str(), &st), 0) << rel;
    return st.st_mode & 07777;
  }

  testsupport::TempClientFolder folder;
  testsupport::MsgBoxRecorder boxes;
};

TEST_F(Unzip, InstallsEveryEntryWithTheRightModesAndCase) {
  // The archive spells this path Dat/MapMusic.ini. The install must write into the existing folder
  // and file and keep their spelling on disk.
  folder.MakeDir("target/dat");
  folder.WriteFile("target/dat/mapmusic.ini", "[MAPA1]\r\nMusicNum=1\r\n");
  ZipWriter zip;
  // Files with a Unix mode keep its execute permission but lose setuid, so 04755 ends as 0755. The
  // Windows entries get theirs by name: updater becomes 0755 and leeme.txt 0644. The last entry is
  // stored without compression, and its length is given explicitly because the data starts with a
  // NUL byte.
  zip.File("Dat/MapMusic.ini", "[MAPA1]\r\nMusicNum=2\r\n")
      .File("Nuevo/Sub/a.txt", std::string(5000, 'a'))
      .Folder("Vacia")
      .File("tool", "#!/bin/sh\n", 0755)
      .WindowsFile("updater", "ELF-ish")
      .WindowsFile("leeme.txt", "hola\r\n")
      .File("suid", "x", 04755)
      .Add({.name = "plain.bin", .data = std::string("\0\1\2\r\n", 5), .deflate = false});
  const std::string bytes = zip.Bytes();
  // The first run mostly creates files, the second finds all of them in place and has to replace
  // them.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(Run(bytes), 0) << "run " << run;
    const auto snapshot = SnapshotTree(Target());
    EXPECT_EQ(folder.ReadFile("target/dat/mapmusic.ini"), "[MAPA1]\r\nMusicNum=2\r\n");
    // Both spellings may exist only if they are one and the same folder, as on a file system that
    // ignores case. The count below then requires a single directory entry.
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
    if (run == 1) {
      EXPECT_TRUE(TreeDifferences(SnapshotTree(Target()), snapshot).empty());
    }
  }
  EXPECT_TRUE(boxes.boxes().empty());

  // Python's reader agrees on the archive: it is sound, and names, sizes and CRCs match.
  int status = -1;
  // Prints name, size and CRC of each file in archive order and leaves out folder entries.
  // testzip() reads all the data and returns None when every CRC fits.
  const std::string listing = testsupport::RunCommand(
      "python3 -c \"import zipfile,sys,zlib; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
      "[print(i.filename, len(z.read(i)), zlib.crc32(z.read(i))) for i in z.infolist() if not i.is_dir()]\" " +
          Zip(),
      &status);
  ASSERT_EQ(status, 0);
  std::string expected;
  for (const char* rel : {"Dat/MapMusic.ini", "Nuevo/Sub/a.txt", "tool", "updater", "leeme.txt", "suid",
                          "plain.bin"}) {
    // The listing has the archive's spelling, but the installed file has to be read under the
    // spelling on disk: Dat/MapMusic.ini becomes dat/MapMusic.ini and then dat/mapmusic.ini. The
    // other names are the same in both.
    std::string on = rel;
    if (on.rfind("Dat/", 0) == 0) on = "dat/" + on.substr(4);
    if (on == "dat/MapMusic.ini") on = "dat/mapmusic.ini";
    const std::string data = folder.ReadFile("target/" + on);
    // Size and CRC are taken from the installed file, so equality with Python's listing ties the
    // contents on disk to those in the archive.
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
  // A ZIP entry made on Unix holds its file mode in the upper 16 bits of this field. Octal 0010000
  // is the type FIFO and 0644 its permissions.
  fifo.externalAttributes = 0010644u << 16;
  fifo.data = "";
  ZipWriter::Entry encrypted = file("secret.txt");
  encrypted.encrypted = true;
  ZipWriter::Entry badCrc = file("c.txt");
  badCrc.crc = 0x12345678;
  ZipWriter::Entry longer = file("long.txt");
  longer.data = std::string(100000, 'L');
  // The data unpacks to twice the declared size, which shows only while it is being unpacked; by
  // then nothing may have reached the target.
  longer.declaredSize = 50000;
  ZipWriter::Entry huge = file("huge.bin");
  // Only the declared size is huge, the data is seven bytes. Code 50 instead of 2 means that the
  // declaration is judged before the data.
  huge.declaredSize = 3'000'000'000u;
  const std::string good = ZipWriter().File("a.txt", std::string(40000, 'a')).File("b.txt", std::string(40000, 'b')).Bytes();

  // The codes group the reasons: 3 for a name, entry type or clash that cannot be installed, 81
  // for encryption, 2 for damaged data, 9 for something that is no ZIP archive and 50 for too
  // little space. The optional function prepares the target for clashes with what is already on
  // disk.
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
    // Some cases leave a file or folder in the target through their preparation, so each starts
    // from an empty one.
    fs::remove_all(Target());
    folder.MakeDir("target");
    if (c.before) c.before();
    ZipWriter::WriteBytes(Zip(), c.bytes);
    // Taken after the preparation and after the archive is written, so neither counts as a change.
    // It covers the parent as well, where ../escape.txt would land.
    const auto before = SnapshotTree(folder.path());
    EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), c.code);
    EXPECT_EQ(TreeDifferences(before, SnapshotTree(folder.path())), std::vector<std::string>{});
  }

  // An archive cut in half: its directory is gone (9) or its data ends early (2).
  fs::remove_all(Target());
  folder.MakeDir("target");
  // A ZIP archive keeps its central directory at the end, so the second half takes it away.
  ZipWriter::WriteBytes(Zip(), good.substr(0, good.size() / 2));
  auto before = SnapshotTree(folder.path());
  const int32_t cut = modUnzip::Unzip(Zip(), Target());
  EXPECT_TRUE(cut == 9 || cut == 2) << cut;
  EXPECT_TRUE(TreeDifferences(before, SnapshotTree(folder.path())).empty());

  // A missing archive.
  fs::remove(Zip());
  // An archive that does not exist gives the same code as a file that is no archive.
  EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), 9);

  // Free space below the total.
  ZipWriter::WriteBytes(Zip(), ZipWriter().File("big.bin", std::string(2 << 20, 'b')).Bytes());
  before = SnapshotTree(folder.path());
  // The entry unpacks to 2 MiB and the disk reports 1 MiB free. Repeated letters compress to far
  // less than that, so the check has to count unpacked sizes. The replacement stays in force until
  // it is reset below, which must happen before other installs run.
  sys::SetFreeDiskSpaceForTests([](const std::string&) { return uint64_t{1} << 20; });
  EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), 50);
  sys::SetFreeDiskSpaceForTests(nullptr);
  EXPECT_TRUE(TreeDifferences(before, SnapshotTree(folder.path())).empty());
  // Refusals are reported by their code alone; no message box appears for any archive above.
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Unzip, AFolderOnTheWayThatLeadsOutsideIsRefused) {
  folder.MakeDir("outside");
  // The link is relative to the folder that holds it, so from target it leads to the sibling
  // folder outside.
  fs::create_directory_symlink("../outside", folder.Abs("target/Datos"));
  const auto before = SnapshotTree(folder.path());
  EXPECT_EQ(Run(ZipWriter().File("Datos/x", "x").Bytes()), 3);
  auto after = SnapshotTree(folder.path());
  // Run() writes a.zip after the first snapshot, so the archive is taken out of both before they
  // are compared.
  after.erase("a.zip");
  auto expected = before;
  expected.erase("a.zip");
  EXPECT_TRUE(TreeDifferences(expected, after).empty());
  EXPECT_TRUE(fs::is_empty(folder.Abs("outside")));
}

TEST_F(Unzip, ALeftoverStagingFolderIsRemoved) {
  // Stands for an install that was cut short. An archive entry with this name is refused, but a
  // folder already on disk must not block the next install.
  folder.MakeDir("target/.unzip-staging/7");
  folder.WriteFile("target/.unzip-staging/7/old", "old");
  ASSERT_EQ(Run(ZipWriter().File("new.txt", "new").Bytes()), 0);
  EXPECT_FALSE(fs::exists(folder.Abs("target/.unzip-staging")));
  EXPECT_EQ(folder.ReadFile("target/new.txt"), "new");
}

TEST_F(Unzip, StagedProgramCanBeCheckedBeforeCommit) {
  // Two entries match the name if case and folder are ignored. The lookup has to find the one at
  // the top level, whose content is "program", and not the one in sub.
  ZipWriter::WriteBytes(Zip(), ZipWriter().WindowsFile("BRANNOCH", "program").File("sub/Brannoch", "other").Bytes());
  {
    modUnzip::StagedArchive staged = modUnzip::Stage(Zip(), Target());
    ASSERT_EQ(staged.Result(), 0);
    const std::string path = staged.StagedFile("Brannoch");
    ASSERT_FALSE(path.empty());
    // Another process reads the staged file, so it is complete on disk and can be opened by its
    // path before anything is committed.
    EXPECT_EQ(testsupport::RunCommand("cat '" + path + "'"), "program");
    EXPECT_EQ(staged.StagedFile("missing"), "");
    // After this the target must be empty, which includes the staging folder itself.
    staged.Discard();
  }
  EXPECT_TRUE(fs::is_empty(Target()));
  // The same archive can be staged again after a discard. This time Commit() moves it into place.
  modUnzip::StagedArchive staged = modUnzip::Stage(Zip(), Target());
  EXPECT_EQ(staged.Commit(), 0);
  EXPECT_EQ(folder.ReadFile("target/BRANNOCH"), "program");
  EXPECT_EQ(ModeOf("target/BRANNOCH"), 0644u);  // names are exact: "BRANNOCH" is no program name
}

TEST_F(Unzip, AReadOnlyTargetGivesOneWarning) {
  ZipWriter::WriteBytes(Zip(), ZipWriter().File("x.txt", "x").Bytes());
  // The user that the test switches to must be able to pass through the parent; otherwise the
  // failure would come from there and not from the read-only target.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Target().c_str(), 0555), 0);
  const auto before = SnapshotTree(folder.path());
  int32_t code = -1;
  {
    // Root ignores permission bits, so the install has to run without privileges. The block ends
    // before the snapshot, which is then taken with the original rights.
    testsupport::UnprivilegedScope unprivileged;
    ASSERT_TRUE(unprivileged.ok());
    code = modUnzip::Unzip(Zip(), Target());
  }
  EXPECT_EQ(code, 75);
  // Unlike a refused archive, a failure of the file system is also shown to the user, in exactly
  // one box.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].prompt, "Unzip: Permission denied");
  EXPECT_EQ(boxes.boxes()[0].flags, ui::vbExclamation);
  EXPECT_TRUE(TreeDifferences(before, SnapshotTree(folder.path())).empty());
}

// The file system's limits are checked before anything is written: a name over 255 bytes on
// disk, or a whole path of PATH_MAX bytes, refuses the archive; one byte less installs.
TEST_F(Unzip, NamesAndPathsTheFileSystemRefusesAreFoundFirst) {
  auto accented = [](int letters) {
    std::string out;
    for (int i = 0; i < letters; ++i) out += "\xC3\xA9";  // "é", two bytes in UTF-8
    return out;
  };
  // The entry under test comes last, after a valid file and folder. An install that checked names
  // while writing would already have left those two behind.
  auto archive = [](ZipWriter::Entry last) {
    return ZipWriter().File("good/inside.txt", "x").Folder("sub").Add(std::move(last)).Bytes();
  };
  // The utf8 flag marks the name's bytes as UTF-8, so an accented letter keeps its two bytes on
  // disk.
  auto file = [](std::string name, bool utf8 = false) {
    return ZipWriter::Entry{.name = std::move(name), .data = "y", .utf8 = utf8};
  };
  // The limit applies to each path component and counts bytes, not letters: 127 * 2 + 1 = 255
  // installs, 128 * 2 = 256 is refused. It holds alike for a file, a folder entry and a folder on
  // the way to a file.
  const struct {
    const char* what;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"file name of 255 bytes", archive(file(std::string(255, 'n'))), 0},
      {"file name of 256 bytes", archive(file(std::string(256, 'n'))), 3},
      {"folder entry of 256 bytes", archive(file(std::string(256, 'd') + "/")), 3},
      {"folder of 256 bytes on the way", archive(file(std::string(256, 'd') + "/z.txt")), 3},
      {"127 letters of two bytes and one of one: 255 bytes",
       archive(file(accented(127) + "x", true)), 0},
      {"128 letters of two bytes: 256 bytes", archive(file(accented(128), true)), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Target());
    folder.MakeDir("target");
    ZipWriter::WriteBytes(Zip(), c.bytes);
    const auto before = SnapshotTree(folder.path());
    EXPECT_EQ(modUnzip::Unzip(Zip(), Target()), c.code);
    if (c.code != 0) {
      EXPECT_EQ(TreeDifferences(before, SnapshotTree(folder.path())), std::vector<std::string>{});
    } else {
      EXPECT_EQ(folder.ReadFile("target/good/inside.txt"), "x");
    }
  }

  // A target so deep that the entry's whole path reaches the limit.
  const long pathMax = ::pathconf(folder.path().c_str(), _PC_PATH_MAX);
  // pathconf() gives -1 when there is no limit or on error, which would turn into a huge number in
  // the casts below.
  ASSERT_GT(pathMax, 0);
  std::string deep = "target";
  // Each round adds 201 bytes, the slash included, so the loop stops with 700 to 900 bytes left
  // below the limit. The deep folder itself can still be created, and the entry name has to fill
  // the rest.
  while (folder.Abs(deep).size() < static_cast<size_t>(pathMax) - 900)
    deep += "/" + std::string(200, 'h');
  // An entry name of `length` bytes in components of at most 200.
  auto entryOf = [](size_t length) {
    std::string name;
    // Takes 201 bytes per folder, slash included: 500 becomes 299, then 98, which is the length of
    // the file name. The loop stops at 201 because one more round would leave nothing after the
    // slash, and the name would be that of a folder.
    while (length > 201) {
      name += std::string(200, 'p') + "/";
      length -= 201;
    }
    return name + std::string(length, 'q');
  };
  for (const auto& [extra, code] : {std::pair<size_t, int32_t>{1, 0}, {0, 3}}) {
    SCOPED_TRACE(code == 0 ? "whole path of PATH_MAX - 1 bytes" : "whole path of PATH_MAX bytes");
    fs::remove_all(Target());
    folder.MakeDir(deep);
    // The last 1 is the slash between target and entry. With a limit of 4096 and a target of 3300
    // bytes, extra = 1 gives 794, and 3300 + 1 + 794 = 4095 installs; extra = 0 gives 4096 and is
    // refused, since PATH_MAX counts the closing NUL too.
    const size_t room = static_cast<size_t>(pathMax) - extra - folder.Abs(deep).size() - 1;
    ZipWriter::WriteBytes(Zip(),
                          ZipWriter().File("keep.txt", "k").File(entryOf(room), "z").Bytes());
    const auto before = SnapshotTree(folder.path());
    EXPECT_EQ(modUnzip::Unzip(Zip(), folder.Abs(deep)), code);
    if (code != 0)
      EXPECT_EQ(TreeDifferences(before, SnapshotTree(folder.path())), std::vector<std::string>{});
    else
      EXPECT_EQ(folder.ReadFile(deep + "/" + entryOf(room)), "z");
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

// A failure at any step of the install, with a full disk, puts the target back byte for byte:
// replaced files (an executable, a link, one in another letter case) return, new files and
// folders go. On a file system that can neither swap two files nor refuse to replace one, too.
TEST_F(Unzip, AFailureAtAnyStepOfTheInstallPutsTheTargetBack) {
  ::umask(022);
  // A folder counts as a step only if it has to be created: dat and existe are found as Dat and
  // Existe and add none, while Nuevo, Sub and Hondo add three.
  const std::string bytes = ZipWriter()
                                .File("dat/mapmusic.ini", "new music")   // step 1
                                .WindowsFile("Brannoch", "new program")  // 2
                                .File("enlace", "no longer a link")      // 3
                                .File("Nuevo/Sub/Hondo/a.txt", "a")      // 4, 5, 6 folders, 7
                                .Folder("Nuevo/Vacia")                   // 8
                                .File("existe/b.txt", "b")               // 9
                                .File("c.txt", "c")                      // 10
                                .Bytes();
  for (const bool flagsUnsupported : {false, true}) {
    SCOPED_TRACE(flagsUnsupported ? "no swap, no refusal to replace"
                                  : "swap and refusal to replace");
    fs::remove_all(Target());
    folder.MakeDir("target/Dat");
    folder.MakeDir("target/Existe");
    folder.WriteFile("target/Dat/MapMusic.ini", "old music");
    folder.WriteFile("target/Brannoch", "old program");
    // 0750 differs from the 0755 that an installed program gets, so the mode check at the end
    // tells the new file from the old one.
    ASSERT_EQ(::chmod(folder.Abs("target/Brannoch").c_str(), 0750), 0);
    // The link points to a file that the archive also replaces. The install must replace the link
    // itself; writing through it would overwrite "new music" with the text meant for enlace.
    fs::create_symlink("Dat/MapMusic.ini", folder.Abs("target/enlace"));
    ZipWriter::WriteBytes(Zip(), bytes);
    const auto before = SnapshotTree(folder.path());
    testsupport::ScopedEnv unsupported(
        "BRANNOCH_RENAME_FLAGS_UNSUPPORTED",
        flagsUnsupported ? std::optional<std::string>("1") : std::nullopt);
    int step = 1;
    for (;; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // Ends the loop if the injected failure never stops occurring.
      ASSERT_LE(step, 11);
      const size_t boxesBefore = boxes.boxes().size();
      int32_t code = -1;
      {
        testsupport::ScopedEnv fail("BRANNOCH_FAIL_INSTALL_STEP", std::to_string(step));
        // Steps are counted from here, so the count has to restart for every install; otherwise
        // the steps of the previous run would shift the point of failure.
        testsupport::ResetInstallFaultCount();
        code = modUnzip::Unzip(Zip(), Target());
      }
      // Success means that the chosen number lies beyond the last step and no failure was
      // injected.
      if (code == 0) break;
      EXPECT_EQ(code, 50);
      ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1);
      EXPECT_EQ(boxes.boxes().back().prompt, "Unzip: Disk full");
      // This check also lets the loop go on without rebuilding the target: the next step starts
      // from the same tree. The snapshot covers the parent, so leftovers beside the target count
      // too.
      EXPECT_EQ(TreeDifferences(before, SnapshotTree(folder.path())), std::vector<std::string>{});
    }
    // Ten steps: every one of them failed once, and the eleventh run installed the archive.
    EXPECT_EQ(step, 11);
    EXPECT_EQ(folder.ReadFile("target/Dat/MapMusic.ini"), "new music");
    EXPECT_EQ(folder.ReadFile("target/Brannoch"), "new program");
    EXPECT_EQ(ModeOf("target/Brannoch"), 0755u);
    EXPECT_FALSE(fs::is_symlink(folder.Abs("target/enlace")));
    EXPECT_EQ(folder.ReadFile("target/enlace"), "no longer a link");
    EXPECT_EQ(folder.ReadFile("target/Nuevo/Sub/Hondo/a.txt"), "a");
    EXPECT_TRUE(fs::is_directory(folder.Abs("target/Nuevo/Vacia")));
    EXPECT_EQ(folder.ReadFile("target/Existe/b.txt"), "b");
    EXPECT_EQ(folder.ReadFile("target/c.txt"), "c");
    EXPECT_FALSE(fs::exists(folder.Abs("target/.unzip-staging")));
  }
}

// The install's folder index finds what the path resolver finds, for files and for folders on
// the way: the exact name first, else the first in byte order ignoring case; names the code page
// cannot spell only exactly; a link to nothing only by its case-insensitive name.
TEST(UnzipFolderIndex, FindsWhatTheResolverFinds) {
  testsupport::TempClientFolder folder;
  // On disk the names are UTF-8, while the queries below spell ñ as the single Windows-1252 byte
  // F1, or D1 for the capital. The literal is split because the a that follows would otherwise be
  // read as another hex digit. The pairs that differ only in case need a file system that tells
  // case apart.
  for (const char* dir : {"dat", "DAT", "Graficos",
                          "Ma\xC3\xB1"
                          "ana",
                          "FILE"})
    folder.MakeDir(dir);
  for (const char* file : {"file", "Leeme.txt", "LEEME.TXT", "\xE6\x97\xA5\xE6\x9C\xAC"})
    folder.WriteFile(file, "x");
  fs::create_symlink("nowhere", folder.Abs("Roto"));
  const std::string queries[] = {"dat",
                                 "Dat",
                                 "DAT",
                                 "graficos",
                                 "GRAFICOS",
                                 "ma\xF1"
                                 "ana",
                                 "MA\xD1"
                                 "ANA",
                                 "file",
                                 "File",
                                 "FILE",
                                 "leeme.txt",
                                 "Leeme.txt",
                                 "LEEME.TXT",
                                 "roto",
                                 "Roto",
                                 "missing",
                                 "\xE6\x97\xA5\xE6\x9C\xAC"};
  // One index serves all the queries, so later answers come from a listing it already holds and
  // must still agree with the resolver, which is asked anew each time.
  modUnzip::FolderIndex index;
  for (const std::string& q : queries) {
    SCOPED_TRACE(q);
    const auto any = paths::Resolve(folder.path() + "/" + q, paths::Mode::Read);
    // With /x appended, the queried name becomes a folder on the way, so the resolver has to pick
    // a folder. That is the counterpart of Kind::Folder.
    const auto viaFolder = paths::Resolve(folder.path() + "/" + q + "/x", paths::Mode::Write);
    const auto foundAny = index.Find(folder.path(), q, modUnzip::FolderIndex::Kind::Any);
    const auto foundFolder = index.Find(folder.path(), q, modUnzip::FolderIndex::Kind::Folder);
    // Find() returns just the name as spelled on disk, so the folder is put in front before the
    // comparison. Where neither finds anything, both sides are nullopt.
    EXPECT_EQ(foundAny ? std::optional(folder.path() + "/" + *foundAny) : std::nullopt, any);
    EXPECT_EQ(foundFolder ? std::optional(folder.path() + "/" + *foundFolder + "/x") : std::nullopt,
              viaFolder);
  }
  // What the install adds is found without listing the folder again.
  folder.WriteFile("Nuevo.txt", "x");
  // The file is already on disk, but the index answers from its earlier listing.
  EXPECT_EQ(index.Find(folder.path(), "NUEVO.TXT", modUnzip::FolderIndex::Kind::Any), std::nullopt);
  // Whoever creates something in a listed folder has to report it here; otherwise a later lookup
  // in another letter case misses it.
  index.Added(folder.path(), "Nuevo.txt", false);
  EXPECT_EQ(index.Find(folder.path(), "NUEVO.TXT", modUnzip::FolderIndex::Kind::Any), "Nuevo.txt");
}

TEST(UnzipModes, ExecutableRule) {
  // One reason is enough: the Unix mode, an executable file being replaced, or the name. Names are
  // compared exactly and without their folder, so Updater fails while sub/BrannochFacil passes,
  // and .so counts only at the end, which rules out x.so.txt.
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
