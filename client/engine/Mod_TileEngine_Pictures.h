// Pictures made from file bytes held in memory (skins from the interface archive), no file;
// and the window-drawing routines that paint graphics of the graphic table onto CPU images.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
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

// A rectangle by its edges, as the window-drawing routines take it. Right and Bottom are the
// left and top plus the size, yet CopyPixelsKeyed counts them in (see there).
struct EdgeRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// Paints graphic `graphic` (an animation: its first frame) at (destination.Left,
// destination.Top) of `target`: its cell of the bitmap "<texture>.bmp", read from the graphics
// archive in memory. Pixels outside `target` are dropped. A number below 1 or outside the
// table, a missing or undecodable bitmap paints nothing.
void PaintGraphicGdi(ui::Rgba32Image& target, int32_t graphic, const EdgeRect& destination);

// For every x from source.Left to source.Right and every y from source.Top to source.Bottom
// (both ends counted in), copies the source pixel to (destination.Left + x - source.Left,
// destination.Top + y - source.Top) unless its colour (RGB, alpha ignored) is `key`. Copied
// pixels are opaque. Clipped to both images: nothing outside either is read or written.
// destination.Right and destination.Bottom are not used.
void CopyPixelsKeyed(ui::Rgba32Image& destination, const ui::Rgba32Image& source,
                     const EdgeRect& sourceRect, const EdgeRect& destinationRect, uint32_t key);

// Paints a picture into a picture box with the box's own picture painting (arguments as
// PictureBox::PaintPicture takes them).
void PaintPictureOn(ui::PictureBox& box, const ui::Picture& picture, int x, int y, int w = 0,
                    int h = 0, int sx = 0, int sy = 0, int sw = 0, int sh = 0);

}  // namespace Mod_TileEngine
