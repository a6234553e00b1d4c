// The demo's patch end to end: the real PatchServer program serving the sample patch for a
// folder whose two client programs are one file, and the real updater run from that folder
// twice: the first run downloads and applies the patch and the number advances, the second
// finds nothing new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/UpdaterHarness.h"
#include "tools/patchserver/SamplePatch.h"

// Handed to posix_spawn so that the patch server inherits this test's environment.
extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

// RunUpdater compares the whole line, so the tab and every accented byte count. The literal is
// split after \xBF because the D of "Desea" is a hex digit and would otherwise be read as part of
// the escape.
const std::string kFinalQuestion =
    "msgbox Brannoch - AutoUpdater\tLa descarga se realiz\xC3\xB3 exitosamente. \xC2\xBF"
    "Desea ejecutar Brannoch ahora mismo?";
const std::string kApplied = "Se han descargado y aplicado todas las actualizaciones.";
const std::string kStarting = "Iniciando, se descargar\xC3\xA1n 1 actualizaciones.";

// A file that can't be opened reads as an empty string, which lets the wait for the address file
// poll before the file exists.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The PatchServer program, from its start until the test ends; its address as it wrote it.
class PatchServerProcess {
 public:
  // Doesn't throw: a failed spawn or a passed deadline leaves the address empty, and the test
  // asserts on that.
  PatchServerProcess(const std::string& program, const std::string& folder) {
    const std::string addressFile = folder + "/patch-server.address";
    const std::string self = PATCH_SERVER_PATH;
    std::vector<std::string> args{self, "--program", program, "--address-file", addressFile};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay alive and unchanged until the
    // spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns an error number and may leave the pid unspecified; -1 makes the wait
    // below and the destructor skip the process.
    if (posix_spawn(&pid_, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
      address_ = Read(addressFile);
      // The closing newline marks a complete address. Text read halfway through a write lacks it,
      // so it is dropped and read again 20 ms later.
      if (!address_.empty() && address_.back() == '\n') {
        address_.pop_back();
        break;
      }
      address_.clear();
      std::this_thread::sleep_for(Millis{20});
    }
  }
  // Asks the server to stop and polls, since waitpid with WNOHANG gives 0 while it still runs.
  // Past the deadline it is killed, and the blocking waitpid reaps it so no zombie stays.
  ~PatchServerProcess() {
    // kill() with -1 would signal every process the test may signal, and with 0 its own process
    // group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(Millis{10});
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

class DemoUpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("brannoch-demo-patch-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    program_ = (folder_ / "Brannoch").string();
    // The temporary stream closes at the end of the statement, so the contents are written before
    // the server or a copy reads them.
    std::ofstream(program_, std::ios::binary) << "#!/bin/sh\necho juego\n";
    fs::permissions(program_, fs::perms(0755));
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The updater's run to its final question, answered No (the game is not started).
  void RunUpdater(UpdaterHarness& harness) {
    // A failed ASSERT leaves only this helper, so callers check HasFatalFailure() after it.
    ASSERT_TRUE(harness.Start()) << harness.Error();
    // Accepts any message box, so an unexpected one is reported by its text instead of as a
    // timeout.
    const auto box =
        harness.WaitFor([](const std::string& l) { return l.rfind("msgbox ", 0) == 0; });
    ASSERT_TRUE(box.has_value()) << harness.ErrorOutput();
    EXPECT_EQ(*box, kFinalQuestion) << harness.ErrorOutput();
    harness.Send("answer No");
    EXPECT_EQ(harness.WaitExit(), 0) << harness.ErrorOutput();
  }

  fs::path folder_;
  std::string program_;
};

TEST_F(DemoUpdaterTest, TheFirstRunAppliesTheSamplePatchAndTheSecondFindsNothingNew) {
  // Local to the test body, so the server is stopped before TearDown removes the folder it was
  // given.
  PatchServerProcess site(program_, folder_.string());
  ASSERT_FALSE(site.address().empty()) << "the patch server gave no address";
  UpdaterHarness harness(site.address());
  ASSERT_EQ(harness.Error(), "");
  // The sample folder's two programs are the same built client.
  const fs::path client = harness.ClientDir();
  fs::copy_file(program_, client / "Brannoch");
  fs::copy_file(program_, client / "BrannochFacil");
  ASSERT_EQ(Read(client / "init/Update.ini"), " 0 \r\n");

  RunUpdater(harness);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Read(client / "init/Update.ini"), " 1 \r\n");
  EXPECT_NE(Read(client / patchserver::kPatchFile).find("Parche 1"), std::string::npos);
  EXPECT_NE(harness.ErrorOutput().find(kStarting), std::string::npos) << harness.ErrorOutput();
  EXPECT_NE(harness.ErrorOutput().find(kApplied), std::string::npos);
  EXPECT_EQ(Read(client / "Brannoch"), Read(program_)) << "the programs were current";

  RunUpdater(harness);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Read(client / "init/Update.ini"), " 1 \r\n");
  // The first run did print kStarting, so this check relies on ErrorOutput() holding the second
  // run alone.
  EXPECT_EQ(harness.ErrorOutput().find(kStarting), std::string::npos) << harness.ErrorOutput();
  EXPECT_NE(harness.ErrorOutput().find("Proceso de actualizaci\xC3\xB3n terminado correctamente."),
            std::string::npos);
}

}  // namespace
}  // namespace e2e
