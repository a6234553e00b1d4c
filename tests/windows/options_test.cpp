// The options screen (knob law and drag, boxes and their settings, accept and what it writes)
// and the key-binding editor (clash refusal, save refusal, defaults, typed characters).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/core/Resolution.h"
#include "client/core/clsTeclas.h"
#include "client/engine/AmbientSounds.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/windows/clsAniCursor.h"
#include "client/windows/frmCambiarTeclas.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmOpciones.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/paths/Paths.h"
#include "platform/ui/App.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/OptionFiles.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"
#include "tests/windows/WidgetsFixture.h"

namespace {

// The engine's audio service: keeps the category volumes and writes down every stop.
class FakeAudioService final : public IAudioService {
 public:
  std::vector<std::pair<int32_t, int32_t>> stops;  // handle, fade

  // Follows the COM rule for a refused interface: the out pointer is cleared before the error is
  // returned, so the caller never keeps a stale one.
  int32_t QueryInterface(const AvGuid*, void** out) noexcept override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are fixed because the object is a member of the fixture and lives as long as it
  // does. Release never reports 0, and nothing here deletes the object.
  uint32_t AddRef() noexcept override { return 2; }
  uint32_t Release() noexcept override { return 1; }
  int32_t SetListener(float, float, float) noexcept override { return S_OK; }
  int32_t SetMasterVolume(float) noexcept override { return S_OK; }
  int32_t GetMasterVolume(float* volume) noexcept override {
    *volume = 1;
    return S_OK;
  }
  int32_t SetCategoryVolume(int32_t category, float volume) noexcept override {
    // Categories run from 0 to 2. Since the function is noexcept, an index outside that range
    // makes at() end the test program instead of writing past the array.
    categories_.at(static_cast<size_t>(category)) = volume;
    return S_OK;
  }
  int32_t GetCategoryVolume(int32_t category, float* volume) noexcept override {
    *volume = categories_.at(static_cast<size_t>(category));
    return S_OK;
  }
  // Hands out handle 0 for everything, so a test that needs a live sound handle has to get it from
  // somewhere else, as the rain test does.
  int32_t Play(int32_t, IResourceItem*, ISoundEmitter*, bool, int32_t* handle) noexcept override {
    *handle = 0;
    return S_OK;
  }
  int32_t Resume(int32_t) noexcept override { return S_OK; }
  int32_t Pause(int32_t) noexcept override { return S_OK; }
  int32_t Stop(int32_t handle, int32_t fade) noexcept override {
    stops.emplace_back(handle, fade);
    return S_OK;
  }
  int32_t ReleaseEmitter(ISoundEmitter*, int32_t) noexcept override { return S_OK; }
  int32_t StopAll(int32_t) noexcept override { return S_OK; }

 private:
  // All three categories start at full volume, and what a test sets is what the getter gives back.
  std::array<float, 3> categories_{1, 1, 1};
};

// Gives each test a headless app, default options and default key bindings, and collects the
// sounds and beeps the screens make. The options are process-wide, so the tear-down puts back
// whatever the tests change.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    modConectarCaida::Links.Reset();
    // The callback holds a pointer to this fixture, and so does the beep handler below. The
    // tear-down removes both before the fixture is destroyed.
    modConectarCaida::Links.PlayEffect = [this](const std::string& n) { sounds.push_back(n); };
    ClientOptions = ClientConfig{};
    MainWindow.Reset();
    modEngine_Audio::State.Music = {};
    modEngine_Audio::State.Effects = {};
    modEngine_Audio::State.Effects.Enabled = false;  // the effects getter needs the kernel
    modEngine_Audio::SetMusicVolume(100);
    folder.MakeDir("init");
    ui::SetBeepHandler([this] { ++beeps; });
    // The old binding object is dropped before the defaults are loaded, so a key bound by one test
    // cannot make another test's key press count as a clash.
    ReleaseKeyBindings();
    KeyBindings().LoadDefaults();
  }
  void TearDown() override {
    // Must be cleared while the fixture still exists: after UseFakeAudio the service points at
    // kernelAudio, which is destroyed together with the fixture.
    modNetwork::State.EngineAudio = {};
    modNetwork::State.Connected = false;
    Mod_TileEngine::View.Reset();
    Mod_TileEngine::Frame.FpsSecondStart = 0;
    Session.Reset();
    UserStatus.Reset();
    GameIni::Data.MapRainFlags.Erase();
    SetupData = SetupRecord{};
    mod_Connect_Front::Login.RememberPassword = true;
    KeyCommands.Reset();
    World.Reset();
    ui::SetBeepHandler(nullptr);
    AniCursors.Reset();
    ui::App::Get().Shutdown();
    modConectarCaida::Links.Reset();
    ReleaseKeyBindings();
    ClientOptions = ClientConfig{};
    MainWindow.Reset();
    Resolution::Display = Resolution::DisplayState{};
  }

  // Shows the screen and lets its pending events run before a test touches it. It opens on the
  // audio page, so the boxes of the other pages need ShowVideoTab or ShowGeneralTab before they
  // can be clicked.
  frmOpciones& Open() {
    frmOpciones& form = ui::Forms::Get<frmOpciones>();
    form.Show();
    ui::DoEvents();
    return form;
  }
  frmCambiarTeclas& OpenEditor() {
    frmCambiarTeclas& editor = ui::Forms::Get<frmCambiarTeclas>();
    editor.Show();
    ui::DoEvents();
    return editor;
  }
  // The click gives the box the focus, and then the key goes down and up. Both halves matter,
  // because the editor handles each of them: a refused key beeps twice for one call. No character
  // is typed here.
  void Key(frmCambiarTeclas& editor, int box, int vk) {
    inject.Click(editor, "Text1", box);
    inject.KeyDown(vk);
    inject.KeyUp(vk);
    ui::DoEvents();
  }

  // The engine's audio on a fake kept here; the tear-down takes it away again.
  void UseFakeAudio() { modNetwork::State.EngineAudio = Aveloth::AudioService(&kernelAudio); }

  FakeAudioService kernelAudio;
  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<std::string> sounds;
  int beeps = 0;
};

