// The consoles on the screen: a line in each row of the console font table, written into the
// main window's console and the player trade's, shows against the console's black ground. Drawn
// by the real software renderer of the dummy video driver and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/SessionState.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmMain.h"
#include "platform/ui/App.h"
#include "platform/ui/Capture.h"
#include "platform/ui/Form.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/Seams.h"

namespace {

using Rgb = ui::Rgb24Image::Rgb;

constexpr Rgb kBlack{0, 0, 0};

// A pixel stands clearly apart from the ground when it lies further than this from it (RGB
// distance): the darkest row, (95, 2, 31), lies 100 from black; white on white lies 0.
constexpr int kClearDistance = 80;
// A short line leaves hundreds of such pixels; a few stray ones are not a readable line.
constexpr int kReadablePixels = 40;

int Distance2(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int PixelsApart(const ui::Rgb24Image& shot, Rgb ground) {
  int n = 0;
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      n += Distance2(shot.Pixel(x, y), ground) > kClearDistance * kClearDistance ? 1 : 0;
    }
  }
  return n;
}

class ConsoleColours : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ui::ResetKeyStateForTests();
    ASSERT_TRUE(ui::App::Get().Init("Brannoch", 800, 600));
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    MainWindow.Reset();
    Session.Reset();
    MainWindowCalls.Reset();
    folder_.MakeDir("init");
  }
  void TearDown() override {
    ui::App::Get().Shutdown();
    MainWindow.Reset();
    Session.Reset();
    MainWindowCalls.Reset();
    GameIni::Fonts.Reset();
  }

  // One line in each row, alone in the console: the ground stays black and the line stands
  // out of it.
  static void EveryRowShowsOn(ui::RichTextBox& console) {
    const ui::Rect place = console.WindowRect();
    for (int row = 0; row <= 30; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const GameIni::ConsoleFont& f = GameIni::Fonts.ConsoleFonts(row);
      console.Clear();
      Mod_General::AppendConsoleText(console, "Fila " + std::to_string(row) + ": Aldana te saluda",
                                     f.Red, f.Green, f.Blue, f.Bold, f.Italic, true);
      const ui::Rgb24Image shot = ui::App::Get().Capture(place);
      ASSERT_EQ(shot.Width(), place.w);
      // Below the line, nothing but the ground, which is black; the line stands out of it.
      const Rgb ground = shot.Pixel(place.w / 2, place.h - 4);
      EXPECT_EQ(ground, kBlack);
      EXPECT_GE(PixelsApart(shot, ground), kReadablePixels);
    }
  }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
};

TEST_F(ConsoleColours, EveryRowShowsOnTheMainConsole) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  EveryRowShowsOn(main.RecTxt());
}

TEST_F(ConsoleColours, EveryRowShowsOnThePlayerTradeConsole) {
  frmComerciarUsu& trade = ui::Forms::Get<frmComerciarUsu>();
  trade.Show();
  EveryRowShowsOn(trade.CommerceConsole());
}

}  // namespace
