// The creation screen's layout, its first-page choices, its data-page submit and checks, and
// the hooks that connect it to the renderer, the menu panel and the connection.
#include "client/windows/frmCrearPersonaje.h"

#include "client/core/AccountState.h"
#include "client/core/Mod_General.h"
#include "client/engine/PreGameScreens.h"
#include "client/engine/WorldState.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/modConectarCaida.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"

namespace Creation {

// Shared by the form, the renderer hook and mod_Gui, whose GuiClick works only while
// CreationDataPage is set. It outlives the window, so Form_Load puts the points, the page and the
// heading back to their starting values.
CreationState State;

namespace {

// A reference into the connection's state, so each choice made on the screen is already where the
// new-character message reads it.
Protocol_Writes::CreationChoices& Choices() {
  return mod_Connect::State.Creation;
}

}  // namespace

// Index 0 is skill 1, hence the i + 1. With 3 at index 1 and 7 at index 20 the result is
// "2-3|21-7"; with all zeros it is empty. to_string promotes the byte to int, so it gives digits
// and not a character.
std::string SkillsText(const std::array<uint8_t, 21>& skills) {
  std::string text;
  for (size_t i = 0; i < skills.size(); ++i) {
    if (skills[i] == 0) continue;
    if (!text.empty()) text += "|";
    text += std::to_string(i + 1) + "-" + std::to_string(skills[i]);
  }
  return text;
}

// When the screen is already visible, the music and the menu are left alone and only the attribute
// labels are set again.
void OpenCreationScreen() {
  if (!ui::Forms::IsVisible<frmCrearPersonaje>()) {
    ui::Forms::Get<frmCrearPersonaje>().Show();
    // The menu's tune stops on both music paths; the screen's own starts on both, switched on
    // again whatever a game before left them at.
    if (WorldAudio.StopDxAudio) WorldAudio.StopDxAudio();
    if (WorldAudio.DxMusicActivated) WorldAudio.DxMusicActivated(false);
    // Events are still handled during this pause, so other handlers may run between the stop and
    // the new tune.
    ui::WaitWithEvents(100);
    if (WorldAudio.EngineMusicActivated) WorldAudio.EngineMusicActivated(true);
    if (WorldAudio.PlayEngineMusic) WorldAudio.PlayEngineMusic("2.MID", true);
    if (WorldAudio.DxMusicActivated) WorldAudio.DxMusicActivated(true);
    if (WorldAudio.PlayDxMidi) WorldAudio.PlayDxMidi("2.MID", true);
    // Find can give null, so a menu that does not exist is not created merely to be unloaded.
    if (frmConnect* menu = ui::Forms::Find<frmConnect>()) menu->Unload();
  }
  // Outside the visibility test on purpose of the labels: each opening starts them at "18" again,
  // whatever an earlier visit showed.
  for (int i = 1; i <= 5; ++i) mod_Gui::SetAttributeLabel(i, "18");
}

// The hooks read the state when they are called, not now, so installing them before any window
// exists is fine.
void InstallCreationHooks() {
  modNetwork::Forms.OpenCreationScreen = [] { OpenCreationScreen(); };
  // Passing false means that a click forwarded from the menu moves the focus but never empties a
  // field.
  modConectarCaida::Links.GuiClick = [] { mod_Gui::GuiClick(false); };
  modConectarCaida::Links.LeaveCreationDataPage = [] { State.CreationDataPage = false; };
  Mod_TileEngine::PreGameHooks& frame = Mod_TileEngine::PreGameFrontEnd;
  // Fills the renderer's view from the current state on each call, so the renderer needs no access
  // to this form or to the choices.
  frame.Creation = [](Mod_TileEngine::CreationView& view) {
    view.CreationDataPage = State.CreationDataPage;
    view.UserRace = static_cast<int16_t>(Choices().Race);
    view.UserGender = static_cast<int16_t>(Choices().Gender);
    view.UserClass = static_cast<int16_t>(Choices().Class);
    view.PreviewHeading = State.PreviewHeading;
    // Labels count from 1 and the view's array from 0: label 1 goes to slot 0. The loop bound is
    // the renderer's own label count, so Drawn.GuiLabels must hold at least that many.
    for (int i = 1; i <= Mod_TileEngine::kCreationLabelCount; ++i) {
      const mod_Gui::GuiControl& label = mod_Gui::Drawn.GuiLabels(i);
      view.GuiLabels[static_cast<size_t>(i - 1)] = {label.Left, label.Top, label.Text,
                                                    label.Shadow};
    }
  };
  frame.DrawCreationGui = [] { mod_Gui::DrawCrearPersonajeGui(); };
}

}  // namespace Creation

