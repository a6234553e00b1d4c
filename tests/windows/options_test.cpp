// The options screen (knob law and drag, boxes and their settings, accept and what it writes)
// and the key-binding editor (clash refusal, save refusal, defaults, typed characters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/clsTeclas.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/modEngine_Audio.h"
#include "client/windows/clsAniCursor.h"
#include "client/windows/frmCambiarTeclas.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmOpciones.h"
#include "client/windows/modConectarCaida.h"
#include "platform/paths/Paths.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/VirtualKeys.h"
#include "tests/support/Seams.h"
#include "tests/windows/WidgetsFixture.h"

namespace {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetKeyStateForTests();
    ui::App::Get().InitHeadless(800, 600);
    modConectarCaida::Links.Reset();
    modConectarCaida::Links.PlayEffect = [this](const std::string& n) { sounds.push_back(n); };
    ClientOptions = ClientConfig{};
    MainWindow.Reset();
    modEngine_Audio::State.Music = {};
    modEngine_Audio::State.Effects = {};
    modEngine_Audio::State.Effects.Enabled = false;  // the effects getter needs the kernel
    modEngine_Audio::SetMusicVolume(100);
    folder.MakeDir("init");
    ui::SetBeepHandler([this] { ++beeps; });
    ReleaseKeyBindings();
    KeyBindings().LoadDefaults();
  }
  void TearDown() override {
    ui::SetBeepHandler(nullptr);
    AniCursors.Reset();
    ui::App::Get().Shutdown();
    modConectarCaida::Links.Reset();
    ReleaseKeyBindings();
    ClientOptions = ClientConfig{};
    MainWindow.Reset();
  }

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
  void Key(frmCambiarTeclas& editor, int box, int vk) {
    inject.Click(editor, "Text1", box);
    inject.KeyDown(vk);
    inject.KeyUp(vk);
    ui::DoEvents();
  }

  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  ui::EventInjector inject;
  std::vector<std::string> sounds;
  int beeps = 0;
};

TEST(OptionsKnobLaw, VolumesAndTopsMapBothWays) {
  const std::vector<std::pair<int, int>> volumeToTop = {{0, 0},   {30, 20}, {50, 33},
                                                        {70, 46}, {99, 65}, {100, 66}};
  for (const auto& [volume, top] : volumeToTop) {
    EXPECT_EQ(frmOpciones::KnobTopForVolume(volume), top) << "volume " << volume;
  }
  struct Row {
    int wanted, top, value;
  };
  const std::vector<Row> drags = {{1, 1, 1},    {20, 20, 30},  {33, 33, 50},  {46, 46, 70},
                                  {65, 65, 99}, {66, 66, 100}, {90, 66, 100}, {0, 0, 0},
                                  {-7, 0, 0}};
  for (const Row& r : drags) {
    const frmOpciones::KnobPlace place = frmOpciones::KnobForTop(r.wanted);
    EXPECT_EQ(place.Top, r.top) << "wanted " << r.wanted;
    EXPECT_EQ(place.Value, r.value) << "wanted " << r.wanted;
  }
}

TEST_F(OptionsTest, DraggingTheMusicKnobUpSetsTheVolumeAndShowsThePercentage) {
  frmOpciones& form = Open();
  ui::Control& knob = form.Ctl("Pic2", 0);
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
  // Past the top of the slider: 0.
  const ui::Point again = inject.CentreOf(form, "Pic2", 0);
  inject.MouseDown(1, again.x, again.y);
  inject.MouseMove(again.x, again.y - 200);
  inject.MouseUp(1, again.x, again.y - 200);
  ui::DoEvents();
  EXPECT_EQ(knob.Top(), 0);
  EXPECT_EQ(form.Ctl<ui::Label>("Label8").Caption(), "0%");
  EXPECT_EQ(ClientOptions.MusicVolume, 0);
}

TEST_F(OptionsTest, BoxesAndCaptionsSetTheirSettingsOnceAndDisabledCaptionsDoNothing) {
  frmOpciones& form = Open();
  form.ShowVideoTab(true, true);
  ui::DoEvents();
  inject.Click(form, "Label18");  // the caption of efectcomb
  ui::DoEvents();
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
  view.SetClassCursor(cross);
  frmOpciones& form = Open();
  form.ShowGeneralTab(true, true);
  ui::DoEvents();
  const std::string file = App::Path() + "\\GRAFICOS\\cur.ani";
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
  ASSERT_GT(over.y, form.Top() + form.Height());
  inject.MouseMove(over.x, over.y);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().source, file);
  EXPECT_EQ(ui::App::Get().CurrentCursor().frame, 0);
  clock.AdvanceMs(100);
  inject.MouseMove(over.x + 1, over.y);
  ui::DoEvents();
  EXPECT_EQ(ui::App::Get().CurrentCursor().frame, 1);

  // Off by the caption: each target gets its own cursor back and the object goes.
  inject.Click(form, "Label11");
  ui::DoEvents();
  EXPECT_FALSE(ClientOptions.Cursors);
  EXPECT_FALSE(AniCursors.GameCursor);
  EXPECT_TRUE(main.ClassCursor().Empty());
  EXPECT_TRUE(view.ClassCursor() == cross);
  EXPECT_TRUE(console.ClassCursor().Empty());
}

