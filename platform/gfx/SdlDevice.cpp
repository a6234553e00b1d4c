// SdlDevice: the render device over SDL_Renderer and SDL_RenderGeometry.
#include "platform/gfx/SdlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/gfx/GlRendererProbe.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/StretchBlend.h"

namespace gfx {

namespace {

SDL_BlendMode ModeOf(Blend blend) {
  return blend == Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// The corner order of a batch quad: bottom-left, top-left, bottom-right, top-right.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 3, 1};

bool BatchLayout(std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
  if (vertices.size() % 4 != 0 || indices.size() != vertices.size() / 4 * 6) return false;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] != static_cast<int>(i / 6 * 4) + kQuadIndices[i % 6]) return false;
  }
  return true;
}

bool Whole(float v) {
  return std::floor(v) == v && std::fabs(v) < 1e7f;
}

// A texture coordinate times the texture's size, when that lands on a texel edge.
std::optional<int> Texel(float uv, int size) {
  const float at = uv * static_cast<float>(size);
  const float near = std::round(at);
  if (!(std::fabs(at - near) < 1e-3f)) return std::nullopt;
  return static_cast<int>(near);
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A batch quad that is an upright rectangle on whole pixels over a rectangle of whole texels,
// not mirrored, one colour at every corner: what the renderer draws as a copy, scaled or not.
struct QuadRect {
  SDL_Rect source;
  SDL_Rect dest;
  SDL_Color color;
  bool Unscaled() const { return source.w == dest.w && source.h == dest.h; }
};

std::optional<QuadRect> AsRect(const SDL_Vertex* v, int width, int height) {
  const SDL_Vertex& bl = v[0];
  const SDL_Vertex& tl = v[1];
  const SDL_Vertex& br = v[2];
  const SDL_Vertex& tr = v[3];
  if (bl.position.x != tl.position.x || br.position.x != tr.position.x ||
      tl.position.y != tr.position.y || bl.position.y != br.position.y) {
    return std::nullopt;
  }
  if (bl.tex_coord.x != tl.tex_coord.x || br.tex_coord.x != tr.tex_coord.x ||
      tl.tex_coord.y != tr.tex_coord.y || bl.tex_coord.y != br.tex_coord.y) {
    return std::nullopt;
  }
  if (!SameColor(bl.color, tl.color) || !SameColor(bl.color, br.color) ||
      !SameColor(bl.color, tr.color)) {
    return std::nullopt;
  }
  const float x = tl.position.x, y = tl.position.y;
  const float w = tr.position.x - x, h = bl.position.y - y;
  if (!Whole(x) || !Whole(y) || !Whole(w) || !Whole(h) || !(w > 0) || !(h > 0)) {
    return std::nullopt;
  }
  const std::optional<int> u1 = Texel(tl.tex_coord.x, width);
  const std::optional<int> v1 = Texel(tl.tex_coord.y, height);
  const std::optional<int> u2 = Texel(tr.tex_coord.x, width);
  const std::optional<int> v2 = Texel(bl.tex_coord.y, height);
  if (!u1 || !v1 || !u2 || !v2 || *u2 <= *u1 || *v2 <= *v1) return std::nullopt;
  return QuadRect{
      SDL_Rect{*u1, *v1, *u2 - *u1, *v2 - *v1},
      SDL_Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)},
      tl.color};
}

}  // namespace

bool IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver"}) {
    if (name.find(known) != std::string::npos) return true;
  }
  return false;
}

