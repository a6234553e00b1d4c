// The real updater program against the loopback patch server, on a generated client folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/sys/Sys.h"
#include "tests/e2e/UpdaterHarness.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Seams.h"
#include "tests/support/ZipWriter.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::HttpRoute;
using testsupport::ZipWriter;

const std::string kScriptA = "#!/bin/sh\necho a > \"$PWD/started.txt\"\n";
const std::string kScriptB = "#!/bin/sh\necho b > \"$PWD/started.txt\"\n";
const std::string kFinalQuestion =
    "msgbox Brannoch - AutoUpdater\tLa descarga se realiz\xC3\xB3 exitosamente. \xC2\xBF" "Desea ejecutar Brannoch ahora mismo?";
const std::string kCancelled =
    "Actualizacion cancelada, no se encontr\xC3\xB3 el parche, notifique a un Administrador.";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  fs::permissions(path, perms);
}

std::string Md5Upper(const std::string& bytes) {
  const std::string path = fs::temp_directory_path() / ("brannoch-md5-" + std::to_string(::getpid()));
  Write(path, bytes);
  std::string out = testsupport::RunCommand("md5sum '" + path + "' | cut -c1-32");
  fs::remove(path);
  out.resize(32);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Waits for a condition on the file system; every wait is bounded.
bool Eventually(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string Patch1() {
  return ZipWriter().File("DAT/mapmusic.ini", "[MAPA1]\r\nMusicNum=2\r\n").File("Nuevos/leeme.txt", "hola\r\n").Bytes();
}
std::string Patch2() { return ZipWriter().File("dat/MAPMUSIC.INI", "[MAPA1]\r\nMusicNum=3\r\n").Bytes(); }

class UpdaterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness.Error().empty()) << harness.Error();
    digestB = Md5Upper(kScriptB);
    server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(digestB));
    server.SetRoute("/updater/verexe_cliente_facil.txt", HttpRoute::Ok(digestB));
    server.SetRoute("/updater/VXN.zip", HttpRoute::Ok(ZipWriter().File("Brannoch", kScriptB, 0755).Bytes()));
    server.SetRoute("/updater/VXNF.zip", HttpRoute::Ok(ZipWriter().WindowsFile("BrannochFacil", kScriptB).Bytes()));
    server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("2"));
    server.SetRoute("/updater/1.zip", HttpRoute::Ok(Patch1()));
    server.SetRoute("/updater/2.zip", HttpRoute::Ok(Patch2()));
  }
  std::string Dir(const std::string& rel = "") const { return harness.ClientDir() + (rel.empty() ? "" : "/" + rel); }
  std::string Key(const char* key) const {
    return sys::GetPrivateProfileString("INIT", key, "", 64, Dir("init/Configs.ini"));
  }
  std::string MusicNum() const { return sys::GetPrivateProfileString("MAPA1", "MusicNum", "", 64, Dir("Dat/MapMusic.ini")); }
  void Answer(const std::string& button) {
    const auto box = harness.WaitFor([](const std::string& l) { return l.rfind("msgbox ", 0) == 0; });
    ASSERT_TRUE(box.has_value()) << harness.ErrorOutput();
    EXPECT_EQ(*box, kFinalQuestion);
    harness.Send("answer " + button);
  }
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (const std::string& p : server.RequestPaths()) out.push_back(p.substr(p.rfind('/') + 1));
    return out;
  }

  testsupport::HttpServer server;
  UpdaterHarness harness{server.BaseUrl()};
  std::string digestB;
};