TEST(OptionsKnobLaw, VolumesAndTopsMapBothWays) {
  // The knob travels 66 pixels for volumes 0 to 100, and the rows agree with volume * 66 / 100
  // rounded to the nearest pixel: 30 gives 19.8 and so 20, 70 gives 46.2 and so 46.
  const std::vector<std::pair<int, int>> volumeToTop = {{0, 0},   {30, 20}, {50, 33},
                                                        {70, 46}, {99, 65}, {100, 66}};
  for (const auto& [volume, top] : volumeToTop) {
    EXPECT_EQ(frmOpciones::KnobTopForVolume(volume), top) << "volume " << volume;
  }
  struct Row {
    int wanted, top, value;
  };
  // Top is the wanted place held between 0 and 66, and Value is the volume for that held place. So
  // 90 stops at 66 with volume 100, and -7 stops at 0 with volume 0. The tops from the table above
  // lead back to the same volumes, for example 46 to 70.
  const std::vector<Row> drags = {{1, 1, 1},    {20, 20, 30},  {33, 33, 50},  {46, 46, 70},
                                  {65, 65, 99}, {66, 66, 100}, {90, 66, 100}, {0, 0, 0},
                                  {-7, 0, 0}};
  for (const Row& r : drags) {
    const frmOpciones::KnobPlace place = frmOpciones::KnobForTop(r.wanted);
    EXPECT_EQ(place.Top, r.top) << "wanted " << r.wanted;
    EXPECT_EQ(place.Value, r.value) << "wanted " << r.wanted;
  }
}

