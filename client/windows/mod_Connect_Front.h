// The front end's side of the connection: the game server setting, the login submit, and the
// hooks through which the connection glue reaches the windows.
#pragma once

#include <cstdint>
#include <string>

namespace ui {
class Form;
}

namespace mod_Connect_Front {

// ---- The game server, "init/Configs.ini" [Server] Address and Port.
inline constexpr const char* kServerSection = "Server";
inline constexpr const char* kDefaultServerAddress = "127.0.0.1";
inline constexpr uint16_t kDefaultServerPort = 7666;

struct ServerSetting {
  std::string ServerAddress = kDefaultServerAddress;
  uint16_t ServerPort = kDefaultServerPort;
};

// A whole number in 1..65535 (surrounding spaces allowed) is the port; anything else gives 7666.
uint16_t ParseServerPort(const std::string& Text);
// Reads the setting from the client folder; a missing file, section or key gives the default.
ServerSetting ReadServerSetting();
// Reads the setting into mod_Connect::State (the loading screen's load does this).
void LoadServerSetting();

// ---- The login panel's choice, read by the post-login step.
struct LoginState {
  // Save the account on this machine after a successful login; true at every load of the
  // login panel, toggled by its mark.
  bool RememberPassword = true;

  void Reset() { *this = LoginState{}; }
};
extern LoginState Login;

// ---- Windows looked up by name, for the ones this module does not build.
ui::Form* FindFormByName(const std::string& Name);
bool FormVisibleByName(const std::string& Name);

// Fills modNetwork::Forms with the real windows (visibility of the start menu and the creation
// screen, the message window, the creation screen's opening, the way back to the start menu).
// Called once by the start-up; tests that do not call it keep the headless answers.
void InstallFrontendHooks();

}  // namespace mod_Connect_Front

namespace mod_Gui {

// Reads the login panel's boxes (empty when the panel is not loaded), validates them and asks
// for a connection with purpose 1, showing "Aguarde..." meanwhile.
void SubmitLoginScreen();

}  // namespace mod_Gui
