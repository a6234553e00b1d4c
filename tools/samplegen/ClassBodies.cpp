// The figures: the heads, a body per class and gender in the class's colours, belted in a
// second colour and carrying what its work or fight needs, the creation preview's bodies, and
// the class pictures of the creation screen drawn from the same figures. Every body starts on
// the row below its head's cell, so that head and body meet wherever the client draws them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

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

// The heads' hair; a woman's body carries the hair of the head it is worn with below the
// head's cell, over her shoulders and down her back.
constexpr uint32_t kHairA = 0x5A3A1E;  // with head A, the one the demo gives everyone
constexpr uint32_t kHairB = 0x2E2220;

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

// How one body's figures are drawn.
struct Figure {
  uint32_t body;
  uint32_t accent;
  std::optional<Held> held;
  bool robe = false;
  bool woman = false;
  uint32_t hair = kHairA;
  // The figure's first row in its 48-row frame: its head's cell ends on the row above.
  int top = kBodyTop;
};

// One frame of a figure, its top-left at (x, y), 32 x 48. Every figure stays within the 20
// columns 6..25 (a man's robe within 4..27) but for what it holds, and keeps the middle of its
// lower 32 rows its body's colour.
void DrawFigure(Canvas& c, const Figure& f, int x, int y, int heading, int frame) {
  const int top = y + f.top;
  const int belt = y + f.top + (48 - f.top) * 2 / 3;
  const int bottom = y + 47;
  const bool side = heading == 2 || heading == 4;
  const uint32_t sleeve = Shade(f.body, -28);
  // The torso: a woman's is narrower, and a skirt widens from her belt to her feet.
  const int left = x + (f.woman ? 9 : 6);
  const int width = f.woman ? 14 : 20;
  c.Fill({left, top, width, belt - top}, f.body);
  c.Set(left, top, P::kTransparent);
  c.Set(left + width - 1, top, P::kTransparent);
  if (side) {
    // The near arm, swinging a little to the front of the figure's middle.
    c.Fill({heading == 2 ? x + 17 : x + 12, top + 2, 3, belt - top - 1}, sleeve);
  } else {
    c.Fill({left, top + 1, 2, belt - top - 1}, sleeve);
    c.Fill({left + width - 2, top + 1, 2, belt - top - 1}, sleeve);
  }
  const int beltRows = f.woman ? 2 : 3;
  c.Fill({left, belt, width, beltRows}, f.accent);
  if (heading == 3) c.Fill({x + 15, belt, 2, beltRows}, Shade(f.accent, 40));
  const int below = belt + beltRows;
  if (f.woman || f.robe) {
    // Widening by up to three columns on each side over the rows down to the feet.
    const int from = f.woman ? 7 : 10;
    const int to = f.woman ? 10 : 12;
    for (int row = below; row <= bottom; ++row) {
      const int half = from + (to - from) * (row - below) / std::max(1, bottom - below);
      c.Fill({x + 16 - half, row, 2 * half, 1}, row == bottom ? Shade(f.body, -25) : f.body);
    }
  } else {
    c.Fill({x + 6, below, 20, 2}, f.body);  // the tunic's hem
    const uint32_t legs = Shade(f.body, -45);
    c.Fill({x + 8, below + 2, 7, bottom - below - 1}, legs);
    c.Fill({x + 17, below + 2, 7, bottom - below - 1}, legs);
  }
  // The heading: a mark of the trim on the collar seen from behind, on the chest from the
  // front, at the front edge from the side; a woman's hair hides the collar.
  const int markLeft = f.woman ? 9 : 6;
  const int markRight = f.woman ? 19 : 22;
  const Rect marks[] = {{x + 14, top + 1, 4, 4},
                        {x + markRight, top + 8, 4, 4},
                        {x + 14, top + 6, 4, 4},
                        {x + markLeft, top + 8, 4, 4}};
  if (!(f.woman && heading == 1)) c.Fill(marks[heading - 1], f.accent);
  if (f.woman) {
    // Long hair: locks beside the head's cell (drawn under it, from the face's middle down) that
    // fall onto her shoulders, or down her back.
    const int face = top - 10;
    if (heading != 4) c.Fill({x + 9, face, 2, top - face}, f.hair);
    if (heading != 2) c.Fill({x + 21, face, 2, top - face}, f.hair);
    const Rect hair[] = {{x + 10, top, 12, 9},
                         {x + 9, top, 5, 8},
                         {x + 9, top, 3, 7},
                         {x + 18, top, 5, 8}};
    c.Fill(hair[heading - 1], f.hair);
    if (heading == 3) c.Fill({x + 20, top, 3, 7}, f.hair);
    if (heading == 1) {
      c.Set(x + 10, top + 8, f.body);  // the hair's ends rounded
      c.Set(x + 21, top + 8, f.body);
    }
  }
  // The stepping foot.
  if (frame == 1) c.Fill({x + 8, y + 46, 5, 2}, P::kBodyMark);
  if (frame == 2) c.Fill({x + 19, y + 46, 5, 2}, P::kBodyMark);
  // In the right hand: the viewer's right facing east or south. Every thing held reaches at
  // most 4 pixels left and 6 right of its grip, so it stays inside its frame.
  if (f.held) {
    const bool right = heading == 2 || heading == 3;
    DrawHeld(c, *f.held, right ? x + 25 : x + 4, belt - 1);
  }
}

