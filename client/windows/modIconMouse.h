// Drag cursors: a 32 x 32 cursor cut from an item's picture while the item is dragged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/Cursor.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Picture.h"

namespace modIconMouse {

inline constexpr int kDragCursorSize = 32;

// The 32 x 32 square of `source` at (x, y), copied 1:1. Pixels outside the source are
// transparent. With `transparentColour` -1 every source pixel is opaque; otherwise pixels equal
// in RGB to that colour number (a negative one is a system colour) are transparent.
ui::Rgba32Image DrawIconBitmaps(const ui::Rgba32Image& source, int x, int y,
                                ui::ColorRef transparentColour);

// A cursor from the square; nothing when the image is empty.
std::optional<ui::Cursor> WrapIconAsPicture(ui::Rgba32Image image, int hotX, int hotY,
                                            const std::string& sourceName = "");

// The drag cursor of `source` at (x, y). The stretch mode is accepted and ignored: nothing is
// stretched. An icon (iconFlag) takes its hot spot at its centre (16, 16), as the system did
// with icons; a cursor at (0, 0). Nothing when the source is empty.
std::optional<ui::Cursor> MakeDragCursorPicture(const ui::Picture& source, int x, int y,
                                                int stretchMode, bool iconFlag,
                                                ui::ColorRef transparentColour);

}  // namespace modIconMouse