namespace {

using Creation::State;
using mod_Gui::Drawn;

constexpr int kVkTab = 9;
constexpr int kVkEscape = 27;
// The last race and the last class are where the arrows wrap round to 1; 0 stands for "not chosen"
// in CheckData and is never reached by the arrows.
constexpr int kLastRace = 5;
constexpr int kLastClass = 15;

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

Protocol_Writes::CreationChoices& Choices() {
  return mod_Connect::State.Creation;
}

void Message(const std::string& text) {
  ui::MsgBox(text, ui::vbOKOnly);
}

std::string& BoxText(int index) {
  return Drawn.GuiControls(index).Text;
}

// The body depends on gender and race only, so both of their handlers call this and the class
// handler does not.
void UpdatePreview() {
  Mod_TileEngine::SetCreationPreviewBody(Choices().Gender, Choices().Race);
}

// Until submit, the drawn label's text is the only place where a skill's points are kept, so they
// are read back from it as a number.
int SkillValue(int skill) {
  return vb::CLng(vb::Val(Drawn.GuiLabels(mod_Gui::SkillLabelIndex(skill)).Text));
}

}  // namespace

// Works in two halves: a table of controls is collected and built, then the handlers are attached.
// The second half looks controls up by name and index, so it cannot come before Build.
frmCrearPersonaje::frmCrearPersonaje() : Form("frmCrearPersonaje") {
  using namespace ScreenLayout;
  Move(0, 0, kScreenWidth, kScreenHeight);
  SetStartUpPosition(ui::vbStartUpScreen);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  SetFillsWindow(true);
  SetBackColor(ui::Rgb(0, 0, 0));
  // Gives fresh properties on each call, so hiding one label with Visible(false) does not affect
  // the other entries.
  const auto in = [] { return ui::LayoutProps().In("MainViewPic"); };
  std::vector<ui::LayoutEntry> table = {
      {"MainViewPic",
       ui::ControlKind::PictureBox,
       -1,
       {0, 0, kScreenWidth, kScreenHeight},
       ui::LayoutProps().TabStop(true)},
  };
  // The images carry no pictures: the renderer draws the screen, they only take the clicks.
  for (int i = 0; i < 2; ++i) {
    // Index 1 steps forward and index 0 back for race and class. For the gender the index picks
    // the value itself: 1 gives gender 1 and 0 gives gender 2.
    table.push_back({"imgCambiaRaza", ui::ControlKind::Image, i, R(kCambiaRaza[i]), in()});
    table.push_back({"imgCambiaClase", ui::ControlKind::Image, i, R(kCambiaClase[i]), in()});
    table.push_back({"imgCambiaSexo", ui::ControlKind::Image, i, R(kCambiaSexo[i]), in()});
  }
  // Two buttons for each skill, side by side in the index: the even one adds a point and the odd
  // one takes it back. command1_Click relies on this order.
  for (int i = 0; i < 2 * kSkillCount; ++i) {
    table.push_back({"command1", ui::ControlKind::Image, i, R(SkillButton(i)), in()});
  }
  table.push_back({"imgTirarDados", ui::ControlKind::Image, -1, R(kTirarDados), in()});
  table.push_back({"imgCrear", ui::ControlKind::Image, -1, R(kCrear), in()});
  table.push_back({"imgVolver", ui::ControlKind::Image, -1, R(kVolver), in()});
  // The labels only lend their places to the drawn labels.
  for (int k = 1; k <= kSkillCount; ++k) {
    const Point at = SkillLabel(k);
    // These labels are indexed from 1, so that the control index equals the skill number.
    table.push_back(
        {"Skill", ui::ControlKind::Label, k, {at.x, at.y, 20, 16}, in().Visible(false)});
  }
  table.push_back({"Puntos",
                   ui::ControlKind::Label,
                   -1,
                   {kPuntosLabel.x, kPuntosLabel.y, 100, 16},
                   in().Visible(false)});
  table.push_back(
      {"Timer1", ui::ControlKind::Timer, -1, {0, 0, 0, 0}, ui::LayoutProps().Interval(1500)});
  Build(table);

  for (int i = 0; i < 2; ++i) {
    // The index is captured by value because the loop variable is gone by the time of a click.
    Ctl<ui::Image>("imgCambiaRaza", i).Click.On([this, i] { imgCambiaRaza_Click(i); });
    Ctl<ui::Image>("imgCambiaClase", i).Click.On([this, i] { imgCambiaClase_Click(i); });
    Ctl<ui::Image>("imgCambiaSexo", i).Click.On([this, i] { imgCambiaSexo_Click(i); });
  }
  for (int i = 0; i < 2 * kSkillCount; ++i) {
    ui::Image& button = Ctl<ui::Image>("command1", i);
    button.Click.On([this, i] { command1_Click(i); });
    // On the data page these images still lie over the view, so their double clicks have to be
    // passed on to the drawn fields as well.
    button.DblClick.On([this, i] { command1_DblClick(i); });
  }
  Ctl<ui::Image>("imgTirarDados").Click.On([this] { imgTirarDados_Click(); });
  Ctl<ui::Image>("imgCrear").Click.On([this] { imgCrear_Click(); });
  Ctl<ui::Image>("imgVolver").Click.On([this] { imgVolver_Click(); });
  ui::PictureBox& view = MainViewPic();
  view.Click.On([this] { MainViewPic_Click(); });
  view.DblClick.On([this] { MainViewPic_DblClick(); });
  view.KeyDown.On([this](int& KeyCode, int) { MainViewPic_KeyDown(KeyCode); });
  KeyDown.On([this](int& KeyCode, int) { Form_KeyDown(KeyCode); });
  KeyPress.On([this](int& KeyAscii) { Form_KeyPress(KeyAscii); });
  Ctl<ui::Timer>("Timer1").Tick.On([this] { Timer1_Timer(); });
  // Keys reach the view, so it holds the focus while the screen shows.
  Activate.On([this] {
    ui::PictureBox& pic = MainViewPic();
    if (pic.EffectivelyVisible() && !pic.HasFocus()) pic.SetFocus();
  });
  Load.On([this] { Form_Load(); });
}

