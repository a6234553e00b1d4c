// Clickable links in the main console: detection, the hook flag and what a click may open.
#include "client/core/GameIni.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Seams.h"

namespace {

// True if some recorded call has `link` as one complete argument, whatever its position. A longer
// argument that merely contains the link doesn't count.
bool Opened(const testsupport::RecordingSpawner& spawner, const std::string& link) {
  for (const auto& call : spawner.calls()) {
    if (std::find(call.args.begin(), call.args.end(), link) != call.args.end()) return true;
  }
  return false;
}

class ConsoleLinks : public ::testing::Test {
 protected:
  // The link state is global, so it is cleared before each test. Counting from 0, the web link
  // fills 4 to 23 of the text and the file link 27 to 44, so clicks at 8 and 32 fall inside them.
  void SetUp() override {
    GameIni::State.Reset();
    console.SetSelStart(0);
    console.SetSelText("ver http://example.org/x y file:///etc/passwd");
  }
  // Clears the stored console and form addresses while both objects still exist, so the next test
  // can't meet stale pointers.
  void TearDown() override { GameIni::State.Reset(); }

  ui::RichTextBox console;
  int form = 0;  // stands for the main window
  testsupport::ScopedLinkHandler handler;
  testsupport::RecordingSpawner spawner;
};

TEST_F(ConsoleLinks, StartSwitchesDetectionOnAndRemembersBoth) {
  GameIni::StartConsoleLinkDetect(console, &form);
  EXPECT_TRUE(console.AutoUrlDetect());
  EXPECT_EQ(GameIni::State.console, &console);
  EXPECT_EQ(GameIni::State.form, &form);
  // Detection only marks links; a click does nothing until the separate hook call.
  EXPECT_FALSE(GameIni::State.hooked);
}

TEST_F(ConsoleLinks, AClickOpensAWebLinkOnlyWhileHooked) {
  GameIni::StartConsoleLinkDetect(console, &form);

  console.LeftButtonDownAt(8);  // not hooked: the mouse is elsewhere
  EXPECT_TRUE(spawner.calls().empty());

  GameIni::HookConsoleLinks();
  // Hooking twice must not stack: the single click after it has to give one call, not two.
  GameIni::HookConsoleLinks();
  EXPECT_TRUE(GameIni::State.hooked);
  console.LeftButtonDownAt(8);
  ASSERT_EQ(spawner.calls().size(), 1u);
  EXPECT_TRUE(Opened(spawner, "http://example.org/x"));

  GameIni::UnhookConsoleLinks();
  EXPECT_FALSE(GameIni::State.hooked);
  console.LeftButtonDownAt(8);
  EXPECT_EQ(spawner.calls().size(), 1u);
}

TEST_F(ConsoleLinks, OpensNothingButWebLinks) {
  GameIni::StartConsoleLinkDetect(console, &form);
  GameIni::HookConsoleLinks();

  console.LeftButtonDownAt(32);  // inside "file:///etc/passwd"
  // Calling the handler directly skips the console's own link finding, so the filter is tested
  // alone. The control characters make otherwise good web addresses unacceptable.
  GameIni::ConsoleLinkWndProc("file:///etc/passwd");
  GameIni::ConsoleLinkWndProc("http://example.org/\x01x");
  GameIni::ConsoleLinkWndProc("http://example.org/\nx");
  GameIni::ConsoleLinkWndProc("javascript:alert(1)");
  EXPECT_TRUE(spawner.calls().empty());

  // An address without a scheme is accepted. It also shows that the handler was active all along,
  // so the refusals above came from the filter.
  GameIni::ConsoleLinkWndProc("www.example.org");
  EXPECT_EQ(spawner.calls().size(), 1u);
}

TEST_F(ConsoleLinks, StopSwitchesDetectionOffAndUnhooks) {
  GameIni::StartConsoleLinkDetect(console, &form);
  GameIni::HookConsoleLinks();

  GameIni::StopConsoleLinkDetect();

  EXPECT_FALSE(console.AutoUrlDetect());
  EXPECT_FALSE(GameIni::State.hooked);
  console.LeftButtonDownAt(8);
  // Even a direct call with a good address opens nothing once stopped, so the handler itself has
  // to respect the state.
  GameIni::ConsoleLinkWndProc("http://example.org/x");
  EXPECT_TRUE(spawner.calls().empty());
  // A second stop finds nothing to undo and must stay harmless.
  EXPECT_NO_THROW(GameIni::StopConsoleLinkDetect());
}

}  // namespace
