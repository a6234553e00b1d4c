// The make_sample_client program: its arguments and the folder it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/Sys.h"
#include "tests/support/Seams.h"

namespace {

// The arguments are pasted unquoted into one shell command line, so a path containing spaces would
// split. The tool's output is discarded, leaving the status as the only result, and it starts at
// -1 so that a status never filled in cannot pass for success.
int RunTool(const std::string& args) {
  int status = -1;
  testsupport::RunCommand(std::string(MAKE_SAMPLE_CLIENT_PATH) + " " + args + " >/dev/null 2>&1",
                          &status);
  return status;
}

TEST(MakeSampleClient, WritesTheFolderWithThePort) {
  testsupport::TempClientFolder folder;
  const std::string out = folder.Abs("client");
  ASSERT_EQ(RunTool("--out " + out + " --server-port 40002"), 0);
  EXPECT_EQ(sys::GetPrivateProfileString("Server", "Port", "", 64, out + "/init/Configs.ini"),
            "40002");
  EXPECT_TRUE(folder.Exists("client/GRAFICOS/Graphics.WZKR"));
  EXPECT_TRUE(folder.Exists("client/Mapas/MapsWZK.WZKR"));
  // Without --server-port the port falls back to 7666. A separate folder keeps the 40002 written
  // above from being read here.
  ASSERT_EQ(RunTool("--out " + folder.Abs("default")), 0);
  EXPECT_EQ(sys::GetPrivateProfileString("Server", "Port", "", 64,
                                         folder.Abs("default/init/Configs.ini")),
            "7666");
}

TEST(MakeSampleClient, RefusesBadArguments) {
  testsupport::TempClientFolder folder;
  const std::string out = folder.Abs("c");
  // Ports 0 and 65536 sit just outside the valid range 1 to 65535, and 12a has a numeric prefix
  // that must not be accepted as 12.
  for (const std::string& args : std::vector<std::string>{
           "", "--server-port 7666", "--out " + out + " --server-port 0",
           "--out " + out + " --server-port 65536", "--out " + out + " --server-port 12a",
           "--out " + out + " --bogus"}) {
    EXPECT_NE(RunTool(args), 0) << args;
  }
  // This has to precede the kernel run below, which uses the same output path and does create the
  // folder.
  EXPECT_FALSE(folder.Exists("c"));
  // A kernel that cannot be registered fails the run after the folder is written.
  EXPECT_NE(RunTool("--out " + out + " --register-kernel " + folder.Abs("missing.so")), 0);
}

}  // namespace
