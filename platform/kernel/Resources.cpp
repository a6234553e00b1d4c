// The resource service: "name://path" addresses resolved under the client folder through the one
// case-insensitive path resolver, read whole, judged by their signature, and cached least
// recently used first out.
#include "platform/kernel/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths/Paths.h"
#include "platform/runtime/Cp1252.h"
#include "platform/sys/Sys.h"

namespace aveloth {
namespace {

std::string FoldAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Fold1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp1252::ToLower(static_cast<uint8_t>(c)));
  return out;
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The whole content of a regular file of at most kMaxResourceFile bytes.
bool ReadRegularFile(const std::string& path, std::string* bytes) {
  return sys::ReadRegularFile(path, kMaxResourceFile, bytes);
}

Ref<ResourceItemObject> FailedItem() {
  return Ref<ResourceItemObject>::Adopt(
      MakeObject<ResourceItemObject>(kAvResourceFailed, std::string()));
}

// An MPEG audio frame header: the 11-bit sync, then no reserved version, layer, bit rate or
// sample rate.
bool IsMpegFrame(std::string_view b) {
  if (b.size() < 4) return false;
  const auto at = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
  return at(0) == 0xFF && (at(1) & 0xE0) == 0xE0 && ((at(1) >> 3) & 3) != 1 &&
         ((at(1) >> 1) & 3) != 0 && (at(2) >> 4) != 0xF && ((at(2) >> 2) & 3) != 3;
}

}  // namespace

int32_t SoundStateOf(std::string_view bytes) {
  const bool known = (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") ||
                     bytes.substr(0, 4) == "OggS" || bytes.substr(0, 3) == "ID3" ||
                     IsMpegFrame(bytes) || bytes.substr(0, 4) == "MThd";
  return known ? kAvResourceLoaded : kAvResourceFailed;
}

int32_t ResourceServiceObject::Mount(const char* name, uint32_t nameLength, const char* folder,
                                     uint32_t folderLength) noexcept {
  if ((name == nullptr && nameLength != 0) || (folder == nullptr && folderLength != 0)) {
    return E_POINTER;
  }
  if (nameLength == 0) return E_INVALIDARG;
  return Guarded([&] {
    const std::string key = FoldAscii(std::string_view(name, nameLength));
    const std::string where = folderLength == 0 ? std::string() : std::string(folder, folderLength);
    bool replaced = false;
    for (auto& [mounted, path] : mounts_) {
      if (mounted == key) {
        path = where;
        replaced = true;
      }
    }
    if (!replaced) mounts_.emplace_back(key, where);
    // Cached items may come from the old folder.
    cache_.clear();
    index_.clear();
    cachedBytes_ = 0;
    return S_OK;
  });
}

int32_t ResourceServiceObject::Load(const char* address, uint32_t length, int32_t type,
                                    int32_t /*flags*/, IResourceItem** item) noexcept {
  if (item == nullptr) return E_POINTER;
  *item = nullptr;
  if (address == nullptr && length != 0) return E_POINTER;
  return Guarded([&] {
    Ref<ResourceItemObject> result;
    if (type == kAvResourceTypeSound) {
      result = LoadFile(length == 0 ? std::string() : std::string(address, length));
    }
    if (!result) result = FailedItem();
    if (!result) return E_OUTOFMEMORY;
    *item = result.Detach();
    return S_OK;
  });
}

Ref<ResourceItemObject> ResourceServiceObject::LoadFile(const std::string& address) {
  const size_t mark = address.find("://");
  if (mark == std::string::npos) return {};
  const std::string scheme = FoldAscii(std::string_view(address).substr(0, mark));
  const std::string rest = address.substr(mark + 3);
  const std::string* folder = nullptr;
  for (const auto& [mounted, path] : mounts_) {
    if (mounted == scheme) folder = &path;
  }
  if (folder == nullptr) return {};
  // No absolute path, no NUL; ".." is refused by the resolver.
  if (rest.empty() || IsSeparator(rest.front()) || rest.find('\0') != std::string::npos) return {};

  const std::string key = scheme + "://" + Fold1252(rest);
  if (auto hit = index_.find(key); hit != index_.end()) {
    cache_.splice(cache_.begin(), cache_, hit->second);
    return hit->second->item;
  }

  std::string base = paths::ClientFolder();
  if (!folder->empty()) base += "/" + *folder;
  const std::optional<std::string> path = paths::Resolve(base + "/" + rest, paths::Mode::Read);
  if (!path) return {};
  std::string bytes;
  if (!ReadRegularFile(*path, &bytes)) return {};
  // A file that is no sound is cached too: it is read once, whatever it holds.
  const int32_t state = SoundStateOf(bytes);
  const size_t cut = rest.find_last_of("/\\");
  std::string name = cut == std::string::npos ? rest : rest.substr(cut + 1);
  Ref<ResourceItemObject> loaded = Ref<ResourceItemObject>::Adopt(
      MakeObject<ResourceItemObject>(state, std::move(bytes), std::move(name)));
  if (loaded) Remember(key, loaded);
  return loaded;
}

void ResourceServiceObject::Remember(const std::string& key, const Ref<ResourceItemObject>& item) {
  const size_t size = item->bytes().size();
  if (size > kMaxResourceCache) return;
  cache_.push_front(CacheEntry{key, item});
  index_[key] = cache_.begin();
  cachedBytes_ += size;
  // A dropped item stays alive while a sound holds it.
  while (cachedBytes_ > kMaxResourceCache) {
    CacheEntry& last = cache_.back();
    cachedBytes_ -= last.item->bytes().size();
    index_.erase(last.key);
    cache_.pop_back();
  }
}

}  // namespace aveloth
