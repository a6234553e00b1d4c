// Reading bitmap text back from the recorded draw calls: each font quad's cell becomes its
// character, and neighbouring glyphs on one line in one colour join into a run.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/RecordingDevice.h"

namespace worldtest {

struct GlyphRun {
  std::string text;
  int x = 0;
  int y = 0;
  uint32_t argb = 0;
  bool operator==(const GlyphRun&) const = default;
};

// The glyphs drawn with `fontTexture` (16 x 8 cells of 8 px from code 32), in drawing order.
inline std::vector<GlyphRun> ReadGlyphRuns(const std::vector<gfx::Call>& calls, int fontTexture) {
  std::vector<GlyphRun> out;
  int nextX = -1000;
  for (const gfx::Call& c : calls) {
    if (c.kind != gfx::Call::Kind::Draw || c.id != fontTexture) continue;
    for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) {
      const SDL_Vertex& tl = c.vertices[q + 1];
      const int x = static_cast<int>(tl.position.x);
      const int y = static_cast<int>(tl.position.y);
      const uint32_t argb = (uint32_t{tl.color.a} << 24) | (uint32_t{tl.color.r} << 16) |
                            (uint32_t{tl.color.g} << 8) | tl.color.b;
      const int col = static_cast<int>(tl.tex_coord.x * 16 + 0.5f);
      const int row = static_cast<int>(tl.tex_coord.y * 8 + 0.5f);
      const char glyph = static_cast<char>(32 + row * 16 + col);
      if (!out.empty() && x == nextX && y == out.back().y && argb == out.back().argb) {
        out.back().text += glyph;
      } else {
        out.push_back({std::string(1, glyph), x, y, argb});
      }
      nextX = x + 8;
    }
  }
  return out;
}

}  // namespace worldtest