TEST_F(OptionsTest, CursoresWzkBeforeTheMainWindowOnlyLoadsTheFile) {
  folder.MakeDir("GRAFICOS");
  folder.WriteFile("GRAFICOS/cur.ani", widgets_test::TwoFrameAni());
  ASSERT_EQ(ui::Forms::Find<frmMain>(), nullptr);
  frmOpciones& form = Open();
  form.ShowGeneralTab(true, true);
  inject.Click(form, "cursoresnuevos");
  ui::DoEvents();
  EXPECT_TRUE(ClientOptions.Cursors);
  ASSERT_TRUE(AniCursors.GameCursor);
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
    ClientOptions.Cursors = on;
    frmMain& main = ui::Forms::Get<frmMain>();
    EXPECT_EQ(animated(main.ClassCursor()), on);
    EXPECT_EQ(animated(main.Ctl<ui::PictureBox>("MainViewPic").ClassCursor()), on);
    EXPECT_EQ(animated(main.Ctl<ui::RichTextBox>("RecTxt").ClassCursor()), on);
    EXPECT_EQ(static_cast<bool>(AniCursors.GameCursor), on);
    main.Unload();
    AniCursors.Reset();
  }
}

TEST_F(OptionsTest, AcceptSavesTheOptionsAndTheAudioSwitchesAndClosesTheEditor) {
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
  // The editor lies over the accept area; accept is the area's button-down.
  form.OAceptar_MouseDown();
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmOpciones>());
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCambiarTeclas>());
  const std::string toml = folder.ReadFile("Configuration.toml");
  EXPECT_EQ(toml.rfind("# kept\r\n[Audio]\r\n", 0), 0U) << toml;
  EXPECT_NE(toml.find("MusicEnabled=false\r\n"), std::string::npos) << toml;
  EXPECT_NE(toml.find("EffectEnabled=false\r\n"), std::string::npos) << toml;
  EXPECT_NE(toml.find("MusicVolume="), std::string::npos) << toml;
  EXPECT_NE(folder.ReadFile("init/Configs.ini").find("NoRes=0"), std::string::npos);
  EXPECT_FALSE(folder.Exists("init/BindKeys.bin"));  // the editor's close does not save
}

TEST_F(OptionsTest, ChangingTheSmallScreenOutsideTheGameAsksForARestart) {
  frmOpciones& form = Open();
  form.ShowVideoTab(true, true);
  ui::DoEvents();
  ui::DialogScript script;
  script.Expect(ui::vbOK, "Reinicia el cliente");
  inject.Click(form, "cNores");
  ui::DoEvents();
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
  EXPECT_FALSE(ClientOptions.NoRes);
}

TEST_F(OptionsTest, EditorBoxesShowTheNamesOfTheirBindings) {
  frmCambiarTeclas& editor = OpenEditor();
  clsTeclas& keys = KeyBindings();
  for (int i = 1; i <= clsTeclas::kCount; ++i) {
    if (!frmCambiarTeclas::HasBox(i)) continue;
    EXPECT_EQ(editor.Text1(i).Text(), clsTeclas::KeyName(keys.BindedKey(static_cast<int16_t>(i))))
        << "box " << i;
  }
  EXPECT_EQ(editor.Text1(27).Text(), "");  // binding 27 holds no key by default
  EXPECT_FALSE(editor.Text1(19).Visible());
  EXPECT_FALSE(editor.Text1(24).Visible());
}

TEST_F(OptionsTest, ATypedKeyBindsAndItsCharacterNeverReachesTheBox) {
  frmCambiarTeclas& editor = OpenEditor();
  inject.Click(editor, "Text1", 1);
  inject.KeyDown('W');
  inject.Type("w");
  inject.KeyUp('W');
  ui::DoEvents();
  EXPECT_EQ(editor.Text1(1).Text(), "W");
  EXPECT_EQ(KeyBindings().BindedKey(1), 'W');
}

TEST_F(OptionsTest, AKeyHeldElsewhereIsRefusedAndBlocksTheSave) {
  frmCambiarTeclas& editor = OpenEditor();
  const int16_t before = KeyBindings().BindedKey(5);
  const int16_t taken = KeyBindings().BindedKey(2);
  Key(editor, 5, taken);
  EXPECT_EQ(beeps, 2);  // once on the way down, once on the way up
  EXPECT_EQ(editor.Text1(5).Text(), "");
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
  EXPECT_FALSE(folder.Exists("init/BindKeys.bin"));
  EXPECT_TRUE(ui::Forms::IsVisible<frmCambiarTeclas>());
  // A free key in the emptied box clears the refusal.
  Key(editor, 5, 'P');
  EXPECT_FALSE(editor.Refused(5));
  EXPECT_EQ(editor.Text1(5).Text(), "P");
  EXPECT_EQ(KeyBindings().BindedKey(5), 'P');
}

TEST_F(OptionsTest, DefaultsThenSaveWritesTheDefaultBindings) {
  frmCambiarTeclas& editor = OpenEditor();
  Key(editor, 1, 'W');
  Key(editor, 5, KeyBindings().BindedKey(2));  // refused
  inject.Click(editor, "imgDefault");
  ui::DoEvents();
  EXPECT_FALSE(editor.Refused(5));
  EXPECT_EQ(editor.Text1(27).Text(), "");
  inject.Click(editor, "imgSave");  // the empty box 27 does not block it
  ui::DoEvents();
  EXPECT_FALSE(ui::Forms::IsLoaded<frmCambiarTeclas>());
  const std::string bytes = folder.ReadFile("init/BindKeys.bin");
  ASSERT_EQ(bytes.size(), 58U);
  // The four arrows and A, as the bindings file's defaults begin.
  EXPECT_EQ(bytes.substr(0, 10), std::string("\x26\0\x28\0\x25\0\x27\0\x41\0", 10));
  EXPECT_EQ(bytes.substr(52, 2), std::string("\0\0", 2));  // binding 27: no key
  EXPECT_EQ(sounds, (std::vector<std::string>{"Click.wav", "Click.wav"}));
}

}  // namespace
