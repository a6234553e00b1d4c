// The main window: its places, the equipment-stats option, the status toggles, the countdown
// and potion timers on the fake clock, the chat switches, the clicks of its buttons and labels,
// the console's focus rule and the close request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "client/core/mod_Strings.h"
#include "client/engine/Overlays.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmRetos.h"
#include "platform/ui/App.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

// Runs each test against a headless 800 by 600 app with the shared window state put back to its
// defaults. The main window is not made here: the first call of Main() brings it up, so a test
// that only needs its timers still calls Main() before the first tick.
class MainWindowTest : public ::testing::Test {
 protected:
  // The app has to exist before any form is asked for. The temporary folder and the fake clock are
  // members, so they are already in place when this runs, and "init" is there for the tests that
  // write an options file into it.
  void SetUp() override {
    ui::App::Get().InitHeadless(800, 600);
    ui::App::Get().SetModalPassBound(200);
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    MainWindow.Reset();
    Session.Reset();
    MainWindowCalls.Reset();
    folder_.MakeDir("init");
  }
  // The app goes down first, while the state its forms use is still in place, and the globals are
  // reset after that. UserStatus and World are reset only here, so a test relies on the one before
  // it having left them at their defaults.
  void TearDown() override {
    ui::App::Get().Shutdown();
    Application::SetForegroundQuery({});
    MainWindow.Reset();
    Session.Reset();
    UserStatus.Reset();
    MainWindowCalls.Reset();
    World.Reset();
  }
  // Asked for on every use instead of being kept, because a test may unload the window between two
  // uses and the next call then has to give a freshly loaded one.
  frmMain& Main() { return ui::Forms::Get<frmMain>(); }
  // The console's lines.
  std::vector<std::string> ConsoleLines() {
    std::vector<std::string> lines;
    std::string text = Main().RecTxt().Text();
    size_t start = 0;
    // The text is never shortened, so this condition only keeps an empty console from giving one
    // empty line; otherwise the loop ends at the break. For "A\r\nB" the first pass takes "A" and
    // moves start to 3, and the second finds no line end, takes "B" and stops.
    while (!text.empty()) {
      const size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }
  // The clock moves first and the events are pumped once after it, so a timer that has come due is
  // served inside this call. The tests step by one timer interval at a time to see the effect of
  // each expiry.
  void Tick(int ms) {
    clock_.AdvanceMs(ms);
    ui::DoEvents();
  }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
};

TEST_F(MainWindowTest, ControlsSitAtTheirPlaces) {
  struct Place {
    const char* name;
    // -1 is passed for a control that stands alone, and 0 or more picks a member of a control
    // array.
    int index;
    ui::Rect rect;
  };
  // lblMapName and Coord share one rectangle. They can do so because Coord starts hidden, which is
  // checked further down.
  const Place places[] = {
      {"MainViewPic", -1, {10, 152, 544, 416}}, {"RecTxt", -1, {8, 30, 451, 99}},
      {"SendTxt", -1, {9, 130, 545, 19}},       {"picMiniMap", -1, {457, 29, 96, 100}},
      {"InvEqu", -1, {560, 112, 218, 294}},     {"picInv", -1, {586, 160, 160, 192}},
      {"lblName", 0, {576, 48, 156, 41}},       {"lblMapName", -1, {600, 576, 161, 17}},
      {"Coord", -1, {600, 576, 161, 17}},       {"lblCerrar", -1, {696, 0, 57, 25}},
      {"lblMinimizar", -1, {568, 0, 97, 25}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    const ui::Rect r = Main().Ctl(p.name, p.index).Bounds();
    EXPECT_EQ(r.x, p.rect.x);
    EXPECT_EQ(r.y, p.rect.y);
    EXPECT_EQ(r.w, p.rect.w);
    EXPECT_EQ(r.h, p.rect.h);
  }
  // The shared layout constants the art generator draws by agree with the window.
  const ui::Rect view = Main().MainViewPic().Bounds();
  EXPECT_EQ(view.x, ScreenLayout::kMainView.x);
  EXPECT_EQ(view.w, ScreenLayout::kMainView.w);
  EXPECT_EQ(Main().Ctl("lblFPS").Bounds().x, 352);
  EXPECT_EQ(Main().Ctl("lblFPS").Bounds().y, 8);
  const int statusTops[] = {441, 465, 491, 515, 538};
  const char* status[] = {"lblEnergia", "lblMana", "lblVida", "lblHambre", "lblSed"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Main().Ctl(status[i], 0).Bounds().x, 571) << status[i];
    EXPECT_EQ(Main().Ctl(status[i], 0).Bounds().y, statusTops[i]) << status[i];
  }
  EXPECT_FALSE(Main().SendTxt().Visible());
  EXPECT_EQ(Main().SendTxt().MaxLength(), 160);
  EXPECT_FALSE(Main().Label("Coord").Visible());
  EXPECT_EQ(Main().Top(), 0);
  EXPECT_EQ(Main().Height(), 600);
  EXPECT_TRUE(MainWindow.MainFormLoaded);
  EXPECT_EQ(MainWindow.MainPanelTab, 1);
  // The address is compared, not the text: lines printed through Mod_General must land in this
  // window's own console box.
  EXPECT_EQ(Mod_General::MainConsole(), &Main().RecTxt());
}

// Every place name of the world fits the map caption on one line, so none is cut.
TEST_F(MainWindowTest, EveryMapNameFitsTheMapCaption) {
  // The name table is filled by hand here and emptied again at the end, because the fixture does
  // not reset it.
  mod_Strings::InitStrings();
  const ui::Label& caption = Main().Label("lblMapName");
  int named = 0;
  for (int map = 1; map <= 238; ++map) {
    const std::string& name = mod_Strings::Tables.MapNameTable(map);
    if (name.empty()) continue;
    ++named;
    EXPECT_LE(ui::TextMetrics::TextWidth(caption.Font(), name), caption.Width())
        << map << ": " << name;
  }
  // Guards against passing on an empty table, where the loop would skip every map. Of the 238
  // maps, 138 have a name and the other 100 are skipped.
  EXPECT_EQ(named, 138);
  mod_Strings::Tables.Reset();
}

TEST_F(MainWindowTest, EquipmentStatsShowOnlyWithOne) {
  struct Case {
    const char* file;  // nullptr: no option file
    bool shown;
  };
  // The row without a file has to come first, since each later row leaves its file in the folder
  // for the rows after it. Only the value 1 shows the controls; a missing key, 0 and text that is
  // not a number all leave them hidden.
  const Case cases[] = {{nullptr, false},
                        {"[Init]\r\n", false},
                        {"[Init]\r\nShowEquipStats=0\r\n", false},
                        {"[Init]\r\nShowEquipStats=x\r\n", false},
                        {"[Init]\r\nShowEquipStats=1\r\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "none");
    if (c.file) folder_.WriteFile("init/Configs.ini", c.file);
    for (const char* name : {"lblArmor", "lblHelm", "lblShielder", "lblWeapon", "imgArmorIcon",
                             "imgHelmetIcon", "imgShieldIcon", "imgWeaponIcon"}) {
      EXPECT_EQ(Main().Ctl(name).Visible(), c.shown) << name;
    }
    // The option takes effect as the window loads, so the window must go before the next row.
    // Without this the next row would look at controls set up from the previous file.
    Main().Unload();
  }
}

TEST_F(MainWindowTest, StatusTogglesPrintMarkAndTip) {
  struct Case {
    int index;
    bool on;
    std::string line;  // "" none
    std::string tip;
  };
  const Case cases[] = {
      {0, true, "SEGURO DE RESURRECCION ACTIVADO", "Seguro de resucitaci\xF3n activado."},
      {0, false, "SEGURO DE RESURRECCION DESACTIVADO", "Seguro de resucitaci\xF3n desactivado."},
      {1, true, ">SEGURO ACTIVADO<<", "Seguro activado."},
      {1, false, ">SEGURO DESACTIVADO<<", "Seguro desactivado."},
      {2, true, "", "Macro de hechizos activado."},
      {3, false, "", "Macro de trabajo desactivado."},
      {4, true, ">SEGURO DRAG ACTIVADO<<", ""},
      {4, false, ">SEGURO DRAG DESACTIVADO<<", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.on ? " on" : " off"));
    // Emptied for each case so that the text compared below is the line of this toggle alone, or
    // nothing for the two macro toggles, which print no line.
    Main().RecTxt().Clear();
    Main().ControlSM(c.index, c.on);
    EXPECT_EQ(Main().RecTxt().Text(), c.line);
    // Index 4, the drag lock, has no picture in the picSM array checked here; its mark is the "X"
    // of lblDD instead.
    if (c.index <= 3) {
      EXPECT_EQ(Main().Ctl("picSM", c.index).ToolTipText(), c.tip);
    }
    if (!c.line.empty()) {
      // Colour and weight are read from the current selection, so the first character is selected
      // to get those of the printed line. On is green and off is red, with red in the low byte of
      // the colour value.
      Main().RecTxt().SetSelStart(0);
      Main().RecTxt().SetSelLength(1);
      EXPECT_EQ(Main().RecTxt().SelColor(), c.on ? 0x00FF00u : 0x0000FFu);  // r | g << 8 | b << 16
      EXPECT_TRUE(Main().RecTxt().SelBold());
    }
    if (c.index == 1) {
      EXPECT_EQ(Main().Label("lblSeguro").Caption(), c.on ? "" : "X");
    }
    if (c.index == 4) {
      EXPECT_EQ(Main().Label("lblDD").Caption(), c.on ? "" : "X");
      EXPECT_EQ(MainWindow.DragSafeOn, c.on);
    }
  }
}

TEST_F(MainWindowTest, AHomeCountdownOfThreePrintsThreeLinesThenSilence) {
  Main();
  MainWindow.CountdownSeconds = 3;
  MainWindow.CountdownKind = 1;
  // Five ticks for a countdown of three: the count drops before it is printed, so the lines are 2,
  // 1 and the closing one, and the last two ticks must add nothing.
  for (int i = 0; i < 5; ++i) Tick(1000);
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{"Hogar> 2", "Hogar> 1", "Hogar> \xA1\xA1Ya!!"}));
}

