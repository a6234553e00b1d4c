// The login panel: layout, see-through look, remembered-password fill, Enter and Esc, the
// remember mark, and the login submit.
#include "client/windows/frmOldPersonaje.h"

#include <algorithm>

#include "client/core/AccountState.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution_Accounts.h"
#include "client/core/ScreenLayout.h"
#include "client/net/mod_Connect.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Connect_Front.h"
#include "client/windows/mod_Gui.h"
#include "client/windows/mod_Transparencias.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/App.h"

namespace {

using modConectarCaida::Links;

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr ui::Color kTextColour = ui::Rgb(225, 225, 225);
constexpr ui::Color kLabelColour = ui::Rgb(224, 224, 224);
constexpr ui::Color kKey = ui::Rgb(255, 0, 0);

ui::Rect R(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}

ui::HitMask WholeRectangle(int Width, int Height) {
  ui::HitMask mask;
  mask.width = Width;
  mask.height = Height;
  mask.rows.assign(static_cast<size_t>(std::max(0, Height)), {{0, Width}});
  return mask;
}

ui::Font LabelFont() {
  ui::Font f;
  f.Name = "MS Sans Serif";
  f.Size = 8.25;
  f.Bold = true;
  return f;
}

}  // namespace

frmOldPersonaje::frmOldPersonaje() : Form("frmOldPersonaje") {
  const ScreenLayout::Rect& place = ScreenLayout::kLoginPanel;
  Move(place.x, place.y, place.w, place.h);
  SetShowInTaskbar(false);
  SetBackColor(ui::Rgb(0, 0, 0));
  const ui::ColorRef text = ui::ToColorLong(kTextColour);
  const ui::ColorRef label = ui::ToColorLong(kLabelColour);
  Build({
      {"NameTxt", ui::ControlKind::TextBox, -1, R(ScreenLayout::kLoginNameBox),
       ui::LayoutProps().TabStop(true).TabIndex(0).Transparent().ForeColor(text)},
      {"PasswordTxt", ui::ControlKind::TextBox, -1, R(ScreenLayout::kLoginPasswordBox),
       ui::LayoutProps().TabStop(true).TabIndex(1).Transparent().ForeColor(text).PasswordChar('*')},
      {"Label1", ui::ControlKind::Label, -1, R(ScreenLayout::kLoginWaitLabel),
       ui::LayoutProps()
           .Caption("Aguarde...")
           .Visible(false)
           .Transparent()
           .ForeColor(label)
           .SetFont(LabelFont())},
      {"imgVolver", ui::ControlKind::Image, -1, R(ScreenLayout::kLoginVolver), {}},
      {"imgAceptar", ui::ControlKind::Image, -1, R(ScreenLayout::kLoginAceptar), {}},
      {"Gpassword", ui::ControlKind::Label, -1, R(ScreenLayout::kLoginRememberMark),
       ui::LayoutProps().Caption("X").Transparent().ForeColor(label).SetFont(LabelFont())},
      {"Label2", ui::ControlKind::Label, -1, R(ScreenLayout::kLoginRememberLabel),
       ui::LayoutProps()
           .Caption("Recordar Clave")
           .Transparent()
           .ForeColor(label)
           .SetFont(LabelFont())},
  });
  Gpassword().SetBorderStyle(1);
  NameTxt().SetBorderStyle(0);
  PasswordTxt().SetBorderStyle(0);
  // The panel shows its own picture: the start menu shows through its red key (load), and the
  // menu's picture holds none of the panel's look, so a panel that is gone leaves nothing that
  // looks pressable behind it. What the player types stays visible in the opaque boxes.

  ui::TextBox& name = NameTxt();
  ui::TextBox& password = PasswordTxt();
  name.Change.On([this] { NameTxt_Change(); });
  password.Change.On([this] {
    if (!filling_) autoFilled_ = false;  // typed by the player from here on
  });
  name.KeyUp.On([this](int& KeyCode, int) { NameTxt_KeyUp(KeyCode); });
  password.KeyUp.On([this](int& KeyCode, int) { PasswordTxt_KeyUp(KeyCode); });
  name.DblClick.On([] { Account.AccountName.clear(); });
  password.DblClick.On([] { Account.AccountPassword.clear(); });
  KeyDown.On([this](int& KeyCode, int) { Form_KeyDown(KeyCode); });
  MouseMove.On([this](int, int, float, float) { LastPressed->ToggleToNormal(); });
  Ctl("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Ctl("imgVolver").Click.On([this] { imgVolver_Click(); });
  Gpassword().Click.On([this] { Gpassword_Click(); });
  Label2().Click.On([this] { Label2_Click(); });
  Load.On([this] { Form_Load(); });
}

void frmOldPersonaje::Form_Load() {
  auto skin = [](const char* file) {
    return mod_Gui::SkinPicture(file, false).value_or(ui::Picture());
  };
  aceptar_.Initialize(Ctl<ui::Image>("imgAceptar"), ui::Picture(), skin("992.bmp"), skin("993.bmp"),
                      *this);
  volver_.Initialize(Ctl<ui::Image>("imgVolver"), ui::Picture(), skin("991.bmp"), skin("990.bmp"),
                     *this);
  mod_Gui::LoadGuiPicture(*this, "12174.png", true);
  mod_Transparencias::MakeTransparentForm(*this, ui::ToColorLong(kKey));
  // Seen through or not, the panel's rectangle is the login panel to the player: a press on
  // its background stays here, so the keys keep going to its boxes and cannot reach the start
  // menu below (where Esc ends the client at once).
  SetHitMask(WholeRectangle(ScaleWidth(), ScaleHeight()));
  mod_Gui::ResetGuiTexts();
  Gpassword().SetCaption("X");
  mod_Connect_Front::Login.RememberPassword = true;
}

void frmOldPersonaje::ShowOverStartMenu() {
  frmConnect& menu = ui::Forms::Get<frmConnect>();
  frmOldPersonaje& panel = ui::Forms::Get<frmOldPersonaje>();
  panel.Show(&menu);
  try {
    panel.NameTxt().SetFocus();
  } catch (const VbError&) {
    // The start menu is hidden: the panel shows without the focus.
  }
}

frmOldPersonaje* frmOldPersonaje::ShowingBeforeLogin() {
  frmOldPersonaje* panel = ui::Forms::Find<frmOldPersonaje>();
  if (panel == nullptr || !panel->IsVisible() || Links.MainVisible()) return nullptr;
  return panel;
}

void frmOldPersonaje::KeepForAnotherTry() {
  Label1().SetVisible(false);
  SetPassword("", false);
}

void frmOldPersonaje::FocusPasswordBox() {
  try {
    PasswordTxt().SetFocus();
  } catch (const VbError&) {
    // Hidden or disabled: the focus stays where it is.
  }
}

void frmOldPersonaje::NameTxt_Change() {
  const std::string& name = NameTxt().Text();
  if (name.empty()) {
    SetPassword("", false);
    Account.AccountPassword.clear();
    Account.AccountName.clear();
    return;
  }
  // Only a remembered, non-empty password fills the box; a name that no longer matches takes
  // away a password it filled in.
  const uint8_t index = name.size() >= 3 ? Resolution::FindSavedAccount(name) : 0;
  const auto& saved = Resolution::Accounts().SavedAccounts;
  if (index != 0 && index < saved.size() && !saved[index].Password.empty()) {
    SetPassword(saved[index].Password, true);
  } else if (autoFilled_) {
    SetPassword("", false);
  }
}

void frmOldPersonaje::SetPassword(const std::string& Text, bool AutoFilled) {
  filling_ = true;
  PasswordTxt().SetText(Text);
  filling_ = false;
  autoFilled_ = AutoFilled;
}

void frmOldPersonaje::NameTxt_KeyUp(int& KeyCode) {
  if (KeyCode == kEscape) {
    Leave();
    return;
  }
  if (KeyCode != kEnter) return;
  if (frmMensaje* box = ui::Forms::Find<frmMensaje>(); box != nullptr && box->IsVisible()) {
    box->Unload();
    return;
  }
  if (PasswordTxt().Text().size() >= 2) {
    KeyCode = 0;
    Links.SetMainPanelTab(1);
    mod_Gui::SubmitLoginScreen();
  }
}

void frmOldPersonaje::PasswordTxt_KeyUp(int& KeyCode) {
  if (KeyCode == kEscape) {
    Leave();
    return;
  }
  if (KeyCode != kEnter || Links.MessageVisible()) return;
  if (PasswordTxt().Text().size() >= 2) {
    Links.SetMainPanelTab(1);
    mod_Gui::SubmitLoginScreen();
  }
}

void frmOldPersonaje::Form_KeyDown(int& KeyCode) {
  // Reached only while no box has the keyboard: the boxes keep their own keys.
  if (KeyCode == kEscape) {
    Leave();
  } else if (KeyCode == kEnter) {
    if (modConectarCaida::State.ExitPromptShown || Links.MessageVisible()) return;
    KeyCode = 0;
    Links.SetMainPanelTab(1);
    mod_Gui::SubmitLoginScreen();
  }
}

void frmOldPersonaje::imgAceptar_Click() {
  if (Links.MessageVisible()) return;
  Account.AccountName = vb::Trim(NameTxt().Text());
  Account.AccountPassword = PasswordTxt().Text();
  if (!Mod_General::ValidateAccountInput(false)) return;
  Links.SetMainPanelTab(1);
  mod_Gui::SubmitLoginScreen();
}

void frmOldPersonaje::imgVolver_Click() {
  if (Links.MessageVisible()) return;
  Leave();
}

void frmOldPersonaje::Gpassword_Click() {
  if (Links.MessageVisible()) return;
  Links.PlayEffect("Click.wav");
  ToggleRemember();
}

void frmOldPersonaje::Label2_Click() {
  if (Links.MessageVisible()) return;
  ToggleRemember();
}

void frmOldPersonaje::ToggleRemember() {
  const bool on = Gpassword().Caption() != "X";
  Gpassword().SetCaption(on ? "X" : "");
  mod_Connect_Front::Login.RememberPassword = on;
}

void frmOldPersonaje::Leave() {
  modConectarCaida::SetCaida(0);
  Unload();
  if (frmConnect* menu = ui::Forms::Find<frmConnect>(); menu != nullptr && menu->IsVisible()) {
    menu->SetFocus();
  }
}

namespace mod_Gui {

void SubmitLoginScreen() {
  // With no panel loaded the boxes read empty; the panel is not loaded for it.
  frmOldPersonaje* panel = ui::Forms::Find<frmOldPersonaje>();
  Account.AccountName = panel != nullptr ? vb::Trim(panel->NameTxt().Text()) : std::string();
  Account.AccountPassword = panel != nullptr ? panel->PasswordTxt().Text() : std::string();
  if (!Mod_General::ValidateAccountInput(false)) {
    if (panel != nullptr) panel->Label1().SetVisible(false);
    return;
  }
  if (panel != nullptr) panel->Label1().SetVisible(true);
  mod_Connect::RequestConnection(1);
}

}  // namespace mod_Gui
