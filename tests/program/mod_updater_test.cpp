// The client's own update check against the loopback patch server, through the loading
// screen's transfer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>

#include "client/windows/mod_updater.h"
#include "platform/sys/Sys.h"
#include "tests/support/HttpServer.h"
#include "tests/support/ZipWriter.h"
#include "client/program/Mod_General_Start.h"
#include "tests/program/StartupFixture.h"

namespace {

using testsupport::HttpRoute;

// Stages a client folder in which program, easy program and patch number all agree with what the
// loopback server offers; the tests then upset one of these and watch what the check does. Check()
// yields nothing when CheckUpdates simply returns, and the exit code when it ends the program, as
// a hand-over does. The spawner records launches and the server records requests, which together
// show how far the check got. mod_updater keeps its state between calls, so a fresh check needs
// mod_updater::Reset() first.
class ClientUpdateCheck : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    Mod_General::InstallStartHooks();  // the hand-over ends through the program's shutdown
    mod_updater::Reset();
    ui::Forms::Get<frmCargando>().Inet1Limits.stallMs = 1000;
    ui::Forms::Get<frmCargando>().Inet1Limits.textMs = 2000;
    ASSERT_TRUE(sys::WritePrivateProfileString("Updater", "Address", server.BaseUrl(), folder_.Abs("init/Configs.ini")));
    folder_.WriteFile("Brannoch", "#!/bin/sh\necho a\n");
    folder_.WriteFile("BrannochFacil", "#!/bin/sh\necho f\n");
    folder_.WriteFile("updater", "#!/bin/sh\necho u\n");
    // Blanks and a line end surround the 5, and it must still match the served "5".
    folder_.WriteFile("init/Update.ini", " 5 \r\n");
    // Digests are taken from the files on disk, so these routes come after the files are written.
    server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(Md5Of("Brannoch")));
    server.SetRoute("/updater/verexe_cliente_facil.txt", HttpRoute::Ok(Md5Of("BrannochFacil")));
    server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("5"));
  }
  std::string Md5Of(const std::string& rel) {
    std::string out = testsupport::RunCommand("md5sum '" + folder_.Abs(rel) + "' | cut -c1-32");
    // Cuts off the newline that the command prints after the 32 digits.
    out.resize(32);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  std::string Key(const char* key) {
    // The default "-" keeps a missing key from matching a digest.
    return sys::GetPrivateProfileString("INIT", key, "-", 64, folder_.Abs("init/Configs.ini"));
  }
  std::optional<int> Check() { return testsupport::ExitCodeOf(mod_updater::CheckUpdates); }

  testsupport::HttpServer server;
  testsupport::RecordingSpawner spawner;
};

TEST_F(ClientUpdateCheck, EverythingCurrentStartsNothingAndRunsOnce) {
  for (bool lower : {false, true}) {
    SCOPED_TRACE(lower);
    mod_updater::Reset();
    // The second pass serves the same digest in lower case; it must count as equal, and the stored
    // key stays in upper case.
    if (lower) {
      std::string digest = Md5Of("Brannoch");
      for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(digest));
    }
    EXPECT_EQ(Check(), std::nullopt);
    EXPECT_TRUE(spawner.calls().empty());
    EXPECT_EQ(Key("md5"), Md5Of("Brannoch"));
    EXPECT_EQ(Key("md5f"), Md5Of("BrannochFacil"));
    EXPECT_TRUE(mod_updater::State.Completed);
    // Taken after the first check, so an equal count shows that the second one asked the server
    // nothing.
    const size_t requests = server.RequestCount();
    EXPECT_EQ(Check(), std::nullopt);
    EXPECT_EQ(server.RequestCount(), requests);
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ClientUpdateCheck, AnotherPatchNumberHandsOverToTheUpdater) {
  // The served text counts with its line end: "5\r\n" differs from the local 5 and leads to the
  // hand-over.
  server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("5\r\n"));
  EXPECT_EQ(Check(), 0);
  ASSERT_EQ(spawner.calls().size(), 1u);
  EXPECT_EQ(spawner.calls()[0].path, folder_.Abs("updater"));
  EXPECT_TRUE(spawner.calls()[0].args.empty());
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(spawner.calls()[0].workdir, cwd);
  EXPECT_EQ(folder_.ReadFile("init/vo.dat").size(), 32u);  // the shutdown ran
  EXPECT_FALSE(mod_updater::State.Completed);
}