TEST_F(OptionsTest, FillingTableEachSettingChecksItsOwnBoxAlone) {
  UseFakeAudio();
  // Every box is looked at in every row, so a setting that also ticked a neighbour would be
  // caught. son3d has no row of its own and must stay empty throughout.
  const std::vector<std::string> boxes = {
      "efectos",   "musi",           "son3d",        "oNoRes",    "noche",
      "efectcomb", "arbolest",       "limitar",      "alfa",      "chkTerrain",
      "chkLockWindow", "chkNoMoverseAlHablar", "chkEquipStats", "cursoresnuevos",
      "Rpassword", "news",           "chkScroll"};
  struct Row {
    const char* box;  // the one box checked; "" for none
    std::function<void()> set;
  };
  ClientConfig& o = ClientOptions;
  // Each action runs on a state where everything is off, so the named box is the only one that may
  // be ticked. The rows with an empty name expect no box at all.
  const std::vector<Row> rows = {
      {"", [] {}},
      {"efectos", [] { modEngine_Audio::SetEffectsEnabled(true); }},
      {"musi", [] { modEngine_Audio::SetMusicEnabled(true); }},
      {"oNoRes", [&] { o.NoRes = true; }},
      {"noche", [&] { o.Noche = true; }},
      {"efectcomb", [&] { o.EfectComb = true; }},
      {"arbolest", [&] { o.Arboles = true; }},
      {"limitar", [&] { o.Limitar = true; }},
      {"alfa", [&] { o.UsarAlpha = true; }},
      {"chkTerrain", [&] { o.TerrainAnim = 1; }},
      {"chkLockWindow", [&] { o.LockWindow = 1; }},
      {"chkNoMoverseAlHablar", [&] { o.NoMoverseAlHablar = 1; }},
      {"chkScroll", [&] { o.ScrollHechi = 1; }},
      {"cursoresnuevos", [&] { o.Cursors = true; }},
      {"Rpassword", [] { mod_Connect_Front::Login.RememberPassword = true; }},
      {"news", [] { SetupData.GuildNewsOn = true; }},
      {"chkEquipStats", [this] { folder.WriteFile("init/Configs.ini", "[Init]\r\nShowEquipStats=1\r\n"); }},
      // Bytes are checked for exactly 1.
      {"", [&] { o.TerrainAnim = o.LockWindow = o.NoMoverseAlHablar = o.ScrollHechi = 2; }},
      {"", [this] { folder.WriteFile("init/Configs.ini", "[Init]\r\nShowEquipStats=2\r\n"); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(*r.box ? r.box : "none");
    // All sources of the boxes are switched off by hand for each row: the options, the setup
    // record, the remembered password, the audio switches and the file. The last one matters
    // because a file written by an earlier row would otherwise still be read.
    ClientOptions = ClientConfig{};
    SetupData = SetupRecord{};
    mod_Connect_Front::Login.RememberPassword = false;
    modEngine_Audio::SetMusicEnabled(false);
    modEngine_Audio::SetEffectsEnabled(false);
    folder.WriteFile("init/Configs.ini", "[Init]\r\n");
    r.set();
    // A copy taken before the screen opens, to show afterwards that ticking boxes from the
    // settings did not write back to the settings.
    const ClientConfig before = ClientOptions;
    frmOpciones& form = Open();
    for (const std::string& box : boxes) {
      // For the rows without a box the name is empty and equals none of the list, so 0 is expected
      // everywhere.
      EXPECT_EQ(form.Ctl<ui::CheckBox>(box).Value(), box == r.box ? 1 : 0) << box;
    }
    // Disabled in every row, even in the one where its setting is on and the box is ticked.
    EXPECT_FALSE(form.Ctl("noche").Enabled());
    EXPECT_TRUE(form.Ctl("alfa").Enabled());
    // Filling runs no change action: no sound, no setting changed, no cursor made.
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(ClientOptions.NoRes, before.NoRes);
    EXPECT_EQ(ClientOptions.Cursors, before.Cursors);
    EXPECT_EQ(ClientOptions.TerrainAnim, before.TerrainAnim);
    EXPECT_FALSE(AniCursors.GameCursor);
    form.Unload();
    ui::DoEvents();
  }
  // The knobs sit at the volumes of the switches that are on.
  modEngine_Audio::SetMusicVolume(50);
  modEngine_Audio::SetMusicEnabled(true);
  modEngine_Audio::SetEffectsVolume(30);
  modEngine_Audio::SetEffectsEnabled(true);
  frmOpciones& form = Open();
  // Index 0 is the music knob and index 1 the effects knob: volume 50 puts the first at 33 and
  // volume 30 puts the second at 20.
  EXPECT_EQ(form.Ctl("Pic2", 0).Top(), 33);
  EXPECT_EQ(form.Ctl("Pic2", 1).Top(), 20);
  form.Unload();
}

TEST_F(OptionsTest, EquipStatsIsWrittenOnOpenOnlyWhenItReadOne) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  const std::vector<std::string> stats = {"lblArmor",      "lblHelm",       "lblShielder",
                                          "lblWeapon",     "imgArmorIcon",  "imgHelmetIcon",
                                          "imgShieldIcon", "imgWeaponIcon"};
  struct Row {
    const char* file;      // "init/Configs.ini" before the open
    const char* after;     // and after it
    bool shown;
  };
  // "01" reads as 1, so its rewrite as "1" shows that the open wrote the key.
  for (const Row& r : {Row{"[Init]\r\nShowEquipStats=01\r\n", "[Init]\r\nShowEquipStats=1\r\n", true},
                       Row{"[Init]\r\nShowEquipStats=2\r\n", "[Init]\r\nShowEquipStats=2\r\n", false},
                       Row{"[Init]\r\n", "[Init]\r\n", false}}) {
    SCOPED_TRACE(r.file);
    folder.WriteFile("init/Configs.ini", r.file);
    // Hidden by hand before the screen opens, so that seeing them afterwards proves that the open
    // itself showed them.
    for (const std::string& name : stats) main.Ctl(name).SetVisible(false);
    frmOpciones& form = Open();
    EXPECT_EQ(folder.ReadFile("init/Configs.ini"), r.after);
    for (const std::string& name : stats) EXPECT_EQ(main.Ctl(name).Visible(), r.shown) << name;
    // A click writes and shows at once.
    form.ShowVideoTab(true, true);
    ui::DoEvents();
    inject.Click(form, "chkEquipStats");
    ui::DoEvents();
    // The click turns round what the open found: the first row goes from 1 to 0 and hides the
    // controls. The other two start unticked, so the click writes 1 and shows them, even where the
    // file held 2.
    EXPECT_NE(folder.ReadFile("init/Configs.ini").find(r.shown ? "ShowEquipStats=0" : "ShowEquipStats=1"),
              std::string::npos);
    for (const std::string& name : stats) EXPECT_EQ(main.Ctl(name).Visible(), !r.shown) << name;
    form.Unload();
    ui::DoEvents();
    // The next row clicks the same place on a new screen. A second on the clock keeps the two
    // clicks from being taken as a double click.
    clock.AdvanceMs(1000);
  }
}

TEST_F(OptionsTest, BoxTableSettingsSoundsAndExtraActions) {
  struct Row {
    const char* what;
    // Several rows click the caption label instead of the box, such as Label7 for arbolest,
    // because both have to lead to the same setting.
    const char* click;                    // a box or a caption
    int tab;
    std::function<void()> before;
    // Must be true after the click. For the rows where nothing may happen it states that the
    // setting is still as it was, so one check serves both kinds.
    std::function<bool()> changed;        // the setting and the extra action after the click
    bool sound;
  };
  ClientConfig& o = ClientOptions;
  using Mod_TileEngine::Frame;
  using Mod_TileEngine::View;
  // The rows for limitar and alfa plant a number first to show the extra action. 1234 must become
  // 0. The roof value 77 must become 0 under a roof and stay 77 away from it.
  const std::vector<Row> rows = {
      {"oNoRes", "oNoRes", 2, [] {}, [&] { return o.NoRes; }, true},
      {"cNores", "cNores", 2, [] {}, [&] { return o.NoRes; }, true},
      {"noche is disabled", "noche", 2, [] {}, [&] { return !o.Noche; }, false},
      {"efectcomb", "efectcomb", 2, [] {}, [&] { return o.EfectComb; }, false},
      {"arbolest", "Label7", 2, [] {}, [&] { return o.Arboles; }, false},
      {"limitar", "Label5", 2, [] { Frame.FpsSecondStart = 1234; },
       [&] { return o.Limitar && Frame.FpsSecondStart == 0; }, false},
      {"alfa under a roof", "alfa", 2, [] { View.UnderRoof = true; Session.RoofAlpha = 77; },
       [&] { return o.UsarAlpha && Session.RoofAlpha == 0; }, false},
      {"alfa off the roof", "Label6", 2, [] { View.UnderRoof = false; Session.RoofAlpha = 77; },
       [&] { return o.UsarAlpha && Session.RoofAlpha == 77; }, false},
      {"chkTerrain", "chkTerrain", 2, [] {}, [&] { return o.TerrainAnim == 1; }, false},
      {"lblTerrain takes no click", "lblTerrain", 2, [] {}, [&] { return o.TerrainAnim == 0; }, false},
      {"chkNoMoverseAlHablar", "chkNoMoverseAlHablar", 2, [] {},
       [&] { return o.NoMoverseAlHablar == 1; }, false},
      {"Rpassword", "Label17", 3, [] { mod_Connect_Front::Login.RememberPassword = true; },
       [] { return !mod_Connect_Front::Login.RememberPassword; }, true},
      {"news", "lblNews", 3, [] {}, [] { return SetupData.GuildNewsOn; }, false},
      {"chkScroll", "Label9", 3, [] {}, [&] { return o.ScrollHechi == 1; }, false},
      {"son3d does nothing", "Label3", 1, [] {}, [&] { return o.NoRes == false; }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ClientOptions = ClientConfig{};
    SetupData = SetupRecord{};
    // Runs after the reset and before the screen opens, because the boxes are filled on opening.
    // The Rpassword row needs this: the box has to start ticked for the click to clear it.
    r.before();
    frmOpciones& form = Open();
    if (r.tab == 2) form.ShowVideoTab(true, true);
    if (r.tab == 3) form.ShowGeneralTab(true, true);
    ui::DoEvents();
    // Emptied after the change of page, so that only the sound of the click itself is compared.
    sounds.clear();
    inject.Click(form, r.click);
    ui::DoEvents();
    EXPECT_TRUE(r.changed());
    EXPECT_EQ(sounds, r.sound ? std::vector<std::string>{"Click.wav"} : std::vector<std::string>{});
    form.Unload();
    ui::DoEvents();
    clock.AdvanceMs(1000);
  }
}

TEST_F(OptionsTest, TheWindowLockIsAppliedOnlyWhileTheMainWindowIsLoaded) {
  // Windowed: the unlocked main window drags by its top band.
  Resolution::Display.WindowedMode = true;
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  ui::DoEvents();
  // A starting point for both rows: without a drag band to begin with, its absence later would
  // prove nothing.
  ASSERT_TRUE(main.OsDragBand().has_value());
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded);
    ClientOptions.LockWindow = 0;
    // Applies the unlocked option to the window again, so each row starts with the band present
    // whatever the row before did.
    main.setLockedWindow();
    // The flag is set by hand while the window is really there in both rows, so the flag alone
    // decides whether the click reaches the window.
    MainWindow.MainFormLoaded = loaded;
    frmOpciones& form = Open();
    form.ShowVideoTab(true, true);
    ui::DoEvents();
    inject.Click(form, "chkLockWindow");
    ui::DoEvents();
    EXPECT_EQ(ClientOptions.LockWindow, 1);  // the setting follows the box either way
    // Without the flag the band stays although the option is now 1. With it the lock is applied at
    // once and the band goes.
    EXPECT_EQ(main.OsDragBand().has_value(), !loaded);
    form.Unload();
    ui::DoEvents();
    clock.AdvanceMs(1000);
  }
}

TEST_F(OptionsTest, TheDragBandFollowsTheModeInEffectNotTheOptionForTheNextStart) {
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  ui::DoEvents();
  // Unlocked throughout, so the mode in effect is the only thing left that can decide about the
  // band.
  ClientOptions.LockWindow = 0;
  for (const bool windowed : {false, true}) {
    SCOPED_TRACE(windowed);
    Resolution::Display.WindowedMode = windowed;
    // The options screen flips the option for the next start; the window is as it was.
    ClientOptions.NoRes = !windowed;
    // The option says the opposite of the mode in both rows, so a band that followed the option
    // would give the wrong answer each time.
    main.setLockedWindow();
    EXPECT_EQ(main.OsDragBand().has_value(), windowed);
  }
}

