// The loading screen's bar and unload, and the game server setting it reads on load.
#include <string>
#include <vector>

#include "client/windows/frmCargando.h"
#include "platform/sys/Sys.h"
#include "platform/ui/RecordingPainter.h"
#include "tests/windows/startmenu_fixture.h"

namespace startmenu_test {
namespace {

// One loaded form takes the percentages in turn. For 51, 0.51 x 9960 is 5079.6, so 5080 twips, and
// 5080 / 15 is 338.67, so 339 pixels. For 10 the second rounding goes down: 996 / 15 is 66.4,
// giving 66.
TEST_F(StartMenuTest, NewPercentageSetsTheWidthAndShowsItAtOnce) {
  // Round(p / 100 x 9960) with halves to even, and the bar in pixels at 15 twips a pixel
  // (computed with Python's exact fractions).
  struct Case {
    uint8_t percent;
    int16_t twips;
    int pixels;
  };
  frmCargando& loading = ui::Forms::Get<frmCargando>();
  loading.Show();
  EXPECT_EQ(loading.ActualWidth, 10);
  ui::RecordingPainter* rec = ui::App::Get().Recording();
  ASSERT_NE(rec, nullptr);
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {10, 996, 66},
                                         {51, 5080, 339},
                                         {53, 5279, 352},
                                         {54, 5378, 359},
                                         {99, 9860, 657}}) {
    SCOPED_TRACE(static_cast<int>(c.percent));
    // Counted around the call alone, with no DoEvents, so the one new present has to come from
    // NewPercentage itself.
    const int presents = rec->presents();
    loading.NewPercentage(c.percent);
    EXPECT_EQ(loading.ActualWidth, c.twips);
    EXPECT_EQ(rec->presents(), presents + 1);
    const ui::RecordingPainter::Op* bar = rec->Find("frmCargando", "BarraCargando");
    // At 0 percent the bar must still be in the recording, with a width of 0.
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->rect.w, c.pixels);
    EXPECT_EQ(bar->rect.x, 72);
    EXPECT_EQ(bar->rect.y, 33 + 288);
    EXPECT_TRUE(loading.IsLoaded());
  }
}

// The wait sits inside NewPercentage: the tick count is at least 200 higher when it returns, and
// the form is already unloaded without any events being run. `loading` is not touched after that
// call, so the full width is asked of the static WidthForPercentage.
TEST_F(StartMenuTest, OneHundredPercentUnloadsTheLoadingScreen200MsLater) {
  frmCargando& loading = ui::Forms::Get<frmCargando>();
  loading.Show();
  const int64_t before = sys::TickCount();
  loading.NewPercentage(100);
  EXPECT_EQ(frmCargando::WidthForPercentage(100), 9960);
  EXPECT_GE(sys::TickCount() - before, 200);
  EXPECT_LT(sys::TickCount() - before, 260);
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCargando>());
}

// Digits with optional spaces around them count when the value lies in 1..65535; the other texts
// fall back to 7666. 65536 would wrap to 0 in 16 bits and 99999999999 does not fit in 32, so the
// range has to be judged before the value is narrowed.
TEST(ServerSettingTest, PortTextGivesThePortOr7666) {
  struct Case {
    const char* text;
    uint16_t port;
  };
  for (const Case& c : std::vector<Case>{{"7666", 7666},
                                         {"1", 1},
                                         {"40000", 40000},  // above a signed 16-bit number
                                         {"65535", 65535},
                                         {" 8080 ", 8080},
                                         {"00080", 80},
                                         {"0", 7666},
                                         {"65536", 7666},
                                         {"99999999999", 7666},
                                         {"-1", 7666},
                                         {"+80", 7666},
                                         {"80x", 7666},
                                         {"8080.5", 7666},
                                         {"", 7666},
                                         {"puerto", 7666}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mod_Connect_Front::ParseServerPort(c.text), c.port);
  }
}

TEST_F(StartMenuTest, TheLoadingScreenReadsTheServerSettingFromConfigsIni) {
  // No file: the defaults.
  ui::Forms::Get<frmCargando>();
  EXPECT_EQ(mod_Connect::State.ServerAddress, "127.0.0.1");
  EXPECT_EQ(mod_Connect::State.ServerPort, 7666);
  // The setting is read while the form loads. The form has to go first, so that the next Get loads
  // it again and picks up the new file.
  ui::Forms::Find<frmCargando>()->Unload();

  folder.MakeDir("init");
  folder.WriteFile(
      "init/Configs.ini",
      "[Init]\r\nEfectoCaida=2\r\n[Server]\r\nAddress=juego.example\r\nPort=45000\r\n");
  ui::Forms::Get<frmCargando>();
  EXPECT_EQ(mod_Connect::State.ServerAddress, "juego.example");
  EXPECT_EQ(mod_Connect::State.ServerPort, 45000);

  folder.WriteFile("init/Configs.ini", "[Server]\r\nPort=70000\r\n");
  // Called directly, so no form load is needed. The two values fall back separately: the address
  // is absent, and the port is above 65535.
  const mod_Connect_Front::ServerSetting bad = mod_Connect_Front::ReadServerSetting();
  EXPECT_EQ(bad.ServerAddress, "127.0.0.1");
  EXPECT_EQ(bad.ServerPort, 7666);
}

}  // namespace
}  // namespace startmenu_test
