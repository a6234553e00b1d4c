// The skin loader and its cache.
#include "client/windows/mod_Gui.h"

#include "client/core/modCompression.h"
#include "client/engine/Mod_TileEngine_Pictures.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"

namespace mod_Gui {

// Loads skin pictures by name and keeps their raw bytes in State.SkinCache. On a miss SkinPicture
// calls ReadSkin, which uses the reader given to SetArchiveReader or, without one, modCompression.
// The picture itself is built anew from the bytes at each call.
GuiState State;

namespace {

ArchiveReader& Reader() {
  static ArchiveReader reader;
  return reader;
}

bool ReadSkin(const std::string& name, std::vector<uint8_t>& bytes) {
  // The folder ExtractToTemp reads the interface archive from; the lookup is lower-cased as
  // ExtractToTemp does it.
  const std::string folder = App::Path() + "\\GRAFICOS";
  const std::string lowered = vb::LCase(name);
  if (Reader()) return Reader()(modCompression::kInterface, folder, lowered, bytes);
  return modCompression::ReadArchiveEntry(modCompression::kInterface, folder, lowered, bytes);
}

}  // namespace

// A new reader affects only names not cached yet; an empty one brings back the modCompression
// path.
void SetArchiveReader(ArchiveReader reader) {
  Reader() = std::move(reader);
}

std::optional<ui::Picture> SkinPicture(const std::string& name, bool asIcon) {
  auto it = State.SkinCache.find(name);
  if (it == State.SkinCache.end()) {
    std::vector<uint8_t> bytes;
    // A failed or empty read is not cached, so the next call tries the archive again.
    if (!ReadSkin(name, bytes) || bytes.empty()) return std::nullopt;
    it = State.SkinCache.emplace(name, std::move(bytes)).first;
  }
  // Caching bytes instead of pictures lets one entry serve both as an icon and as a plain picture.
  const std::vector<uint8_t>& bytes = it->second;
  if (asIcon) return Mod_TileEngine::IconPictureFromBytes(bytes, name);
  return Mod_TileEngine::PictureFromBytes(bytes, static_cast<int32_t>(bytes.size()), name);
}

}  // namespace mod_Gui
