// The game client program: the toolkit's window, then the start-up, the main loop and the
// shutdown, which ends the process.
#include "client/core/Application.h"
#include "client/core/CharacterTable.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/WorldState.h"
#include "client/net/modNetwork.h"
#include "client/program/Mod_General_Start.h"
#include "client/windows/frmCargando.h"
#include "client/windows/frmMain.h"
#include "client/windows/modConectarCaida.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/runtime/VbError.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DisplayLoss.h"
#include "platform/ui/MsgBox.h"

namespace {

// What the whole-program tests may ask of a running client; inert without their socket.
void ConnectAutomation() {
  ui::Automation::StartFromEnvironment();
  if (!ui::Automation::Active()) return;
  Mod_General::Calls.SetPercentage = [](uint8_t percent) {
    // Reported first: at 100 the loading screen waits, then unloads.
    ui::Automation::Percent(percent);
    ui::Forms::Get<frmCargando>().NewPercentage(percent);
  };
  ui::Automation::SetStateProvider([] {
    ui::AutomationState s;
    s.Connected = modNetwork::State.Connected;
    s.UserLogged = Session.UserLogged;
    s.OwnCharIndex = World.OwnCharIndex;
    s.OwnTileX = Mod_TileEngine::View.OwnTilePos.X;
    s.OwnTileY = Mod_TileEngine::View.OwnTilePos.Y;
    s.CurrentMap = UserStatus.CurrentMap;
    s.PanelDropY = modConectarCaida::State.PanelDropY;
    s.ExitPromptShown = modConectarCaida::State.ExitPromptShown;
    s.Trading = UserStatus.UserTrading;
    s.InvSelected = OwnInventoryGrid.SelectedItem();
    if (const frmMain* main = ui::Forms::Find<frmMain>()) {
      s.ChatMode = main->SendTxt().Visible() ? 1 : main->SendCMSTXT().Visible() ? 2 : 0;
      s.MainPointer = main->MousePointer();
      s.MacroActive = main->Timer("macrotrabajo").Enabled();
    }
    return s;
  });
}

}  // namespace

int main() {
  // The sound library loads beside the window and the first start-up steps; the audio step
  // waits for it.
  audio::PreloadMixerLibrary();
  // The toolkit sets its own hints (click-through, no minimise on focus loss, nearest
  // scaling) and makes the window and the renderer before the first start-up step.
  ui::App& app = ui::App::Get();
  // A lost display ends the client at once (no shutdown can draw or close anything); the error
  // log keeps why, for a player who started it without a terminal.
  ui::SetDisplayLostHandler([](const std::string& why) {
    Application::RegistrarError(vb::kErrDeviceIO, "se perdio la pantalla: " + why, "Display", 0);
  });
  // Untitled message boxes carry the program's name, as the updater's and installers' do.
  ui::SetProgramTitle("Brannoch");
  if (!app.Init("Brannoch", 800, 600)) {
    // No window or no renderer at all: the same end as a device that cannot be made.
    ui::MsgBox(
        "No se puede inicializar DirectDevice. Por favor asegurese de tener la ultima version "
        "correctamente instalada.",
        ui::vbCritical);
    sys::Terminate(1);
  }
  // Message boxes are drawn in the window and wait for the player; without this every box
  // would be answered at once by the headless default (Yes to every question).
  ui::InstallModalMsgBox();
  ConnectAutomation();
  Application::SetForegroundQuery([] { return ui::App::Get().HasInputFocus(); });
  Mod_General::Main();
  Mod_General::RunMainLoop();
}