TEST_F(MainWindowTest, APotionOfNinetySecondsWarnsAtFiveAndThreeAndBlinksBelowTwenty) {
  Main();
  MainWindow.PotionEffectSeconds = 90;
  MainWindow.UserStrength = 18;
  Main().Timer("TimerPociones").SetEnabled(true);
  const ui::ColorRef normal = static_cast<ui::ColorRef>(Mod_General::StrengthColor(18));
  const ui::ColorRef red = ui::ToColorLong(ui::Rgb(255, 0, 0));
  std::vector<int> redAt;
  // left is what remains after the tick, so the first tick of the 90 leaves 89 and the last leaves
  // 0. Each red reading is noted under that number.
  for (int left = 89; left >= 0; --left) {
    Tick(1000);
    if (Main().Label("lblStrg").ForeColor() == red) redAt.push_back(left);
  }
  // Red on every other tick from 19 seconds left.
  ASSERT_FALSE(redAt.empty());
  // Red at 19, 17, 15 and so on down to 1 makes ten readings. The tick to 0 then finds the normal
  // colour again, so the label is not left red when the effect ends.
  EXPECT_EQ(redAt.front(), 19);
  EXPECT_EQ(redAt.size(), 10u);
  EXPECT_NE(Main().Label("lblStrg").ForeColor(), red);
  EXPECT_EQ(Main().Label("lblStrg").ForeColor(), normal);
  EXPECT_EQ(ConsoleLines(),
            (std::vector<std::string>{"En 5 segundos finalizar\xE1 el efecto de la dopa.",
                                      "En 3 segundos finalizar\xE1 el efecto de la dopa."}));
  EXPECT_TRUE(Main().Timer("TimerPociones").Enabled());  // it keeps running after 0
}

