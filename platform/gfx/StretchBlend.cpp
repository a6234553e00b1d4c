// StretchBlend: SDL's generic blit with colour and alpha modulation, blending and nearest
// scaling, re-done with its own integer rules.
#include "platform/gfx/StretchBlend.h"

#include <vector>

namespace gfx {

namespace {

// The source column (or row) of each destination one, as SDL's scaling blitters step: in
// 16.16 fixed point, from half a step in.
std::vector<int> Samples(int source, int dest) {
  std::vector<int> at(static_cast<size_t>(dest));
  const uint32_t step = (static_cast<uint32_t>(source) << 16) / static_cast<uint32_t>(dest);
  uint32_t pos = step / 2;
  for (int i = 0; i < dest; ++i, pos += step) at[static_cast<size_t>(i)] = static_cast<int>(pos >> 16);
  return at;
}

// One row: `row` holds the sampled source texels, `dest` the target's pixels in place.
void BlendRow(const uint32_t* row, uint32_t* dest, int n, uint32_t mr, uint32_t mg, uint32_t mb,
              uint32_t ma) {
  for (int x = 0; x < n; ++x) {
    const uint32_t s = row[x];
    const uint32_t d = dest[x];
    const uint32_t a = ((s >> 24) * ma) / 255;
    // Premultiplied by the modulated alpha (a no-op at 255), then over the target.
    const uint32_t r = ((((s >> 16) & 255) * mr) / 255 * a) / 255;
    const uint32_t g = ((((s >> 8) & 255) * mg) / 255 * a) / 255;
    const uint32_t b = (((s & 255) * mb) / 255 * a) / 255;
    const uint32_t keep = 255 - a;
    const uint32_t da = a + (keep * (d >> 24)) / 255;
    const uint32_t dr = r + (keep * ((d >> 16) & 255)) / 255;
    const uint32_t dg = g + (keep * ((d >> 8) & 255)) / 255;
    const uint32_t db = b + (keep * (d & 255)) / 255;
    dest[x] = (da << 24) | (dr << 16) | (dg << 8) | db;
  }
}

}  // namespace

void StretchBlend(const PixelRect& source, uint32_t* dest, int destPitch, int w, int h,
                  SDL_Color color) {
  if (source.w <= 0 || source.h <= 0 || w <= 0 || h <= 0) return;
  const std::vector<int> columns = Samples(source.w, w);
  const std::vector<int> rows = Samples(source.h, h);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  int sampled = -1;  // the source row `row` holds
  for (int y = 0; y < h; ++y) {
    const int sy = rows[static_cast<size_t>(y)];
    if (sy != sampled) {
      const uint32_t* from = source.pixels + static_cast<ptrdiff_t>(sy) * source.pitch;
      for (int x = 0; x < w; ++x) row[static_cast<size_t>(x)] = from[columns[static_cast<size_t>(x)]];
      sampled = sy;
    }
    BlendRow(row.data(), dest + static_cast<ptrdiff_t>(y) * destPitch, w, color.r, color.g,
             color.b, color.a);
  }
}

}  // namespace gfx
