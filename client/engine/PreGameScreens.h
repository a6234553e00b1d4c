// The two pre-game frames, the start menu and the character creation screen, drawn through the
// render core into their boxes' targets, with their own pacing and the creation preview.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/core/GrhTable.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/clsBatch.h"
#include "platform/gfx/Device.h"

namespace Mod_TileEngine {

// The start menu's panel state as the front end keeps it (the menu panel module owns it).
struct MenuPanelView {
  int16_t PanelDropY = 0;  // 580 = fully down; drawn at PanelDropY - 580
  bool PanelRising = false;
  bool ExitPromptShown = false;
  std::array<bool, 3> MenuLights{};  // lights 1..3 at [0..2]
};

// One drawn label of the creation screen, as the renderer reads it.
struct CreationLabelView {
  int32_t Left = 0;
  int32_t Top = 0;
  std::string Text;
  bool Shadow = false;
};

inline constexpr int kCreationLabelCount = 30;

// The creation screen's state as the front end keeps it.
struct CreationView {
  bool CreationDataPage = false;
  int16_t UserRace = 1;
  int16_t UserGender = 1;
  int16_t UserClass = 0;  // 0: none chosen
  int16_t PreviewHeading = 3;
  std::array<CreationLabelView, kCreationLabelCount> GuiLabels;  // labels 1..30 at [0..29]
};

// The front end's side of the two frames. The engine sits below the windows, so it reads
// their state through these; an empty hook is skipped (or reads as its default).
struct PreGameHooks {
  std::function<MenuPanelView()> MenuPanel;
  // The creation frame moves the panel itself before UpdateCaida runs.
  std::function<void(int16_t PanelDropY)> SetPanelDropY;
  std::function<void()> UpdateCaida;  // modConectarCaida.UpdateCaida
  std::function<void(CreationView& View)> Creation;
  std::function<void()> DrawCreationGui;  // mod_Gui.DrawCrearPersonajeGui
  // Left empty by the program: empty, the engine reads the toggle bit of the key state of
  // Caps Lock (virtual key 20) itself. Tests answer here.
  std::function<bool()> CapsLock;
  // frmConnect.Shape1..3. Left empty by the program: nothing moves those markers, so the
  // layout's light markers, which the engine reads when this is empty, are their places.
  std::function<std::array<ScreenLayout::Point, 3>()> MenuLightPositions;
  // The colours the screens are drawn with. Left empty by the program: the start screens are
  // drawn in opaque white, untinted by whatever day, night or rain light the world had when
  // the player left it.
  std::function<ColorArray()> BaseColors;

  void Reset() { *this = PreGameHooks{}; }
};
extern PreGameHooks PreGameFrontEnd;

struct PreGameState {
  uint8_t FadeLevel = 0;  // 255 once a creation frame ran; the texts' alpha argument
  int32_t PreviewBody = 0;
  int32_t PreviewHead = 0;
  // The preview body's walk, started here so that it animates; made again when the body or
  // the heading changes.
  GrhAnim PreviewWalk;
  int32_t PreviewWalkBody = 0;
  int16_t PreviewWalkHeading = 0;
  // The targets of frmConnect.MainViewPic and frmCrearPersonaje.MainViewPic (800 x 600),
  // made on the first frame of each screen.
  gfx::Target ConnectBox;
  gfx::Target CreationBox;

  void Reset() { *this = PreGameState{}; }
};
extern PreGameState PreGame;

inline constexpr uint32_t kScreenWhite = 0xFFFFFFFF;
inline constexpr uint32_t kScreenGrey = 0xFF7E7E7E;

// One start-menu frame. A run-time error inside it shows its message, leaves full screen and
// ends the process (sys::Terminate) without the shutdown sequence.
void RenderConnectScreen();
// One creation frame.
void RenderCreateCharScreen();
// PreviewBody and PreviewHead from the gender (1 man, 2 woman) and race (1..5); other values
// leave both unchanged.
void SetCreationPreviewBody(int32_t UserGender, int32_t UserRace);

// The pacing of both screens: sleeps 5 ms while FramesThisSecond > (now - FpsSecondStart) /
// 28, then counts the frame and measures the frame time as the game frame does.
void PacePreGameFrame();

}  // namespace Mod_TileEngine