TEST_F(MainWindowTest, ChatSwitchesNeedAPartyOrAClan) {
  // The party is not reset by the fixture, so it is emptied here. With neither a party nor a clan
  // both switches must stay off, and without a line in the console.
  mDx8_Party::Party.Reset();
  Main().SetPMSG();
  Main().Image("imgCMSG").Click.Emit();
  EXPECT_FALSE(MainWindow.PartyChatMode);
  EXPECT_FALSE(MainWindow.ClanChatMode);
  EXPECT_EQ(Main().RecTxt().Text(), "");
  mDx8_Party::SetPartyMember(1, "Amigo", 0);
  Main().SetPMSG();
  EXPECT_TRUE(MainWindow.PartyChatMode);
  EXPECT_EQ(Main().RecTxt().Text(), "Todo lo que digas sera escuchado por tu Party. ");
  // Off is always allowed, even after the party is gone.
  mDx8_Party::Party.Reset();
  Main().SetPMSG();
  EXPECT_FALSE(MainWindow.PartyChatMode);
  // The same for clan chat after the clan is gone.
  World.OwnCharIndex = 1;
  World.CharacterTable(1).Clan = "<Lobos>";
  Main().Image("imgCMSG").Click.Emit();
  EXPECT_TRUE(MainWindow.ClanChatMode);
  World.CharacterTable(1).Clan.clear();
  // Two clicks with the same expected result: the first proves that the mode can be switched off
  // without a clan, the second that it cannot be switched on again.
  Main().Image("imgCMSG").Click.Emit();
  EXPECT_FALSE(MainWindow.ClanChatMode);
  Main().Image("imgCMSG").Click.Emit();
  EXPECT_FALSE(MainWindow.ClanChatMode);
}