TEST_F(OptionsTest, DraggingTheMusicKnobUpSetsTheVolumeAndShowsThePercentage) {
  frmOpciones& form = Open();
  ui::Control& knob = form.Ctl("Pic2", 0);
  // The fixture sets the music volume to 100, which puts the knob at the end of its travel. That
  // leaves room to drag it up by 20 pixels to 46, which is 70 percent.
  ASSERT_EQ(knob.Top(), 66);
  const ui::Point at = inject.CentreOf(form, "Pic2", 0);
  inject.MouseMove(at.x, at.y);
  inject.MouseDown(1, at.x, at.y);
  inject.MouseMove(at.x, at.y - 20);
  inject.MouseUp(1, at.x, at.y - 20);
  ui::DoEvents();
  EXPECT_EQ(knob.Top(), 46);
  EXPECT_EQ(form.Ctl<ui::Label>("Label8").Caption(), "70%");
  EXPECT_EQ(ClientOptions.MusicVolume, 70);
  EXPECT_EQ(modEngine_Audio::State.Music.Volume, 70);
  // A press on a knob moves the knob, never the screen.
  EXPECT_EQ(form.Left(), 235);
  EXPECT_EQ(form.Top(), 157);
  // Past the top of the slider: 0.
  const ui::Point again = inject.CentreOf(form, "Pic2", 0);
  // The centre is asked for again because the first drag moved the knob. From 46 a move of 200
  // pixels up would end at -154, which is held at 0.
  inject.MouseDown(1, again.x, again.y);
  inject.MouseMove(again.x, again.y - 200);
  inject.MouseUp(1, again.x, again.y - 200);
  ui::DoEvents();
  EXPECT_EQ(knob.Top(), 0);
  EXPECT_EQ(form.Ctl<ui::Label>("Label8").Caption(), "0%");
  EXPECT_EQ(ClientOptions.MusicVolume, 0);
}

TEST_F(OptionsTest, SliderTable) {
  UseFakeAudio();
  struct Row {
    // The top and value follow from the opening place plus the drag. Volume 50 opens at 33, and 13
    // up gives 20, which is 30 percent. Volume 30 opens at 20, so 60 down would be 80 and is held
    // at 66.
    int knob, volume, dy;  // the knob, its volume on open, the drag
    int top;
    const char* percent;
    int value;
  };
  for (const Row& r : {Row{0, 100, -20, 46, "70%", 70}, Row{0, 30, -50, 0, "0%", 0},
                       Row{0, 30, 60, 66, "100%", 100}, Row{1, 50, -13, 20, "30%", 30},
                       Row{1, 0, 1, 1, "1%", 1}}) {
    SCOPED_TRACE("knob " + std::to_string(r.knob) + " from " + std::to_string(r.volume) +
                 " by " + std::to_string(r.dy));
    modEngine_Audio::SetMusicEnabled(true);
    // The knob that is not dragged gets volume 100, so a drag that changed the wrong volume shows
    // in the checks at the end of the row.
    modEngine_Audio::SetMusicVolume(r.knob == 0 ? r.volume : 100);
    modEngine_Audio::SetEffectsVolume(r.knob == 1 ? r.volume : 100);
    modEngine_Audio::SetEffectsEnabled(true);
    // Put back to defaults after the volumes are set, so the value found in the options at the end
    // of the row comes from the drag.
    ClientOptions = ClientConfig{};
    frmOpciones& form = Open();
    ui::Control& knob = form.Ctl("Pic2", r.knob);
    // The drag is relative, so the expected place is only right if the knob opened where its
    // volume says.
    ASSERT_EQ(knob.Top(), frmOpciones::KnobTopForVolume(r.volume));
    const ui::Point at = inject.CentreOf(form, "Pic2", r.knob);
    inject.MouseMove(at.x, at.y);
    inject.MouseDown(1, at.x, at.y);
    inject.MouseMove(at.x, at.y + r.dy);
    inject.MouseUp(1, at.x, at.y + r.dy);
    ui::DoEvents();
    // The press on the knob does not drag the screen.
    EXPECT_EQ(form.Left(), 235);
    EXPECT_EQ(form.Top(), 157);
    EXPECT_EQ(knob.Top(), r.top);
    const ui::Label& label = form.Ctl<ui::Label>("Label8");
    EXPECT_EQ(label.Caption(), r.percent);
    const ui::Control& slider = form.Ctl(r.knob == 0 ? "SliderMusic" : "SliderSound");
    // The percentage label travels with the knob: it keeps 20 pixels to the right of the slider's
    // edge and has the knob's top as its distance from the slider's top.
    EXPECT_EQ(label.Left(), slider.Left() + 20);
    EXPECT_EQ(label.Top(), slider.Top() + r.top);
    if (r.knob == 0) {
      EXPECT_EQ(modEngine_Audio::GetMusicVolume(), r.value);
      EXPECT_EQ(ClientOptions.MusicVolume, r.value);
      EXPECT_EQ(modEngine_Audio::GetEffectsVolume(), 100);
    } else {
      EXPECT_EQ(modEngine_Audio::GetEffectsVolume(), r.value);
      EXPECT_EQ(ClientOptions.EffectVolume, r.value);
      EXPECT_EQ(modEngine_Audio::GetMusicVolume(), 100);
    }
    form.Unload();
    ui::DoEvents();
  }
}

TEST_F(OptionsTest, AcceptOnAFreshFolderWritesTheAudioSection) {
  UseFakeAudio();
  modEngine_Audio::SetEffectsEnabled(true);
  modEngine_Audio::SetMusicEnabled(true);
  // The fixture left the engine's music volume at 100, so the 70 found in the file comes from the
  // options and not from the engine.
  ClientOptions.MusicVolume = 70;
  ClientOptions.EffectVolume = 100;
  ASSERT_FALSE(folder.Exists("Configuration.toml"));
  Open().OAceptar_MouseDown();
  ui::DoEvents();
  // The whole text is compared, which also fixes the order of the four keys and the line ends.
  // This works because the file did not exist before.
  EXPECT_EQ(folder.ReadFile("Configuration.toml"),
            "[Audio]\r\nEffectVolume=100\r\nMusicVolume=70\r\nMusicEnabled=true\r\n"
            "EffectEnabled=true\r\n");
}

