// One game frame of the representative scene: built into the recording device (the CPU cost
// of the frame), and drawn by the software renderer into the 544 x 416 view (frames a second).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/core/ClientConfig.h"
#include "client/core/GameIni_Index.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "client/windows/frmMain.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/SdlDevice.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

constexpr int64_t kFrameMicros = 16'667;  // 60 frames a second on the injected clocks
constexpr int kSharedTextures = 16;       // 512 x 512 each

// The scene, its textures and fonts on `device`, with the clock and the world left steady.
class SceneRig {
 public:
  explicit SceneRig(gfx::Device& device, int characters, bool rain) {
    client_.MakeDir("GRAFICOS");
    client_.MakeDir("logs");
    Mod_TileEngine::ResetTileEngine();
    Mod_TileEngine::CreateRenderDevice(device);
    SurfaceManager.Initialize(&device, "", 256);
    // No sound device in a benchmark: the world's audio requests go nowhere.
    WorldAudio = WorldAudioHooks{};
    testsupport::RepresentativeSceneOptions options;
    options.characters = characters;
    options.rain = rain;
    options.textures = kSharedTextures;
    testsupport::BuildRepresentativeScene(options);
    std::set<int32_t> numbers;
    for (int t = 1; t <= kSharedTextures; ++t) numbers.insert(t);
    for (int32_t n : {12165, 12166, 12167, 12168, 12176, 12177, 12178}) numbers.insert(n);
    testsupport::WriteSceneGraphics(client_.Abs("GRAFICOS/Graphics.WZKR"), numbers, 512);
    testsupport::InstallSceneFonts(device);
    Mod_TileEngine::InstallGameFrameSteps();
    ClientOptions.Limitar = false;
    Mod_TileEngine::Frame.FpsUnlimited = true;
    // Warm-up: every texture is loaded outside the timed frames.
    for (int i = 0; i < 30; ++i) Frame();
  }
  ~SceneRig() {
    testsupport::ResetWorldForTests();
    ResetOverlays();
    Mod_TileEngine::ResetTileEngine();
    GameIni::Data.Reset();
    Session.Reset();
    ClientOptions.Reset();
    WorldAudio.Reset();
  }
  SceneRig(const SceneRig&) = delete;
  SceneRig& operator=(const SceneRig&) = delete;

  void Frame() {
    clock_.clock().AdvanceMicros(kFrameMicros);
    testsupport::KeepSceneSteady();
    Mod_TileEngine::RenderFrame(0, 0);
  }

 private:
  testsupport::TempClientFolder client_;
  testsupport::ScopedFakeClock clock_;
  testsupport::MsgBoxRecorder boxes_;
};

void BM_BuildGameFrame(benchmark::State& state) {
  gfx::RecordingDevice device;
  SceneRig rig(device, static_cast<int>(state.range(0)), state.range(1) != 0);
  double quads = 0, draws = 0, switches = 0;
  for (auto _ : state) {
    device.ClearCalls();
    rig.Frame();
    state.PauseTiming();
    int lastTexture = -1;
    for (const gfx::Call& c : device.calls()) {
      if (c.kind != gfx::Call::Kind::Draw) continue;
      draws += 1;
      quads += static_cast<double>(c.vertices.size() / 4);
      if (c.id != lastTexture) switches += 1;
      lastTexture = c.id;
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["quads"] = quads / n;
  state.counters["draw_calls"] = draws / n;
  state.counters["texture_switches"] = switches / n;
}
BENCHMARK(BM_BuildGameFrame)
    ->ArgNames({"chars", "rain"})
    ->Args({30, 1})
    ->Args({0, 0})
    ->Args({30, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RenderGameFrameSoftware(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  {
    gfx::SdlDevice device(renderer);
    {
      SceneRig rig(device, static_cast<int>(state.range(0)), state.range(1) != 0);
      for (auto _ : state) {
        rig.Frame();
        SDL_RenderPresent(renderer);
      }
    }
  }
  state.SetItemsProcessed(state.iterations());
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderGameFrameSoftware)
    ->ArgNames({"chars", "rain"})
    ->Args({30, 1})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

// One redraw of the 40-slot vault grid, every slot filled (amounts up to 10000, every third
// equipped, slot 1 selected), into the recording device; in the same run the floor: the same
// grid with every slot empty (the frame's begin, clear and copy alone). The ratio is printed.
void BM_RenderInventoryGrid(benchmark::State& state) {
  gfx::RecordingDevice device;
  SceneRig rig(device, 0, false);
  ui::PictureBox box;
  box.Move(0, 0, 258, 161);
  clsGraphInv full;
  clsGraphInv empty;
  full.Initialize(&device, &box, 40, 7, 32, 32, 0, 0, true, true);
  empty.Initialize(&device, &box, 40, 7, 32, 32, 0, 0, true, true);
  // Still graphics of the scene's textures.
  std::vector<int16_t> graphics;
  for (int16_t g = 1; g < 32000 && graphics.size() < 40; ++g) {
    if (!Mod_TileEngine::GrhInTable(g)) continue;
    if (Mod_TileEngine::GrhTable(g).TextureNum > 0) graphics.push_back(g);
  }
  if (graphics.empty()) {
    state.SkipWithError("no still graphic in the scene");
    return;
  }
  for (int32_t slot = 1; slot <= 40; ++slot) {
    full.SetItem(slot, static_cast<int16_t>(slot), slot * 250 > 10000 ? 10000 : slot * 250,
                 slot % 3 == 0 ? 1 : 0, graphics[static_cast<size_t>(slot - 1) % graphics.size()],
                 2, 5, 2, 0, 0, 10, "Objeto");
  }
  full.DrawInv();  // the targets and textures made outside the timed redraws
  empty.DrawInv();
  for (auto _ : state) {
    full.DrawInv();
    state.PauseTiming();
    device.ClearCalls();
    state.ResumeTiming();
  }
  // The case and its floor, timed the same way in this run; their ratio is printed.
  auto timed = [&device](clsGraphInv& grid) {
    constexpr int kRuns = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
      grid.DrawInv();
      device.ClearCalls();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
               .count() /
           kRuns;
  };
  const double fullMicros = timed(full);
  const double floorMicros = timed(empty);
  state.counters["grid_us"] = fullMicros;
  state.counters["floor_us"] = floorMicros;
  state.counters["ratio"] = floorMicros > 0 ? fullMicros / floorMicros : 0;
  full.Release();
  empty.Release();
}
BENCHMARK(BM_RenderInventoryGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
