// The menu panel's steps and arrival actions, and the links to the windows it consults.
#include "client/windows/modConectarCaida.h"

#include <algorithm>

#include "client/core/ClientConfig.h"
#include "client/core/Mod_General.h"
#include "client/engine/modEngine_Audio.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/mod_Connect_Front.h"
#include "platform/ui/Form.h"

namespace modConectarCaida {

CaidaState State;
FrontEndLinks Links = [] {
  FrontEndLinks links;
  links.Reset();
  return links;
}();

void FrontEndLinks::Reset() {
  ConnectVisible = [] { return ui::Forms::IsVisible<frmConnect>(); };
  LoginPanelVisible = [] { return ui::Forms::IsVisible<frmOldPersonaje>(); };
  CreationVisible = [] { return mod_Connect_Front::FormVisibleByName("frmCrearPersonaje"); };
  MessageVisible = [] { return ui::Forms::IsVisible<frmMensaje>(); };
  MainVisible = [] { return mod_Connect_Front::FormVisibleByName("frmMain"); };
  ShowLoginPanel = [] { frmOldPersonaje::ShowOverStartMenu(); };
  RequestConnection = [](int16_t Purpose) { mod_Connect::RequestConnection(Purpose); };
  PlayEffect = [](const std::string& Name) {
    modEngine_Audio::PlayEffect(Name, Aveloth::SoundEmitter(), false);
  };
  SubmitLoginScreen = [] { mod_Gui::SubmitLoginScreen(); };
  // The creation screen's drawn controls are wired in by the start-up once they exist.
  GuiClick = [] {};
  ShowOptions = [] {
    // The options screen (frmOpciones, modeless over the start menu) is opened here once it
    // exists.
  };
  // The main loop, the main window and the creation screen own these flags; the start-up
  // connects them (mod_Connect_Front::InstallFrontendHooks).
  EndMainLoop = [] {};
  SetMainPanelTab = [](int16_t) {};
  LeaveCreationDataPage = [] {};
  ClearUserLogged = [] {};
  FocusMessage = [] {
    if (frmMensaje* m = ui::Forms::Find<frmMensaje>()) m->SetFocus();
  };
  Random = [](int32_t Lo, int32_t Hi) { return Mod_General::RandomInRange(Lo, Hi); };
}

namespace {

// EfectoCaida comes from the option file: anything outside 1..3 moves like 1.
int16_t Step() {
  const uint8_t speed = ClientOptions.EfectoCaida;
  return static_cast<int16_t>((speed >= 1 && speed <= 3 ? speed : 1) * 10);
}

// Run on every call while the panel stays raised.
void ArrivalActions() {
  if (Links.CreationVisible()) {
    Links.LeaveCreationDataPage();
    return;
  }
  if (!Links.ConnectVisible() || Links.LoginPanelVisible()) return;
  frmConnect* menu = ui::Forms::Find<frmConnect>();
  const bool wantsNew = menu != nullptr && menu->QuieroCrearPj;
  if (!wantsNew && !Links.MessageVisible()) State.ExitPromptShown = true;
  if (wantsNew) {
    modNetwork::State.ConnectPurpose = 3;
    // May show "Demasiado rápido..." modally, in the middle of a frame.
    Links.RequestConnection(3);
    if (frmConnect* again = ui::Forms::Find<frmConnect>()) again->QuieroCrearPj = false;
    // The panel drops again behind the creation screen that the connection opens.
    State.PanelRising = 0;
  }
}

}  // namespace

void SetCaida(uint8_t Direction) {
  if (Direction == 0) State.PanelDropY = kPanelUp;
  State.PanelRising = Direction;
  Links.PlayEffect("cadenas.wav");
}

void UpdateCaida() {
  const int16_t step = Step();
  if (State.PanelRising == 0) {
    State.PanelDropY =
        State.PanelDropY < kPanelDown
            ? static_cast<int16_t>(std::min<int>(State.PanelDropY + step, kPanelDown))
            : kPanelDown;
    return;
  }
  if (State.PanelDropY > kPanelUp) {
    State.PanelDropY = static_cast<int16_t>(State.PanelDropY - step);
    return;
  }
  if (State.PanelDropY < kPanelUp) State.PanelDropY = kPanelUp;
  ArrivalActions();
}

}  // namespace modConectarCaida