TEST_F(OptionsTest, BoxesAndCaptionsSetTheirSettingsOnceAndDisabledCaptionsDoNothing) {
  frmOpciones& form = Open();
  form.ShowVideoTab(true, true);
  ui::DoEvents();
  inject.Click(form, "Label18");  // the caption of efectcomb
  ui::DoEvents();
  // On after one click. If the caption and the box both acted on it, the setting would flip twice
  // and end up off.
  EXPECT_TRUE(ClientOptions.EfectComb);
  EXPECT_EQ(form.Ctl<ui::CheckBox>("efectcomb").Value(), 1);
  inject.Click(form, "Label15");  // the caption of the disabled night box
  ui::DoEvents();
  EXPECT_FALSE(ClientOptions.Noche);
  EXPECT_EQ(form.Ctl<ui::CheckBox>("noche").Value(), 0);
  // The lock follows its box even while the main window is not loaded.
  ASSERT_FALSE(MainWindow.MainFormLoaded);
  inject.Click(form, "chkLockWindow");
  ui::DoEvents();
  EXPECT_EQ(ClientOptions.LockWindow, 1);
}

TEST_F(OptionsTest, CursoresWzkPutsTheAnimatedCursorOnTheMainWindowItsViewAndConsole) {
  folder.MakeDir("GRAFICOS");
  folder.WriteFile("GRAFICOS/cur.ani", widgets_test::TwoFrameAni());
  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  ui::Control& view = main.Ctl("MainViewPic");
  ui::Control& console = main.Ctl("RecTxt");
  // The view had a cursor of its own, which must come back.
  const ui::Cursor cross = ui::Cursor::System(ui::SystemCursor::Crosshair);
  // Only the view gets a cursor beforehand; the form and the console have none. This gives both
  // cases for the way back: a cursor to restore and an empty one to restore.
  view.SetClassCursor(cross);
  frmOpciones& form = Open();
  form.ShowGeneralTab(true, true);
  ui::DoEvents();
  const std::string file = App::Path() + "\\GRAFICOS\\cur.ani";
  // Compares the source file as well as the kind, so some other animated cursor would not pass for
  // the game's.
  auto animated = [&](const ui::Cursor& c) {
    const ui::CursorDescription d = c.Describe();
    return d.kind == ui::CursorDescription::Kind::Animated && d.source == file;
  };

  inject.Click(form, "cursoresnuevos");
  ui::DoEvents();
  EXPECT_TRUE(ClientOptions.Cursors);
  ASSERT_TRUE(AniCursors.GameCursor);
  EXPECT_EQ(AniCursors.GameCursor->AniFile(), file);
  EXPECT_TRUE(animated(main.ClassCursor()));
  EXPECT_TRUE(animated(view.ClassCursor()));
  EXPECT_TRUE(animated(console.ClassCursor()));
  // The pointer over the view shows it, frame by frame on the clock (6 jiffies a step).
  // A point of the view below the options screen (the main window sits at (0, 0)).
  const ui::Point over{view.Left() + 40, view.Top() + view.Height() - 40};
  // If the options screen covered this point, the pointer would show that screen's cursor instead
  // of the view's.
  ASSERT_GT(over.y, form.Top() + form.Height());
  inject.MouseMove(over.x, over.y);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().source, file);
  EXPECT_EQ(ui::App::Get().CurrentCursor().frame, 0);
  // Six jiffies of a sixtieth of a second are 100 ms, exactly one step, so the frame goes from 0
  // to 1. The pointer is then moved by one pixel before the cursor is read again.
  clock.AdvanceMs(100);
  inject.MouseMove(over.x + 1, over.y);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().frame, 1);

  // Off by the caption: each target gets its own cursor back and the object goes.
  inject.Click(form, "Label11");
  ui::DoEvents();
  EXPECT_FALSE(ClientOptions.Cursors);
  EXPECT_FALSE(AniCursors.GameCursor);
  // The form and the console had no cursor and go back to none, while the view gets its crosshair
  // back.
  EXPECT_TRUE(main.ClassCursor().Empty());
  EXPECT_TRUE(view.ClassCursor() == cross);
  EXPECT_TRUE(console.ClassCursor().Empty());
}

TEST_F(OptionsTest, CursoresWzkBeforeTheMainWindowOnlyLoadsTheFile) {
  folder.MakeDir("GRAFICOS");
  folder.WriteFile("GRAFICOS/cur.ani", widgets_test::TwoFrameAni());
  // Find looks without creating, so neither this check nor the one after the click brings up the
  // main window itself.
  ASSERT_EQ(ui::Forms::Find<frmMain>(), nullptr);
  frmOpciones& form = Open();
  form.ShowGeneralTab(true, true);
  inject.Click(form, "cursoresnuevos");
  ui::DoEvents();
  EXPECT_TRUE(ClientOptions.Cursors);
  ASSERT_TRUE(AniCursors.GameCursor);
  // The file is read even though there is no window yet to put the cursor on.
  EXPECT_FALSE(AniCursors.GameCursor->LoadedCursor().Empty());
  EXPECT_EQ(ui::Forms::Find<frmMain>(), nullptr);
  clock.AdvanceMs(1000);  // not a double click
  inject.Click(form, "cursoresnuevos");
  ui::DoEvents();
  EXPECT_FALSE(AniCursors.GameCursor);
}

TEST_F(OptionsTest, TheMainWindowLoadsWithTheGameCursorWhenTheOptionIsOn) {
  folder.MakeDir("GRAFICOS");
  folder.WriteFile("GRAFICOS/cur.ani", widgets_test::TwoFrameAni());
  const std::string file = App::Path() + "\\GRAFICOS\\cur.ani";
  auto animated = [&](const ui::Cursor& c) {
    const ui::CursorDescription d = c.Describe();
    return d.kind == ui::CursorDescription::Kind::Animated && d.source == file;
  };
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    // Has to be set before the window is asked for, because the cursor is put on while the window
    // loads.
    ClientOptions.Cursors = on;
    frmMain& main = ui::Forms::Get<frmMain>();
    EXPECT_EQ(animated(main.ClassCursor()), on);
    EXPECT_EQ(animated(main.Ctl<ui::PictureBox>("MainViewPic").ClassCursor()), on);
    EXPECT_EQ(animated(main.Ctl<ui::RichTextBox>("RecTxt").ClassCursor()), on);
    EXPECT_EQ(static_cast<bool>(AniCursors.GameCursor), on);
    // Both the window and the cursor object go, so the next row loads the window from nothing and
    // cannot inherit a cursor.
    main.Unload();
    AniCursors.Reset();
  }
}

