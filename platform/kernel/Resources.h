// The resource service: mounted address schemes, loading "name://…" files under the client
// folder with their state by file signature, and the cache of loaded items.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/kernel/ComObject.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

inline constexpr size_t kMaxResourceFile = 32u << 20;
inline constexpr size_t kMaxResourceCache = 64u << 20;

// Answers this id with the item object itself, so the audio service can tell its own
// kernel's items from any other implementation.
// {ADD31C9E-9177-4709-990C-E8C267C30468}
inline constexpr AvGuid IID_KernelResourceItem = {
    0xADD31C9E, 0x9177, 0x4709, {0x99, 0x0C, 0xE8, 0xC2, 0x67, 0xC3, 0x04, 0x68}};

// The state a sound file's bytes earn: loaded when they start with a signature the mixer
// decodes (RIFF/WAVE, OggS, ID3, an MPEG audio frame, MThd), failed otherwise.
int32_t SoundStateOf(std::string_view bytes);

class ResourceItemObject final : public IResourceItem, public RefCounted<ResourceItemObject> {
 public:
  ResourceItemObject(int32_t state, std::string bytes, std::string name = {})
      : state_(state), bytes_(std::move(bytes)), name_(std::move(name)) {}

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    if (out != nullptr && iid != nullptr && *iid == IID_KernelResourceItem) {
      AddRef();
      *out = this;
      return S_OK;
    }
    return QueryOne<IResourceItem>(this, IID_IResourceItem, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }
  int32_t GetState(int32_t* state) noexcept override {
    if (state == nullptr) return E_POINTER;
    *state = state_;
    return S_OK;
  }

  int32_t state() const { return state_; }
  // The file's bytes when loaded.
  const std::string& bytes() const { return bytes_; }
  // The file name the address ends in ("Click.wav"), which names the track for the music owner.
  const std::string& name() const { return name_; }

  // The sound decoded by the mixer at its first play as an effect, kept for the next ones.
  const audio::ChunkRef& chunk() const { return chunk_; }
  void SetChunk(audio::ChunkRef chunk) { chunk_ = std::move(chunk); }
  // The bytes were tried and do not decode: not tried again.
  bool undecodable() const { return undecodable_; }
  void SetUndecodable() { undecodable_ = true; }

 private:
  int32_t state_;
  std::string bytes_;
  std::string name_;
  audio::ChunkRef chunk_;
  bool undecodable_ = false;
};

// Handed to the client; its references are the kernel's.
class ResourceServiceObject final : public IResourceService {
 public:
  explicit ResourceServiceObject(IAvUnknown& owner) : owner_(owner) {}

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IResourceService>(this, IID_IResourceService, iid, out);
  }
  uint32_t AddRef() noexcept override { return owner_.AddRef(); }
  uint32_t Release() noexcept override { return owner_.Release(); }

  int32_t Mount(const char* name, uint32_t nameLength, const char* folder,
                uint32_t folderLength) noexcept override;
  int32_t Load(const char* address, uint32_t length, int32_t type, int32_t flags,
               IResourceItem** item) noexcept override;

  // Bytes held by the cache (for tests of its bound).
  size_t CachedBytes() const { return cachedBytes_; }

 private:
  struct CacheEntry {
    std::string key;
    Ref<ResourceItemObject> item;
  };
  // The loaded item, or null when the address does not name a readable file.
  Ref<ResourceItemObject> LoadFile(const std::string& address);
  void Remember(const std::string& key, const Ref<ResourceItemObject>& item);

  IAvUnknown& owner_;
  std::vector<std::pair<std::string, std::string>> mounts_;  // folded name, folder
  std::list<CacheEntry> cache_;                              // most recently used first
  std::unordered_map<std::string, std::list<CacheEntry>::iterator> index_;
  size_t cachedBytes_ = 0;
};

}  // namespace aveloth
