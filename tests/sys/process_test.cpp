// Starting programs (for real, and through the recording spawner) and opening links.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

// Waits, bounded, for a file a detached program is to create. The program runs on its own
// schedule, so polling is the only way to see its effect.
bool AppearsWithin(const testsupport::TempClientFolder& dir, const std::string& rel) {
  for (int i = 0; i < 500; ++i) {
    if (dir.Exists(rel)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return dir.Exists(rel);
}

// A shell script at `rel` that writes its first argument into the file `marker`.
void PlantScript(const testsupport::TempClientFolder& dir, const std::string& rel,
                 const std::string& marker, mode_t mode = 0755) {
  if (const size_t slash = rel.rfind('/'); slash != std::string::npos)
    dir.MakeDir(rel.substr(0, slash));
  dir.WriteFile(rel, "#!/bin/sh\nprintf %s \"$1\" > '" + dir.Abs(marker) + "'\n");
  ASSERT_EQ(chmod(dir.Abs(rel).c_str(), mode), 0);
}

// Works in `folder` while it lives, as the program works in the client folder.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder) {
    char* previous = getcwd(nullptr, 0);
    previous_ = previous != nullptr ? previous : "/";
    free(previous);
    if (chdir(folder.c_str()) != 0) ADD_FAILURE() << "chdir " << folder;
  }
  ~ScopedWorkingFolder() {
    if (chdir(previous_.c_str()) != 0) ADD_FAILURE() << "chdir " << previous_;
  }

 private:
  std::string previous_;
};

TEST(StartProgram, RunsAProgramByPathWithItsArguments) {
  testsupport::TempClientFolder dir;
  ASSERT_TRUE(sys::StartProgram("/usr/bin/touch", {dir.Abs("made by touch"), dir.Abs("second")},
                                dir.path()));
  EXPECT_TRUE(AppearsWithin(dir, "made by touch"));
  EXPECT_TRUE(AppearsWithin(dir, "second"));
  EXPECT_FALSE(dir.Exists("made"));  // one argument, not split by a shell
}

TEST(StartProgram, FindsABareNameThroughPathAndUsesTheWorkingFolder) {
  testsupport::TempClientFolder dir;
  ASSERT_TRUE(sys::StartProgram("touch", {"relative.txt"}, dir.path()));
  EXPECT_TRUE(AppearsWithin(dir, "relative.txt"));
}

TEST(StartProgram, ReportsWhatCannotStart) {
  testsupport::TempClientFolder dir;
  EXPECT_FALSE(sys::StartProgram(dir.Abs("no such program"), {}, dir.path()));
  EXPECT_FALSE(sys::StartProgram("brannoch-no-such-program", {}, dir.path()));
  dir.WriteFile("not-executable", "#!/bin/sh\n");
  EXPECT_FALSE(sys::StartProgram(dir.Abs("not-executable"), {}, dir.path()));
  EXPECT_FALSE(sys::StartProgram("/usr/bin/touch", {"x"}, dir.Abs("missing folder")));
  EXPECT_FALSE(sys::StartProgram("", {}, dir.path()));
}

TEST(StartProgram, TestsCanRecordInstead) {
  testsupport::RecordingSpawner spawner(false);
  EXPECT_FALSE(sys::StartProgram("/opt/updater", {"-a", "b c"}, "/opt"));
  ASSERT_EQ(spawner.calls().size(), 1u);
  EXPECT_EQ(spawner.calls()[0].path, "/opt/updater");
  EXPECT_EQ(spawner.calls()[0].args, (std::vector<std::string>{"-a", "b c"}));
  EXPECT_EQ(spawner.calls()[0].workdir, "/opt");
}

