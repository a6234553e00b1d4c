// The real updater program against the loopback patch server, on a generated client folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace e2e
