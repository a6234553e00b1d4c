// Drag cursors cut from pictures.
#include "client/windows/modIconMouse.h"

#include <utility>

#include "platform/ui/Colors.h"

namespace modIconMouse {

// Makes a drag cursor in three steps: MakeDragCursorPicture turns away an empty picture and picks
// the hot spot, DrawIconBitmaps cuts out the square, and WrapIconAsPicture makes the cursor. The
// square starts fully transparent, so pixels that lie off the source or match the key colour are
// simply skipped.
ui::Rgba32Image DrawIconBitmaps(const ui::Rgba32Image& source, int x, int y,
                                ui::ColorRef transparentColour) {
  ui::Rgba32Image square(kDragCursorSize, kDragCursorSize, 0);
  const bool keyed = transparentColour != -1;
  // The mask drops the alpha byte, so the match is on RGB alone. For -1 the value is computed too
  // but not used, since keyed is false.
  const uint32_t key = ui::ToArgb(ui::FromColorLong(transparentColour)) & 0xFFFFFFu;
  for (int dy = 0; dy < kDragCursorSize; ++dy)
    for (int dx = 0; dx < kDragCursorSize; ++dx) {
      if (!source.Contains(x + dx, y + dy)) continue;  // stays transparent
      const uint32_t rgb = source.Pixel(x + dx, y + dy) & 0xFFFFFFu;
      if (keyed && rgb == key) continue;
      // A copied pixel becomes fully opaque, whatever alpha it had in the source.
      square.SetPixel(dx, dy, 0xFF000000u | rgb);
    }
  return square;
}

std::optional<ui::Cursor> WrapIconAsPicture(ui::Rgba32Image image, int hotX, int hotY,
                                            const std::string& sourceName) {
  if (image.Empty()) return std::nullopt;
  ui::Cursor cursor = ui::Cursor::FromImage(std::move(image), hotX, hotY, sourceName);
  // A cursor that comes out empty from a filled image is reported as nothing too.
  if (cursor.Empty()) return std::nullopt;
  return cursor;
}

std::optional<ui::Cursor> MakeDragCursorPicture(const ui::Picture& source, int x, int y,
                                                int /*stretchMode*/, bool iconFlag,
                                                ui::ColorRef transparentColour) {
  if (source.Empty()) return std::nullopt;
  const int hot = iconFlag ? kDragCursorSize / 2 : 0;
  return WrapIconAsPicture(DrawIconBitmaps(source.Image(), x, y, transparentColour), hot, hot,
                           source.SourceName());
}

}  // namespace modIconMouse