// Polls a watched program to its end, bounded; its exit code.
std::optional<int> EndOf(sys::WatchedProgram& program) {
  for (int i = 0; i < 1000; ++i) {
    if (std::optional<int> code = program.Poll()) return code;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return program.Poll();
}

TEST(StartWatched, ReportsTheExitCodeOfItsProgram) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("script", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\nexit 7\n");
  ASSERT_EQ(chmod(dir.Abs("script").c_str(), 0755), 0);
  sys::WatchedProgram program = sys::StartWatched(dir.Abs("script"), {"/a b", "c"});
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(EndOf(program), 7);
  EXPECT_EQ(program.Poll(), 7);  // stays known once reaped
  EXPECT_EQ(dir.ReadFile("script.args"), "/a b|c|");  // arguments kept apart, no shell

  // A bare name goes through PATH; stdin is /dev/null.
  sys::WatchedProgram cat = sys::StartWatched("cat", {});
  ASSERT_TRUE(cat.Started());
  EXPECT_EQ(EndOf(cat), 0);
}

TEST(StartWatched, ASignalReadsAs128PlusItsNumber) {
  sys::WatchedProgram program = sys::StartWatched("/bin/sh", {"-c", "kill -TERM $$"});
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(EndOf(program), 128 + SIGTERM);
}

TEST(StartWatched, ReportsWhatCannotStart) {
  testsupport::TempClientFolder dir;
  dir.WriteFile("not-executable", "#!/bin/sh\n");
  for (const std::string& path :
       {dir.Abs("no such program"), std::string("brannoch-no-such-program"),
        dir.Abs("not-executable"), std::string()}) {
    sys::WatchedProgram program = sys::StartWatched(path, {});
    EXPECT_FALSE(program.Started()) << path;
    EXPECT_NE(program.StartError(), 0) << path;
    EXPECT_EQ(program.Poll(), std::nullopt) << path;
  }
}

TEST(StartWatched, AProgramStillRunningAtTheEndIsKilledAndReaped) {
  {
    sys::WatchedProgram program = sys::StartWatched("/bin/sleep", {"30"});
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Poll(), std::nullopt);
  }
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(OpenLink, OpensOnlyWebLinks) {
  struct Case {
    std::string text;
    std::string opened;  // "" when refused
  };
  const Case cases[] = {
      {"www.a.b", "http://www.a.b"},
      {"WWW.a.b/x?y=1", "http://WWW.a.b/x?y=1"},
      {"http://a.b/", "http://a.b/"},
      {"HTTPS://a.b/p", "HTTPS://a.b/p"},
      {"https://a.b/A\xF1o", "https://a.b/A\xC3\xB1o"},  // given to xdg-open as UTF-8
      {"file:///etc/passwd", ""},
      {"ftp://a.b", ""},
      {"javascript:alert(1)", ""},
      {"-www.a.b", ""},
      {" http://a.b", ""},
      {"http:/a.b", ""},
      {"www", ""},
      {"", ""},
      {"http://a\x01", ""},
      {"http://a\nb", ""},
      {"http://a\x7F", ""},
      {std::string("http://a\0b", 10), ""},
  };
  testsupport::ScopedLinkHandler handler;
  for (const Case& c : cases) {
    testsupport::RecordingSpawner spawner;
    EXPECT_EQ(sys::OpenLink(c.text), !c.opened.empty()) << c.text;
    if (c.opened.empty()) {
      EXPECT_TRUE(spawner.calls().empty()) << c.text;
    } else {
      ASSERT_EQ(spawner.calls().size(), 1u) << c.text;
      EXPECT_EQ(spawner.calls()[0].path, handler.path());
      EXPECT_EQ(spawner.calls()[0].args, std::vector<std::string>{c.opened});
    }
  }
}

TEST(OpenLink, ReportsAFailedStart) {
  testsupport::ScopedLinkHandler handler;
  testsupport::RecordingSpawner spawner(false);
  EXPECT_FALSE(sys::OpenLink("www.a.b"));
  EXPECT_EQ(spawner.calls().size(), 1u);
}

// The program works in the client folder, so a PATH entry that is empty, "." or relative would
// run a file planted there; only absolute entries count, and the handler is run by full path.
TEST(OpenLink, FindsTheHandlerOnlyInAbsolutePathFolders) {
  testsupport::TempClientFolder dir;
  PlantScript(dir, "xdg-open", "planted here ran");
  PlantScript(dir, "rel/xdg-open", "planted in rel ran");
  PlantScript(dir, "notexec/xdg-open", "not executable ran", 0644);
  dir.MakeDir("folder/xdg-open");
  PlantScript(dir, "abs/xdg-open", "handler ran");
  ScopedWorkingFolder work(dir.path());
  testsupport::ScopedEnv path("PATH", ":.:rel::" + dir.Abs("notexec") + ":" + dir.Abs("folder") +
                                          ":" + dir.Abs("abs/") + ":");
  sys::ResetLinksForTests();

  ASSERT_TRUE(sys::OpenLink("www.a.b"));
  ASSERT_TRUE(AppearsWithin(dir, "handler ran"));
  EXPECT_EQ(dir.ReadFile("handler ran"), "http://www.a.b");
  EXPECT_FALSE(dir.Exists("planted here ran"));
  EXPECT_FALSE(dir.Exists("planted in rel ran"));
  EXPECT_FALSE(dir.Exists("not executable ran"));

  // Looked up once: a later change of PATH does not move it.
  testsupport::ScopedEnv later("PATH", dir.Abs("rel"));
  testsupport::RecordingSpawner spawner;
  EXPECT_TRUE(sys::OpenLink("www.c.d"));
  ASSERT_EQ(spawner.calls().size(), 1u);
  EXPECT_EQ(spawner.calls()[0].path, dir.Abs("abs/xdg-open"));
}

TEST(OpenLink, OnlyRelativeOrMissingHandlersStartNothing) {
  testsupport::TempClientFolder dir;
  PlantScript(dir, "xdg-open", "planted here ran");
  PlantScript(dir, "rel/xdg-open", "planted in rel ran");
  ScopedWorkingFolder work(dir.path());
  const std::string cases[] = {"", ".", ":.:rel:", "rel", dir.Abs("empty")};
  for (const std::string& entries : cases) {
    SCOPED_TRACE(entries);
    testsupport::ScopedEnv path("PATH", entries);
    sys::ResetLinksForTests();
    testsupport::RecordingSpawner spawner;
    EXPECT_FALSE(sys::OpenLink("www.a.b"));
    EXPECT_TRUE(spawner.calls().empty());
  }
}

}  // namespace