// Every button and label of the window that does something clicks, these six as the others.
TEST_F(MainWindowTest, TheChatSwitchesTheConsoleToggleTheHealthLabelAndTheLocksClick) {
  testsupport::FakeWorldAudio audio;
  testsupport::RecordingWriter writer;
  ui::EventInjector inject;
  Main().Show();
  Main().Label("lblShowChat").SetVisible(true);  // shown to staff characters
  const std::pair<const char*, int> controls[] = {{"imgPMSG", -1},     {"imgCMSG", -1},
                                                  {"lblShowChat", -1}, {"lblVida", 0},
                                                  {"lblSeguro", -1},   {"lblDD", -1}};
  for (const auto& [name, index] : controls) {
    SCOPED_TRACE(name);
    // Cleared before each click, so the single effect expected below belongs to this control and
    // not to an earlier one.
    audio.Clear();
    clock_.AdvanceMs(1000);  // never a double click
    inject.Click(Main(), name, index);
    ui::DoEvents();
    ASSERT_EQ(audio.Of("effect").size(), 1u);
    EXPECT_EQ(audio.Of("effect")[0].name, "Click.wav");
  }
  // The clicks still do what they did: the console switch turned on, the locks were asked for.
  EXPECT_TRUE(MainWindow.ShowChatInConsole);
  // The list is exact, so the other four clicks sent nothing. The two locks are clicked last,
  // which fixes the order of the ids.
  EXPECT_EQ(writer.ids(), (std::vector<int32_t>{18, 19}));
}

