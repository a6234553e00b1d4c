// The device over SDL's renderer, and the creation of that renderer for the game window.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/AlphaBlocks.h"
#include "platform/gfx/Device.h"

namespace gfx {

// The window's renderer: accelerated with target textures, never vsync (the frame limiter
// expects a present that does not wait); the software renderer when that fails, or when the
// accelerated one is an OpenGL rasterizer that runs on the processor and SDL_RENDER_DRIVER does
// not name a renderer. On X11 that is learnt beforehand from ProbeGlRenderer, so the OpenGL
// renderer is not made at all; elsewhere it is made and its name read. Sets nearest filtering
// as the scale-quality hint first. nullptr when both fail (SDL_GetError() says why).
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);

// Whether an OpenGL renderer name (GL_RENDERER) is one of Mesa's processor rasterizers.
bool IsSoftwareRasterizer(std::string_view glRenderer);

// Draws through `renderer`, which it does not own. Quads laid out as the sprite batch lays them
// out (four corners, indices 0 1 2, 2 3 1 per quad) that are unrotated, unscaled rectangles of
// whole texels in one colour go through the renderer's copy call, which draws the same pixels
// as the triangles; where the texels under such a quad are all opaque (and it is drawn with
// alpha blending and full alpha) the copy is a plain one, which the software renderer does a
// row at a time instead of blending pixel by pixel, and where they are all transparent
// nothing is drawn. On the software renderer, large upright quads, scaled or not, are drawn
// by the device itself from a copy of the texels it keeps, with SDL's own arithmetic
// (StretchBlend), straight into the target's pixels. Textures and targets it still holds are
// destroyed with it, so it must go before the renderer does.
class SdlDevice final : public Device {
 public:
  explicit SdlDevice(SDL_Renderer* renderer);
  ~SdlDevice() override;

  SDL_Renderer* renderer() const { return renderer_; }
  // The SDL texture behind a texture or target id (null when unknown), for the window's
  // compositor, which shows the engine's boxes.
  SDL_Texture* NativeTexture(int id) const { return Find(id); }

  bool TargetsSupported() const override;
  std::optional<Texture> CreateTexture(std::string_view bytes) override;
  std::optional<Texture> CreateTextureFromArgb(int width, int height,
                                               std::span<const uint32_t> argb) override;
  void DestroyTexture(const Texture& texture) override;
  std::optional<Target> CreateTarget(int width, int height) override;
  void DestroyTarget(const Target& target) override;
  void Clear(uint32_t argb) override;
  bool DrawGeometry(const Texture* texture, Blend blend, std::span<const SDL_Vertex> vertices,
                    std::span<const int> indices) override;
  void Copy(const Target& from, const Rect& source, const Target& to, int x, int y) override;
  void Compose(const Target& screen) override;
  void Present() override;
  std::vector<uint32_t> ReadPixels(const Target& target, const Rect& rect) override;

 protected:
  void BindTarget(const Target& target) override;

 private:
  SDL_Texture* Find(int id) const;
  std::optional<Texture> Upload(int width, int height, const uint32_t* argb);
  // Whether an upright quad is drawn here instead of by SDL's blitters, which do tinted,
  // translucent and scaled copies a pixel at a time and plain ones with cache-bypassing
  // stores: on the software renderer, when it is large enough to pay for the target's pixels
  // going through memory (read back too unless its texels are opaque), lying wholly inside
  // the bound target.
  bool DrawsOnCpu(const SDL_Rect& dest, bool opaque) const;
  bool DrawOnCpu(const Texture& texture, const SDL_Rect& source, const SDL_Rect& dest,
                 SDL_Color color, bool opaque);
  static constexpr int64_t kCpuTintMinPixels = 16 * 16;
  static constexpr int64_t kCpuBlendMinPixels = 32 * 32;
  bool Geometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                std::span<const int> indices);
  // Draws quads [first, last) of `vertices` as triangles with the batch's own indices.
  bool QuadTriangles(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, size_t first,
                     size_t last);

  SDL_Renderer* renderer_;
  int nextId_ = 1;
  std::unordered_map<int, SDL_Texture*> textures_;  // textures and targets alike
  std::unordered_map<int, AlphaBlocks> alpha_;      // textures only
  std::vector<int> quadIndices_;                    // 0 1 2, 2 3 1 for every quad so far
  bool software_ = false;                           // the renderer draws with SDL's blitters
  // On the software renderer, a copy of every texture's texels for the quads drawn here.
  std::unordered_map<int, std::vector<uint32_t>> texels_;
  std::vector<uint32_t> cpuRows_;  // the target's pixels under such a quad
};

}  // namespace gfx
