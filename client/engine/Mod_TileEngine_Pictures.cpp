// Pictures from bytes in memory: thin wrappers over the toolkit's decoders.
#include "client/engine/Mod_TileEngine_Pictures.h"

#include <string_view>

namespace Mod_TileEngine {
namespace {

std::string_view View(const std::vector<uint8_t>& bytes, size_t length) {
  return {reinterpret_cast<const char*>(bytes.data()), length};
}

}  // namespace

std::optional<ui::Picture> PictureFromBytes(const std::vector<uint8_t>& bytes, int32_t length,
                                            const std::string& sourceName) {
  // A length the buffer does not hold would read past it.
  if (length <= 0 || static_cast<size_t>(length) > bytes.size()) return std::nullopt;
  ui::Picture picture =
      ui::Picture::FromBytes(View(bytes, static_cast<size_t>(length)), sourceName);
  if (picture.Empty()) return std::nullopt;
  return picture;
}

std::optional<ui::Picture> IconPictureFromBytes(const std::vector<uint8_t>& bytes,
                                                const std::string& sourceName) {
  if (bytes.empty()) return std::nullopt;
  ui::Picture picture = ui::Picture::IconFromBytes(View(bytes, bytes.size()), sourceName);
  if (picture.Empty()) return std::nullopt;
  return picture;
}

}  // namespace Mod_TileEngine