TEST_F(UpdaterProgram, ReplacesProgramsAppliesPatchesAndRefusesABrokenOne) {
  Write(Dir("Brannoch"), kScriptA, fs::perms(0755));
  ASSERT_FALSE(fs::exists(Dir("BrannochFacil")));
  const auto before = testsupport::SnapshotTree(harness.Root());

  // Run 1: both programs replaced and checked, patches 1 and 2 applied, the game started.
  ASSERT_TRUE(harness.Start()) << harness.Error();
  Answer("S\xC3\xAD");
  EXPECT_EQ(harness.WaitExit(), 0) << harness.ErrorOutput();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"verexe_cliente.txt", "VXN.zip", "verexe_cliente_facil.txt",
                                                  "VXNF.zip", "verexe.txt", "verexe.txt", "1.zip", "2.zip"}));
  ASSERT_TRUE(Eventually([&] { return Read(Dir("started.txt")) == "b\n"; })) << Read(Dir("started.txt"));
  EXPECT_EQ(Read(Dir("init/Update.ini")), " 2 \r\n");
  for (const char* program : {"Brannoch", "BrannochFacil"}) {
    EXPECT_EQ(Read(Dir(program)), kScriptB) << program;
    EXPECT_EQ(fs::status(Dir(program)).permissions() & fs::perms::all, fs::perms(0755)) << program;
  }
  EXPECT_EQ(MusicNum(), "3");
  int datFolders = 0;
  for (const auto& e : fs::directory_iterator(Dir())) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "dat") ++datFolders;
  }
  EXPECT_EQ(datFolders, 1);
  EXPECT_TRUE(fs::exists(Dir("Nuevos/leeme.txt")));
  EXPECT_EQ(Key("md5"), digestB);
  EXPECT_EQ(Key("md5f"), digestB);
  auto after = testsupport::SnapshotTree(harness.Root());
  std::vector<std::string> changed;
  for (const std::string& p : testsupport::TreeDifferences(before, after))
    if (p != "stderr.txt" && p != "automation") changed.push_back(p);
  EXPECT_EQ(changed, (std::vector<std::string>{"client/Brannoch", "client/BrannochFacil",
                                               "client/Dat/MapMusic.ini", "client/Nuevos",
                                               "client/Nuevos/leeme.txt", "client/init/Configs.ini",
                                               "client/init/Update.ini", "client/started.txt"}));

  // Run 2: patch 3 holds a zip-slip entry: nothing of it is installed, the number stays.
  server.ClearRequests();
  server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("3"));
  server.SetRoute("/updater/3.zip", HttpRoute::Ok(ZipWriter()
                                                      .File("Dat/MapMusic.ini", "[MAPA1]\r\nMusicNum=4\r\n")
                                                      .File("../escape.txt", "escaped")
                                                      .Bytes()));
  ASSERT_TRUE(harness.Start()) << harness.Error();
  ASSERT_TRUE(Eventually([&] { return harness.ErrorOutput().find(kCancelled) != std::string::npos; }))
      << harness.ErrorOutput();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"verexe_cliente.txt", "verexe_cliente_facil.txt", "verexe.txt",
                                                  "verexe.txt", "3.zip"}));
  EXPECT_EQ(Read(Dir("init/Update.ini")), " 2 \r\n");
  EXPECT_EQ(MusicNum(), "3");
  EXPECT_FALSE(fs::exists(Dir("init/3.zip")));
  EXPECT_EQ(testsupport::RunCommand("find '" + harness.Root() + "' -name escape.txt"), "");
  harness.Send("close");
  EXPECT_EQ(harness.WaitExit(), 2) << harness.ErrorOutput();
  for (const std::string& line : harness.Lines()) EXPECT_NE(line.rfind("msgbox ", 0), 0u) << line;

  // Run 3: a good patch 3 is applied and recorded.
  server.SetRoute("/updater/3.zip", HttpRoute::Ok(ZipWriter().File("Dat/MapMusic.ini", "[MAPA1]\r\nMusicNum=4\r\n").Bytes()));
  ASSERT_TRUE(harness.Start()) << harness.Error();
  Answer("No");
  EXPECT_EQ(harness.WaitExit(), 0) << harness.ErrorOutput();
  EXPECT_EQ(Read(Dir("init/Update.ini")), " 3 \r\n");
  EXPECT_EQ(MusicNum(), "4");
}