TEST_F(MainWindowTest, AConsoleLineFocusesTheInventoryUnlessAListedWindowIsInUse) {
  Application::SetForegroundQuery([] { return true; });
  Main().Show();
  struct Case {
    const char* label;
    std::function<void()> set;
    bool toInventory;
  };
  // Each row puts one thing in use. The x-ray view is the exception that does not hold the focus
  // back; the rows after it do.
  const Case cases[] = {
      {"nothing in use", [] {}, true},
      {"the x-ray view", [] { Session.XRayView = true; }, true},
      {"trading", [] { UserStatus.UserTrading = true; }, false},
      {"the statistics window", [] { MainWindow.StatsWindowOpen = true; }, false},
      {"the duel window", [this] { ui::Forms::Get<frmRetos>().Show(&Main()); }, false},
      {"the search window", [] { frmBuscar::ShowOverMain(); }, false},
      {"the amount dialog", [this] { ui::Forms::Get<frmCantidad>().Show(&Main()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.set();
    ui::DoEvents();
    // The focus is put on the console after the row's window is shown, so that finding it on the
    // inventory afterwards can only be the work of the printed line.
    Main().RecTxt().SetFocus();
    ProtocolCmdParse::PrintToConsole("Bienvenido.", 0, 200, 200, false, false);
    ui::DoEvents();
    EXPECT_EQ(Main().picInv().HasFocus(), c.toInventory);
    Session.XRayView = false;
    UserStatus.UserTrading = false;
    MainWindow.StatsWindowOpen = false;
    // Find is used because it gives a null pointer for a form that is not there, where Get would
    // load one. Closing all three keeps one row's window from holding the focus back in the next.
    for (ui::Form* f :
         std::vector<ui::Form*>{ui::Forms::Find<frmRetos>(), ui::Forms::Find<frmBuscar>(),
                                ui::Forms::Find<frmCantidad>()}) {
      if (f != nullptr) f->Unload();
    }
  }
}

TEST_F(MainWindowTest, TypingInTheSearchWindowGoesOnAcrossConsoleLines) {
  Application::SetForegroundQuery([] { return true; });
  Main().Show();
  frmBuscar::ShowOverMain();
  frmBuscar& search = ui::Forms::Get<frmBuscar>();
  search.Buscar().SetFocus();
  ui::DoEvents();
  ui::EventInjector in;
  in.Type("esp");
  ui::DoEvents();
  // The line arrives in the middle of the word. If it took the focus, the second half would go
  // elsewhere and the box would end with "esp".
  ProtocolCmdParse::PrintToConsole("Pepe se ha conectado.", 0, 200, 200, false, false);
  ui::DoEvents();
  in.Type("ada");
  ui::DoEvents();
  EXPECT_EQ(search.Buscar().Text(), "espada");
  EXPECT_TRUE(search.Buscar().HasFocus());
}

TEST_F(MainWindowTest, ACloseRequestWhileLoopingEndsTheLoopInstead) {
  bool running = true;
  // Both hooks share the local flag, so stopping the loop is seen at once by the next question
  // whether it runs. That is what lets the unload at the end succeed after the close request was
  // turned into a stop.
  MainWindowCalls.MainLoopRunning = [&] { return running; };
  MainWindowCalls.StopMainLoop = [&] { running = false; };
  ui::App::Get().SetMainForm(&Main());
  Main().Show();
  ui::EventInjector().CloseRequest();
  ui::DoEvents();
  EXPECT_FALSE(running);
  EXPECT_TRUE(ui::Forms::IsLoaded<frmMain>());
  // With the loop ended, the window unloads when asked.
  EXPECT_TRUE(Main().Unload());
  EXPECT_FALSE(MainWindow.MainFormLoaded);
}

TEST_F(MainWindowTest, TheInvisibilityFlickerStepsEveryTickAndWrapsAtSeven) {
  World.HighestCharSlot = 2;
  World.CharacterTable(2).Invisible = true;
  World.CharacterTable(2).InvisibleStep = 6;
  Main();
  // The first tick comes after 350 ms and takes the step from 6 to 7, which also sets the interval
  // to 600. The second tick therefore needs 600 ms and wraps the step to 0. Character 1 is not
  // invisible and must stay at 0 throughout.
  Tick(350);
  EXPECT_EQ(World.CharacterTable(2).InvisibleStep, 7);
  EXPECT_EQ(Main().Timer("tmr").Interval(), 600);
  Tick(600);
  EXPECT_EQ(World.CharacterTable(2).InvisibleStep, 0);
  EXPECT_EQ(World.CharacterTable(1).InvisibleStep, 0);
}

}  // namespace
