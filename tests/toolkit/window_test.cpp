// The program's own framed window (updater, Korrim): the close box, the title that follows the
// main form's caption, and the window icon.
#include <SDL.h>

#include <cstdlib>

#include "platform/ui/Picture.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkit_test {
namespace {

// Runs during static initialization, so the variables are in place before a test initializes SDL.
// The overwrite argument 0 keeps a driver already set in the environment, which lets the same
// tests run against another one.
const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class MainWin : public ui::Form {
 public:
  MainWin() : Form("MainWin") {
    Move(0, 0, 300, 200);
    SetBorderStyle(ui::vbFixedSingle);
    Build({{"cmdGo",
            ui::ControlKind::CommandButton,
            -1,
            {10, 10, 80, 24},
            ui::LayoutProps().Caption("Go")}});
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void Open(bool decorated) {
    ASSERT_TRUE(ui::App::Get().Init("Start", 300, 200, decorated)) << SDL_GetError();
    ui::App::Get().SetModalPassBound(2000);
  }
  // Also runs after a test that has already called Shutdown itself, so a second call in a row has
  // to be harmless.
  void TearDown() override { ui::App::Get().Shutdown(); }
  MainWin& Main(bool controlBox) {
    MainWin& f = ui::Forms::Get<MainWin>();
    f.SetControlBox(controlBox);
    // Attached before Show, and it leaves the cancel argument untouched, so recording the reason
    // does not hold up the unload.
    f.QueryUnload.On([this](int&, int reason) { reasons.push_back(reason); });
    ui::App::Get().SetMainForm(&f);
    f.Show();
    return f;
  }
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<int> reasons;
};

TEST_F(WindowTest, TheFrameCloseBoxFollowsTheMainFormsControlBox) {
  struct Case {
    bool decorated;
    bool controlBox;
    bool unloads;
  };
  // The first and third rows share controlBox = false and differ only in the frame: the framed
  // window stays loaded with no reason recorded, the borderless one unloads.
  const Case cases[] = {
      {true, false, false},  // the updater: cannot be closed from its frame
      {true, true, true},    // Korrim: QueryUnload(0), then unloaded
      {false, false, true},  // the client's borderless window keeps its close request
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.decorated) + std::to_string(c.controlBox));
    reasons.clear();
    Open(c.decorated);
    Main(c.controlBox);
    inject.CloseRequest();
    ui::DoEvents();
    EXPECT_EQ(ui::Forms::IsLoaded<MainWin>(), !c.unloads);
    EXPECT_EQ(reasons, c.unloads ? std::vector<int>{ui::vbFormControlMenu} : std::vector<int>{});
    // Each case needs its own Init, because decorated is passed there.
    ui::App::Get().Shutdown();
  }
}

TEST_F(WindowTest, TheCloseBoxReachesTheMainFormDuringNestedDelivery) {
  Open(true);
  MainWin& f = Main(true);
  bool sawUnload = false;
  int passes = 0;
  // A download loop delivering events inside a click handler; the close box is pressed
  // meanwhile.
  f.Ctl("cmdGo").Click.On([&] {
    inject.CloseRequest();
    while (ui::Forms::IsLoaded<MainWin>() && ++passes < 50) ui::DoEvents();
    // Read while the click handler is still running, so it proves the nested DoEvents delivered
    // the close, not the outer call after the handler returned.
    sawUnload = !ui::Forms::IsLoaded<MainWin>();
  });
  inject.Click(f, "cmdGo");
  ui::DoEvents();
  EXPECT_TRUE(sawUnload);
  EXPECT_EQ(reasons, std::vector<int>{ui::vbFormControlMenu});
  // If the close never arrived, the loop would stop with passes at 50, so the test fails here
  // instead of hanging.
  EXPECT_LT(passes, 5);
}

TEST_F(WindowTest, TheMainFormsCaptionIsTheFramedWindowsTitle) {
  Open(true);
  MainWin& f = ui::Forms::Get<MainWin>();
  f.SetCaption("Korrim v1.0");
  EXPECT_STREQ(SDL_GetWindowTitle(ui::App::Get().Window()), "Start");  // not the main form yet
  ui::App::Get().SetMainForm(&f);
  EXPECT_STREQ(SDL_GetWindowTitle(ui::App::Get().Window()), "Korrim v1.0");
  // The literal is split because a hex escape takes every hex digit after it: the "a" would
  // otherwise join \xED.
  f.SetCaption(
      "Librer\xED"
      "as");  // Windows-1252
  // SDL titles are UTF-8, so the single byte ED (U+00ED) becomes C3 AD here, while Title() below
  // still returns the Windows-1252 bytes.
  EXPECT_STREQ(SDL_GetWindowTitle(ui::App::Get().Window()),
               "Librer\xC3\xAD"
               "as");
  EXPECT_EQ(ui::App::Get().Title(),
            "Librer\xED"
            "as");
}

TEST_F(WindowTest, ABorderlessWindowKeepsItsTitle) {
  Open(false);
  MainWin& f = ui::Forms::Get<MainWin>();
  // Set before the caption changes, so the check covers both becoming the main form and a later
  // caption change.
  ui::App::Get().SetMainForm(&f);
  f.SetCaption("Other");
  EXPECT_STREQ(SDL_GetWindowTitle(ui::App::Get().Window()), "Start");
}

TEST_F(WindowTest, TheIconNeedsAWindowAndAPicture) {
  const ui::Picture icon = ui::Picture::FromImage(ui::Rgba32Image(32, 32, 0xFF3366CCu),
                                                  ui::Picture::Kind::Bitmap, "icon");
  ui::App::Get().InitHeadless(300, 200);
  // The picture is valid here, so the refusal can only come from the headless start having no
  // window.
  EXPECT_FALSE(ui::App::Get().SetWindowIcon(icon));
  Open(true);
  EXPECT_FALSE(ui::App::Get().SetWindowIcon(ui::Picture()));
  EXPECT_TRUE(ui::App::Get().SetWindowIcon(icon));
}

}  // namespace
}  // namespace toolkit_test
