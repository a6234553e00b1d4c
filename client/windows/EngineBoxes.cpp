// Filling the window's picture boxes from the engine's render targets around every compose.
#include "client/windows/EngineBoxes.h"

#include <SDL_render.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "client/engine/Mod_TileEngine.h"
#include "client/engine/clsBatch.h"
#include "platform/gfx/SdlDevice.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"

namespace EngineBoxes {

namespace {

struct Binding {
  std::function<gfx::Target()> engineTarget;
  std::function<ui::PictureBox*()> box;
};

std::vector<Binding>& Bindings() {
  static std::vector<Binding> bindings;
  return bindings;
}

// No bound box shows an engine texture any more. The boxes are found again through their
// bindings rather than kept: a window unloaded since the compose took its box with it.
void ForgetShown() {
  for (const Binding& binding : Bindings()) {
    if (ui::PictureBox* box = binding.box()) box->SetShownTexture(nullptr);
  }
}

}  // namespace

void Bind(std::function<gfx::Target()> engineTarget, std::function<ui::PictureBox*()> box) {
  Bindings().push_back(Binding{std::move(engineTarget), std::move(box)});
}

void Clear() {
  ForgetShown();
  Bindings().clear();
}

void CopyIntoBoxes() {
  ForgetShown();
  auto* device = dynamic_cast<gfx::SdlDevice*>(Mod_TileEngine::Frame.D3DDevice);
  if (device == nullptr || Mod_TileEngine::Frame.Released) return;
  SDL_Renderer* renderer = device->renderer();
  if (renderer != ui::App::Get().Renderer()) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  for (const Binding& binding : Bindings()) {
    const gfx::Target target = binding.engineTarget();
    if (target.id == 0) continue;
    ui::PictureBox* box = binding.box();
    if (box == nullptr) continue;
    SDL_Texture* source = device->NativeTexture(target.id);
    SDL_Texture* dest = box->RenderTarget();
    if (source == nullptr || dest == nullptr) continue;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(dest, nullptr, nullptr, &width, &height);
    // An engine target that covers the whole box is composed straight from where the engine
    // finished it: the same pixels, one copy of the frame fewer.
    if (target.width >= width && target.height >= height && width == box->Width() &&
        height == box->Height()) {
      box->SetShownTexture(source);
      continue;
    }
    // The engine's box target has the box's size; a smaller one lands top-left, as a box shows
    // a smaller picture.
    const SDL_Rect area{0, 0, std::min(width, target.width), std::min(height, target.height)};
    SDL_SetRenderTarget(renderer, dest);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, source, &area, &area);
  }
  SDL_SetRenderTarget(renderer, previous);
}

void InstallComposeHooks() {
  ui::App& app = ui::App::Get();
  app.BeforeCompose = [] {
    if (Mod_TileEngine::Frame.D3DDevice != nullptr) QuadBatch.Flush();
    CopyIntoBoxes();
  };
  app.AfterCompose = [] {
    ForgetShown();
    if (gfx::Device* device = Mod_TileEngine::Frame.D3DDevice) device->Rebind();
  };
}

}  // namespace EngineBoxes