TEST_F(ClientUpdateCheck, AnOutdatedProgramHandsOverBeforeTheEasyOneIsAsked) {
  server.SetRoute("/updater/verexe_cliente.txt", HttpRoute::Ok(std::string(32, 'A')));
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(spawner.calls().size(), 1u);
  // One request only: neither the easy program's digest nor the patch number is asked for once the
  // first digest differs.
  EXPECT_EQ(server.RequestPaths(), std::vector<std::string>{"/updater/verexe_cliente.txt"});
  EXPECT_EQ(Key("md5"), Md5Of("Brannoch"));
}

TEST_F(ClientUpdateCheck, AMissingUpdaterIsFetched) {
  const std::string good = testsupport::ZipWriter().WindowsFile("updater", "#!/bin/sh\necho new\n").Bytes();
  const struct {
    const char* what;
    std::function<void()> serve;
    bool installed;
    size_t boxes;
  } cases[] = {
      {"archive", [&] { server.SetRoute("/updater/updater.zip", HttpRoute::Ok(good)); }, true, 0},
      {"404", [&] { server.RemoveRoute("/updater/updater.zip"); }, false, 0},
      {"truncated", [&] { server.SetRoute("/updater/updater.zip", HttpRoute::WithMode(good, HttpRoute::Mode::Truncate, 40)); },
       false, 0},
      {"closed connection",
       [&] {
         // Stays last, since it redirects the address for whatever follows.
         sys::WritePrivateProfileString("Updater", "Address",
                                        "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/",
                                        folder_.Abs("init/Configs.ini"));
       },
       false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(folder_.Abs("updater").c_str());
    // Boxes pile up over the cases, so each case is judged by its increase.
    const size_t boxesBefore = boxes_.boxes().size();
    c.serve();
    mod_updater::Reset();
    testsupport::ExitCodeOf([] { mod_updater::CheckUpdaterExe(); });
    EXPECT_FALSE(folder_.Exists("Updater.zip"));
    EXPECT_FALSE(folder_.Exists("Updater.zip.part"));
    EXPECT_EQ(folder_.Exists("updater"), c.installed);
    if (c.installed) {
      EXPECT_EQ(folder_.ReadFile("updater"), "#!/bin/sh\necho new\n");
      struct stat st {};
      ASSERT_EQ(::stat(folder_.Abs("updater").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0111, 0111u);
    }
    ASSERT_EQ(boxes_.boxes().size(), boxesBefore + c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes_.boxes().back().prompt, "Error en la conexi\xF3n, descarga abortada.");
    }
  }
  // grep lists files holding the server's not-found marker and must list none; "|| true" covers
  // its exit status 1 when nothing matches.
  EXPECT_EQ(testsupport::RunCommand("grep -rl '" + std::string(testsupport::kNotFoundMarker) + "' '" +
                                    folder_.path() + "' || true"),
            "");
}

TEST_F(ClientUpdateCheck, NumberFileMissingCountsAsZeroAndGarbageRaises) {
  ::unlink(folder_.Abs("init/Update.ini").c_str());
  // With no number file the local number is 0, so a served 0 means current, while the "x" written
  // further down raises an error.
  server.SetRoute("/updater/verexe.txt", HttpRoute::Ok("0"));
  EXPECT_EQ(Check(), std::nullopt);
  EXPECT_TRUE(spawner.calls().empty());
  folder_.WriteFile("init/Update.ini", "x");
  mod_updater::Reset();
  EXPECT_EQ(testsupport::RaisedError([] { mod_updater::CheckUpdates(); }), 13);
}

}  // namespace
