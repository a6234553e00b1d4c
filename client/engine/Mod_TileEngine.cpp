// The render device, the frame bracket and the game frame with its clock and limiter.
#include "client/engine/Mod_TileEngine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "client/core/Application.h"
#include "client/core/ClientConfig.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/sys/Sys.h"
#include "platform/ui/App.h"
#include "platform/ui/MsgBox.h"

namespace Mod_TileEngine {

FrameState Frame;
FrameSteps Steps;

namespace {

[[noreturn]] void DeviceFailed(int step, const std::string& description) {
  ui::MsgBox(std::to_string(step) +
                 "No se puede iniciar DirectX. Por favor asegurese de tener la ultima version "
                 "correctamente instalada." +
                 std::to_string(kDeviceErrorNumber) + " " + description,
             ui::vbCritical);
  sys::Terminate(1);
}

[[noreturn]] void NoDevice() {
  ui::MsgBox(
      "No se puede inicializar DirectDevice. Por favor asegurese de tener la ultima version "
      "correctamente instalada.",
      ui::vbCritical);
  sys::Terminate(1);
}

// A failing step drops the rest of itself only; the frame goes on.
template <class F>
void RunStep(const char* name, F&& step) {
  try {
    step();
  } catch (const std::exception& error) {
    Application::LogTrap(error, std::string("RenderFrame.") + name, 0);
  }
}

float MillisSince(int64_t start) {
  return static_cast<float>(static_cast<double>(sys::HighResCounter() - start) /
                            static_cast<double>(sys::kHighResFrequency) * 1000.0);
}

}  // namespace

void CreateRenderDevice(gfx::Device& Device) {
  if (Frame.DxRoot != 0) return;
  // Step 1: the renderer exists (the toolkit made it); it must draw into textures.
  if (!Device.TargetsSupported()) NoDevice();
  // Step 3: what each game frame shows. Step 2 (the display mode) has nothing to read.
  Frame.PresentRect = gfx::Rect{0, 0, kWorldViewWidth, kWorldViewHeight};
  // Step 4: the back buffer; step 5: the world view box's target.
  const std::optional<gfx::Target> back =
      Device.CreateTarget(gfx::kBackBufferWidth, gfx::kBackBufferHeight);
  if (!back) DeviceFailed(4, Device.LastError());
  const std::optional<gfx::Target> view = Device.CreateTarget(kWorldViewWidth, kWorldViewHeight);
  if (!view) {
    Device.DestroyTarget(*back);
    DeviceFailed(5, Device.LastError());
  }
  Frame.DxRoot = 1;
  Frame.D3DDevice = &Device;
  Frame.Released = false;
  Frame.BackBuffer = *back;
  Frame.WorldView = *view;
  // Step 6 (transforms) has no counterpart: positions are pixels already. Step 7:
  SetRenderStates();
  QuadBatch.Initialize(&Device, 2000);
  // A texture the cache lets go while quads using it are still queued is drawn first.
  SurfaceManager.SetBeforeRelease([](const gfx::Texture& texture) {
    if (QuadBatch.BoundTextureId() == texture.id) {
      QuadBatch.Flush();
      QuadBatch.SetTexture(nullptr);
    }
  });
}

void SetRenderStates() {
  // Nearest filtering and alpha blending are how every texture is made; the batch starts with
  // alpha blending. Nothing else (depth, culling, lighting) exists on this renderer.
}

void ReleaseRenderDevice() {
  Frame.Released = true;
}

void ResetTileEngine() {
  SurfaceManager.Terminate();
  SurfaceManager.SetBeforeRelease(nullptr);
  if (Frame.D3DDevice) {
    for (BitmapFont& font : BitmapFonts.storage()) {
      if (font.Texture) Frame.D3DDevice->DestroyTexture(*font.Texture);
    }
  }
  BitmapFonts.ReDim(1, 2);
  GrhTable.Erase();
  AnimSpeedFactor = 1.0f;
  QuadBatch = clsBatch{};
  Steps.Reset();
  Frame.Reset();
}

void BeginFrame() {
  gfx::Device* device = Frame.D3DDevice;
  if (!device) return;
  QuadBatch.Flush();
  device->BeginFrame(Frame.BackBuffer, 0);
  QuadBatch.begin();
}

void EndFrame(const std::optional<gfx::Rect>& SourceRect, const gfx::Target& Box) {
  gfx::Device* device = Frame.D3DDevice;
  if (!device) return;
  QuadBatch.Flush();
  device->EndFrame(Frame.BackBuffer, SourceRect, Box);
  // The box shows a new frame: the window must be composed and presented again, whether or not
  // anything else in it changed.
  ui::App::Get().MarkChanged();
}

void RenderFrame(int32_t MouseX, int32_t MouseY) {
  bool logged = false;
  RunStep("UserLogged", [&] { logged = Steps.UserLogged && Steps.UserLogged(); });
  if (!logged) return;

  gfx::Device* device = Frame.D3DDevice;
  if (device) {
    QuadBatch.Flush();
    device->BeginFrame(Frame.BackBuffer, Frame.ClearColor);
    QuadBatch.begin();
  }
  if (Steps.ScrollView) RunStep("ScrollView", Steps.ScrollView);
  if (Steps.MouseTile) RunStep("MouseTile", [&] { Steps.MouseTile(MouseX, MouseY); });
  if (Steps.DrawWorld) RunStep("DrawWorld", Steps.DrawWorld);
  if (Steps.StatusTexts) RunStep("StatusTexts", Steps.StatusTexts);
  if (Steps.Overlays) RunStep("Overlays", Steps.Overlays);
  if (Steps.RoofFade) RunStep("RoofFade", Steps.RoofFade);
  if (Steps.MapLegend) RunStep("MapLegend", Steps.MapLegend);
  if (device) EndFrame(Frame.PresentRect, Frame.WorldView);

  // The grids are redrawn about ten times a second, not every frame.
  const int64_t tick = sys::TickCount();
  if (tick - Frame.InventoryRedrawTick > 99) {
    Frame.InventoryRedrawTick = tick;
    if (Steps.InventoryRedraw) RunStep("InventoryRedraw", Steps.InventoryRedraw);
  }

  // The limiter: about 64 frames a second with Limitar, else at most 2 per millisecond.
  if (Frame.FpsSecondStart != 0) {
    if (ClientOptions.Limitar) {
      // Until the frame's turn comes, slept in one piece rather than a millisecond at a time:
      // a thousand wake-ups a second cost a machine more than the frames they wait for.
      for (;;) {
        const double due = Frame.FramesThisSecond * 15.5;
        const double elapsed = static_cast<double>(sys::TickCount() - Frame.FpsSecondStart);
        if (!(elapsed < due)) break;
        sys::SleepMs(std::max<int64_t>(1, static_cast<int64_t>(due - elapsed)));
      }
    } else if (!Frame.FpsUnlimited) {
      while ((sys::TickCount() - Frame.FpsSecondStart) * 2 < Frame.FramesThisSecond) {
        sys::SleepMs(1);
      }
    }
  }

  CountFrame();
}

void CountFrame() {
  const int64_t now = sys::TickCount();
  if (Frame.FpsSecondStart + 1000 < now) {
    Frame.CurrentFps = Frame.FramesThisSecond;
    Frame.FramesThisSecond = 1;
    Frame.FpsSecondStart = now;
  } else {
    ++Frame.FramesThisSecond;
  }
  Frame.FrameTimeMs = FrameElapsed();
  Frame.TimerTicksPerFrame = Frame.FrameTimeMs * EngineBaseSpeed;
}

float FrameElapsed() {
  const int64_t now = sys::HighResCounter();
  const float elapsed = MillisSince(Frame.PerfFrameStart);
  Frame.PerfFrameStart = now;
  return elapsed;
}

float HighResElapsed(int32_t Reset) {
  if (Reset == -1) {
    Frame.PerfStopwatchStart = sys::HighResCounter();
    return 0;
  }
  return MillisSince(Frame.PerfStopwatchStart);
}

}  // namespace Mod_TileEngine