// A body's 96 x 192 block: 3 frames across, the four headings down.
void DrawBlock(Canvas& c, const Figure& f, int left, int top) {
  for (int heading = 1; heading <= 4; ++heading) {
    for (int frame = 0; frame < 3; ++frame) {
      DrawFigure(c, f, left + frame * 32, top + (heading - 1) * 48, heading, frame);
    }
  }
}

Figure ClassFigure(int cls, int gender) {
  const ClassLook& look = kLooks[static_cast<size_t>(cls - 1)];
  Figure f{look.body, look.accent, look.held};
  f.robe = look.robe;
  f.woman = gender == 2;
  return f;
}

// One head, 16 x 16 with its top-left at (x, y): the face, the hair, the eyes on the heading's
// side and the neck, which reaches the cell's last row.
void DrawHead(Canvas& c, int x, int y, int heading, uint32_t skin, uint32_t hair) {
  c.Fill({x + 3, y + 2, 10, 12}, heading == 1 ? hair : skin);
  if (heading != 1) c.Fill({x + 3, y + 2, 10, 3}, hair);
  const Rect back[] = {{}, {x + 3, y + 5, 4, 6}, {x + 3, y + 5, 1, 4}, {x + 9, y + 5, 4, 6}};
  c.Fill(back[heading - 1], hair);
  if (heading == 3) c.Fill({x + 12, y + 5, 1, 4}, hair);
  for (const auto& [cx, cy] : {std::pair{3, 2}, {12, 2}, {3, 13}, {12, 13}}) {
    c.Set(x + cx, y + cy, P::kTransparent);
  }
  const Rect eyes[] = {{}, {x + 10, y + 7, 2, 2}, {x + 5, y + 7, 6, 2}, {x + 4, y + 7, 2, 2}};
  c.Fill(eyes[heading - 1], P::kBodyMark);
  if (heading == 3) c.Fill({x + 7, y + 7, 2, 2}, skin);
  if (heading == 3) c.Fill({x + 7, y + 11, 2, 1}, Shade(skin, -40));
  c.Fill({x + 5, y + 14, 6, 2}, Shade(skin, -25));
}

}  // namespace

Canvas HeadSheet() {
  Canvas c(4 * 16, 2 * 16, P::kTransparent);
  for (int row = 0; row < 2; ++row) {
    for (int heading = 1; heading <= 4; ++heading) {
      DrawHead(c, (heading - 1) * 16, row * 16, heading, row == 0 ? P::kHeadA : P::kHeadB,
               row == 0 ? kHairA : kHairB);
    }
  }
  return c;
}

Canvas ClassBodySheet(int gender) {
  Canvas c(5 * 96, 3 * 192, P::kTransparent);
  for (int cls = 1; cls <= kClassCount; ++cls) {
    DrawBlock(c, ClassFigure(cls, gender), ((cls - 1) % 5) * 96, ((cls - 1) / 5) * 192);
  }
  return c;
}

Canvas PreviewBodySheet() {
  Canvas c(kPreviewBodyCount * 96, 192, P::kTransparent);
  for (int i = 0; i < kPreviewBodyCount; ++i) {
    const PreviewBody& b = kPreviewBodies[static_cast<size_t>(i)];
    const bool woman = b.look == 2;
    const uint32_t body = woman ? P::kBodyB : P::kBodyA;
    Figure f{body, Shade(body, -60), std::nullopt};
    f.woman = woman;
    f.hair = kHairB;  // the preview gives a woman head B
    f.top = b.top;
    DrawBlock(c, f, i * 96, 0);
  }
  return c;
}

uint32_t ClassBodyColour(int cls) {
  return kLooks[static_cast<size_t>(cls - 1)].body;
}

// The class's figure facing the player, head A on its body, three times the world's size, on
// a card with the class's name below.
Canvas ClassPicture(int cls) {
  const uint32_t colour = Shade(P::kClassPicture, cls * 6);
  Canvas c(168, 210, colour);
  // A lighter wall behind the figure, and its shadow on the ground.
  c.Fill({2, 2, 164, 150}, Shade(colour, 10));
  c.Ellipse(84, 164, 46, 9, Shade(colour, -30));
  c.Frame({0, 0, 168, 210}, Shade(colour, 40), 2);
  Canvas figure(32, 48, P::kTransparent);
  DrawFigure(figure, ClassFigure(cls, 1), 0, 0, 3, 0);
  DrawHead(figure, 8, 0, 3, P::kHeadA, kHairA);
  constexpr int kScale = 3;
  const int left = 84 - 16 * kScale;
  const int top = 167 - 48 * kScale;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint32_t rgb = figure.At(x, y);
      if (rgb != P::kTransparent) c.Fill({left + x * kScale, top + y * kScale, kScale, kScale}, rgb);
    }
  }
  c.TextCentred({0, 178, 168, 24}, ClassName(cls), P::kCaption, 13);
  return c;
}

}  // namespace samplegen
