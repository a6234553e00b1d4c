// The texture cache: texture numbers to device textures, loaded from the graphics archive and
// kept under a byte budget by dropping the least recently used.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/Device.h"

class clsSurfaceManager {
 public:
  virtual ~clsSurfaceManager() = default;
  // The texture of that number, loading it on a miss; nullopt when it cannot be had.
  virtual std::optional<gfx::Texture> Surface(int32_t FileIndex) = 0;
  // DD: the device the textures are made on. graphicPath is kept and not used.
  virtual void Initialize(gfx::Device* DD, const std::string& graphicPath,
                          int32_t maxMemoryUsageInMb) = 0;
};

struct TextureCacheEntry {
  int32_t FileIndex = 0;
  int64_t LastUse = 0;  // sys::TickCount() of the last lookup or of loading
  gfx::Texture Texture;
};

class clsSurfaceManDyn final : public clsSurfaceManager {
 public:
  static constexpr int kBucketCount = 337;

  clsSurfaceManDyn();
  // Forgets the textures still held without releasing them: the client's cache is a static
  // object, and when the process ends through exit() the device, the batch and the renderer may
  // be gone before it (the renderer frees its textures with itself). Terminate releases them
  // while the device lives.
  ~clsSurfaceManDyn() override = default;
  clsSurfaceManDyn(const clsSurfaceManDyn&) = delete;
  clsSurfaceManDyn& operator=(const clsSurfaceManDyn&) = delete;

  std::optional<gfx::Texture> Surface(int32_t FileIndex) override;
  void Initialize(gfx::Device* DD, const std::string& graphicPath,
                  int32_t maxMemoryUsageInMb) override;
  // Releases all textures and forgets the device. Must run before the device is destroyed.
  void Terminate();

  // Runs before a texture is released, so whoever still has it queued can draw it first.
  void SetBeforeRelease(std::function<void(const gfx::Texture&)> hook) {
    beforeRelease_ = std::move(hook);
  }

  int64_t MaxBytes() const { return maxBytes_; }
  int64_t UsedBytes() const { return usedBytes_; }
  const std::string& GraphicPath() const { return graphicPath_; }
  const std::vector<TextureCacheEntry>& Bucket(int i) const { return buckets_.at(i); }
  // Cached textures in all buckets.
  int CachedCount() const;

 private:
  std::optional<gfx::Texture> LoadSurface(int32_t FileIndex, bool IsPng);
  bool EvictOldestTexture();

  gfx::Device* device_ = nullptr;
  std::string graphicPath_;
  int64_t maxBytes_ = 0x400000;
  int64_t usedBytes_ = 0;
  std::vector<std::vector<TextureCacheEntry>> buckets_;
  // Numbers with no entry in the archive, and numbers whose picture would not decode: both
  // stay so for the run (the archives do not change while the client runs).
  std::set<int32_t> missing_;
  std::set<int32_t> broken_;
  std::function<void(const gfx::Texture&)> beforeRelease_;
};

// The client's one cache.
extern clsSurfaceManDyn SurfaceManager;