namespace {

// The GL_RENDERER text of an OpenGL renderer's context ("" for any other renderer). The
// renderer made its context current when it was created.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).substr(0, 6) != "opengl") {
    return "";
  }
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return "";
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // An "accelerated" renderer that rasterizes on the processor (a virtual display, a virtual
  // machine, a remote desktop without a GPU) spends several cores on what SDL's own software
  // renderer draws on one. A renderer the user named keeps its word.
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool choose = chosen == nullptr || *chosen == '\0';
  // Asked first on a connection of its own, so that a processor rasterizer is never loaded
  // into the program: making the OpenGL renderer only to read its name cost start-up time and
  // left the rasterizer's idle worker threads for the program's life.
  const std::optional<std::string> probed = choose ? ProbeGlRenderer(window) : std::nullopt;
  const auto toSoftware = [&] {
    // The window's surface straight through the display, not through the same rasterizer.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return CreateSoftwareRenderer(window);
  };
  SDL_Renderer* r = nullptr;
  if (probed && IsSoftwareRasterizer(*probed)) {
    r = toSoftware();
  } else {
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Where the probe could not tell (another video driver, another vendor's OpenGL), the
    // renderer's own name decides.
    if (r != nullptr && choose && IsSoftwareRasterizer(GlRendererName(r))) {
      SDL_DestroyRenderer(r);
      r = toSoftware();
    }
  }
  if (r == nullptr) {
    r = CreateSoftwareRenderer(window);
  }
  if (r != nullptr) {
    // The software renderer on a window surface (and a vsync hint from the environment)
    // switch it on by themselves.
    SDL_RenderSetVSync(r, 0);
  }
  return r;
}

SdlDevice::SdlDevice(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  software_ = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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
  const std::span<const uint32_t> texels(argb,
                                         static_cast<size_t>(width) * static_cast<size_t>(height));
  alpha_[id] = AlphaBlocks(width, height, texels);
  if (software_) texels_[id].assign(texels.begin(), texels.end());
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
  alpha_.erase(texture.id);
  texels_.erase(texture.id);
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
  if (texture == nullptr) {
    SDL_SetRenderDrawBlendMode(renderer_, ModeOf(blend));
    return Geometry(nullptr, vertices, indices);
  }
  SDL_Texture* t = Find(texture->id);
  if (t == nullptr) {
    lastError_ = "no such texture";
    return false;
  }
  const SDL_BlendMode mode = ModeOf(blend);
  SDL_SetTextureBlendMode(t, mode);
  const auto alpha = alpha_.find(texture->id);
  if (alpha == alpha_.end() || !BatchLayout(vertices, indices)) {
    return Geometry(t, vertices, indices);
  }
  // Copies where a quad allows one, triangles for the runs between, in the order queued. The
  // renderer rejects a whole geometry call for one bad coordinate; so does this, before
  // drawing anything of it.
  for (const SDL_Vertex& v : vertices) {
    if (!(v.tex_coord.x >= 0 && v.tex_coord.x <= 1 && v.tex_coord.y >= 0 && v.tex_coord.y <= 1)) {
      return Geometry(t, vertices, indices);
    }
  }
  const size_t quads = vertices.size() / 4;
  size_t run = 0;  // the first quad not drawn yet
  bool modded = false;
  bool ok = true;
  auto unmod = [&] {
    if (!modded) return;
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, mode);
    modded = false;
  };
  for (size_t q = 0; q < quads; ++q) {
    const std::optional<QuadRect> c = AsRect(&vertices[q * 4], texture->width, texture->height);
    if (!c) continue;
    // What SDL's generic blitter would draw a pixel at a time (tinted, translucent or scaled),
    // and plain copies of opaque texels, which its copy does with cache-bypassing stores.
    const SDL_Rect& s = c->source;
    const bool opaque = c->color.a == 255 && alpha->second.Opaque(s.x, s.y, s.w, s.h);
    const bool generic =
        blend == Blend::Alpha && (c->color.a < 255 || c->color.r < 255 || c->color.g < 255 ||
                                  c->color.b < 255 || !c->Unscaled());
    const bool cpu = (generic || (blend == Blend::Alpha && opaque)) && DrawsOnCpu(c->dest, opaque);
    if (!cpu && !c->Unscaled()) continue;  // a scaled quad stays with the triangles
    if (run < q) {
      unmod();
      ok = QuadTriangles(t, vertices, run, q) && ok;
    }
    run = q + 1;
    if (c->color.a == 0 || alpha->second.Transparent(s.x, s.y, s.w, s.h)) {
      continue;  // blending nothing leaves the target as it is
    }
    if (cpu) {
      ok = DrawOnCpu(*texture, s, c->dest, c->color, opaque) && ok;
      continue;
    }
    const bool plain = blend == Blend::Alpha && opaque;
    SDL_SetTextureColorMod(t, c->color.r, c->color.g, c->color.b);
    SDL_SetTextureAlphaMod(t, c->color.a);
    SDL_SetTextureBlendMode(t, plain ? SDL_BLENDMODE_NONE : mode);
    modded = true;
    if (SDL_RenderCopy(renderer_, t, &c->source, &c->dest) != 0) {
      lastError_ = SDL_GetError();
      ok = false;
    }
  }
  unmod();
  if (run < quads) ok = QuadTriangles(t, vertices, run, quads) && ok;
  return ok;
}