TEST_F(OptionsTest, AcceptSavesTheOptionsAndTheAudioSwitchesAndClosesTheEditor) {
  // The file starts with a remark and one audio key. Saving has to work the new keys into this
  // text and not write the file afresh.
  folder.WriteFile("Configuration.toml", "# kept\r\n[Audio]\r\nEffectVolume=100\r\n");
  frmOpciones& form = Open();
  inject.Click(form, "Label2");  // "Musica" off
  ui::DoEvents();
  EXPECT_FALSE(modEngine_Audio::GetMusicEnabled());
  form.ShowGeneralTab(true, true);
  ui::DoEvents();
  inject.Click(form, "lblCambiarTeclas");
  ui::DoEvents();
  ASSERT_TRUE(ui::Forms::IsVisible<frmCambiarTeclas>());
  EXPECT_EQ(ui::Forms::Get<frmCambiarTeclas>().Owner(), &form);
  // The editor lies over the accept area; accept is the area's button-down.
  form.OAceptar_MouseDown();
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOpciones>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCambiarTeclas>());
  const std::string toml = folder.ReadFile("Configuration.toml");
  // rfind with position 0 matches only at the very start, so the remark and the section heading
  // must still open the file.
  EXPECT_EQ(toml.rfind("# kept\r\n[Audio]\r\n", 0), 0U) << toml;
  EXPECT_NE(toml.find("MusicEnabled=false\r\n"), std::string::npos) << toml;
  // The effects were off from the fixture's set-up and were not touched here, so the switch is
  // written even when it did not change.
  EXPECT_NE(toml.find("EffectEnabled=false\r\n"), std::string::npos) << toml;
  EXPECT_NE(toml.find("MusicVolume="), std::string::npos) << toml;
  EXPECT_NE(folder.ReadFile("init/Configs.ini").find("NoRes=0"), std::string::npos);
  EXPECT_FALSE(folder.Exists("init/BindKeys.bin"));  // the editor's close does not save
}

TEST_F(OptionsTest, ChangingTheSmallScreenOutsideTheGameAsksForARestart) {
  frmOpciones& form = Open();
  form.ShowVideoTab(true, true);
  ui::DoEvents();
  // In place before the first click, so a dialog raised too early, by the box instead of by
  // accept, would meet it as well. The expected text is only the beginning of the message; the
  // table of notices further down has the longer wording.
  ui::DialogScript script;
  script.Expect(ui::vbOK, "Reinicia el cliente");
  inject.Click(form, "cNores");
  ui::DoEvents();
  // A real click on the accept area, where other tests call its handler directly.
  inject.Click(form, "OAceptar");
  ui::DoEvents();
  EXPECT_EQ(script.shown().size(), 1U);
  EXPECT_EQ(script.remaining(), 0U);
}

TEST_F(OptionsTest, ASecondClickOnTheSmallScreenAsksNothing) {
  frmOpciones& form = Open();
  form.ShowVideoTab(true, true);
  ui::DoEvents();
  ui::DialogScript script;  // any dialog would throw
  inject.Click(form, "cNores");
  ui::DoEvents();
  clock.AdvanceMs(1000);  // two clicks, not a double click
  inject.Click(form, "cNores");
  ui::DoEvents();
  inject.Click(form, "OAceptar");
  ui::DoEvents();
  EXPECT_TRUE(script.shown().empty());
  // Two clicks bring the option back to what it was when the screen opened. The notice depends on
  // that difference and not on the box having been clicked.
  EXPECT_FALSE(ClientOptions.NoRes);
}

TEST_F(OptionsTest, EffectsOffStopsTheRainLoopAndOnPutsTheKnobBack) {
  UseFakeAudio();
  testsupport::FakeWorldAudio world;
  // Sets up what the rain loop needs: a table with an entry for map 1, that map marked for rain,
  // the player on it and the rain on.
  GameIni::Data.MapRainFlags.ReDim(1, 1);
  GameIni::Data.MapRainFlags(1) = 1;
  UserStatus.CurrentMap = 1;
  Session.Raining = true;
  modEngine_Audio::SetEffectsVolume(40);
  modEngine_Audio::SetEffectsEnabled(true);
  Mod_TileEngine::UpdateAmbientSounds();
  // The handle comes from the world audio fake, since the service fake hands out only 0. The stop,
  // on the other hand, goes to the service fake, which is why both are needed here.
  const int32_t rain = Mod_TileEngine::View.RainSoundHandle;
  ASSERT_NE(rain, 0);

  frmOpciones& form = Open();
  ui::Control& knob = form.Ctl("Pic2", 1);
  ui::Control& slider = form.Ctl("SliderSound");
  EXPECT_EQ(form.Ctl<ui::CheckBox>("efectos").Value(), 1);
  // 40 * 66 / 100 is 26.4, so the knob sits at 26.
  EXPECT_EQ(knob.Top(), 26);  // volume 40
  inject.Click(form, "Label1");  // "Efectos" off
  ui::DoEvents();
  EXPECT_FALSE(modEngine_Audio::GetEffectsEnabled());
  // Exactly one stop, for the rain's own handle and with no fade. The handle is then set to 0, so
  // later updates do not take the stopped loop for a running one.
  EXPECT_EQ(kernelAudio.stops, (std::vector<std::pair<int32_t, int32_t>>{{rain, 0}}));
  EXPECT_EQ(Mod_TileEngine::View.RainSoundHandle, 0);
  EXPECT_EQ(Mod_TileEngine::View.IsPlaying, 0);
  EXPECT_FALSE(slider.Enabled());
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav"}));

  // Moved away by hand, so that finding it at 26 after the switch proves that it was put back.
  knob.SetTop(0);
  clock.AdvanceMs(1000);  // not a double click
  inject.Click(form, "efectos");
  ui::DoEvents();
  EXPECT_TRUE(modEngine_Audio::GetEffectsEnabled());
  EXPECT_TRUE(slider.Enabled());
  EXPECT_EQ(knob.Top(), 26);  // back at the engine's effects volume
  // The next ambient update starts one fresh loop.
  world.Clear();
  Mod_TileEngine::UpdateAmbientSounds();
  Mod_TileEngine::UpdateAmbientSounds();
  // Two updates but one sound: the first starts the loop, and the second finds it running and
  // leaves it alone.
  ASSERT_EQ(world.Of("effect").size(), 1U);
  EXPECT_EQ(world.Of("effect")[0].name, "lluviaout.wav");
  EXPECT_TRUE(world.Of("effect")[0].flag);

  form.Unload();
}

