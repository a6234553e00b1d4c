// Display mode switching over fake toolkit hooks, and the desktop size recorded per machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General_Shared.h"
#include "client/core/Resolution.h"
#include "tests/support/Seams.h"

namespace {

// Records what the display code asks of the toolkit.
struct FakeToolkit {
  // Width, height, refresh rate and bits per pixel, in that order.
  Resolution::DisplayModeInfo desktop{1024, 768, 75, 24};
  // The answer SetFullscreen gives; false plays a toolkit that refuses the change.
  bool accept = true;
  std::vector<std::string> calls;

  // The hooks hold a pointer to this object, so it must outlive their use. In return, a test may
  // change desktop or accept after installing them. Asking for the desktop mode is not recorded,
  // so the expected lists hold only actions.
  Resolution::DisplayHooks Hooks() {
    Resolution::DisplayHooks h;
    h.DesktopMode = [this] { return desktop; };
    h.SetFullscreen = [this](bool on) {
      calls.push_back(on ? "fullscreen" : "windowed");
      return accept;
    };
    h.MainWindowToNormal = [this] { calls.push_back("main normal"); };
    h.LoadingWindowToOrigin = [this] { calls.push_back("loading at 0,0"); };
    return h;
  }
};

// The options, the display state, the hooks and the serial are shared by the whole process, so
// they are reset on both sides of each test.
class DisplayMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientOptions.Reset();
    Resolution::Display.Reset();
    // A fixed serial keeps the recorded keys independent of the machine that runs the tests.
    Resolution::SetMachineSerialForTests("1234");
    folder_.MakeDir("init");
  }
  void TearDown() override {
    // The toolkit of a test is a local that is already gone here, so hooks pointing to it must not
    // stay installed.
    Resolution::SetDisplayHooks({});
    Resolution::SetMachineSerialForTests(std::nullopt);
    ClientOptions.Reset();
    Resolution::Display.Reset();
  }
  std::string Configs() const { return folder_.Abs("init/Configs.ini"); }
  std::string Key(const char* key) const {
    return Mod_General::ReadIniKey(Configs(), "Resolucion", key);
  }

  testsupport::TempClientFolder folder_;
};

TEST_F(DisplayMode, SwitchAndRestore) {
  struct Case {
    const char* name;
    int width, height;
    bool noRes;
    bool accept;
    int32_t result;
    std::vector<std::string> switchCalls;
    bool windowed;
    std::vector<std::string> restoreCalls;
  };
  // At 1024 x 768, NoRes chooses a window over full screen; at 800 x 600 neither setting asks for
  // anything. A refused switch returns -1, yet restoring still asks for a window.
  const std::vector<Case> cases = {
      {"1024 x 768",
       1024,
       768,
       false,
       true,
       0,
       {"fullscreen", "loading at 0,0"},
       false,
       {"windowed"}},
      {"NoRes", 1024, 768, true, true, 0, {"main normal", "windowed"}, true, {}},
      {"800 x 600", 800, 600, false, true, 0, {}, false, {}},
      {"800 x 600 with NoRes", 800, 600, true, true, 0, {}, false, {}},
      {"refused",
       1280,
       1024,
       false,
       false,
       -1,
       {"fullscreen", "loading at 0,0"},
       false,
       {"windowed"}},
  };
  for (const Case& c : cases) {
    ClientOptions.NoRes = c.noRes;
    Resolution::Display.Reset();
    FakeToolkit toolkit;
    toolkit.desktop = {c.width, c.height, 60, 32};
    toolkit.accept = c.accept;
    // Each round has its own toolkit, so its hooks must replace those of the previous round before
    // any display call.
    Resolution::SetDisplayHooks(toolkit.Hooks());
    EXPECT_EQ(Resolution::SwitchDisplayMode(true), c.result) << c.name;
    EXPECT_EQ(toolkit.calls, c.switchCalls) << c.name;
    EXPECT_EQ(Resolution::Display.WindowedMode, c.windowed) << c.name;
    // Dropping the switch calls leaves only what the restore asks for.
    toolkit.calls.clear();
    Resolution::RestoreDisplayMode();
    EXPECT_EQ(toolkit.calls, c.restoreCalls) << c.name;
  }
}

TEST_F(DisplayMode, FullScreenKeepsTheDesktopRateAndDepth) {
  FakeToolkit toolkit;
  toolkit.desktop = {1920, 1080, 144, 30};
  Resolution::SetDisplayHooks(toolkit.Hooks());
  Resolution::SwitchDisplayMode(true);
  EXPECT_EQ(Resolution::Display.DesktopWidth, 1920);
  EXPECT_EQ(Resolution::Display.DesktopHeight, 1080);
  EXPECT_EQ(Resolution::Display.SavedRefreshRate, 144);
  EXPECT_EQ(Resolution::Display.SavedBitsPerPixel, 30);
  // A second restore has nothing left to undo.
  Resolution::RestoreDisplayMode();
  toolkit.calls.clear();
  Resolution::RestoreDisplayMode();
  EXPECT_TRUE(toolkit.calls.empty());
}

TEST_F(DisplayMode, DesktopSizeRecordedPerMachine) {
  struct Case {
    const char* name;
    std::string stored;  // Configs.ini before
    std::string serial;
    std::string machine, alto, ancho;  // keys after
    bool unchanged;
  };
  const std::string sameOther = "[Resolucion]\nMaquina=1234\nAlto=600\nAncho=1024\n";
  // Serials are ordered as text: "5" sorts after "1234" although 5 is the smaller number, and "-9"
  // sorts before it because '-' precedes '1'. Only a serial that sorts before the stored one
  // leaves the file alone. Alto holds the height and Ancho the width, so a recorded desktop reads
  // 768 and 1024.
  const std::vector<Case> cases = {
      {"nothing stored", "", "1234", "1234", "768", "1024", false},
      {"same machine, another size", sameOther, "1234", "1234", "768", "1024", false},
      {"sorts after", sameOther, "5", "5", "768", "1024", false},
      {"sorts before", sameOther, "-9", "1234", "600", "1024", true},
  };
  FakeToolkit toolkit;  // 1024 x 768
  Resolution::SetDisplayHooks(toolkit.Hooks());
  for (const Case& c : cases) {
    // Each case starts from its own stored text, or from no file, and not from the keys the
    // previous case wrote.
    std::remove(Configs().c_str());
    if (!c.stored.empty()) folder_.WriteFile("init/Configs.ini", c.stored);
    const std::string before = folder_.ReadFile("init/Configs.ini");
    Resolution::SetMachineSerialForTests(c.serial);
    Resolution::Display.Reset();
    Resolution::SwitchDisplayMode(true);
    EXPECT_EQ(Key("Maquina"), c.machine) << c.name;
    EXPECT_EQ(Key("Alto"), c.alto) << c.name;
    EXPECT_EQ(Key("Ancho"), c.ancho) << c.name;
    if (c.unchanged) {
      EXPECT_EQ(folder_.ReadFile("init/Configs.ini"), before) << c.name;
      // Nothing was recorded, so the width keeps its reset value.
      EXPECT_EQ(Resolution::Display.SavedWidth, 0) << c.name;
    } else {
      EXPECT_EQ(Resolution::Display.SavedWidth, 1024) << c.name;
      EXPECT_EQ(Resolution::Display.SavedHeight, 768) << c.name;
    }
  }
  // Without RecordDesktop nothing is written.
  std::remove(Configs().c_str());
  Resolution::SwitchDisplayMode(false);
  EXPECT_FALSE(folder_.Exists("init/Configs.ini"));
}

}  // namespace
