// Pictures from bytes in memory (thin wrappers over the toolkit's decoders), and graphics of
// the graphic table painted onto CPU images with a colour key.
#include "client/engine/Mod_TileEngine_Pictures.h"

#include <algorithm>
#include <string_view>

#include "client/core/GrhTable.h"
#include "client/core/modCompression.h"
#include "platform/paths/Paths.h"

namespace Mod_TileEngine {
namespace {

std::string_view View(const std::vector<uint8_t>& bytes, size_t length) {
  return {reinterpret_cast<const char*>(bytes.data()), length};
}

// The still graphic `graphic` draws as: itself, or an animation's first frame.
const GrhEntry* StillGraphicOf(int32_t graphic) {
  if (graphic < 1 || !GrhTable.InBounds(graphic)) return nullptr;
  const GrhEntry& entry = GrhTable(graphic);
  if (entry.FrameCount < 1 || !entry.FrameList.InBounds(1)) return nullptr;
  if (entry.FrameCount == 1) return &entry;
  const int32_t first = entry.FrameList(1);
  if (!GrhTable.InBounds(first) || GrhTable(first).FrameCount < 1) return nullptr;
  return &GrhTable(first);
}

}  // namespace

void PaintGraphicGdi(ui::Rgba32Image& target, int32_t graphic, const EdgeRect& destination) {
  const GrhEntry* still = StillGraphicOf(graphic);
  if (!still) return;
  std::vector<uint8_t> bytes;
  const std::string name = std::to_string(still->TextureNum) + ".bmp";
  if (!modCompression::ReadArchiveEntry(modCompression::kGraphics, App::Path() + "\\GRAFICOS", name,
                                        bytes)) {
    return;
  }
  const auto picture = PictureFromBytes(bytes, static_cast<int32_t>(bytes.size()), name);
  if (!picture) return;
  const ui::Rgba32Image& texture = picture->Image();
  for (int y = 0; y < still->HeightPx; ++y) {
    for (int x = 0; x < still->WidthPx; ++x) {
      const int sx = still->TexX + x, sy = still->TexY + y;
      const int dx = destination.Left + x, dy = destination.Top + y;
      // A cell reaching past its bitmap paints what the bitmap holds.
      if (texture.Contains(sx, sy) && target.Contains(dx, dy))
        target.SetPixel(dx, dy, texture.Pixel(sx, sy));
    }
  }
}

void CopyPixelsKeyed(ui::Rgba32Image& destination, const ui::Rgba32Image& source,
                     const EdgeRect& sourceRect, const EdgeRect& destinationRect, uint32_t key) {
  // 64-bit edges: the rectangles come from sizes the caller computed, and an offset near the
  // 32-bit limits must not wrap into the images.
  const int64_t offsetX = int64_t{destinationRect.Left} - sourceRect.Left;
  const int64_t offsetY = int64_t{destinationRect.Top} - sourceRect.Top;
  const int64_t left = std::max<int64_t>({sourceRect.Left, 0, -offsetX});
  const int64_t top = std::max<int64_t>({sourceRect.Top, 0, -offsetY});
  const int64_t right =
      std::min<int64_t>({sourceRect.Right, source.Width() - 1, destination.Width() - 1 - offsetX});
  const int64_t bottom = std::min<int64_t>(
      {sourceRect.Bottom, source.Height() - 1, destination.Height() - 1 - offsetY});
  for (int64_t y = top; y <= bottom; ++y) {
    for (int64_t x = left; x <= right; ++x) {
      const uint32_t pixel = source.Pixel(static_cast<int>(x), static_cast<int>(y));
      if ((pixel & 0xFFFFFFu) == (key & 0xFFFFFFu)) continue;
      destination.SetPixel(static_cast<int>(x + offsetX), static_cast<int>(y + offsetY),
                           pixel | 0xFF000000u);
    }
  }
}

void PaintPictureOn(ui::PictureBox& box, const ui::Picture& picture, int x, int y, int w, int h,
                    int sx, int sy, int sw, int sh) {
  box.PaintPicture(picture, x, y, w, h, sx, sy, sw, sh);
}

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
