// The tile engine's drawing side: the render device and frame bracket, the game frame and its
// clock, graphics queued by number or rectangle, colour helpers and the two bitmap fonts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/core/GrhTable.h"
#include "client/engine/clsBatch.h"
#include "platform/gfx/Device.h"
#include "platform/runtime/VbArray.h"

namespace Mod_TileEngine {

// Movement and scroll pixels per frame millisecond.
inline constexpr float EngineBaseSpeed = 0.02f;
// The world view box's pixel size; PresentRect covers it.
inline constexpr int kWorldViewWidth = 544;
inline constexpr int kWorldViewHeight = 416;

// Everything the device and the frame clock keep between frames. Reset() gives the state
// before CreateRenderDevice.
struct FrameState {
  int DxRoot = 0;                    // non-zero once the device is made; shared with the audio
  gfx::Device* D3DDevice = nullptr;  // not owned; outlives the texture cache
  bool Released = false;             // ReleaseRenderDevice ran
  gfx::Target BackBuffer;            // 800 x 600
  gfx::Target WorldView;             // the world view box's target
  gfx::Rect PresentRect;             // (0, 0, 544, 416): what each game frame shows
  int32_t FramesThisSecond = 0;
  int64_t FpsSecondStart = 0;  // sys::TickCount() ms; 0 = limiter not armed
  int32_t CurrentFps = 0;
  float FrameTimeMs = 0;         // the previous frame, limiter sleeps included
  float TimerTicksPerFrame = 0;  // FrameTimeMs x EngineBaseSpeed
  int64_t InventoryRedrawTick = 0;
  bool FpsUnlimited = false;
  uint32_t ClearColor = 0;         // ARGB of the game frame's background
  int64_t PerfFrameStart = 0;      // sys::HighResCounter() at the previous FrameElapsed
  int64_t PerfStopwatchStart = 0;  // set by HighResElapsed(-1)

  void Reset() { *this = FrameState{}; }
};
extern FrameState Frame;

// The steps of the game frame that the world and overlay code fill in. An empty slot is
// skipped; each runs in its own trap, so a failing step drops only the rest of itself.
struct FrameSteps {
  std::function<bool()> UserLogged;                               // 1: false: no frame at all
  std::function<void()> ScrollView;                               // 3
  std::function<void(int32_t MouseX, int32_t MouseY)> MouseTile;  // 4
  std::function<void()> DrawWorld;                                // 5
  std::function<void()> StatusTexts;                              // 6
  std::function<void()> Overlays;                                 // 7: dialogs, sign, guild lines
  std::function<void()> RoofFade;                                 // 8
  std::function<void()> MapLegend;                                // 9
  std::function<void()> InventoryRedraw;                          // 11

