// The render device: textures, render targets as a stack, frame brackets, textured geometry,
// opaque copies between targets, compose, present and read-back.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// A texture the device made. Value handle: the device owns the pixels until DestroyTexture.
struct Texture {
  int id = 0;
  int width = 0;
  int height = 0;
  int64_t byteSize = 0;  // width x height x 4, exactly
};

// A render target of the device. id 0 is the window itself (the target bound at start).
struct Target {
  int id = 0;
  int width = 0;
  int height = 0;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// How a draw mixes with the target. Alpha: source alpha / inverse source alpha. Additive:
// SDL_BLENDMODE_ADD (the source, scaled by its alpha, added to the target).
enum class Blend { Alpha, Additive };

// The back buffer's size; picture boxes own targets of their own sizes.
inline constexpr int kBackBufferWidth = 800;
inline constexpr int kBackBufferHeight = 600;

// A copy request clipped to both targets: the source rectangle and where it lands.
struct ClippedCopy {
  Rect source;
  Rect dest;
};
// nullopt when nothing of `source` lies inside `from` or lands inside `to`.
std::optional<ClippedCopy> ClipCopy(const Rect& source, int x, int y, int fromWidth, int fromHeight,
                                    int toWidth, int toHeight);

class Device {
 public:
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  virtual ~Device() = default;

  // False when the renderer cannot draw into textures (no target can be made).
  virtual bool TargetsSupported() const = 0;

  // A picture file image (see DecodePicture): static ARGB8888, nearest filtering, alpha
  // blending. nullopt on a decode or creation failure, with the reason in LastError().
  virtual std::optional<Texture> CreateTexture(std::string_view bytes) = 0;
  // A texture from width x height ARGB8888 pixels taken as they are (no colour key).
  virtual std::optional<Texture> CreateTextureFromArgb(int width, int height,
                                                       std::span<const uint32_t> argb) = 0;
  virtual void DestroyTexture(const Texture& texture) = 0;

  // A render target of that pixel size, cleared to 0x00000000.
  virtual std::optional<Target> CreateTarget(int width, int height) = 0;
  virtual void DestroyTarget(const Target& target) = 0;

  // Fills the bound target with `argb`, ignoring blending.
  virtual void Clear(uint32_t argb) = 0;
  // Triangles into the bound target; no texture when `texture` is null. Every u and v must
  // lie in [0, 1] (the renderer rejects the whole call otherwise). False when rejected.
  virtual bool DrawGeometry(const Texture* texture, Blend blend,
                            std::span<const SDL_Vertex> vertices, std::span<const int> indices) = 0;
  // Copies `source` of `from` to (x, y) of `to` unblended and unscaled, clipped to both; the
  // bound target stays bound.
  virtual void Copy(const Target& from, const Rect& source, const Target& to, int x, int y) = 0;
  // Copies the screen target over the whole window (its logical size) unblended.
  virtual void Compose(const Target& screen) = 0;
  virtual void Present() = 0;
  // ARGB8888 rows of `rect` of a target (id 0: the window), top row first.
  virtual std::vector<uint32_t> ReadPixels(const Target& target, const Rect& rect) = 0;

  const std::string& LastError() const { return lastError_; }

  // Targets form a stack so that a modal loop inside a frame can compose and then return.
  // PushTarget binds `target` and remembers the one bound before; PopTarget binds that again
  // (the window when the stack is empty). Rebind binds the current target again after
  // someone else drew elsewhere.
  void PushTarget(const Target& target);
  void PopTarget();
  void Rebind() { BindTarget(current_); }
  const Target& CurrentTarget() const { return current_; }
  size_t TargetDepth() const { return stack_.size(); }

  // The frame bracket. Begin: push the bound target, bind the back buffer, clear it. End: copy
  // `source` of the back buffer (all of it when none) to (0, 0) of the box, then pop. The
  // caller flushes its queued quads before either.
  void BeginFrame(const Target& backBuffer, uint32_t clearArgb);
  void EndFrame(const Target& backBuffer, const std::optional<Rect>& source, const Target& box);

 protected:
  virtual void BindTarget(const Target& target) = 0;
  std::string lastError_;

 private:
  Target current_;
  std::vector<Target> stack_;
};

}  // namespace gfx