TEST_F(OptionsTest, EachOpenerOwnsTheScreen) {
  modConectarCaida::Links.Reset();  // the program's opener
  // The reset brings in the program's own opener but also drops the fixture's sound hook, so that
  // is put in again.
  modConectarCaida::Links.PlayEffect = [this](const std::string& n) { sounds.push_back(n); };
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  menu.Show();
  ui::DoEvents();
  modConectarCaida::Links.ShowOptions();
  ui::DoEvents();
  ASSERT_TRUE(ui::Forms::IsVisible<frmOpciones>());
  EXPECT_EQ(ui::Forms::Get<frmOpciones>().Owner(), &menu);
  ui::Forms::Get<frmOpciones>().OAceptar_MouseDown();
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOpciones>());
  EXPECT_EQ(ui::App::Get().ActiveForm(), &menu);  // the focus goes back to the start menu

  frmMain& main = ui::Forms::Get<frmMain>();
  main.Show();
  ui::DoEvents();
  inject.Click(main, "imgOpciones");
  ui::DoEvents();
  ASSERT_TRUE(ui::Forms::IsVisible<frmOpciones>());
  // The start menu is still open, yet the screen belongs to the main window, because its owner is
  // the window it was opened from.
  EXPECT_EQ(ui::Forms::Get<frmOpciones>().Owner(), &main);
  ui::Forms::Get<frmOpciones>().OAceptar_MouseDown();
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().ActiveForm(), &main);  // the main window before the start menu
}

TEST_F(OptionsTest, TheRestartNoticeOnlyForAChangedSmallScreenOutsideTheGame) {
  struct Row {
    bool flip, connected, notice;
  };
  for (const Row& r : {Row{false, false, false}, Row{true, false, true}, Row{true, true, false},
                       Row{false, true, false}}) {
    SCOPED_TRACE(std::to_string(r.flip) + " connected " + std::to_string(r.connected));
    // Put back for each row, as the second and third rows leave it on.
    ClientOptions.NoRes = false;
    modNetwork::State.Connected = r.connected;
    frmOpciones& form = Open();
    form.ShowVideoTab(true, true);
    ui::DoEvents();
    // Made anew for each row, so the number of dialogs shown counts this row's accept alone.
    ui::DialogScript script;  // any other dialog throws
    if (r.notice) script.Expect(ui::vbOK, "Reinicia el cliente para efectuar los cambios");
    if (r.flip) inject.Click(form, "oNoRes");
    ui::DoEvents();
    form.OAceptar_MouseDown();
    ui::DoEvents();
    EXPECT_EQ(script.shown().size(), r.notice ? 1U : 0U);
    EXPECT_EQ(ClientOptions.NoRes, r.flip);
    // Saved in every row, so being connected holds back only the notice and not the setting.
    EXPECT_NE(folder.ReadFile("init/Configs.ini").find(r.flip ? "NoRes=1" : "NoRes=0"),
              std::string::npos);
    clock.AdvanceMs(1000);
  }
}

TEST_F(OptionsTest, EditorBoxesShowTheNamesOfTheirBindings) {
  frmCambiarTeclas& editor = OpenEditor();
  clsTeclas& keys = KeyBindings();
  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    // Not every binding number has a box in the editor, and asking for a missing one must be
    // avoided.
    if (!frmCambiarTeclas::HasBox(i)) continue;
    EXPECT_EQ(editor.Text1(i).Text(), clsTeclas::KeyName(keys.BindedKey(static_cast<int16_t>(i))))
        << "box " << i;
  }
  EXPECT_EQ(editor.Text1(27).Text(), "");  // binding 27 holds no key by default
  // Boxes 19 and 24 exist but stay hidden. Their keys do not count as taken, which the key table
  // below relies on.
  EXPECT_FALSE(editor.Text1(19).Visible());
  EXPECT_FALSE(editor.Text1(24).Visible());
}

// Each box shows its default key's name whole: the text starts two pixels in, and the box's
// frame takes its last column.
TEST_F(OptionsTest, EditorBoxesShowTheirDefaultKeysWhole) {
  frmCambiarTeclas& editor = OpenEditor();
  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    if (!frmCambiarTeclas::HasBox(i)) continue;
    const ui::TextBox& box = editor.Text1(i);
    EXPECT_LE(ui::TextMetrics::TextWidth(box.Font(), box.Text()), box.Width() - 3)
        << "box " << i << ": " << box.Text();
  }
}

TEST_F(OptionsTest, ATypedKeyBindsAndItsCharacterNeverReachesTheBox) {
  frmCambiarTeclas& editor = OpenEditor();
  inject.Click(editor, "Text1", 1);
  inject.KeyDown('W');
  // The character arrives between key down and key up, as from a real keyboard. If the box took
  // it, the text would be more than the key's name.
  inject.Type("w");
  inject.KeyUp('W');
  ui::DoEvents();
  EXPECT_EQ(editor.Text1(1).Text(), "W");
  EXPECT_EQ(KeyBindings().BindedKey(1), 'W');
}

TEST_F(OptionsTest, EditorBoxesNeverEditByThemselvesAndTabMovesTheFocus) {
  frmCambiarTeclas& editor = OpenEditor();
  inject.Click(editor, "Text1", 1);
  ui::DoEvents();
  ASSERT_EQ(editor.FocusedControl(), &editor.Text1(1));
  inject.KeyDown(9);
  inject.KeyUp(9);
  ui::DoEvents();
  // Tab moves on to the next box and binds nothing: box 1 keeps 38, the up arrow, and there is no
  // beep.
  EXPECT_EQ(editor.FocusedControl(), &editor.Text1(2));
  EXPECT_EQ(editor.Text1(1).Text(), "Arriba");
  EXPECT_EQ(editor.Text1(2).Text(), "Abajo");
  EXPECT_EQ(KeyBindings().BindedKey(1), 38);
  EXPECT_EQ(beeps, 0);

  // Editing keys of a text box, each either bound or refused by the editor; after every one
  // the box shows its binding's name (caret at the end), or nothing after a refusal.
  clsTeclas& keys = KeyBindings();
  // Accepts either outcome, bound or refused, but ties the text to it: the name of the current
  // binding, or nothing. The caret must be at the end with nothing selected, so no edit by the
  // text box itself has slipped in.
  auto honest = [&](const char* what) {
    SCOPED_TRACE(what);
    const ui::TextBox& box = editor.Text1(5);
    const std::string expected = editor.Refused(5) ? "" : keys.ReadableName(keys.BindedKey(5));
    EXPECT_EQ(box.Text(), expected);
    EXPECT_EQ(box.SelStart(), static_cast<int>(box.Text().size()));
    EXPECT_EQ(box.SelLength(), 0);
  };
  clock.AdvanceMs(1000);
  inject.Click(editor, "Text1", 5);
  ui::DoEvents();
  honest("the click");
  // Backspace, Delete, the left and right arrows, Home and End, which would edit or move the caret
  // in an ordinary text box. Some clash and some do not: 37 is the default of binding 3, while 36
  // is held only by the hidden 24 and can be bound.
  for (const int vk : {8, 46, 37, 36, 35, 39, 8}) {
    inject.KeyDown(vk);
    inject.KeyUp(vk);
    ui::DoEvents();
    honest(("key " + std::to_string(vk)).c_str());
  }
  inject.KeyDown(17);
  inject.KeyDown('V', ui::kCtrlMask);  // paste
  inject.KeyUp('V', ui::kCtrlMask);
  inject.KeyUp(17);
  ui::DoEvents();
  honest("Ctrl+V");
  // V was bound; Control, which binding 12 holds, was refused again on its way up.
  EXPECT_EQ(keys.BindedKey(5), 'V');
  EXPECT_TRUE(editor.Refused(5));
  // A character without a key press. It must neither appear in the box nor clear the refusal left
  // by Control.
  inject.Type("g");
  ui::DoEvents();
  honest("a typed g");
}

