// AlphaBlocks: one byte per 8 x 8 block of a picture's alpha.
#include "platform/gfx/AlphaBlocks.h"

namespace gfx {

// `argb` must hold width x height pixels. Sizes round up to whole blocks: a width of 20 gives 3
// columns, the last covering only 4 pixels.
AlphaBlocks::AlphaBlocks(int width, int height, std::span<const uint32_t> argb)
    : width_(width), height_(height), columns_((width + kBlock - 1) / kBlock) {
  const int rows = (height + kBlock - 1) / kBlock;
  // Each block starts with both bits and pixels only clear them, so a single pixel of alpha 128
  // leaves its block at 0.
  blocks_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows), kOpaque | kTransparent);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &blocks_[static_cast<size_t>(y / kBlock) * static_cast<size_t>(columns_)];
    const uint32_t* pixels = &argb[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int x = 0; x < width; ++x) {
      const uint32_t alpha = pixels[x] >> 24;
      if (alpha != 255) row[x / kBlock] &= static_cast<uint8_t>(~kOpaque);
      if (alpha != 0) row[x / kBlock] &= static_cast<uint8_t>(~kTransparent);
    }
  }
}

bool AlphaBlocks::All(int x, int y, int w, int h, uint8_t kind) const {
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height_) return false;
  // The last pixel inside, not the one past it: x = 4, w = 4 ends at pixel 7, still block 0.
  const int right = (x + w - 1) / kBlock;
  const int bottom = (y + h - 1) / kBlock;
  for (int by = y / kBlock; by <= bottom; ++by) {
    const uint8_t* row = &blocks_[static_cast<size_t>(by) * static_cast<size_t>(columns_)];
    for (int bx = x / kBlock; bx <= right; ++bx) {
      // A mixed block refuses even when the pixels asked about would qualify, so false means "not
      // known".
      if ((row[bx] & kind) == 0) return false;
    }
  }
  return true;
}

}  // namespace gfx
