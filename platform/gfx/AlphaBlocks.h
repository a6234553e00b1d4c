// What a texture's alpha looks like, block by block: which 8 x 8 blocks are wholly opaque and
// which wholly transparent, so a draw can tell a plain copy or no draw at all gives the same
// pixels as blending.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gfx {

class AlphaBlocks {
 public:
  static constexpr int kBlock = 8;

  AlphaBlocks() = default;
  // From width x height ARGB8888 pixels, top row first.
  AlphaBlocks(int width, int height, std::span<const uint32_t> argb);

  // True only when every pixel of the rectangle is known to have alpha 255 (or 0): every block
  // it touches is wholly so. A rectangle reaching outside the picture is neither.
  bool Opaque(int x, int y, int w, int h) const { return All(x, y, w, h, kOpaque); }
  bool Transparent(int x, int y, int w, int h) const { return All(x, y, w, h, kTransparent); }

 private:
  static constexpr uint8_t kOpaque = 1;
  static constexpr uint8_t kTransparent = 2;
  bool All(int x, int y, int w, int h, uint8_t kind) const;

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  std::vector<uint8_t> blocks_;  // row by row, kOpaque / kTransparent / 0 (mixed)
};

}  // namespace gfx