// Subtracts the view's origin: a mouse at (450, 320) over a view at (50, 20) gives (400, 300). The
// result is not clamped, so it can be negative or beyond the view when the pointer is outside.
ScreenLayout::Point frmCrearPersonaje::Pointer() const {
  const ui::Point mouse = ui::App::Get().MousePosition();
  const ui::Rect view = MainViewPic().WindowRect();
  return {mouse.x - view.x, mouse.y - view.y};
}

// The order matters twice: the points are set before the label that prints them, and gender and
// race before the preview that is built from them.
void frmCrearPersonaje::Form_Load() {
  State.SkillPoints = 10;
  SetFreePointsLabel();
  // Also sets all skill labels to "0", which has to go with the full 10 free points set above.
  mod_Gui::ResetGuiTexts();
  State.CreationDataPage = false;
  Choices().Class = 4;
  Choices().Gender = 1;
  Choices().Race = 1;
  Choices().Home = 1;
  UpdatePreview();
  State.PreviewHeading = 3;
}

// Only the text changes; the label keeps the place and size it got in InitGui.
void frmCrearPersonaje::SetFreePointsLabel() {
  Drawn.GuiLabels(mod_Gui::kFreePointsLabel).Text =
      "Skillpoints libres: " + std::to_string(State.SkillPoints);
}

// The audio hooks may be unset, and calling an empty one would fail, so each use tests it first.
void frmCrearPersonaje::PlayClick() {
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("Click.wav", 0, false);
}

