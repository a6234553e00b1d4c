// Pictures made from file bytes held in memory (skins from the interface archive), no file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"

namespace Mod_TileEngine {

// A bitmap picture (BMP, JPG, GIF or PNG) from the first `length` bytes. Nothing when the
// length lies outside the buffer or the bytes do not decode. `sourceName` names the picture for
// the controls' PictureSource.
std::optional<ui::Picture> PictureFromBytes(const std::vector<uint8_t>& bytes, int32_t length,
                                            const std::string& sourceName = "");

// An icon picture (PNG, ICO or CUR) that keeps its alpha; nothing when the bytes do not decode.
std::optional<ui::Picture> IconPictureFromBytes(const std::vector<uint8_t>& bytes,
                                                const std::string& sourceName = "");

}  // namespace Mod_TileEngine
