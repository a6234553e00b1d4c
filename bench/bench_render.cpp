// Quads through the sprite batch: into the recording device, and drawn by the software
// renderer into an 800 x 600 target. Items per second = quads.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatio.h"
#include "client/engine/clsBatch.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/SdlDevice.h"

namespace {

constexpr int kQuadsPerFrame = 2000;
const ColorArray kWhite{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// One frame of 32 x 32 quads over the 800 x 600 area from a 256 x 256 atlas.
void QueueFrame(clsBatch& batch, const gfx::Texture& atlas) {
  batch.begin();
  batch.SetTexture(&atlas);
  for (int i = 0; i < kQuadsPerFrame; ++i) {
    // The moduli are 800 - 32 and 600 - 32, so no quad crosses the edge. For i = 21, x = 777 % 768
    // = 9 and y = 1113 % 568 = 545, and the bottom edge is at 577.
    const float x = static_cast<float>((i * 37) % 768);
    const float y = static_cast<float>((i * 53) % 568);
    // Steps through the eight 32-texel columns of the atlas's top row: i = 11 gives u = 0.375,
    // texels 96 to 128. Texels and pixels match one to one.
    const float u = static_cast<float>(i % 8) * 0.125f;
    batch.AddQuad(x, y, 32, 32, kWhite, u, 0, u + 0.125f, 0.125f, 0);
  }
  batch.Flush();
}

void BM_BatchQuadsRecording(benchmark::State& state) {
  gfx::RecordingDevice device;
  const gfx::Texture atlas =
      *device.CreateTextureFromArgb(256, 256, std::vector<uint32_t>(256 * 256, 0xFFFFFFFF));
  clsBatch batch;
  batch.Initialize(&device, 2000);
  for (auto _ : state) {
    QueueFrame(batch, atlas);
    // Runs inside the timed loop, so clearing the recording is part of the measured time.
    device.ClearCalls();
  }
  state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
}
BENCHMARK(BM_BatchQuadsRecording);

void BM_BatchQuadsSoftware(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  // Covers a failure of either step; the surface may exist without a renderer and must then be
  // freed here.
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  {
    // The inner scope ends the device, textures and batch before the renderer they depend on is
    // destroyed below.
    gfx::SdlDevice device(renderer);
    const gfx::Texture atlas =
        *device.CreateTextureFromArgb(256, 256, std::vector<uint32_t>(256 * 256, 0xFF808080));
    const gfx::Target target = *device.CreateTarget(800, 600);
    clsBatch batch;
    batch.Initialize(&device, 2000);
    // Pushed once around the whole loop, so switching targets is not timed, and popped while the
    // target still exists.
    device.PushTarget(target);
    for (auto _ : state) QueueFrame(batch, atlas);
    device.PopTarget();
    state.SetItemsProcessed(state.iterations() * kQuadsPerFrame);
  }
  // The renderer draws into the surface, so it has to go first.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_BatchQuadsSoftware);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv);
}