// Wraps at both ends: forward from 5 gives 1, back from 1 gives 5. On the data page the click
// makes its sound but changes nothing.
void frmCrearPersonaje::imgCambiaRaza_Click(int Index) {
  PlayClick();
  if (State.CreationDataPage) return;
  int32_t& race = Choices().Race;
  race = Index == 1 ? (race >= kLastRace ? 1 : race + 1) : (race <= 1 ? kLastRace : race - 1);
  UpdatePreview();
}

// Same wrap as the race, between 1 and 15.
void frmCrearPersonaje::imgCambiaClase_Click(int Index) {
  PlayClick();
  if (State.CreationDataPage) return;
  int32_t& klass = Choices().Class;
  klass =
      Index == 1 ? (klass >= kLastClass ? 1 : klass + 1) : (klass <= 1 ? kLastClass : klass - 1);
}

// Not a toggle: clicking the same side twice leaves the gender as it is.
void frmCrearPersonaje::imgCambiaSexo_Click(int Index) {
  PlayClick();
  if (State.CreationDataPage) return;
  Choices().Gender = Index == 1 ? 1 : 2;
  UpdatePreview();
}

// Moves one point between the free points and a skill, so the free points and the skill labels
// together stay at 10. Index 6 gives skill 4 and adds; index 7 gives skill 4 too and takes away.
void frmCrearPersonaje::command1_Click(int Index) {
  PlayClick();
  if (State.CreationDataPage) {
    // The image took a click that belongs to the drawn fields on this page, so it is handed on to
    // them.
    mod_Gui::GuiClick(false);
    return;
  }
  const int skill = Index / 2 + 1;
  std::string& text = Drawn.GuiLabels(mod_Gui::SkillLabelIndex(skill)).Text;
  const int value = SkillValue(skill);
  if (Index % 2 == 0) {
    // The free points are unsigned, so taking one from 0 would wrap to 255; this test prevents
    // that.
    if (State.SkillPoints > 0 && value < 100) {
      text = std::to_string(value + 1);
      --State.SkillPoints;
    }
  } else if (State.SkillPoints < 10 && value > 0) {
    // Reached only with a value above 0 and fewer than 10 points free, so neither the skill goes
    // negative nor the free points above their start.
    text = std::to_string(value - 1);
    ++State.SkillPoints;
  }
  SetFreePointsLabel();
}

void frmCrearPersonaje::command1_DblClick(int /*Index*/) {
  if (State.CreationDataPage) mod_Gui::GuiClick(true);
}

void frmCrearPersonaje::imgTirarDados_Click() {
  if (State.CreationDataPage) return;
  // The attributes come only from the server's dice message.
  if (WorldAudio.PlayEffect) WorldAudio.PlayEffect("cupdice.wav", 0, false);
}

// The same button serves both pages. On the first it only opens the data page; on the second it
// collects the skills, checks the fields, fills the account and asks for the connection.
void frmCrearPersonaje::imgCrear_Click() {
  PlayClick();
  if (!State.CreationDataPage) {
    // All focus is cleared before the name field gets it, since typing goes to whichever field is
    // marked as focused.
    mod_Gui::ClearGuiFocus();
    Drawn.GuiControls(mod_Gui::kNameBox).Focused = true;
    State.CreationDataPage = true;
    modConectarCaida::SetCaida(0);
    return;
  }
  // While the panel is still moving the fields are not in their place yet, so a second quick click
  // does not submit.
  if (modConectarCaida::View().PanelDropY != modConectarCaida::kPanelDown) return;

  int sum = 0;
  for (int skill = 1; skill <= 21; ++skill) {
    const int value = SkillValue(skill);
    // The array holds bytes, so a value outside 0 to 255 is stored as 0, while the sum below still
    // counts the value as read.
    State.UserSkills[static_cast<size_t>(skill - 1)] =
        static_cast<uint8_t>(value >= 0 && value <= 255 ? value : 0);
    sum += value;
  }
  // Written before the checks, so a refused submit leaves it behind; the next submit overwrites
  // it.
  Choices().SkillsText = Creation::SkillsText(State.UserSkills);
  if (sum != 10) {
    Message("Debes asignar los 10 skills iniciales.");
    return;
  }
  // Looks at the text before trimming: three spaces pass here, but CheckData then trims them to
  // nothing and refuses the PIN.
  if (BoxText(mod_Gui::kPinBox).empty()) {
    Message("Debes escribir un Pin v\xE1lido");
    return;
  }
  if (!CheckData()) return;
  // The account takes the checked (trimmed) values, so what is sent is what was checked.
  Account.AccountName = vb::Trim(BoxText(mod_Gui::kNameBox));
  Account.AccountPassword = BoxText(mod_Gui::kPasswordBox);
  Account.AccountPin = BoxText(mod_Gui::kPinBox);
  Account.AccountEmail = BoxText(mod_Gui::kMailBox);
  // The purpose is stored before the request, so it is already in place when the connection is
  // being made.
  modNetwork::State.ConnectPurpose = 2;
  mod_Connect::RequestConnection(2);
}