TEST_F(OptionsTest, AKeyHeldElsewhereIsRefusedAndBlocksTheSave) {
  frmCambiarTeclas& editor = OpenEditor();
  const int16_t before = KeyBindings().BindedKey(5);
  const int16_t taken = KeyBindings().BindedKey(2);
  Key(editor, 5, taken);
  EXPECT_EQ(beeps, 2);  // once on the way down, once on the way up
  EXPECT_EQ(editor.Text1(5).Text(), "");
  // A refusal empties the box but leaves the old binding in force, so what the box shows and what
  // the game would use differ until a free key is pressed.
  EXPECT_EQ(KeyBindings().BindedKey(5), before);
  EXPECT_TRUE(editor.Refused(5));
  {
    ui::DialogScript script;
    script.Expect(ui::vbOK, "Hay una o m\xE1s teclas no v\xE1lidas, por favor verifique.");
    inject.Click(editor, "imgSave");
    ui::DoEvents();
    ASSERT_EQ(script.shown().size(), 1U);
    EXPECT_EQ(script.shown()[0].title, "Morvane");
    EXPECT_EQ(script.shown()[0].icon, ui::vbCritical);
  }
  // The save stops at the message: nothing is written and the editor stays open, so the choice can
  // still be corrected.
  EXPECT_FALSE(folder.Exists("init/BindKeys.bin"));
  EXPECT_TRUE(ui::Forms::IsVisible<frmCambiarTeclas>());
  // A free key in the emptied box clears the refusal.
  Key(editor, 5, 'P');
  EXPECT_FALSE(editor.Refused(5));
  EXPECT_EQ(editor.Text1(5).Text(), "P");
  EXPECT_EQ(KeyBindings().BindedKey(5), 'P');
}

TEST_F(OptionsTest, EditorKeyTable) {
  // As the program installs it: for a staff character, asking for the name of key I sends
  // the invisibility command (152).
  KeyCommands.SendInvisible = [] { Protocol_Writes::WriteCmdInvisible(); };
  struct Press {
    int box, key;
  };
  struct Row {
    const char* what;
    bool staff;
    std::vector<Press> presses;
    int box;            // the box and binding checked afterwards
    const char* text;   // what that box shows
    int16_t binding;    // the code its binding holds
    int beeps;
    bool refused;
    int invisible;      // 152s sent
  };
  // In the fourth row Q is refused for box 5, so binding 5 keeps A. A is therefore still taken
  // when it is tried in box 6, which keeps E. Two beeps for each refused key make four. The key 5
  // has no name, so the box stays at A without a beep.
  const std::vector<Row> rows = {
      {"a free key", false, {{5, 'G'}}, 5, "G", 'G', 0, false, 0},
      {"its own key", false, {{5, 'A'}}, 5, "A", 'A', 0, false, 0},
      {"Q, held by binding 26", false, {{5, 'Q'}}, 5, "", 'A', 2, true, 0},
      {"A, still held by the refused box 5", false, {{5, 'Q'}, {6, 'A'}}, 6, "", 'E', 4, true, 0},
      {"5 has no name", false, {{5, '5'}}, 5, "A", 'A', 0, false, 0},
      {"F, held only by the hidden 19", false, {{5, 'F'}}, 5, "F", 'F', 0, false, 0},
      {"Home, held only by the hidden 24", false, {{5, 36}}, 5, "Inicio", 36, 0, false, 0},
      {"I for a player", false, {{5, 'I'}}, 5, "I", 'I', 0, false, 0},
      {"I for staff: each name request sends 152", true, {{5, 'I'}}, 5, "A", 'A', 0, false, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Bindings outlive the editor in memory, even without a save, so each row starts again from
    // the defaults.
    KeyBindings().LoadDefaults();
    World.Reset();
    if (r.staff) {
      // The player is staff through the status level of the character in the own slot; any slot
      // would do, as long as both lines agree.
      World.OwnCharIndex = 7;
      World.CharacterTable(7).StatusLevel = 2;
    }
    beeps = 0;
    testsupport::RecordingWriter sent;
    frmCambiarTeclas& editor = OpenEditor();
    for (const Press& p : r.presses) Key(editor, p.box, p.key);
    EXPECT_EQ(editor.Text1(r.box).Text(), r.text);
    EXPECT_EQ(KeyBindings().BindedKey(static_cast<int16_t>(r.box)), r.binding);
    EXPECT_EQ(editor.Refused(r.box), r.refused);
    EXPECT_EQ(beeps, r.beeps);
    // Builds a list with as many 152s as the row expects, which is empty for 0. The staff row has
    // two because both key down and key up ask for the name, and since no name comes back the box
    // keeps A.
    EXPECT_EQ(sent.ids(), std::vector<int32_t>(static_cast<size_t>(r.invisible), 152));
    editor.Unload();
    ui::DoEvents();
    clock.AdvanceMs(1000);  // the next row's first click is not a double click
  }
}

TEST_F(OptionsTest, DefaultsThenSaveWritesTheDefaultBindings) {
  frmCambiarTeclas& editor = OpenEditor();
  Key(editor, 1, 'W');
  Key(editor, 5, KeyBindings().BindedKey(2));  // refused
  inject.Click(editor, "imgDefault");
  ui::DoEvents();
  // Loading the defaults clears the refusal too; otherwise the save that follows would be stopped
  // by the message.
  EXPECT_FALSE(editor.Refused(5));
  EXPECT_EQ(editor.Text1(27).Text(), "");
  inject.Click(editor, "imgSave");  // the empty box 27 does not block it
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCambiarTeclas>());
  // The default codes of bindings 1..29, binding 27 holding no key.
  const std::vector<int> defaults = {38, 40, 37, 39, 65,  69,  68,  82,  79,  84,
                                     85, 17, 13, 46, 77,  76,  78,  83,  70,  123,
                                     119, 115, 106, 36, 35, 81, 0,   67,  120};
  EXPECT_EQ(folder.ReadFile("init/BindKeys.bin"), testsupport::KeyBindingFileBytes(defaults));
  // One sound for the defaults button and one for the save button; the clicks on the boxes make
  // none.
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav", "Click.wav"}));
}

}  // namespace