TEST_F(UpdaterProgram, AKilledDownloadIsRepeatedByTheNextRun) {
  Write(Dir("Brannoch"), kScriptB, fs::perms(0755));
  Write(Dir("BrannochFacil"), kScriptB, fs::perms(0755));
  const std::string patch2 = Patch2();
  server.SetRoute("/updater/2.zip", HttpRoute::WithMode(patch2, HttpRoute::Mode::Stall, patch2.size() / 2));
  ASSERT_TRUE(harness.Start()) << harness.Error();
  ASSERT_TRUE(Eventually([&] {
    std::error_code ec;
    return fs::file_size(Dir("init/2.zip.part"), ec) == patch2.size() / 2 && !ec;
  })) << harness.ErrorOutput();
  harness.Signal(SIGKILL);
  EXPECT_EQ(harness.WaitExit(), 128 + SIGKILL);
  EXPECT_EQ(Read(Dir("init/Update.ini")), " 1 \r\n");
  EXPECT_TRUE(fs::exists(Dir("Nuevos/leeme.txt")));
  EXPECT_EQ(MusicNum(), "2");
  EXPECT_FALSE(fs::exists(Dir("init/2.zip")));

  server.SetRoute("/updater/2.zip", HttpRoute::Ok(patch2));
  ASSERT_TRUE(harness.Start()) << harness.Error();
  Answer("No");
  EXPECT_EQ(harness.WaitExit(), 0) << harness.ErrorOutput();
  EXPECT_EQ(Read(Dir("init/Update.ini")), " 2 \r\n");
  EXPECT_EQ(MusicNum(), "3");
  EXPECT_FALSE(fs::exists(Dir("init/2.zip.part")));
  EXPECT_FALSE(fs::exists(Dir("init/2.zip")));
}

// ---- A patch is installed whole or not at all, and a transfer can be stopped.

const std::string kDiskFullBox = "msgbox Updater Brannoch\tUnzip: Disk full";
const std::string kStopped = " Descarga cancelada.";

// Both programs current and their keys already recorded, so a run that stops before the end
// leaves the folder byte for byte as it was.
class UpdaterAllOrNothing : public UpdaterProgram {
 protected:
  void SetUp() override {
    UpdaterProgram::SetUp();
    Write(Dir("Brannoch"), kScriptB, fs::perms(0755));
    Write(Dir("BrannochFacil"), kScriptB, fs::perms(0755));
    ASSERT_TRUE(sys::WritePrivateProfileString("INIT", "md5", digestB, Dir("init/Configs.ini")));
    ASSERT_TRUE(sys::WritePrivateProfileString("INIT", "md5f", digestB, Dir("init/Configs.ini")));
    server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("1"));
  }
  // What changed under the client folder's parent since `before`, the harness's own files aside.
  std::vector<std::string> Changes(const testsupport::TreeSnapshot& before) const {
    std::vector<std::string> out;
    for (const std::string& p :
         testsupport::TreeDifferences(before, testsupport::SnapshotTree(harness.Root())))
      if (p != "stderr.txt" && p != "automation") out.push_back(p);
    return out;
  }
  // The run went idle after `line`: the folder is as before, and the idle window's close box
  // ends the updater with code 2.
  void ExpectIdleAndUnchanged(const std::string& line, const testsupport::TreeSnapshot& before) {
    ASSERT_TRUE(Eventually([&] { return harness.ErrorOutput().find(line) != std::string::npos; }))
        << harness.FailureReport();
    EXPECT_TRUE(harness.Running());
    EXPECT_EQ(Changes(before), std::vector<std::string>{});
    EXPECT_EQ(Read(Dir("init/Update.ini")), " 0 \r\n");
    harness.Send("close");
    EXPECT_EQ(harness.WaitExit(), 2) << harness.FailureReport();
  }
};