// Not a pure check: it rewrites the boxes with trimmed text, and missing attributes make it leave
// the screen. The checks run in a fixed order and stop at the first failure, so the player sees
// one message at a time.
bool frmCrearPersonaje::CheckData() {
  for (int box : {mod_Gui::kPinBox, mod_Gui::kPasswordBox, mod_Gui::kPasswordAgainBox,
                  mod_Gui::kNameBox, mod_Gui::kMailBox}) {
    // Goes through SetBoxText so that the row of stars shrinks together with a trimmed password.
    mod_Gui::SetBoxText(box, vb::Trim(BoxText(box)));
  }
  const std::string& name = BoxText(mod_Gui::kNameBox);
  const std::string& password = BoxText(mod_Gui::kPasswordBox);
  if (BoxText(mod_Gui::kPasswordAgainBox) != password) {
    Message("Los passwords que tipeo no coinciden, por favor vuelva a ingresarlos.");
    return false;
  }
  if (!Mod_General::IsValidMailAddress(BoxText(mod_Gui::kMailBox))) {
    Message("Direccion de mail invalida.");
    return false;
  }
  if (BoxText(mod_Gui::kPinBox).size() <= 2) {
    Message("Pin inv\xE1lido");
    return false;
  }
  if (Choices().Race == 0) {
    Message("Seleccione la raza del personaje.");
    return false;
  }
  // Repeats the rule of the sum in imgCrear_Click from the other side, and tells the player how
  // many points are left.
  if (State.SkillPoints != 0) {
    Message("Te quedaron " + std::to_string(State.SkillPoints) + " skillpoints libres, asignalos.");
    return false;
  }
  if (Choices().Gender == 0) {
    Message("Seleccione el sexo del personaje.");
    return false;
  }
  if (Choices().Class == 0) {
    Message("Seleccione la clase del personaje.");
    return false;
  }
  if (Choices().Home == 0) {
    Message("Seleccione el hogar del personaje.");
    return false;
  }
  // A single attribute of 0 is enough to count as missing.
  for (uint8_t attribute : mod_Connect::State.UserAttributes) {
    if (attribute != 0) continue;
    // The dice never came: the connection is not usable, so back to the start menu.
    State.CreationDataPage = false;
    BackToStartMenu();
    // Pending events run before the message is shown. The screen is already unloading here, so
    // nothing after this may use its controls.
    ui::DoEvents();
    if (modNetwork::Forms.ShowMessageOverConnect) {
      modNetwork::Forms.ShowMessageOverConnect(
          "Has sido desconectado del servidor, intente nuevamente.");
    }
    return false;
  }
  if (name.size() >= 16) {
    Message("El nombre debe tener menos de 15 letras.");
    return false;
  }
  if (name.size() <= 2) {
    Message("El nombre debe tener m\xE1s de 2 letras.");
    return false;
  }
  // A name the login would refuse must not be created.
  for (const char c : name) {
    // char may be signed: an accented letter such as 0xE9 would arrive as -23 without the cast.
    if (!Mod_General::IsAllowedNameChar(static_cast<uint8_t>(c))) {
      Message("Nombre inv\xE1lido. El caract\xE9r " + std::string(1, c) + " no est\xE1 permitido.");
      return false;
    }
  }
  if (password.size() > 40) {
    // The literal is split because a hex escape takes every hex digit after it: "\xF1" directly
    // followed by "a" would be read as one longer escape.
    Message(
        "La contrase\xF1"
        "a debe tener menos de 40 letras.");
    return false;
  }
  // Three characters are refused and four accepted, counted after trimming.
  if (password.size() <= 3) {
    Message(
        "La contrase\xF1"
        "a debe tener m\xE1s de 3 letras.");
    return false;
  }
  return true;
}

