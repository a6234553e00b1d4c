// The sliding menu panel of the start menu and of the creation screen's data page: its state,
// the drop and raise steps, and the actions due once it has been raised out of view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace modConectarCaida {

inline constexpr int16_t kPanelDown = 580;  // fully dropped into view
inline constexpr int16_t kPanelUp = 0;      // raised out of view

struct CaidaState {
  // 0 (raised out of view) .. 580 (dropped into view); the panel is drawn at PanelDropY - 580.
  // Raising may leave it below 0 for one frame.
  int16_t PanelDropY = 0;
  uint8_t PanelRising = 0;           // 0 dropping (towards 580), 1 raising (towards 0)
  bool ExitPromptShown = false;      // the exit question is drawn
  std::array<bool, 3> MenuLights{};  // flicker state of the light markers 1..3

  void Reset() { *this = CaidaState{}; }
};

extern CaidaState State;

// What the renderers read.
inline const CaidaState& View() {
  return State;
}

// What the panel and the start menu ask of the rest of the client. Reset() gives the real
// windows and modules; tests put recorders in.
struct FrontEndLinks {
  std::function<bool()> ConnectVisible;     // frmConnect
  std::function<bool()> LoginPanelVisible;  // frmOldPersonaje
  std::function<bool()> CreationVisible;    // frmCrearPersonaje
  std::function<bool()> MessageVisible;     // frmMensaje
  std::function<bool()> MainVisible;        // frmMain
  // The login panel, modeless and owned by the start menu, with the name box focused.
  std::function<void()> ShowLoginPanel;
  std::function<void(int16_t Purpose)> RequestConnection;
  std::function<void(const std::string& Name)> PlayEffect;
  std::function<void()> SubmitLoginScreen;
  // The creation screen's click on nothing in particular (its drawn controls lose the focus).
  std::function<void()> GuiClick;
  // The options screen, owned by the start menu.
  std::function<void()> ShowOptions;
  // Clears the main loop's running flag: the client shuts down at the end of the turn.
  std::function<void()> EndMainLoop;
  // The main window's panel choice (1 = inventory).
  std::function<void(int16_t Tab)> SetMainPanelTab;
  // The creation screen goes back to its first page.
  std::function<void()> LeaveCreationDataPage;
  // The logged-in flag, cleared when the start menu loads without the main window.
  std::function<void()> ClearUserLogged;
  // Gives the message window the focus.
  std::function<void()> FocusMessage;
  // A whole number in Lo..Hi (Mod_General::RandomInRange).
  std::function<int32_t(int32_t Lo, int32_t Hi)> Random;

  void Reset();
};

extern FrontEndLinks Links;

// Starts the panel moving: 0 drops it (from out of view), 1 raises it. Plays "cadenas.wav".
void SetCaida(uint8_t Direction);

// One animation step of EfectoCaida x 10 pixels, and while the panel stays raised the
// arrival actions (exit question, or the creation screen's connection). Once per drawn frame.
void UpdateCaida();

}  // namespace modConectarCaida