bool SdlDevice::DrawsOnCpu(const SDL_Rect& d, bool opaque) const {
  if (!software_) return false;
  const int64_t pixels = static_cast<int64_t>(d.w) * d.h;
  if (pixels < (opaque ? kCpuTintMinPixels : kCpuBlendMinPixels)) return false;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  int w = 0, h = 0;
  if (target == nullptr || SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0) return false;
  // Only where the renderer would blit straight into the target: inside it, no clip, no
  // viewport of its own.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  if (SDL_RenderIsClipEnabled(renderer_) || viewport.x != 0 || viewport.y != 0 || viewport.w != w ||
      viewport.h != h) {
    return false;
  }
  return d.x >= 0 && d.y >= 0 && d.x + d.w <= w && d.y + d.h <= h;
}

bool SdlDevice::DrawOnCpu(const Texture& texture, const SDL_Rect& source, const SDL_Rect& dest,
                          SDL_Color color, bool opaque) {
  const auto texels = texels_.find(texture.id);
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  if (texels == texels_.end() || target == nullptr) return false;
  const uint32_t* first =
      texels->second.data() + static_cast<ptrdiff_t>(source.y) * texture.width + source.x;
  const bool white = color.r == 255 && color.g == 255 && color.b == 255;
  if (opaque && white && source.w == dest.w && source.h == dest.h) {
    // The texels as they are: straight from the copy kept here, once what is queued landed.
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateTexture(target, &dest, first, texture.width * 4) != 0) {
      lastError_ = SDL_GetError();
      return false;
    }
    return true;
  }
  const size_t pixels = static_cast<size_t>(dest.w) * static_cast<size_t>(dest.h);
  if (cpuRows_.size() < pixels) cpuRows_.resize(pixels);  // never shrunk: no refill per quad
  // The target's pixels under the quad, with everything queued before drawn into it; over
  // opaque texels they are not needed, but what is queued must still land first.
  if (opaque) {
    SDL_RenderFlush(renderer_);
  } else if (SDL_RenderReadPixels(renderer_, &dest, SDL_PIXELFORMAT_ARGB8888, cpuRows_.data(),
                                  dest.w * 4) != 0) {
    lastError_ = SDL_GetError();
    return false;
  }
  const PixelRect from{first, texture.width, source.w, source.h};
  if (opaque) {
    StretchTint(from, cpuRows_.data(), dest.w, dest.w, dest.h, color);
  } else {
    StretchBlend(from, cpuRows_.data(), dest.w, dest.w, dest.h, color);
  }
  if (SDL_UpdateTexture(target, &dest, cpuRows_.data(), dest.w * 4) != 0) {
    lastError_ = SDL_GetError();
    return false;
  }
  return true;
}

bool SdlDevice::QuadTriangles(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                              size_t first, size_t last) {
  const size_t count = last - first;
  while (quadIndices_.size() < count * 6) {
    const int base = static_cast<int>(quadIndices_.size() / 6 * 4);
    for (int k : kQuadIndices) quadIndices_.push_back(base + k);
  }
  return Geometry(texture, vertices.subspan(first * 4, count * 4),
                  std::span<const int>(quadIndices_.data(), count * 6));
}

bool SdlDevice::Geometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                         std::span<const int> indices) {
  if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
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