// A name the file system cannot hold is found before anything is written: no half patch, and
// no box (the archive is refused like any other unsafe one).
TEST_F(UpdaterAllOrNothing, APatchWithANameTooLongForTheFileSystemChangesNothing) {
  // The name limits in all their forms are the unzip's tests; here the two the program met.
  const std::string longName(256, 'n');
  const struct {
    const char* what;
    std::string patch;
  } cases[] = {
      {"file name of 256 bytes", ZipWriter()
                                     .File("good/inside.txt", "x")
                                     .Folder("sub")
                                     .File("good/" + longName, "y")
                                     .Bytes()},
      {"folder name of 256 bytes",
       ZipWriter().File("good/inside.txt", "x").Folder("sub").Folder(longName).Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetRoute("/updater/1.zip", HttpRoute::Ok(c.patch));
    const auto before = testsupport::SnapshotTree(harness.Root());
    ASSERT_TRUE(harness.Start()) << harness.Error();
    ExpectIdleAndUnchanged(kCancelled, before);
    for (const std::string& line : harness.Lines()) EXPECT_NE(line.rfind("msgbox ", 0), 0u) << line;
  }
}

// A disk that fills while the patch goes into place: every step of the install that fails
// puts the folder back as it was, says so once, and keeps the number; a later run installs it.
TEST_F(UpdaterAllOrNothing, ADiskThatFillsDuringTheInstallLeavesTheFolderAsItWas) {
  // Seven steps in archive order: 1 the replaced Dat/MapMusic.ini, 2 the folder Nuevos, 3 its
  // leeme.txt, 4 the folder Nuevos/Vacia, 5 the folder Nuevos/Sub, 6 its a.txt, 7 raiz.txt.
  // Every step is failed in the unzip's tests; here a folder, a rename and the last one.
  const std::string patch = ZipWriter()
                                .File("dat/MAPMUSIC.INI", "[MAPA1]\r\nMusicNum=9\r\n")
                                .File("Nuevos/leeme.txt", "hola\r\n")
                                .Folder("Nuevos/Vacia")
                                .File("Nuevos/Sub/a.txt", "a")
                                .File("raiz.txt", "raiz")
                                .Bytes();
  server.SetRoute("/updater/1.zip", HttpRoute::Ok(patch));
  const std::string music = MusicNum();
  const std::pair<int, int> faults[] = {{4, ENOSPC}, {6, EDQUOT}, {7, ENOSPC}};
  for (const auto& [step, err] : faults) {
    SCOPED_TRACE("step " + std::to_string(step) + ", errno " + std::to_string(err));
    const auto before = testsupport::SnapshotTree(harness.Root());
    ASSERT_TRUE(harness.StartWithInstallFault(step, err)) << harness.Error();
    ASSERT_EQ(harness.WaitFor([](const std::string& l) { return l.rfind("msgbox ", 0) == 0; }),
              kDiskFullBox)
        << harness.FailureReport();
    harness.Send("answer Aceptar");
    ExpectIdleAndUnchanged(kCancelled, before);
    EXPECT_EQ(MusicNum(), music);
  }
  // The same patch installs whole once the disk has room.
  ASSERT_TRUE(harness.Start()) << harness.Error();
  Answer("No");
  EXPECT_EQ(harness.WaitExit(), 0) << harness.FailureReport();
  EXPECT_EQ(Read(Dir("init/Update.ini")), " 1 \r\n");
  EXPECT_EQ(MusicNum(), "9");
  EXPECT_EQ(Read(Dir("Nuevos/leeme.txt")), "hola\r\n");
  EXPECT_TRUE(fs::is_directory(Dir("Nuevos/Vacia")));
  EXPECT_EQ(Read(Dir("Nuevos/Sub/a.txt")), "a");
  EXPECT_EQ(Read(Dir("raiz.txt")), "raiz");
}

// A program archive is installed only against a well-formed digest of the server's.
TEST_F(UpdaterProgram, AMalformedServerDigestInstallsNoProgram) {
  server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("0"));
  const struct {
    const char* normal;  // what each text is
    std::string normalText;
    const char* easy;
    std::string easyText;
  } cases[] = {
      {"25 hex digits", digestB.substr(0, 25), "32 NUL bytes", std::string(32, '\0')},
      {"32 letters that are not hex", std::string(32, 'G'), "an empty text", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.normal) + " / " + c.easy);
    // The normal program outdated, the easy one missing: both archives are fetched.
    Write(Dir("Brannoch"), kScriptA, fs::perms(0755));
    fs::remove(Dir("BrannochFacil"));
    server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(c.normalText));
    server.SetRoute("/updater/verexe_cliente_facil.txt", HttpRoute::Ok(c.easyText));
    const auto before = testsupport::SnapshotTree(harness.Root());
    ASSERT_TRUE(harness.Start()) << harness.Error();
    const auto box =
        harness.WaitFor([](const std::string& l) { return l.rfind("msgbox ", 0) == 0; });
    ASSERT_TRUE(box.has_value()) << harness.FailureReport();
    // An empty text is also reported to the admin before the final question.
    if (*box != kFinalQuestion) {
      harness.Send("answer Aceptar");
      Answer("No");
    } else {
      harness.Send("answer No");
    }
    EXPECT_EQ(harness.WaitExit(), 0) << harness.FailureReport();
    const std::string err = harness.ErrorOutput();
    for (const char* line : {"ERROR: No se pudo verificar la integridad del cliente!.",
                             "ERROR: No se pudo verificar la integridad del cliente facil!."})
      EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
    // Only the recorded digests may differ: no program, no archive, nothing else.
    std::vector<std::string> changed;
    for (const std::string& p :
         testsupport::TreeDifferences(before, testsupport::SnapshotTree(harness.Root())))
      if (p != "stderr.txt" && p != "automation" && p != "client/init/Configs.ini")
        changed.push_back(p);
    EXPECT_EQ(changed, std::vector<std::string>{});
    EXPECT_EQ(Read(Dir("Brannoch")), kScriptA);
    EXPECT_FALSE(fs::exists(Dir("BrannochFacil")));
  }
}

