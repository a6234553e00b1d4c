// The resource service: mounted address schemes, loading "name://…" files under the client
// folder, and the cache of loaded items.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kernel/ComObject.h"
#include "platform/kernel/include/AvelothAbi.h"

namespace aveloth {

inline constexpr size_t kMaxResourceFile = 32u << 20;
inline constexpr size_t kMaxResourceCache = 64u << 20;

class ResourceItemObject final : public IResourceItem, public RefCounted<ResourceItemObject> {
 public:
  ResourceItemObject(int32_t state, std::string bytes) : state_(state), bytes_(std::move(bytes)) {}

  int32_t QueryInterface(const AvGuid* iid, void** out) noexcept override {
    return QueryOne<IResourceItem>(this, IID_IResourceItem, iid, out);
  }
  uint32_t AddRef() noexcept override { return AddRefImpl(); }
  uint32_t Release() noexcept override { return ReleaseImpl(); }
  int32_t GetState(int32_t* state) noexcept override {
    if (state == nullptr) return E_POINTER;
    *state = state_;
    return S_OK;
  }

  // The file's bytes when loaded.
  const std::string& bytes() const { return bytes_; }

 private:
  int32_t state_;
  std::string bytes_;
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
