// The class bodies: a figure per class in its own colours, belted in a second colour and
// carrying what its work or fight needs, so that a character's class shows in the world.
#include <array>
#include <cstdint>

#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleMap.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

namespace P = palette;

enum class Held { Staff, Blade, Dagger, Sack, Lute, Bow, Rod, Hammer, Axe, Pick, Saw };

struct ClassLook {
  uint32_t body;    // the tunic or robe
  uint32_t accent;  // belt and trim
  Held held;
  bool robe;  // a robe widens to the feet
};

// Classes 1..15 in the client's order: Mago, Clerigo, Guerrero, Asesino, Ladron, Bardo, Druida,
// Paladin, Cazador, Pescador, Herrero, Leñador, Minero, Carpintero, Pirata.
constexpr std::array<ClassLook, kClassCount> kLooks{{
    {0x5A2E8C, 0xD8C050, Held::Staff, true},
    {0xD8D4C0, 0xC8A030, Held::Staff, true},
    {0x8C9098, 0xB02828, Held::Blade, false},
    {0x3A3A48, 0x9A1E1E, Held::Dagger, false},
    {0x3E5A34, 0x6A5A3A, Held::Sack, false},
    {0xD07A2A, 0x3A6AB0, Held::Lute, false},
    {0x4E8A2E, 0x8A6A3A, Held::Staff, true},
    {0xA8B8D8, 0xD8B040, Held::Blade, false},
    {0x8A5A2E, 0x4A6A2A, Held::Bow, false},
    {0x2E7A9A, 0xE0D8B0, Held::Rod, false},
    {0x6A4A30, 0xB06A30, Held::Hammer, false},
    {0xA03A2A, 0x2A2A50, Held::Axe, false},
    {0xB0903A, 0x5A4A3A, Held::Pick, false},
    {0xC8A070, 0x7A4E2A, Held::Saw, false},
    {0x8A1E2A, 0xE8E8E8, Held::Blade, false},
}};

// What the figure holds, gripped at (x, y).
void DrawHeld(Canvas& c, Held held, int x, int y) {
  switch (held) {
    case Held::Staff:
      c.Fill({x, y - 24, 2, 34}, P::kWood);
      c.Fill({x - 1, y - 27, 4, 4}, Shade(P::kMenuLight, -10));
      return;
    case Held::Blade:
      c.Fill({x, y - 18, 2, 16}, Shade(P::kIron, 60));
      c.Fill({x - 2, y - 2, 6, 2}, P::kIron);
      c.Fill({x, y, 2, 4}, P::kDarkWood);
      return;
    case Held::Dagger:
      c.Fill({x, y - 8, 2, 8}, Shade(P::kIron, 60));
      c.Fill({x - 1, y, 4, 1}, P::kIron);
      c.Fill({x, y + 1, 2, 3}, P::kDarkWood);
      return;
    case Held::Sack:
      c.Ellipse(x + 1, y + 4, 4, 5, Shade(P::kSand, -40));
      return;
    case Held::Lute:
      c.Ellipse(x + 1, y + 2, 4, 5, P::kWood);
      c.Fill({x, y - 12, 2, 10}, P::kDarkWood);
      return;
    case Held::Bow:
      c.Fill({x - 1, y - 16, 2, 30}, P::kDarkWood);
      c.Fill({x + 1, y - 14, 1, 26}, Shade(P::kFoam, 20));
      return;
    case Held::Rod:
      c.Fill({x, y - 26, 1, 34}, P::kWood);
      c.Fill({x + 1, y - 26, 1, 20}, Shade(P::kFoam, 20));
      return;
    case Held::Hammer:
      c.Fill({x, y - 10, 2, 14}, P::kWood);
      c.Fill({x - 3, y - 13, 8, 4}, P::kIron);
      return;
    case Held::Axe:
      c.Fill({x, y - 12, 2, 16}, P::kWood);
      c.Fill({x + 2, y - 13, 4, 6}, Shade(P::kIron, 40));
      return;
    case Held::Pick:
      c.Fill({x, y - 12, 2, 16}, P::kWood);
      c.Fill({x - 4, y - 13, 10, 2}, P::kIron);
      return;
    case Held::Saw:
      c.Fill({x, y - 12, 4, 12}, Shade(P::kIron, 50));
      c.Fill({x, y, 2, 4}, P::kWood);
      return;
  }
}

// One class's 96 x 192 block: 3 frames across, the four headings down, 32 x 48 each with the
// top 16 rows empty, as the other bodies are laid out.
void DrawClass(Canvas& c, int cls, int left, int top) {
  const ClassLook& look = kLooks[static_cast<size_t>(cls - 1)];
  for (int heading = 1; heading <= 4; ++heading) {
    for (int frame = 0; frame < 3; ++frame) {
      const int x = left + frame * 32;
      const int y = top + (heading - 1) * 48;
      c.Fill({x + 6, y + 16, 20, 32}, look.body);
      if (look.robe) c.Fill({x + 4, y + 38, 24, 10}, look.body);
      c.Fill({x + 6, y + 37, 20, 3}, look.accent);  // below the middle, which stays the body's
      const Rect marks[] = {{x + 14, y + 17, 4, 4},
                            {x + 22, y + 24, 4, 4},
                            {x + 14, y + 22, 4, 4},
                            {x + 6, y + 24, 4, 4}};
      c.Fill(marks[heading - 1], look.accent);
      if (frame == 1) c.Fill({x + 8, y + 46, 5, 2}, P::kBodyMark);
      if (frame == 2) c.Fill({x + 19, y + 46, 5, 2}, P::kBodyMark);
      // In the right hand: the viewer's right facing east or south. Every thing held reaches at
      // most 4 pixels left and 6 right of its grip, so it stays inside its frame.
      const bool right = heading == 2 || heading == 3;
      DrawHeld(c, look.held, right ? x + 25 : x + 4, y + 36);
    }
  }
}

}  // namespace

Canvas ClassBodySheet() {
  Canvas c(5 * 96, 3 * 192, P::kTransparent);
  for (int cls = 1; cls <= kClassCount; ++cls) {
    DrawClass(c, cls, ((cls - 1) % 5) * 96, ((cls - 1) / 5) * 192);
  }
  return c;
}

uint32_t ClassBodyColour(int cls) {
  return kLooks[static_cast<size_t>(cls - 1)].body;
}

}  // namespace samplegen
