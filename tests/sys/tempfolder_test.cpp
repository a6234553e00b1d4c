// The private temporary folder, and the process end that removes it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

namespace fs = std::filesystem;

bool IsFolder(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct ChildResult {
  std::string folder;
  int exitCode = -1;
};

// Forks a child that makes its own temp folder, writes a file in it, reports the folder
// through a pipe and ends with sys::Terminate(code) and the real terminator.
ChildResult RunChildThatTerminates(int code) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    sys::SetTerminatorForTests({});
    const std::string folder = sys::PrivateTempFolder();
    std::ofstream(folder + "inside.tmp") << "x";
    ssize_t ignored = write(out[1], folder.data(), folder.size());
    (void)ignored;
    close(out[1]);
    sys::Terminate(code);
  }
  close(out[1]);
  ChildResult result;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) result.folder.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

TEST(PrivateTempFolder, MadeOnceWithMode0700UnderTmpdir) {
  testsupport::TempClientFolder dir;
  sys::RemovePrivateTempFolder();  // start from nothing, whatever ran before
  const char* old = getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  const std::string folder = sys::PrivateTempFolder();
  if (old) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(folder.rfind(dir.path() + "/brannoch-", 0), 0u) << folder;
  EXPECT_EQ(folder.size(), dir.path().size() + std::string("/brannoch-XXXXXX/").size());
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(sys::PrivateTempFolder(), folder);  // the same folder for the whole run

  std::ofstream(folder + "file.tmp") << "x";
  fs::create_directory(folder + "sub");
  sys::RemovePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateTempFolder, EachProcessHasItsOwnAndTerminateRemovesIt) {
  const std::string mine = sys::PrivateTempFolder();
  ASSERT_FALSE(mine.empty());
  const ChildResult child = RunChildThatTerminates(7);
  EXPECT_EQ(child.exitCode, 7);
  ASSERT_FALSE(child.folder.empty());
  EXPECT_NE(child.folder, mine);
  EXPECT_FALSE(fs::exists(child.folder));  // removed by Terminate, not by exit handlers
  EXPECT_TRUE(IsFolder(mine));             // the child left its parent's folder alone
}

TEST(Terminate, TestTerminatorThrowsAfterCleaningUp) {
  const std::string folder = sys::PrivateTempFolder();
  ASSERT_TRUE(IsFolder(folder));
  testsupport::ScopedTerminator terminator;
  EXPECT_EQ(testsupport::ExitCodeOf([] { sys::Terminate(3); }), 3);
  EXPECT_FALSE(fs::exists(folder));
  // A later use makes a fresh folder.
  const std::string again = sys::PrivateTempFolder();
  EXPECT_TRUE(IsFolder(again));
  sys::RemovePrivateTempFolder();
}

TEST(FreeDiskSpace, MeasuresTheResolvedPathAndIsReplaceable) {
  testsupport::TempClientFolder dir;
  dir.MakeDir("Data");
  EXPECT_GT(sys::FreeDiskSpace("data"), 0u);
  EXPECT_EQ(sys::FreeDiskSpace("no such folder"), 0u);
  std::string asked;
  sys::SetFreeDiskSpaceForTests([&asked](const std::string& p) {
    asked = p;
    return uint64_t{1024};
  });
  EXPECT_EQ(sys::FreeDiskSpace("data"), 1024u);
  EXPECT_EQ(asked, "data");
  sys::SetFreeDiskSpaceForTests({});
  EXPECT_GT(sys::FreeDiskSpace("data"), 1024u);
}

}  // namespace
