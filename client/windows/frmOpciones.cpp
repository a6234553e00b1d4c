// The options screen: layout, tabs, boxes and their settings, the volume knobs and accept.
#include "client/windows/frmOpciones.h"

#include <array>
#include <functional>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General_Shared.h"
#include "client/core/ScreenLayout.h"
#include "client/core/mod_GameLoad.h"
#include "client/engine/AudioSettings.h"
#include "client/engine/MainWindowState.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/SessionState.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsAudio.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/modNetwork.h"
#include "client/windows/clsAniCursor.h"
#include "client/windows/frmCambiarTeclas.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Connect_Front.h"
#include "client/windows/mod_Gui.h"
#include "client/windows/mod_Transparencias.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/MsgBox.h"

namespace {

using modConectarCaida::Links;

// Builds the options form from tables of rows, fills it from the settings records and puts changes
// back into those records and the audio engine. The constructor turns the tables into controls and
// ties them by name to BoxClick, TabClick and the knob handlers. On load, FillFromSettings sets
// the boxes while filling_ is up, so that the clicks this raises are not taken for the player's,
// and ShowTab leaves one tab showing. Changes take effect in memory as boxes are clicked and knobs
// dragged; OAceptar_MouseDown saves them, unloads the form and hands the focus back.
constexpr ui::Color kKey = ui::Rgb(255, 0, 0);
constexpr ui::Color kCaptionColour = ui::Rgb(224, 224, 224);
// A knob's top runs from 0 to this number, measured inside its slider, so at the largest value the
// lower edges of the two just meet.
constexpr int kSliderRange = ScreenLayout::kSliderMusic.h - ScreenLayout::kKnobHeight;  // 66

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

// Takes red from the high byte of 0xRRGGBB, then green, then blue: 0x0A141E gives Rgb(10, 20, 30).
ui::ColorRef FromRgb(unsigned rgb) {
  return ui::ToColorLong(ui::Rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// EquipStatsChanged writes ShowEquipStats to this file and FillFromSettings reads it back, so both
// must use the same path.
std::string ConfigsPath() {
  return App::Path() + "/init/Configs.ini";
}

// One check box of a tab: its caption label, the row it sits on, and whether a click on the
// caption acts like a click on the box.
struct BoxRow {
  // The control's name and also the text BoxClick compares, so renaming a box means renaming its
  // branch there.
  const char* box;
  const char* label;
  const char* caption;
  int tab;
  // Counted from 0 within the tab. Rows of different tabs lie on the same spots of the form, which
  // relies on the other tabs being hidden.
  int row;
  bool captionClicks;
};

// The size is written out, so adding a row means raising the 17. Tab 3 skips rows 0 and 4 because
// the entries of kLinks take them.
constexpr std::array<BoxRow, 17> kBoxes{{
    {"efectos", "Label1", "Efectos", 1, 0, true},
    {"musi", "Label2", "Musica", 1, 1, true},
    {"son3d", "Label3", "Sonido 3D", 1, 2, true},
    {"oNoRes", "cNores", "Pantalla chica", 2, 0, true},
    {"noche", "Label15", "Noche", 2, 1, true},
    {"efectcomb", "Label18", "Efectos de pelea", 2, 2, true},
    {"arbolest", "Label7", "Arboles c/t", 2, 3, true},
    {"limitar", "Label5", "Limitar FPS", 2, 4, true},
    {"alfa", "Label6", "AlphaBlending", 2, 5, true},
    {"chkTerrain", "lblTerrain", "Efecto lava y agua", 2, 6, false},
    {"chkLockWindow", "lblLockWindow", "Trabar Ventana", 2, 7, false},
    {"chkNoMoverseAlHablar", "lblNoMoverseAlHablar", "No moverse al hablar", 2, 8, false},
    {"chkEquipStats", "lblEquipStats", "Estadisticas de equipo", 2, 9, false},
    {"cursoresnuevos", "Label11", "Cursores WZK", 3, 1, true},
    {"Rpassword", "Label17", "Recordar Clave", 3, 2, true},
    {"news", "lblNews", "Noticias de clan", 3, 3, true},
    {"chkScroll", "Label9", "Desactivar Scroll de Hechizos", 3, 5, true},
}};

// The caption rows of the general tab that have no box.
struct LinkRow {
  const char* name;
  const char* caption;
  int row;
};
constexpr std::array<LinkRow, 2> kLinks{{{"lblCambiarTeclas", "> Cambiar teclas", 0},
                                         {"lblManual", "> Abrir manual", 4}}};

// The controls of each tab that are not rows.
constexpr std::array<const char*, 5> kAudioExtras{
    {"SliderMusic", "SliderSound", "Label13", "Label14", "Label8"}};

// Settings kept as numbers are read back with == 1, so "on" has to be stored as exactly 1.
uint8_t Byte(bool On) {
  return On ? 1 : 0;
}

}  // namespace

// Volume 50 gives 6599 / 198 = 33 and volume 100 gives 13099 / 198 = 66, the lowest place in the
// slider. Expects 0 to 100; the result is not clamped here.
int frmOpciones::KnobTopForVolume(int Volume) {
  // Round(65 v / 99): an exact half cannot occur (130 v is even, 99 odd), so rounding up at a
  // half is never taken.
  return (130 * Volume + 99) / 198;
}

// Between the ends the division drops the fraction: top 33 is 3267 / 65 = 50, top 65 is 99, and
// 100 needs the full 66. There are 67 tops for 101 volumes, so some volumes do not survive a round
// trip: volume 2 goes to top 1, which reads back as 1.
frmOpciones::KnobPlace frmOpciones::KnobForTop(int Top) {
  if (Top >= kSliderRange) return {kSliderRange, 100};
  if (Top <= 0) return {0, 0};
  return {Top, 99 * Top / 65};
}

// Lists the controls, creates them with Build and only then attaches handlers, since Ctl looks up
// controls that Build has made.
frmOpciones::frmOpciones() : Form("frmOpciones") {
  const ScreenLayout::Rect& place = ScreenLayout::kOptionsScreen;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  ui::Font bold;
  bold.Name = "MS Sans Serif";
  bold.Size = 8.25;
  bold.Bold = true;
  const ui::ColorRef caption = ui::ToColorLong(kCaptionColour);
  auto label = [&](const char* text) {
    return ui::LayoutProps().Caption(text).Transparent().ForeColor(caption).SetFont(bold);
  };
  std::vector<ui::LayoutEntry> layout;
  for (const BoxRow& r : kBoxes) {
    const int top = ScreenLayout::OptionsRowTop(r.row);
    layout.push_back({r.box, ui::ControlKind::CheckBox, -1,
                      {ScreenLayout::kOptionsBoxX, top + 2, ScreenLayout::kOptionsBoxSize,
                       ScreenLayout::kOptionsBoxSize},
                      ui::LayoutProps().TabStop(false)});
    // This caption gets room for a second line; wrapping is switched on for Label9, its label,
    // once Build has run.
    const int height = std::string(r.box) == "chkScroll" ? 30 : ScreenLayout::kOptionsRowHeight;
    layout.push_back({r.label, ui::ControlKind::Label, -1,
                      {ScreenLayout::kOptionsCaptionX, top, ScreenLayout::kOptionsCaptionWidth,
                       height},
                      label(r.caption)});
  }
  for (const LinkRow& r : kLinks) {
    layout.push_back({r.name, ui::ControlKind::Label, -1,
                      {ScreenLayout::kOptionsBoxX, ScreenLayout::OptionsRowTop(r.row),
                       ScreenLayout::kOptionsLinkWidth, ScreenLayout::kOptionsRowHeight},
                      label(r.caption)});
  }
  const ui::ColorRef slider = FromRgb(ScreenLayout::kSliderColour);
  const ui::ColorRef knob = FromRgb(ScreenLayout::kKnobColour);
  const ScreenLayout::Rect& music = ScreenLayout::kSliderMusic;
  const ScreenLayout::Rect& sound = ScreenLayout::kSliderSound;
  layout.push_back({"SliderMusic", ui::ControlKind::PictureBox, -1, R(music),
                    ui::LayoutProps().BackColor(slider).Border(0)});
  layout.push_back({"SliderSound", ui::ControlKind::PictureBox, -1, R(sound),
                    ui::LayoutProps().BackColor(slider).Border(0)});
  // The two Pic2 controls are told apart by index: 0 is the music knob, 1 the sound knob. Each
  // sits inside its slider, so its Top counts from the slider's upper edge and it hides and shows
  // with the slider.
  layout.push_back({"Pic2", ui::ControlKind::PictureBox, 0,
                    {0, 0, music.w, ScreenLayout::kKnobHeight},
                    ui::LayoutProps().BackColor(knob).Border(0).In("SliderMusic")});
  layout.push_back({"Pic2", ui::ControlKind::PictureBox, 1,
                    {0, 0, sound.w, ScreenLayout::kKnobHeight},
                    ui::LayoutProps().BackColor(knob).Border(0).In("SliderSound")});
  layout.push_back({"Label13", ui::ControlKind::Label, -1, R(ScreenLayout::kMusicCaption),
                    label("Musica")});
  layout.push_back({"Label14", ui::ControlKind::Label, -1, R(ScreenLayout::kSoundCaption),
                    label("Efectos")});
  // Starts empty and belongs to the form; Knob_MouseMove puts it beside the knob being dragged and
  // writes the percentage.
  layout.push_back({"Label8", ui::ControlKind::Label, -1,
                    {music.x + 20, music.y, 40, 15}, label("")});
  layout.push_back({"OAudio", ui::ControlKind::Image, -1, R(ScreenLayout::kOptionsAudioTab), {}});
  layout.push_back({"Ovideo", ui::ControlKind::Image, -1, R(ScreenLayout::kOptionsVideoTab), {}});
  layout.push_back(
      {"Ogeneral", ui::ControlKind::Image, -1, R(ScreenLayout::kOptionsGeneralTab), {}});
  layout.push_back({"OAceptar", ui::ControlKind::Image, -1, R(ScreenLayout::kOptionsAccept), {}});
  Build(layout);
  Ctl<ui::Label>("Label9").SetWordWrap(true);

  for (const BoxRow& r : kBoxes) {
    const std::string box = r.box;
    Box(box).Click.On([this, box] { BoxClick(box); });
    if (r.captionClicks) {
      // A caption acts like its box; a disabled box's caption does nothing.
      Ctl(r.label).Click.On([this, box] {
        ui::CheckBox& b = Box(box);
        // Setting the value is counted on to raise the box's own Click, so a caption click also
        // ends in BoxClick.
        if (b.Enabled()) b.SetValue(b.Value() == 1 ? 0 : 1);
      });
    }
  }
  Ctl("OAudio").Click.On([this] { TabClick(1); });
  Ctl("Ovideo").Click.On([this] { TabClick(2); });
  Ctl("Ogeneral").Click.On([this] { TabClick(3); });
  Ctl("OAceptar").MouseDown.On([this](int, int, float, float) { OAceptar_MouseDown(); });
  Ctl("lblCambiarTeclas").Click.On([this] { ui::Forms::Get<frmCambiarTeclas>().Show(this); });
  for (int knob = 0; knob <= 1; ++knob) {
    ui::Control& k = Ctl("Pic2", knob);
    k.MouseDown.On([this, knob](int button, int, float, float y) {
      Knob_MouseDown(knob, button, y);
    });
    k.MouseMove.On([this, knob](int buttons, int, float, float y) {
      Knob_MouseMove(knob, buttons, y);
    });
  }
  Load.On([this] { Form_Load(); });
}

void frmOpciones::ShowOver(ui::Form* Owner) {
  ui::Forms::Get<frmOpciones>().Show(Owner);
}

void frmOpciones::Form_Load() {
  mover_.Initialize(*this, 0);
  mod_Gui::LoadGuiPicture(*this, "12175.png", true);
  mod_Transparencias::MakeTransparentForm(*this, ui::ToColorLong(kKey));
  filling_ = true;
  FillFromSettings();
  // ShowTab does not record which tab is open, so the number is set here to agree with ShowTab(1,
  // true) below.
  currentTab_ = 1;
  filling_ = false;
  // Taken before the player can click anything, so that accept can compare with the value the
  // screen opened on.
  CambioRes = ClientOptions.NoRes;
  ShowTab(2, false);
  ShowTab(3, false);
  ShowTab(1, true);
}

void frmOpciones::FillFromSettings() {
  // Form_Load calls this with the flag already up and needs it still up on return, so the old
  // value is put back at the end instead of a plain false.
  const bool was = filling_;
  filling_ = true;
  const ClientConfig& o = ClientOptions;
  auto set = [this](const char* box, bool on) { Box(box).SetValue(on ? 1 : 0); };
  set("oNoRes", o.NoRes);
  set("noche", o.Noche);
  // Disabling the box silences its caption too, as the caption's handler checks Enabled first.
  Box("noche").SetEnabled(false);
  set("efectcomb", o.EfectComb);
  set("arbolest", o.Arboles);
  set("limitar", o.Limitar);
  set("alfa", o.UsarAlpha);
  Box("alfa").SetEnabled(true);
  set("cursoresnuevos", o.Cursors);
  set("chkTerrain", o.TerrainAnim == 1);
  set("chkLockWindow", o.LockWindow == 1);
  set("chkNoMoverseAlHablar", o.NoMoverseAlHablar == 1);
  set("chkScroll", o.ScrollHechi == 1);
  set("Rpassword", mod_Connect_Front::Login.RememberPassword);
  set("news", SetupData.GuildNewsOn);
  set("chkEquipStats", vb::Val(Mod_General::ReadIniKey(ConfigsPath(), "Init", "ShowEquipStats")) == 1);
  // Box and knob are set only when the switch is on. Otherwise the knob waits until BoxClick
  // places it, when the player ticks the box.
  if (modEngine_Audio::GetMusicEnabled()) {
    set("musi", true);
    // DxAudio() is called only after DxAudioExists() has said yes; without it the volume comes
    // from modEngine_Audio.
    PlaceKnob(0, DxAudioExists() ? DxAudio().MusicVolume() : modEngine_Audio::GetMusicVolume());
  }
  if (modEngine_Audio::GetEffectsEnabled()) {
    set("efectos", true);
    PlaceKnob(1, modEngine_Audio::GetEffectsVolume());
  }
  filling_ = was;
}

// Changes visibility only and leaves currentTab_ to the callers. The knobs need no mention, as
// they follow their sliders.
void frmOpciones::ShowTab(int Tab, bool Visible) {
  for (const BoxRow& r : kBoxes) {
    if (r.tab != Tab) continue;
    Ctl(r.box).SetVisible(Visible);
    Ctl(r.label).SetVisible(Visible);
  }
  if (Tab == 1) {
    for (const char* name : kAudioExtras) Ctl(name).SetVisible(Visible);
  }
  if (Tab == 3) {
    for (const LinkRow& r : kLinks) Ctl(r.name).SetVisible(Visible);
  }
}

// Goes by currentTab_, so callers hide first and record the new tab afterwards. The other way
// round, the old tab would stay on screen.
void frmOpciones::HideCurrentTab() {
  ShowTab(currentTab_, false);
}

void frmOpciones::ShowAudioTab(bool Visible, bool HideCurrent) {
  if (HideCurrent) HideCurrentTab();
  ShowTab(1, Visible);
  currentTab_ = 1;
}

void frmOpciones::ShowVideoTab(bool Visible, bool HideCurrent) {
  if (HideCurrent) HideCurrentTab();
  ShowTab(2, Visible);
  currentTab_ = 2;
}

void frmOpciones::ShowGeneralTab(bool Visible, bool HideCurrent) {
  if (HideCurrent) HideCurrentTab();
  ShowTab(3, Visible);
  currentTab_ = 3;
}

void frmOpciones::TabClick(int Tab) {
  // Without this, a click on the open tab would hide all its controls and show them again.
  if (Tab == currentTab_) return;
  if (Tab == 1) ShowAudioTab(true, true);
  if (Tab == 2) ShowVideoTab(true, true);
  if (Tab == 3) ShowGeneralTab(true, true);
}

void frmOpciones::EquipStatsChanged(bool On) {
  // Goes to the file at once instead of waiting for accept, and happens even when there is no main
  // window to update.
  Mod_General::WriteIniKey(ConfigsPath(), "Init", "ShowEquipStats", On ? "1" : "0");
  if (frmMain* main = ui::Forms::Find<frmMain>()) {
    for (const char* name : {"lblArmor", "lblHelm", "lblShielder", "lblWeapon", "imgArmorIcon",
                             "imgHelmetIcon", "imgShieldIcon", "imgWeaponIcon"}) {
      main->Ctl(name).SetVisible(On);
    }
  }
}

void frmOpciones::BoxClick(const std::string& Name) {
  const bool on = Box(Name).Value() == 1;
  if (Name == "chkEquipStats") {
    // Applied while filling too, so opening rewrites the key only when it read 1.
    EquipStatsChanged(on);
    return;
  }
  // Past this point a click is the player's. The test keeps click sounds, cursor changes and
  // engine switches from firing while the boxes are being filled.
  if (filling_) return;
  ClientConfig& o = ClientOptions;
  if (Name == "efectos") {
    // Asked for before the switch changes, so when effects are being turned off the request is
    // made while they are still on.
    Links.PlayEffect("Click.wav");
    if (on) {
      // The getter reads the kernel, so the switch goes first.
      modEngine_Audio::SetEffectsEnabled(true);
      Ctl("SliderSound").SetEnabled(true);
      PlaceKnob(1, modEngine_Audio::GetEffectsVolume());
    } else {
      modEngine_Audio::SetEffectsEnabled(false);
      // Stopping (not only forgetting) the rain loop: the next ambient update starts afresh.
      modEngine_Audio::StopSound(Mod_TileEngine::View.RainSoundHandle, 0);
      Mod_TileEngine::View.IsPlaying = 0;
      Ctl("SliderSound").SetEnabled(false);
    }
  } else if (Name == "musi") {
    Links.PlayEffect("Click.wav");
    modEngine_Audio::SetMusicEnabled(on);
    if (on) PlaceKnob(0, modEngine_Audio::GetMusicVolume());
  } else if (Name == "oNoRes") {
    o.NoRes = on;
    Links.PlayEffect("Click.wav");
  } else if (Name == "noche") {
    o.Noche = on;
  } else if (Name == "efectcomb") {
    o.EfectComb = on;
  } else if (Name == "arbolest") {
    o.Arboles = on;
  } else if (Name == "limitar") {
    o.Limitar = on;
    Mod_TileEngine::Frame.FpsSecondStart = 0;
  } else if (Name == "alfa") {
    o.UsarAlpha = on;
    if (on && Mod_TileEngine::View.UnderRoof) Session.RoofAlpha = 0;
  } else if (Name == "chkTerrain") {
    o.TerrainAnim = Byte(on);
  } else if (Name == "chkLockWindow") {
    // The setting follows the box even before the main window is loaded.
    o.LockWindow = Byte(on);
    if (MainWindow.MainFormLoaded) {
      if (frmMain* main = ui::Forms::Find<frmMain>()) main->setLockedWindow();
    }
  } else if (Name == "chkNoMoverseAlHablar") {
    o.NoMoverseAlHablar = Byte(on);
  } else if (Name == "chkScroll") {
    o.ScrollHechi = Byte(on);
  } else if (Name == "cursoresnuevos") {
    o.Cursors = on;
    // The main window, its view and its console; before the main window is loaded only the
    // file is loaded, and its load sets the cursor.
    frmMain* main = ui::Forms::Find<frmMain>();
    // Both are null without a main window, and the cursor calls below are made all the same.
    ui::Control* view = main ? main->FindControl("MainViewPic") : nullptr;
    ui::Control* console = main ? main->FindControl("RecTxt") : nullptr;
    if (on) {
      GameCursorOn(main, {view, console});
    } else {
      GameCursorOff(main, {view, console});
    }
  } else if (Name == "Rpassword") {
    mod_Connect_Front::Login.RememberPassword = on;
    Links.PlayEffect("Click.wav");
  } else if (Name == "news") {
    SetupData.GuildNewsOn = on;
  }
}

void frmOpciones::PlaceKnob(int Knob, int Volume) {
  ui::Control& k = Ctl("Pic2", Knob);
  // Moves the knob without setting a volume, so filling the screen does not alter what is heard.
  k.SetTop(KnobTopForVolume(Volume));
}

void frmOpciones::Knob_MouseDown(int Knob, int Button, float Y) {
  (void)Knob;
  // Where inside the knob it was grabbed. One field serves both knobs, since the left button drags
  // one at a time.
  if (Button == ui::vbLeftButton) knobDownY_ = Y;
}

void frmOpciones::Knob_MouseMove(int Knob, int Buttons, float Y) {
  // Buttons is a mask of what is held down, hence a bit test here where the press handler compares
  // for equality.
  if ((Buttons & ui::vbLeftButton) == 0 || filling_) return;
  ui::Control& k = Ctl("Pic2", Knob);
  // Y counts from the knob's own top, so the difference from the grab point is how far to move.
  // Grabbed at 5, now at 12, with Top 20: 20 - (5 - 12) = 27, which KnobForTop turns into 2673 /
  // 65 = 41 percent. The grab point stays as it is, because the knob moves back under the pointer.
  const int wanted = k.Top() - static_cast<int>(knobDownY_ - Y);
  const KnobPlace place = KnobForTop(wanted);
  k.SetTop(place.Top);
  const ui::Control& slider = Ctl(Knob == 0 ? "SliderMusic" : "SliderSound");
  ui::Label& percent = Ctl<ui::Label>("Label8");
  // The label is placed on the form but the knob inside its slider, so the slider's own position
  // is added.
  percent.Move(slider.Left() + 20, slider.Top() + place.Top, percent.Width(), percent.Height());
  percent.SetCaption(std::to_string(place.Value) + "%");
  ApplyKnob(Knob, place.Value);
}

// Sets both the engine, for the change to be heard during the drag, and the option record. Value
// comes from KnobForTop and lies within 0 to 100, so the cast to uint8_t loses nothing.
void frmOpciones::ApplyKnob(int Knob, int Value) {
  if (Knob == 0) {
    modEngine_Audio::SetMusicVolume(Value);
    ClientOptions.MusicVolume = static_cast<uint8_t>(Value);
  } else {
    modEngine_Audio::SetEffectsVolume(Value);
    ClientOptions.EffectVolume = static_cast<uint8_t>(Value);
  }
}

void frmOpciones::OAceptar_MouseDown() {
  // Stays up through the unload, so knob moves and clicks on boxes other than chkEquipStats change
  // nothing once saving has begun. Form_Load lowers it again.
  filling_ = true;
  mod_GameLoad::SaveClientConfig();
  modEngine_Properties::SaveAudioSwitches();
  // The editor belongs to this screen and goes with it, unsaved.
  if (frmCambiarTeclas* editor = ui::Forms::Find<frmCambiarTeclas>()) editor->Unload();
  Unload();
  // The main window has first claim on the focus; the connect screen gets it only when the main
  // window is not visible.
  if (ui::Forms::IsVisible<frmMain>()) {
    ui::Forms::Get<frmMain>().SetFocus();
  } else if (ui::Forms::IsVisible<frmConnect>()) {
    ui::Forms::Get<frmConnect>().SetFocus();
  }
  // A box switched on and off again matches CambioRes and brings no notice. CambioRes is read
  // after Unload, so the form object has to outlive that call.
  if (ClientOptions.NoRes != CambioRes && !modNetwork::State.Connected) {
    ui::MsgBox("Reinicia el cliente para efectuar los cambios", ui::vbOKOnly);
  }
}
