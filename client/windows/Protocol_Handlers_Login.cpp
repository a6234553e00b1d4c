// The login and account handlers: connection ready, attribute rolls, the logged-in switch to
// the game, the login screens' refusals and message boxes, the disconnect reset, the order to
// close and the account dialogs the server opens.
#include <string>

#include "client/core/AccountState.h"
#include "client/core/CharacterTable.h"
#include "client/core/Mod_General.h"
#include "client/core/Resolution_Accounts.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Overlays.h"
#include "client/engine/Protocol_Handlers_Common.h"
#include "client/engine/WorldState.h"
#include "client/net/Protocol_Writes.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/windows/Protocol_Handlers_Login.h"

#include "client/engine/Overlays.h"
#include "client/windows/frmBorrarPersonaje.h"
#include "client/windows/frmCambioRostro.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje_Gui.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/frmYesOrNo.h"
#include "client/windows/modConectarCaida.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/runtime/Vb.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialogs.h"

namespace Protocol {

namespace {

constexpr const char* kCreationForm = "frmCrearPersonaje";

bool CreationVisible() {
  return mod_Connect_Front::FormVisibleByName(kCreationForm);
}

void UnloadCreation() {
  if (ui::Form* form = mod_Connect_Front::FindFormByName(kCreationForm)) form->Unload();
}

template <class F>
void UnloadIfLoaded() {
  if (F* form = ui::Forms::Find<F>()) form->Unload();
}

// Five attributes, each stored as a Byte: all are checked before any is kept.
std::array<uint8_t, 5> AttributeBytes(const std::array<int32_t, 5>& values) {
  std::array<uint8_t, 5> bytes{};
  for (size_t i = 0; i < values.size(); ++i) bytes[i] = AsByte(values[i]);
  return bytes;
}

// The switch to the game window when the program installed none of its own: connected, the
// front forms closed, the account remembered, the macros off and the main window shown on its
// inventory tab.
void SwitchToGame() {
  modNetwork::State.Connected = true;
  Session.FreeSkillPoints = 10;
  Mod_TileEngine::Frame.FramesThisSecond = 0;
  Mod_TileEngine::Frame.FpsSecondStart = 0;
  UnloadCreation();
  UnloadIfLoaded<frmOldPersonaje>();
  UnloadIfLoaded<frmConnect>();
  if (mod_Connect_Front::Login.RememberPassword) {
    Resolution::SaveAccount(Account.AccountName, Account.AccountPassword);
  }
  frmMain& form = ui::Forms::Get<frmMain>();
  form.ControlSM(2, false);
  form.ControlSM(3, false);
  form.SendTxt().SetVisible(false);
  form.Timer("timerAntiCuelgue").SetEnabled(true);
  form.Show();
  form.Label4_Click();
  form.SetInventory();
}

}  // namespace

void HandleAtributes(const ServerMsg::Atributes& m) {
  const std::array<uint8_t, 5> values = AttributeBytes(m.attributes);
  Session.UserAttributes = values;
  mod_Connect::State.UserAttributes = values;
  if (modNetwork::State.ConnectPurpose == 3) {
    if (ui::Form* form = mod_Connect_Front::FindFormByName(kCreationForm);
        form != nullptr && form->IsVisible()) {
      for (int i = 1; i <= 5; ++i) {
        if (auto* label = dynamic_cast<ui::Label*>(form->FindControl("lblAtributos", i))) {
          label->SetCaption(std::to_string(values[static_cast<size_t>(i - 1)]));
        }
      }
    }
  } else {
    Session.AttributesReceived = true;
  }
}

// 34: the server ends the client; nothing after this runs.
void HandleCloseClient(const ServerMsg::CloseClient& /*message*/) {
  if (MainWindowCalls.ShutdownClient) MainWindowCalls.ShutdownClient();
  sys::Terminate(0);
}

void HandleDiceRoll(const ServerMsg::DiceRoll& m) {
  const std::array<uint8_t, 5> values = AttributeBytes(m.attributes);
  Session.UserAttributes = values;
  mod_Connect::State.UserAttributes = values;
  if (!CreationVisible()) {
    // The creation screen shows without an owner, with its music; the start menu goes.
    modNetwork::Forms.OpenCreationScreen();
    UnloadIfLoaded<frmConnect>();
  }
  // The roll shows in the screen's drawn attribute labels (opening the screen wrote "18").
  for (int i = 1; i <= 5; ++i) {
    mod_Gui::SetAttributeLabel(i, std::to_string(values[static_cast<size_t>(i - 1)]));
  }
}

// 44, and the closed connection: back to the start menu with every per-login value cleared.
// The character table, the map and the logged-in flag stay until the next login replaces them.
void HandleDisconnect(const ServerMsg::Disconnect& /*message*/) {
  // A login panel in use before any login stays, over a raised menu panel, with the focus it
  // had: unloading it would hand the player's next keys (a password being typed again) to the
  // start menu, whose "c" opens a new panel with the name box focused.
  frmOldPersonaje* login = frmOldPersonaje::ShowingBeforeLogin();
  const bool loginActive = login != nullptr && ui::App::Get().ActiveForm() == login;
  // 1.
  frmMain* main = ui::Forms::Find<frmMain>();
  if (main != nullptr) {
    main->Timer("timerAntiCuelgue").SetEnabled(false);
    main->Hide();
  }
  // 2.
  if (WorldAudio.StopAll) WorldAudio.StopAll();
  Mod_TileEngine::View.IsPlaying = 0;
  // 3.
  frmConnect& start = ui::Forms::Get<frmConnect>();
  start.Show();
  start.QuieroCrearPj = false;
  modNetwork::Forms.ReturnToStartForm();
  // 4. The frame's base colours go back to opaque with the frame renderer.
  // 5.
  modNetwork::State.Connected = false;
  if (login == nullptr) modConectarCaida::SetCaida(0);
  Mod_TileEngine::Frame.FramesThisSecond = 0;
  Mod_TileEngine::Frame.FpsSecondStart = 0;
  // 6. Both alternating bytes of the writers (drop and potion) start again.
  UserStatus.UserResting = false;
  UserStatus.UserParalyzed = false;
  UserStatus.GamePaused = false;
  UserStatus.UserBlind = false;
  // Out of the game there is no party or clan to chat with.
  mDx8_Party::Party.Reset();
  frmMain::EndPartyChat();
  frmMain::EndClanChat();
  UserStatus.UserMeditating = false;
  UserStatus.UserSailing = false;
  UserStatus.UserTrading = false;
  Session.UserPoisoned = 0;
  Session.CountdownTicks = 0;
  Session.Raining = false;
  Session.NearCampfire = false;
  Session.FreeSkillPoints = 0;
  Session.XRayView = false;
  MainWindow.CountdownSeconds = 0;
  Protocol_Writes::ResetAlternation();
  // 7.
  Mod_General::ClearConsoleAndDialogs();
  // 8.
  for (int32_t c = 1; c <= World.HighestCharSlot && c <= kMaxCharacters; ++c) {
    World.CharacterTable(c).Invisible = false;
    World.CharacterTable(c).Hidden = false;
  }
  // 9.
  if (frmOldPersonaje* panel = ui::Forms::Find<frmOldPersonaje>(); panel && panel->IsVisible()) {
    panel->Label1().SetVisible(false);
  }
  // 10.
  mod_Connect::State.Creation = Protocol_Writes::CreationChoices{};
  mod_Connect::State.Creation.Class = 4;
  mod_Connect::State.Creation.Gender = 1;
  mod_Connect::State.Creation.Race = 1;
  mod_Connect::State.Creation.Home = 1;
  Account.AccountEmail = "@";
  Session.UserGender = 1;
  Session.UserRace = 1;
  Session.UserSkills = {};
  Session.UserAttributes = {};
  mod_Connect::State.UserAttributes = {};
  // 11. Only the work timer stops: the macro's stop line would land in the emptied console. A
  // pending craft, target or drag left behind would act in the next session: a crafting window
  // would send a craft, a first click would aim or drop.
  frmMain::HaltWorkTimer();
  if (main != nullptr) {
    main->SetMousePointer(ui::vbDefault);
    main->DraggingItem = false;
  }
  MainWindow.UsingSkill = 0;
  MainWindow.MainFormLoaded = false;
  Session.FreeSkillPoints = 0;
  Session.StatsSavedSkillPoints = 0;
  OwnInventoryGrid.DeselectItem();
  // 12. Inside a handler of one of these windows their destruction waits until it returns.
  if (login != nullptr) {
    ui::Forms::UnloadAllExcept<frmMain, frmConnect, frmMensaje, frmOldPersonaje>();
  } else {
    ui::Forms::UnloadAllExcept<frmMain, frmConnect, frmMensaje>();
  }
  // 13. The own grid's slots, as the server will fill them again after the next login.
  for (int32_t slot = 1; slot <= kOwnInventorySlots; ++slot) {
    OwnInventoryGrid.SetItem(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
  }
  // 14.
  if (WorldAudio.PlayEngineMusic) WorldAudio.PlayEngineMusic("6.MID", true);
  // 15.
  World.OwnCharIndex = 0;
  // Showing the start menu took the activation; the kept panel gets it back.
  if (loginActive && login->IsVisible() && login->Enabled()) login->SetFocus();
}

// 47: the server refuses a login or a creation.
void HandleErrorMessage(const ServerMsg::ErrorMessage& m) {
  if (frmMain* main = ui::Forms::Find<frmMain>(); main && main->IsVisible()) {
    frmMensaje::ShowText(m.text, main, false);
  } else if (CreationVisible()) {
    ui::Forms::Get<frmMensaje>().msg().SetCaption(m.text);
    modConectarCaida::State.PanelDropY = 0;
  } else if (frmConnect* start = ui::Forms::Find<frmConnect>(); start && start->IsVisible()) {
    ui::Forms::Get<frmMensaje>().msg().SetCaption(m.text);
    // The login panel stays up for another try, the menu panel raised behind it: once the
    // refusal is read, the player's next keys go, masked, into the emptied password box. (Gone,
    // it would leave the keys to the start menu, whose "c" opens a new panel with the focus in
    // the name box, and the rest of a password typed again would show there in clear.)
    frmOldPersonaje* login = ui::Forms::Find<frmOldPersonaje>();
    if (login != nullptr && login->IsVisible()) login->KeepForAnotherTry();
    World.OwnCharIndex = 0;
    frmMensaje::ShowText(m.text, start, true);
    // The panel may have gone while the message showed.
    if (frmOldPersonaje* again = ui::Forms::Find<frmOldPersonaje>(); again && again->IsVisible()) {
      again->FocusPasswordBox();
    }
    return;
  } else {
    ui::Forms::Get<frmMensaje>().msg().SetCaption(m.text);
  }
  World.OwnCharIndex = 0;
}

// 57: the server confirms the login; the game window takes over.
void HandleLogged(const ServerMsg::Logged& m) {
  Session.ItemUseInterval = AsInteger(m.itemUseInterval);
  std::string names = Account.AccountName;
  if (!m.title.empty()) names += "\r\n<" + m.title + ">";
  ui::Forms::Get<frmMain>().SetNameCaptions(names);
  Session.UserLogged = true;
  Session.NamesVisible = true;
  MainWindow.WindowMode = 0;
  OwnInventoryGrid.UpdateAllSlots();
  if (MainWindowCalls.SetConnected) {
    MainWindowCalls.SetConnected();
  } else {
    SwitchToGame();
  }
  // In play the maps' music comes through the engine alone.
  if (WorldAudio.StopDxAudio) WorldAudio.StopDxAudio();
  if (WorldAudio.DxMusicActivated) WorldAudio.DxMusicActivated(false);
  if (WorldAudio.StopAll) WorldAudio.StopAll();
  ui::WaitWithEvents(100);
  Session.RoofAlpha = 255;
  Session.LightLevel = 255;
  UnloadCreation();
}

// 88: a message over the front window, if there is one.
void HandleShowMessageBox(const ServerMsg::ShowMessageBox& m) {
  ui::Form* owner = nullptr;
  if (frmMain* main = ui::Forms::Find<frmMain>(); main && main->IsVisible()) {
    owner = main;
  } else if (CreationVisible()) {
    owner = mod_Connect_Front::FindFormByName(kCreationForm);
  } else if (frmConnect* start = ui::Forms::Find<frmConnect>(); start && start->IsVisible()) {
    owner = start;
    if (frmOldPersonaje* login = ui::Forms::Find<frmOldPersonaje>(); login && login->IsVisible()) {
      login->Label1().SetVisible(false);
      owner = login;
    }
  }
  if (owner == nullptr) {
    ui::Forms::Get<frmMensaje>().msg().SetCaption(m.text);
    return;
  }
  frmMensaje::ShowText(m.text, owner, false);
}

void HandleUserIndexInServer(const ServerMsg::UserIndexInServer& /*message*/) {}

void HandleShowBorrarPjForm(const ServerMsg::ShowBorrarPjForm& /*message*/) {
  frmBorrarPersonaje::ShowOverMain();
}

void HandleResetCharQuestion(const ServerMsg::ResetCharQuestion& /*message*/) {
  frmYesOrNo& question = ui::Forms::Get<frmYesOrNo>();
  question.msg().SetCaption("Est\xE1s seguro de resetear tu personaje?");
  Session.YesNoPurpose = 1;
  question.Show(&ui::Forms::Get<frmMain>());
}

void HandleShowSpecialForm(const ServerMsg::ShowSpecialForm& m) {
  switch (m.mode) {
    case 1:
      Session.UserGender = m.gender;
      Session.UserRace = m.race;
      frmCambioRostro::ShowOverMain();
      break;
    case 2: {
      const std::string name =
          vb::Trim(ui::InputBox("Ingrese el nuevo nombre que deseas tener", "Cambio de nick"));
      if (!name.empty()) Protocol_Writes::WriteNewCharacterName(name);
      break;
    }
    case 3: {
      const std::string name = vb::Trim(ui::InputBox(
          "Ingrese el nuevo nombre del clan que deseas tener", "Cambio de nombre de clan"));
      if (!name.empty()) Protocol_Writes::WriteNewClanName(name);
      break;
    }
    default:
      break;
  }
}

}  // namespace Protocol
