// The game server setting, windows by name, and the connection glue's hooks into the windows.
#include "client/windows/mod_Connect_Front.h"

#include <cctype>

#include "client/core/Mod_General_Shared.h"
#include "client/engine/PreGameScreens.h"
#include "client/net/modNetwork.h"
#include "client/net/mod_Connect.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/modConectarCaida.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Form.h"

namespace mod_Connect_Front {

// Joins the connection code and the game's frame to the windows. It reads the server setting into
// mod_Connect::State, finds loaded forms by name, and fills the hook tables modNetwork::Forms and
// Mod_TileEngine::PreGameFrontEnd. The hooks look their window up at each call and keep no
// pointer, so forms may be loaded and unloaded between calls.
LoginState Login;

uint16_t ParseServerPort(const std::string& Text) {
  const std::string digits = vb::Trim(Text);
  // At most five digits: anything longer is out of range whatever it says.
  if (digits.empty() || digits.size() > 5) return kDefaultServerPort;
  uint32_t value = 0;
  for (const char c : digits) {
    // The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
    if (!std::isdigit(static_cast<unsigned char>(c))) return kDefaultServerPort;
    // Five digits reach 99999 at most, so the value cannot overflow. "70000" is built in full and
    // then turned down by the range check, while "00080" gives 80.
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 65535) return kDefaultServerPort;
  return static_cast<uint16_t>(value);
}

ServerSetting ReadServerSetting() {
  const std::string file = App::Path() + "/init/Configs.ini";
  ServerSetting setting;
  const std::string address = Mod_General::ReadIniKey(file, kServerSection, "Address");
  // An empty answer leaves the default address that ServerSetting starts with.
  if (!address.empty()) setting.ServerAddress = address;
  setting.ServerPort = ParseServerPort(Mod_General::ReadIniKey(file, kServerSection, "Port"));
  return setting;
}

void LoadServerSetting() {
  const ServerSetting setting = ReadServerSetting();
  mod_Connect::State.ServerAddress = setting.ServerAddress;
  mod_Connect::State.ServerPort = setting.ServerPort;
}

// Searches only the forms already loaded and creates none; null means no form of that name is
// loaded. The comparison is case-sensitive and the first match wins.
ui::Form* FindFormByName(const std::string& Name) {
  for (ui::Form* f : ui::Forms::Loaded())
    if (f->Name() == Name) return f;
  return nullptr;
}

bool FormVisibleByName(const std::string& Name) {
  const ui::Form* f = FindFormByName(Name);
  return f != nullptr && f->IsVisible();
}

void InstallFrontendHooks() {
  modNetwork::FormQueries& forms = modNetwork::Forms;
  forms.ConnectVisible = [] { return ui::Forms::IsVisible<frmConnect>(); };
  forms.CreationVisible = [] { return FormVisibleByName("frmCrearPersonaje"); };
  forms.WantsNewCharacter = [] {
    const frmConnect* menu = ui::Forms::Find<frmConnect>();
    return menu != nullptr && menu->QuieroCrearPj;
  };
  forms.ShowMessageOverConnect = [](const std::string& Caption) {
    frmMensaje::ShowText(Caption, &ui::Forms::Get<frmConnect>(), true);
  };
  forms.ReturnToStartForm = [] {
    frmConnect& menu = ui::Forms::Get<frmConnect>();
    // Cleared so that the arrival actions in modConectarCaida do not ask for another purpose 3
    // connection the next time the panel is raised.
    menu.QuieroCrearPj = false;
    menu.Show();
    // The login panel is touched only if it is loaded; returning to the menu does not create it.
    if (frmOldPersonaje* panel = ui::Forms::Find<frmOldPersonaje>()) {
      panel->Label1().SetVisible(false);
    }
  };

  // The start menu's frame reads the panel and moves it.
  Mod_TileEngine::PreGameHooks& frame = Mod_TileEngine::PreGameFrontEnd;
  // Copies the panel state into the engine's own view type, so the frame works on a snapshot.
  // Changes go back through the two hooks below.
  frame.MenuPanel = [] {
    const modConectarCaida::CaidaState& s = modConectarCaida::View();
    Mod_TileEngine::MenuPanelView view;
    view.PanelDropY = s.PanelDropY;
    view.PanelRising = s.PanelRising != 0;
    view.ExitPromptShown = s.ExitPromptShown;
    view.MenuLights = s.MenuLights;
    return view;
  };
  frame.SetPanelDropY = [](int16_t PanelDropY) { modConectarCaida::State.PanelDropY = PanelDropY; };
  frame.UpdateCaida = [] { modConectarCaida::UpdateCaida(); };
}

}  // namespace mod_Connect_Front
