// A device that draws nothing and lists what it was asked to do, for tests.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Device.h"

namespace gfx {

// One recorded request. Which fields mean something depends on `kind`:
//   CreateTexture, DestroyTexture: id, width, height
//   CreateTarget, DestroyTarget:   id, width, height
//   SetTarget:                     target (0 = the window)
//   Clear:                         target, argb
//   Draw:                          target, id (texture, 0 = none), blend, vertices, indexCount
//   Copy:                          id (source target), source (as asked), target, x, y
//   Compose:                       id (screen target)
//   Present:                       nothing
struct Call {
  enum class Kind {
    CreateTexture,
    DestroyTexture,
    CreateTarget,
    DestroyTarget,
    SetTarget,
    Clear,
    Draw,
    Copy,
    Compose,
    Present,
  };
  Kind kind = Kind::Present;
  int id = 0;
  int target = 0;
  int width = 0;
  int height = 0;
  uint32_t argb = 0;
  Blend blend = Blend::Alpha;
  std::vector<SDL_Vertex> vertices;
  int indexCount = 0;
  Rect source;
  int x = 0;
  int y = 0;
};

// One line per call, e.g. "clear 1 ff0f0f0f", "copy 1 (0,0,544,416) -> 2 (0,0)",
// "draw 1 tex 3 add 4v 6i": readable test failures and compact expectations.
std::string Describe(const Call& call);

class RecordingDevice final : public Device {
 public:
  RecordingDevice() = default;

  const std::vector<Call>& calls() const { return calls_; }
  // Forgets the calls recorded; their vertex storage is kept for the next ones, so that a
  // benchmark recording frame after frame measures the frame, not the recorder's allocations.
  void ClearCalls();
  // Describe() of every call, or of the calls of one kind.
  std::vector<std::string> Lines() const;
  std::vector<std::string> Lines(Call::Kind kind) const;
  // The ARGB pixels a texture was made from (after decoding and keying); null when unknown.
  const std::vector<uint32_t>* Pixels(int textureId) const;

  // Failure switches for the paths a real renderer can take.
  void SetTargetsSupported(bool supported) { targetsSupported_ = supported; }
  // While not empty, CreateTarget fails with this as LastError().
  void FailTargets(std::string error) { targetError_ = std::move(error); }

  bool TargetsSupported() const override { return targetsSupported_; }
  std::optional<Texture> CreateTexture(std::string_view bytes) override;
  std::optional<Texture> CreateTextureFromArgb(int width, int height,
                                               std::span<const uint32_t> argb) override;
  void DestroyTexture(const Texture& texture) override;
  std::optional<Target> CreateTarget(int width, int height) override;
  void DestroyTarget(const Target& target) override;
  void Clear(uint32_t argb) override;
  // Recorded always; false, as the renderer would answer, when a textured call has a texture
  // coordinate outside [0, 1].
  bool DrawGeometry(const Texture* texture, Blend blend, std::span<const SDL_Vertex> vertices,
                    std::span<const int> indices) override;
  void Copy(const Target& from, const Rect& source, const Target& to, int x, int y) override;
  void Compose(const Target& screen) override;
  void Present() override;
  // There are no pixels to read: always empty.
  std::vector<uint32_t> ReadPixels(const Target& target, const Rect& rect) override;

 protected:
  void BindTarget(const Target& target) override;

 private:
  std::optional<Texture> Keep(int width, int height, std::vector<uint32_t> argb);

  std::vector<Call> calls_;
  std::vector<std::vector<SDL_Vertex>> spareVertices_;
  std::map<int, std::vector<uint32_t>> pixels_;
  int nextId_ = 1;
  bool targetsSupported_ = true;
  std::string targetError_;
};

}  // namespace gfx