// The close box stops a transfer that a server drips one byte every 20 seconds: the transfer
// ends, its ".part" goes, nothing later runs, and the window idles until closed again.
TEST_F(UpdaterAllOrNothing, TheCloseBoxStopsASlowTransfer) {
  HttpRoute drip = HttpRoute::WithMode(std::string(4096, 'd'), HttpRoute::Mode::Drip, 1);
  drip.dripMs = 20'000;
  const struct {
    const char* what;
    const char* route;
    const char* part;
    std::vector<std::string> requests;
  } cases[] = {
      {"the program archive",
       "/updater/VXN.zip",
       "VXN.zip.part",
       {"verexe_cliente.txt", "VXN.zip"}},
      {"a patch",
       "/updater/1.zip",
       "init/1.zip.part",
       {"verexe_cliente.txt", "verexe_cliente_facil.txt", "verexe.txt", "verexe.txt", "1.zip"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool program = std::string(c.route) == "/updater/VXN.zip";
    if (program) Write(Dir("Brannoch"), kScriptA, fs::perms(0755));
    server.SetRoute("/updater/1.zip", HttpRoute::Ok(Patch1()));
    server.SetRoute(c.route, drip);
    server.ClearRequests();
    const auto before = testsupport::SnapshotTree(harness.Root());
    ASSERT_TRUE(harness.Start()) << harness.Error();
    ASSERT_TRUE(Eventually([&] {
      std::error_code ec;
      return fs::file_size(Dir(c.part), ec) >= 1 && !ec;
    })) << harness.FailureReport();
    harness.Send("close");
    ExpectIdleAndUnchanged(kStopped, before);
    EXPECT_FALSE(fs::exists(Dir(c.part)));
    EXPECT_EQ(Requests(), c.requests);
    if (program) Write(Dir("Brannoch"), kScriptB, fs::perms(0755));
  }
}

}  // namespace
}  // namespace e2e
