// The world view: the three passes over the tiles around the user (ground, what stands on the
// tiles, roofs), day and night, rain, the x-ray variant, and the game frame's world steps.
#pragma once

#include <cstdint>
#include <functional>

#include "client/engine/clsBatch.h"

namespace Mod_TileEngine {

// What the world pass keeps between frames. The character renderer changes BaseColors' alpha
// while it draws one character and puts it back.
struct WorldPassState {
  ColorArray BaseColors{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  ColorArray RoofColors{};
  ColorArray GhostColors{};
  ColorArray FxColors{};
  // The visible window's far edges (the near ones are View.ScreenMinX/Y) and the window with
  // its 8-tile buffer, before clipping to the map.
  int32_t ScreenMaxX = 0;
  int32_t ScreenMaxY = 0;
  int32_t MinX = 0;
  int32_t MaxX = 0;
  int32_t MinY = 0;
  int32_t MaxY = 0;
  uint8_t RainFrame = 0;     // 0..3
  int64_t RainNextTick = 0;  // sys::TickCount() of the next rain frame
  // The pass of this frame ran the projectiles' and the damage numbers' tick.
  bool ProjectilesTicked = false;
  bool DamageNumbersTicked = false;

  void Reset() { *this = WorldPassState{}; }
};
extern WorldPassState WorldPass;

// The windows the game frame asks about, by name; an empty query answers false. The start-up
// points them at the forms' "is visible / enabled" queries, which never load a form.
struct GameFrameWindows {
  std::function<bool()> WorkMacroRunning;  // the main window's work-macro timer
  std::function<bool()> BankVisible;       // the bank window
  std::function<bool()> NpcTradeVisible;   // trade with a merchant
  std::function<bool()> UserTradeVisible;  // trade with a player

  void Reset() { *this = GameFrameWindows{}; }
};
extern GameFrameWindows FrameWindows;

// One world pass centred on tile (TileX, TileY), shifted by the smooth scroll's pixels.
void RenderWorldView(int32_t TileX, int32_t TileY, int32_t PixelOffsetX, int32_t PixelOffsetY);
// The staff's x-ray pass: no roofs, listed tall graphics see-through.
void RenderWorldViewXRay(int32_t TileX, int32_t TileY, int32_t PixelOffsetX, int32_t PixelOffsetY);
// Local hour 19 or later, or 5 or earlier.
bool IsNightHour();
bool IsTreeGrh(int32_t GrhIndex);
// The x-ray view's see-through tiles (by layer 3 or floor object); false off the map.
bool IsSeeThroughTile(int32_t X, int32_t Y);
// The day/night colour of one frame into LightLevel and BaseColors.
void UpdateDayNight();

// ---- The game frame's steps 3 to 11 (Mod_TileEngine::Steps).

void ScrollViewStep();                               // 3
void MouseTileStep(int32_t MouseX, int32_t MouseY);  // 4
void DrawWorldStep();                                // 5, and the aging of effects not drawn
void StatusTextsStep();                              // 6
void OverlaysStep();                                 // 7
void RoofFadeStep();                                 // 8
void MapLegendStep();                                // 9
void InventoryRedrawStep();                          // 11
// Fills Steps with the steps above and the logged-in test; the start-up calls it once.
void InstallGameFrameSteps();

}  // namespace Mod_TileEngine
