// One game frame of the representative scene: built into the recording device (the CPU cost
// of the frame); drawn by the software renderer into the 544 x 416 view; and the whole 800 x 600
// window (the main window's skin and panels composed around the view) on the window's own
// software renderer. Beside each drawn case, its limit: the pixels of that frame's quads written
// at memory speed, which no drawing of the frame can beat. The report ends with the frame rates,
// their ratio to the limit, and fails when a case beat its limit. Apart from the frame, one
// redraw of the vault's inventory grid, full, against the same grid empty.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "client/core/ClientConfig.h"
#include "client/core/GameIni.h"
#include "client/core/GameIni_Index.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/Mod_TileEngine_World.h"
#include "client/engine/Overlays.h"
#include "client/engine/WorldState.h"
#include "client/engine/clsSurfaceManager.h"
#include "client/windows/EngineBoxes.h"
#include "client/windows/frmMain.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/SdlDevice.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"
#include "tools/samplegen/SampleClient.h"

namespace {

constexpr int64_t kFrameMicros = 16'667;  // 60 frames a second on the injected clocks
constexpr int kSharedTextures = 16;       // 512 x 512 each

// The scene, its textures and fonts on `device`, with the clock and the world left steady.
class SceneRig {
 public:
  explicit SceneRig(gfx::Device& device, int characters, bool rain) {
    client_.MakeDir("GRAFICOS");
    client_.MakeDir("logs");
    client_.MakeDir("init");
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
    // The main window's skins, for the whole-window case.
    testsupport::ArchiveWriter skins;
    for (const auto& [name, bytes] : samplegen::InterfaceEntries()) skins.Add(name, bytes);
    skins.WriteTo(client_.Abs("GRAFICOS/Interface.WZKR"));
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

// An 800 x 600 surface with the software renderer on it, as a player without a GPU draws.
class SoftwareSurface {
 public:
  SoftwareSurface() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  ~SoftwareSurface() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SoftwareSurface(const SoftwareSurface&) = delete;
  SoftwareSurface& operator=(const SoftwareSurface&) = delete;
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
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
  SoftwareSurface soft;
  if (!soft.renderer()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  gfx::SdlDevice device(soft.renderer());
  SceneRig rig(device, static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    rig.Frame();
    SDL_RenderPresent(soft.renderer());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderGameFrameSoftware)
    ->ArgNames({"chars", "rain"})
    ->Args({30, 1})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

// The whole window: the main window shown on the window's renderer (the software one: there is
// no GPU behind the dummy video driver), the frame drawn into its view, then composed and
// presented as the main loop does.
void BM_RenderWholeWindowSoftware(benchmark::State& state) {
  ui::App& app = ui::App::Get();
  if (!app.Init("Brannoch", 800, 600)) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    gfx::SdlDevice device(app.Renderer());
    SceneRig rig(device, static_cast<int>(state.range(0)), state.range(1) != 0);
    GameIni::Fonts.Reset();
    GameIni::FillConsoleFonts();
    frmMain& main = ui::Forms::Get<frmMain>();
    main.Show();
    EngineBoxes::Clear();
    EngineBoxes::Bind([] { return Mod_TileEngine::Frame.WorldView; },
                      [&main]() -> ui::PictureBox* { return &main.MainViewPic(); });
    EngineBoxes::InstallComposeHooks();
    for (auto _ : state) {
      rig.Frame();
      app.Present();
    }
    EngineBoxes::Clear();
    app.BeforeCompose = nullptr;
    app.AfterCompose = nullptr;
    ui::Forms::UnloadAll();
    MainWindow.Reset();
    MainWindowCalls.Reset();
    // The cache's textures go before the device that made them.
    SurfaceManager.Terminate();
    Mod_TileEngine::ResetTileEngine();
  }
  app.Shutdown();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderWholeWindowSoftware)
    ->ArgNames({"chars", "rain"})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond);

// The destination rectangles of one representative frame's quads (rotated ones by their
// bounding box).
std::vector<SDL_Rect> FrameQuads(int characters, bool rain) {
  gfx::RecordingDevice device;
  SceneRig rig(device, characters, rain);
  device.ClearCalls();
  rig.Frame();
  std::vector<SDL_Rect> quads;
  for (const gfx::Call& c : device.calls()) {
    if (c.kind != gfx::Call::Kind::Draw) continue;
    for (size_t q = 0; q + 4 <= c.vertices.size(); q += 4) {
      float left = c.vertices[q].position.x, right = left;
      float top = c.vertices[q].position.y, bottom = top;
      for (size_t k = q + 1; k < q + 4; ++k) {
        left = std::min(left, c.vertices[k].position.x);
        right = std::max(right, c.vertices[k].position.x);
        top = std::min(top, c.vertices[k].position.y);
        bottom = std::max(bottom, c.vertices[k].position.y);
      }
      quads.push_back(SDL_Rect{static_cast<int>(left), static_cast<int>(top),
                               static_cast<int>(right - left), static_cast<int>(bottom - top)});
    }
  }
  return quads;
}

// The limit of one frame: the pixels of its quads, each clipped to the 800 x 600 back buffer,
// copied row by row with memcpy from one 512 x 512 picture (which stays in the cache) into an
// 800 x 600 buffer. Nothing else: no blending, tinting, sampling, clearing, copying the view
// out, composing or presenting, no draw call. Drawing the frame writes at least those pixels
// (the scene's textures are opaque, so no quad is skipped) and does all of that besides, so
// its frame rate cannot beat this one's: the limit is memory's, not a renderer's.
void BM_LimitFramePixels(benchmark::State& state) {
  constexpr int kSide = 512;
  constexpr int kWidth = gfx::kBackBufferWidth;
  constexpr int kHeight = gfx::kBackBufferHeight;
  const SDL_Rect screen{0, 0, kWidth, kHeight};
  std::vector<SDL_Rect> clipped;
  double pixels = 0;
  const std::vector<SDL_Rect> quads =
      FrameQuads(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (const SDL_Rect& d : quads) {
    SDL_Rect c;
    if (!SDL_IntersectRect(&d, &screen, &c)) continue;
    clipped.push_back(c);
    pixels += double(c.w) * c.h;
  }
  std::vector<uint32_t> source(size_t{kSide} * kSide);
  for (size_t i = 0; i < source.size(); ++i) source[i] = 0xFF000000u | static_cast<uint32_t>(i);
  std::vector<uint32_t> target(size_t{kWidth} * kHeight, 0);
  for (auto _ : state) {
    for (const SDL_Rect& c : clipped) {
      for (int row = 0; row < c.h; ++row) {
        uint32_t* to = target.data() + size_t(c.y + row) * kWidth + c.x;
        const uint32_t* from = source.data() + size_t(row % kSide) * kSide;
        // A quad wider than the picture takes its rows again from the start.
        for (int done = 0; done < c.w; done += kSide) {
          std::memcpy(to + done, from, size_t(std::min(kSide, c.w - done)) * sizeof(uint32_t));
        }
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
  state.counters["pixels"] = pixels;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimitFramePixels)
    ->ArgNames({"chars", "rain"})
    ->Args({30, 1})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

// Prints the representative frame's figures and every drawn case against the limit of its own
// frame (the whole window against its view's). False when a case was faster than its limit, or
// when a case or a limit reported an error, so the pair could not be compared.
bool PrintFigures(const benchratio::Reporter& r) {
  const double view = r.Seconds("BM_RenderGameFrameSoftware/chars:30/rain:1");
  const double window = r.Seconds("BM_RenderWholeWindowSoftware/chars:30/rain:1");
  const double limit = r.Seconds("BM_LimitFramePixels/chars:30/rain:1");
  const double build = r.Seconds("BM_BuildGameFrame/chars:30/rain:1");
  std::printf("\nRepresentative frame (30 characters, rain), software renderer:\n");
  if (build > 0) std::printf("  built into the recording device: %8.1f us\n", build * 1e6);
  if (view > 0) std::printf("  the 544 x 416 view:              %8.1f frames/s\n", 1 / view);
  if (window > 0) std::printf("  the whole 800 x 600 window:      %8.1f frames/s\n", 1 / window);
  if (limit > 0) std::printf("  limit (its pixels, memcpy):      %8.1f frames/s\n", 1 / limit);
  if (view > 0 && limit > 0) std::printf("  view / limit:                    %8.2f\n", limit / view);
  if (window > 0 && limit > 0) {
    std::printf("  whole window / limit:            %8.2f\n", limit / window);
  }

  struct Pair {
    const char* scene;
    const char* limit;
  };
  const Pair pairs[] = {
      {"BM_RenderGameFrameSoftware/chars:30/rain:1", "BM_LimitFramePixels/chars:30/rain:1"},
      {"BM_RenderGameFrameSoftware/chars:0/rain:0", "BM_LimitFramePixels/chars:0/rain:0"},
      {"BM_RenderGameFrameSoftware/chars:100/rain:1", "BM_LimitFramePixels/chars:100/rain:1"},
      {"BM_RenderWholeWindowSoftware/chars:30/rain:1", "BM_LimitFramePixels/chars:30/rain:1"},
  };
  bool within = true;
  bool compared = true;
  bool header = false;
  for (const Pair& p : pairs) {
    const bool failed = r.Failed(p.scene) || r.Failed(p.limit);
    const double scene = r.Seconds(p.scene);
    const double bound = r.Seconds(p.limit);
    if (!failed && (scene <= 0 || bound <= 0)) continue;  // left out by a filter
    if (!header) {
      std::printf("\nEach drawn case against its frame's limit (frames/s; case / limit):\n");
      header = true;
    }
    if (failed) {
      std::printf("  %-46s NOT COMPARED: %s reported an error\n", p.scene,
                  r.Failed(p.scene) ? "the case" : "its limit");
      compared = false;
      continue;
    }
    std::printf("  %-46s %8.1f  limit %8.1f  %5.2f\n", p.scene, 1 / scene, 1 / bound,
                bound / scene);
    if (scene < bound) within = false;
  }
  if (!within) std::printf("  A CASE BEAT ITS LIMIT: the limit bounds nothing.\n");
  return within && compared;
}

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

int main(int argc, char** argv) {
  // Headless: the whole-window case opens its window on the dummy video driver.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return benchratio::Main(argc, argv, PrintFigures);
}