  void Reset() { *this = FrameSteps{}; }
};
extern FrameSteps Steps;

// ---- Device and frame.

// The number shown with the start-up failure message (the renderer gives only a text).
inline constexpr int32_t kDeviceErrorNumber = -2005530516;

// Takes the renderer's device (not owned), makes the back buffer and the world view target,
// applies the render states and points QuadBatch (2000 vertices) at the device. A failure
// shows its message and ends the process through sys::Terminate. Runs once; later calls do
// nothing until ResetTileEngine.
void CreateRenderDevice(gfx::Device& Device);
void SetRenderStates();
// Marks the device released; textures and targets stay until the cache lets them go.
void ReleaseRenderDevice();
// Back to the state before CreateRenderDevice: frame state, steps, batch, graphic table and
// fonts; the texture cache lets its textures go first (the device must still be alive).
void ResetTileEngine();

// Flushes, binds the back buffer, clears it to 0 and starts the batch.
void BeginFrame();
// Flushes, copies SourceRect of the back buffer (all of it when none) to (0, 0) of Box, and
// binds the target bound before BeginFrame.
void EndFrame(const std::optional<gfx::Rect>& SourceRect, const gfx::Target& Box);
// One game frame (pointer position over the main window in pixels).
void RenderFrame(int32_t MouseX, int32_t MouseY);
// The end of every frame after its limiter: counts it into the current second (CurrentFps when
// the second is over) and measures FrameTimeMs and TimerTicksPerFrame.
void CountFrame();
// Milliseconds since the previous call (restarts the measure).
float FrameElapsed();
// Reset -1 stores the counter and returns 0; otherwise milliseconds since that point.
float HighResElapsed(int32_t Reset);

// ---- Graphics by texture rectangle and by graphic number.

// A rectangle of texture TextureNum at (X, Y). Note the order: Height before Width. Nothing
// is queued, and no batch state changes, when the texture cannot be had.
void QueueTextureRect(int32_t TextureNum, float X, float Y, int32_t Height, int32_t Width,
                      int32_t TexX, int32_t TexY, const ColorArray& Colors, float Angle,
                      bool IsAlpha, uint8_t Alpha);
// Advances Anim when Animate is set and it runs, then queues its current frame.
void QueueAnimatedGraphic(GrhAnim& Anim, float X, float Y, bool Center, const ColorArray& Colors,
                          bool Animate, uint8_t Alpha);
// The entry's own rectangle, without animation state (projectiles, signs).
void QueueGraphicFirstFrame(int32_t GrhIndex, float X, float Y, bool Center,
                            const ColorArray& Colors, float Angle, bool IsAlpha);

// ---- Colours.

void SetColorArray(ColorArray& Colors, uint32_t Color);
// Corner 0's colour with alpha Alpha when ClientOptions.UsarAlpha is on, else 255.
uint32_t ColorWithAlpha(const ColorArray& Colors, uint8_t Alpha);
struct ArgbParts {
  uint8_t A = 0, R = 0, G = 0, B = 0;
};
ArgbParts SplitColor(uint32_t Color);
uint8_t ClampByte(double Value);

// ---- Bitmap fonts.

struct GlyphRect {
  int16_t x = 0, y = 0, width = 0, height = 0;
  float u1 = 0, u2 = 0, v1 = 0, v2 = 0;
  bool inside = false;  // the cell lies inside the picture; others are skipped when drawn
};

struct BitmapFont {
  int32_t BitmapWidth = 0;
  int32_t BitmapHeight = 0;
  int32_t CellWidth = 0;
  int32_t CellHeight = 0;
  uint8_t BaseCharOffset = 0;
  std::array<uint8_t, 256> CharWidth{};
  std::array<GlyphRect, 256> Glyphs{};
  std::optional<gfx::Texture> Texture;
  int16_t CellsPerRow = 0;
  float RowFactor = 0;
  float ColFactor = 0;
  uint8_t LineHeight = 0;
};

// 1 normal, 2 bold.
extern VbArray<BitmapFont> BitmapFonts;

// A descriptor's bytes into Font (texture untouched). Raises VbError 62 when shorter than
// 273 bytes, 11 for a zero size or a cell wider than the picture, 6 for a cell height outside
// 4..259.
void ParseFontDescriptor(std::string_view bytes, BitmapFont& Font);

// Start-up: the pictures, then the descriptors.
void LoadFonts();
void LoadFontTextures();
void LoadNormalFont();  // runs LoadBoldFont first
void LoadBoldFont();

void DrawBitmapText(const BitmapFont& Font, const std::string& Text, int32_t X, int32_t Y,
                    uint32_t Color, bool Center);
// Shadow 1 draws the text in 0xFF010100 at (X - 2, Y - 1) first. Alpha is not applied.
void DrawShadowedText(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, uint8_t Alpha,
                      bool Center, uint8_t Shadow, int16_t FontIndex);
// Font 2, the colour's alpha replaced by Alpha unless that is 255.
void DrawTextWithAlpha(int32_t X, int32_t Y, const std::string& Text, uint32_t Color, uint8_t Alpha,
                       bool Center);
// Sum of the advances, CR and LF included. Raises VbError 6 above 32767.
int16_t BitmapTextWidth(const BitmapFont& Font, const std::string& Text);

}  // namespace Mod_TileEngine