// On the data page this only raises the panel again; on the first page it leaves for the start
// menu.
void frmCrearPersonaje::imgVolver_Click() {
  PlayClick();
  if (State.CreationDataPage) {
    modConectarCaida::SetCaida(1);
  } else {
    BackToStartMenu();
  }
  // Both ways back wipe the passwords and the PIN, while name and mail stay. This touches only the
  // shared drawn state, so it still works after BackToStartMenu has unloaded the window.
  for (int box : {mod_Gui::kPasswordBox, mod_Gui::kPasswordAgainBox, mod_Gui::kPinBox}) {
    mod_Gui::SetBoxText(box, "");
  }
  Account.AccountPin.clear();
  Account.AccountPassword.clear();
}

// The mirror of OpenCreationScreen: the old music stops, a short wait follows, the menu's tune
// starts, and the menu is shown before this window unloads.
void frmCrearPersonaje::BackToStartMenu() {
  modConectarCaida::SetCaida(0);
  if (WorldAudio.StopDxAudio) WorldAudio.StopDxAudio();
  if (WorldAudio.DxMusicActivated) WorldAudio.DxMusicActivated(false);
  if (WorldAudio.StopAll) WorldAudio.StopAll();
  ui::WaitWithEvents(100);
  if (WorldAudio.DxMusicActivated) WorldAudio.DxMusicActivated(true);
  if (WorldAudio.PlayDxMidi) WorldAudio.PlayDxMidi("6.MID", true);
  if (WorldAudio.EngineMusicActivated) WorldAudio.EngineMusicActivated(true);
  if (WorldAudio.PlayEngineMusic) WorldAudio.PlayEngineMusic("6.MID", true);
  // OpenCreationScreen unloaded the menu, so Get is used here to have one to show.
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  menu.Show();
  // Without this the menu would still hold the request that led to character creation.
  menu.QuieroCrearPj = false;
  State.CreationDataPage = false;
  modNetwork::CloseConnection(0);
  // Unloading from inside one of its own handlers: the toolkit destroys it once idle.
  Unload();
}

void frmCrearPersonaje::MainViewPic_Click() {
  mod_Gui::GuiClick(false);
}

void frmCrearPersonaje::MainViewPic_DblClick() {
  mod_Gui::GuiClick(true);
}

// Esc raises the panel as imgVolver does on the data page, but keeps what was typed.
void frmCrearPersonaje::MainViewPic_KeyDown(int& KeyCode) {
  if (KeyCode == kVkEscape && State.CreationDataPage) modConectarCaida::SetCaida(1);
}

// Setting KeyCode to 0 swallows the Tab, so the toolkit does not move its own focus away from the
// view.
void frmCrearPersonaje::Form_KeyDown(int& KeyCode) {
  // Tab moves between the drawn fields and goes no further; with no field focused it does
  // nothing at all.
  if (KeyCode == kVkTab && mod_Gui::GuiTab()) KeyCode = 0;
}

// Tab was already dealt with in Form_KeyDown and must not reach the fields as a character.
void frmCrearPersonaje::Form_KeyPress(int& KeyAscii) {
  if (KeyAscii == kVkTab) return;
  mod_Gui::GuiKeyPress(KeyAscii);
}

// The headings go 3, 2, 1, 4 and back to 3. The default case covers 4 and also brings an
// unexpected value back into the round.
void frmCrearPersonaje::Timer1_Timer() {
  // South, east, north, west and round again.
  int16_t& heading = State.PreviewHeading;
  switch (heading) {
    case 3:
      heading = 2;
      break;
    case 2:
      heading = 1;
      break;
    case 1:
      heading = 4;
      break;
    default:
      heading = 3;
      break;
  }
}
