// SdlDevice: the render device over SDL_Renderer and SDL_RenderGeometry.
#include "platform/gfx/SdlDevice.h"

#include <SDL.h>

#include "platform/gfx/Picture.h"

namespace gfx {

namespace {

SDL_BlendMode ModeOf(Blend blend) {
  return blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (r == nullptr) {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (r != nullptr) {
    // The software renderer on a window surface (and a vsync hint from the environment)
    // switch it on by themselves.
    SDL_RenderSetVSync(r, 0);
  }
  return r;
}

SdlDevice::SdlDevice(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlDevice::~SdlDevice() {
  if (renderer_ != nullptr) {
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  for (auto& [id, texture] : textures_) {
    SDL_DestroyTexture(texture);
  }
}

SDL_Texture* SdlDevice::Find(int id) const {
  const auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second;
}

bool SdlDevice::TargetsSupported() const {
  return SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
}

std::optional<Texture> SdlDevice::Upload(int width, int height, const uint32_t* argb) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     width, height);
  if (t == nullptr) {
    lastError_ = SDL_GetError();
    return std::nullopt;
  }
  if (SDL_UpdateTexture(t, nullptr, argb, width * 4) != 0) {
    lastError_ = SDL_GetError();
    SDL_DestroyTexture(t);
    return std::nullopt;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  const int id = nextId_++;
  textures_[id] = t;
  return Texture{id, width, height, static_cast<int64_t>(width) * height * 4};
}

std::optional<Texture> SdlDevice::CreateTexture(std::string_view bytes) {
  std::optional<Picture> picture = DecodePicture(bytes, &lastError_);
  if (!picture) {
    return std::nullopt;
  }
  return Upload(picture->width, picture->height, picture->argb.data());
}

std::optional<Texture> SdlDevice::CreateTextureFromArgb(int width, int height,
                                                        std::span<const uint32_t> argb) {
  if (width <= 0 || height <= 0 ||
      argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    lastError_ = "invalid data: pixel count does not match the size";
    return std::nullopt;
  }
  return Upload(width, height, argb.data());
}

void SdlDevice::DestroyTexture(const Texture& texture) {
  const auto it = textures_.find(texture.id);
  if (it != textures_.end()) {
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
  }
}

std::optional<Target> SdlDevice::CreateTarget(int width, int height) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width, height);
  if (t == nullptr) {
    lastError_ = SDL_GetError();
    return std::nullopt;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  const int id = nextId_++;
  textures_[id] = t;
  // A new target's contents are undefined until drawn; start it empty.
  SDL_SetRenderTarget(renderer_, t);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetRenderTarget(renderer_, Find(CurrentTarget().id));
  return Target{id, width, height};
}

void SdlDevice::DestroyTarget(const Target& target) {
  if (target.id == CurrentTarget().id && target.id != 0) {
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  DestroyTexture(Texture{target.id, target.width, target.height, 0});
}

void SdlDevice::BindTarget(const Target& target) {
  SDL_SetRenderTarget(renderer_, Find(target.id));
}

void SdlDevice::Clear(uint32_t argb) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24);
  SDL_RenderClear(renderer_);
}

bool SdlDevice::DrawGeometry(const Texture* texture, Blend blend,
                             std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
  SDL_Texture* t = nullptr;
  if (texture != nullptr) {
    t = Find(texture->id);
    if (t == nullptr) {
      lastError_ = "no such texture";
      return false;
    }
    SDL_SetTextureBlendMode(t, ModeOf(blend));
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, ModeOf(blend));
  }
  if (SDL_RenderGeometry(renderer_, t, vertices.data(), static_cast<int>(vertices.size()),
                         indices.empty() ? nullptr : indices.data(),
                         static_cast<int>(indices.size())) != 0) {
    lastError_ = SDL_GetError();
    return false;
  }
  return true;
}

void SdlDevice::Copy(const Target& from, const Rect& source, const Target& to, int x, int y) {
  SDL_Texture* src = Find(from.id);
  if (src == nullptr) {
    return;
  }
  const std::optional<ClippedCopy> c =
      ClipCopy(source, x, y, from.width, from.height, to.width, to.height);
  if (!c) {
    return;
  }
  const SDL_Rect s{c->source.x, c->source.y, c->source.w, c->source.h};
  const SDL_Rect d{c->dest.x, c->dest.y, c->dest.w, c->dest.h};
  SDL_SetRenderTarget(renderer_, Find(to.id));
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, src, &s, &d);
  BindTarget(CurrentTarget());
}

void SdlDevice::Compose(const Target& screen) {
  SDL_Texture* src = Find(screen.id);
  if (src == nullptr) {
    return;
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, src, nullptr, nullptr);
  BindTarget(CurrentTarget());
}

void SdlDevice::Present() {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderPresent(renderer_);
  BindTarget(CurrentTarget());
}

std::vector<uint32_t> SdlDevice::ReadPixels(const Target& target, const Rect& rect) {
  if (rect.w <= 0 || rect.h <= 0) {
    return {};
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h));
  const SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
  SDL_SetRenderTarget(renderer_, Find(target.id));
  const int rc =
      SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, pixels.data(), rect.w * 4);
  BindTarget(CurrentTarget());
  if (rc != 0) {
    lastError_ = SDL_GetError();
    return {};
  }
  return pixels;
}

}  // namespace gfx
