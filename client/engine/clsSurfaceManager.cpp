// The texture cache over the graphics archive: 337 buckets, a byte budget and LRU eviction.
#include "client/engine/clsSurfaceManager.h"

#include <string>
#include <vector>

#include "client/core/Application.h"
#include "client/core/modCompression.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"
#include "platform/ui/MsgBox.h"

// Turns picture numbers into device textures on demand. Surface looks in the bucket for the number
// and, on a miss, lets LoadSurface read the archive, make the texture and store it, after which
// EvictOldestTexture runs until usedBytes_ fits maxBytes_ or nothing can be dropped. Numbers that
// failed are remembered and not tried again. Initialize must come first, because nothing loads
// without a device.
clsSurfaceManDyn SurfaceManager;

namespace {

constexpr int64_t kMiB = 1048576;
constexpr int32_t kInvalidData = -2005529767;  // what a picture that will not decode reports

std::string GraphicsArchiveFolder() {
  return App::Path() + "\\GRAFICOS";
}

bool EntryPresent(const std::string& name) {
  const modCompression::PackedFileEntry entry =
      modCompression::FindFileEntry(GraphicsArchiveFolder() + "\\Graphics.WZKR", name);
  // An entry stored with zero bytes counts as absent.
  return entry.StoredSize >= 1;
}

}  // namespace

clsSurfaceManDyn::clsSurfaceManDyn() : buckets_(kBucketCount) {}

void clsSurfaceManDyn::Initialize(gfx::Device* DD, const std::string& graphicPath,
                                  int32_t maxMemoryUsageInMb) {
  device_ = DD;
  graphicPath_ = graphicPath;
  // -1 selects 16 MiB; other values up to 3, negatives included, give 4 MiB. From 4 on the number
  // is taken as it is, so 8 gives 8388608 bytes.
  if (maxMemoryUsageInMb == -1) {
    maxBytes_ = 16 * kMiB;
  } else if (maxMemoryUsageInMb <= 3) {
    maxBytes_ = 4 * kMiB;
  } else {
    maxBytes_ = static_cast<int64_t>(maxMemoryUsageInMb) * kMiB;
  }
}

std::optional<gfx::Texture> clsSurfaceManDyn::Surface(int32_t FileIndex) {
  // This also keeps the remainder below from being negative, which would index outside the
  // buckets.
  if (FileIndex < 1) return std::nullopt;
  for (TextureCacheEntry& entry : buckets_[static_cast<size_t>(FileIndex % kBucketCount)]) {
    if (entry.FileIndex == FileIndex) {
      // Each hit renews the stamp that eviction compares; without it the cache would drop by age
      // of loading.
      entry.LastUse = sys::TickCount();
      return entry.Texture;
    }
  }
  if (missing_.contains(FileIndex) || broken_.contains(FileIndex)) return std::nullopt;
  return LoadSurface(FileIndex, false);
}

std::optional<gfx::Texture> clsSurfaceManDyn::LoadSurface(int32_t FileIndex, bool IsPng) {
  // The number is not marked as missing here, so it can still load once a device is set.
  if (!device_) return std::nullopt;
  const std::string number = std::to_string(FileIndex);
  std::string name = number + ".bmp";
  if (!IsPng && !EntryPresent(name)) {
    name = number + ".png";
    IsPng = true;
    if (!EntryPresent(name)) {
      missing_.insert(FileIndex);
      return std::nullopt;
    }
  }
  std::vector<uint8_t> bytes;
  std::optional<gfx::Texture> texture;
  std::string reason;
  if (modCompression::ReadArchiveEntry(modCompression::kGraphics, GraphicsArchiveFolder(), name,
                                       bytes)) {
    texture = device_->CreateTexture(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!texture) reason = device_->LastError();
  } else {
    reason = "unreadable archive entry";
  }
  if (!texture) {
    // Shown and logged once for the number: later lookups return none at once.
    broken_.insert(FileIndex);
    Application::RegistrarError(kInvalidData, name + ": " + reason, "LoadSurface", 0);
    ui::MsgBox(
        "Ha ocurrido un error critico para el funcionamiento del juego, por favor informa a los "
        "administradores sobre el error, enviando el archivo errores.log de la carpeta del "
        "juego.");
    ui::MsgBox("Error en LoadSurface, grafico: " + name);
    return std::nullopt;
  }
  buckets_[static_cast<size_t>(FileIndex % kBucketCount)].push_back(
      TextureCacheEntry{FileIndex, sys::TickCount(), *texture});
  usedBytes_ += texture->byteSize;
  while (maxBytes_ < usedBytes_) {
    if (!EvictOldestTexture()) break;
  }
  return texture;
}

bool clsSurfaceManDyn::EvictOldestTexture() {
  // Only stamps strictly older than this tick qualify, so textures used within the current tick
  // are spared. If there are no others the result is false, and the loading loop stops while still
  // over budget.
  int64_t oldest = sys::TickCount();
  std::vector<TextureCacheEntry>* bucket = nullptr;
  size_t at = 0;
  for (auto& b : buckets_) {
    for (size_t i = 0; i < b.size(); ++i) {
      if (b[i].LastUse < oldest) {
        oldest = b[i].LastUse;
        bucket = &b;
        at = i;
      }
    }
  }
  if (!bucket) return false;
  // Copied out because the erase destroys the entry, while the hook and the device still need the
  // texture.
  const gfx::Texture texture = (*bucket)[at].Texture;
  bucket->erase(bucket->begin() + static_cast<std::ptrdiff_t>(at));
  usedBytes_ -= texture.byteSize;
  if (beforeRelease_) beforeRelease_(texture);
  if (device_) device_->DestroyTexture(texture);
  return true;
}

// The sets of missing and broken numbers, the budget and the hook survive this call.
void clsSurfaceManDyn::Terminate() {
  for (auto& bucket : buckets_) {
    for (const TextureCacheEntry& entry : bucket) {
      if (beforeRelease_) beforeRelease_(entry.Texture);
      if (device_) device_->DestroyTexture(entry.Texture);
    }
    bucket.clear();
  }
  usedBytes_ = 0;
  device_ = nullptr;
}

int clsSurfaceManDyn::CachedCount() const {
  int n = 0;
  for (const auto& bucket : buckets_) n += static_cast<int>(bucket.size());
  return n;
}
