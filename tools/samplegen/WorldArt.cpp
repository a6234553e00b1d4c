// The world's pictures: ground kinds and their edges, animated water, the things that stand on
// tiles, trees, roofs and the campfire, each sheet a texture of the graphics archive, and the
// minimap colour of a tile.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/Palette.h"
#include "tools/samplegen/SampleMap.h"
#include "tools/samplegen/SampleParts.h"

namespace samplegen {
namespace {

namespace P = palette;

// A fixed scatter of the pixels of a cell: the same arguments always give the same number.
int Dot(int i, int salt, int n) {
  // Unsigned products wrap instead of overflowing, and the shifts fold the high bits into the low
  // ones that the remainder below reads. i and salt may be any int.
  uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  // The result lies in 0..n-1, so callers add it to a cell offset and know the range. n must be
  // positive: zero would divide by zero, and a negative n would turn into a huge divisor.
  return static_cast<int>(h % static_cast<uint32_t>(n));
}

// Short blades of grass in two shades, away from the cell's corners.
void Tufts(Canvas& c, int x0, int y0, uint32_t base, int salt) {
  // x falls at 6..26 and y at 6..25 of the cell; with the extra pixel to the right and the blade's
  // three rows, the ink stays within 6..27. The column uses salt and the row salt + 1, so calls
  // need salts at least two apart to get unrelated patterns: 1, 5 and 9 here.
  for (int i = 0; i < 9; ++i) {
    const int x = x0 + 6 + Dot(i, salt, 21);
    const int y = y0 + 6 + Dot(i, salt + 1, 20);
    // Blades 0, 3 and 6 are lighter than the ground, the other six darker.
    const uint32_t ink = i % 3 == 0 ? Shade(base, 22) : Shade(base, -24);
    c.Fill({x, y, 1, 3}, ink);
    c.Set(x + 1, y + 1, ink);
  }
}

// Scatters count dots of 2 x 2 pixels, alternately lighter and darker than base by step, so the
// cell's average tone stays close to base. Dots start at 1..30 and end at 31 at the latest, so
// they never reach the next cell of the sheet.
void Speckle(Canvas& c, int x0, int y0, uint32_t base, int salt, int count, int step) {
  for (int i = 0; i < count; ++i) {
    const int x = x0 + 1 + Dot(i, salt, 30);
    const int y = y0 + 1 + Dot(i, salt + 7, 30);
    c.Fill({x, y, 2, 2}, Shade(base, i % 2 == 0 ? step : -step));
  }
}

// ---- Texture 1: the first ground sheet, graphics 2..8 side by side.
Canvas TileSheet() {
  Canvas c(7 * 32, 32, P::kTransparent);
  // A graphic's cell follows from its number, and BuildWorld cuts the sheet by the same formula:
  // the first graphic at x 0, the seventh at 192. Changing one without the other would show the
  // wrong picture.
  auto cell = [](int grh) { return (grh - kGrhGroundA) * 32; };
  c.Fill({cell(kGrhGroundA), 0, 32, 32}, P::kGroundA);
  Tufts(c, cell(kGrhGroundA), 0, P::kGroundA, 1);
  c.Fill({cell(kGrhGroundB), 0, 32, 32}, P::kGroundB);
  Tufts(c, cell(kGrhGroundB), 0, P::kGroundB, 5);
  // The town wall: courses of stone.
  const int wall = cell(kGrhWall);
  c.Fill({wall, 0, 32, 32}, P::kWall);
  // Four courses of eight rows: seven of stone, one of mortar. Even courses have joints at 0 and
  // 16, odd ones at 8 and 24, which gives the running bond and continues it into the next wall
  // tile.
  for (int row = 0; row < 4; ++row) {
    c.Fill({wall, row * 8 + 7, 32, 1}, Shade(P::kWall, -40));
    for (int joint = (row % 2) * 8; joint < 32; joint += 16) {
      c.Fill({wall + joint, row * 8, 1, 7}, Shade(P::kWall, -40));
    }
    // Drawn after the joints, so the light edge also crosses the top pixel of the joints it meets.
    c.Fill({wall + 1, row * 8, 31, 1}, Shade(P::kWall, 24));
  }
  // The standing stone: a rounded slab, its face in the stone's colour.
  const int stone = cell(kGrhMarkerStone);
  // The shadow goes first so that the slab covers its upper part. The cell is not filled
  // beforehand: around the stone it stays transparent and the ground shows.
  c.Ellipse(stone + 16, 27, 12, 4, Shade(P::kGroundA, -40));
  c.Fill({stone + 5, 8, 22, 21}, P::kMarkerStone);
  c.Ellipse(stone + 16, 8, 11, 6, P::kMarkerStone);
  c.Fill({stone + 5, 4, 3, 24}, Shade(P::kMarkerStone, 30));
  c.Fill({stone + 24, 6, 3, 22}, Shade(P::kMarkerStone, -35));
  // A plain roof tile: rows of shingles.
  const int roof = cell(kGrhRoof);
  c.Fill({roof, 0, 32, 32}, P::kRoof);
  for (int row = 0; row < 4; ++row) {
    c.Fill({roof, row * 8 + 7, 32, 1}, Shade(P::kRoof, -35));
    // Joints at 0, 10, 20 and 30 in even rows, at 5, 15 and 25 in odd ones. RoofSheet lays its
    // shingles on the same pattern.
    for (int joint = (row % 2) * 5; joint < 32; joint += 10) {
      c.Fill({roof + joint, row * 8, 1, 7}, Shade(P::kRoof, -25));
    }
  }
  // A few coins.
  const int coin = cell(kGrhCoin);
  for (const auto& [x, y] : {std::pair{11, 14}, {18, 18}, {14, 21}}) {
    // The dark disc is larger and one pixel lower than the bright one drawn over it. Their tops
    // meet at y - 4, while at the bottom the dark one reaches y + 4 and the bright one y + 2,
    // leaving a rim below that gives the coin its thickness.
    c.Disc(coin + x, y, 4, Shade(P::kCoin, -40));
    c.Disc(coin + x, y - 1, 3, P::kCoin);
  }
  const int path = cell(kGrhPath);
  c.Fill({path, 0, 32, 32}, P::kPath);
  Speckle(c, path, 0, P::kPath, 3, 14, 22);
  return c;
}

// ---- Texture 6: the other ground kinds, in graphic order from kGrhFlowers.
Canvas GroundSheet() {
  Canvas c(7 * 32, 32, P::kTransparent);
  // The same rule as in TileSheet, counted from kGrhFlowers: the seven graphics up to kGrhDoorway
  // need consecutive numbers, because BuildWorld cuts them in one loop with this formula.
  auto at = [](int grh) { return (grh - kGrhFlowers) * 32; };
  const int flowers = at(kGrhFlowers);
  c.Fill({flowers, 0, 32, 32}, P::kGroundB);
  Tufts(c, flowers, 0, P::kGroundB, 9);
  const uint32_t petals[] = {0xF0ECE0, 0xE8C840, 0xD878A8, 0xA0A0E8};
  for (int i = 0; i < 7; ++i) {
    // The centre falls at 4..27, so the arms of the little cross stay at 3..28, inside the cell.
    // Different salts for column and row keep the flowers from lining up on a diagonal.
    const int x = flowers + 4 + Dot(i, 31, 24);
    const int y = 4 + Dot(i, 37, 24);
    const uint32_t petal = petals[i % 4];
    c.Fill({x - 1, y, 3, 1}, petal);
    c.Fill({x, y - 1, 1, 3}, petal);
    c.Set(x, y, 0xE8B030);
  }
  // Paving: staggered stones with mortar between.
  const int cobbles = at(kGrhCobbles);
  c.Fill({cobbles, 0, 32, 32}, P::kMortar);
  for (int row = 0; row < 4; ++row) {
    // Stones are 11 wide at a spacing of 12, shifted by 6 in odd rows. Counting starts at -1 so
    // that the shifted rows have a stone cut by the left edge.
    for (int i = -1; i < 3; ++i) {
      const int x = cobbles + i * 12 + (row % 2) * 6 + 1;
      // Clipped by hand to the cell, since the neighbouring cells lie on the same canvas. In an
      // odd row the stones start at -5, 7, 19 and 31, and the first and last shrink to 6 pixels
      // and 1. In an even row the first would end at 0, so it has no width and is skipped.
      const int from = std::max(x, cobbles);
      const int to = std::min(x + 11, cobbles + 32);
      if (to <= from) continue;
      // The index runs from 0 to 15, one per stone, and the shade comes out as -12, -6, 0, 6 or
      // 12.
      c.Fill({from, row * 8 + 1, to - from, 6},
             Shade(P::kCobbles, (Dot(row * 4 + i + 1, 41, 5) - 2) * 6));
      c.Fill({from, row * 8 + 1, to - from, 1}, Shade(P::kCobbles, 24));
    }
  }
  const int sand = at(kGrhSand);
  c.Fill({sand, 0, 32, 32}, P::kSand);
  Speckle(c, sand, 0, P::kSand, 11, 18, 18);
  // Planks running across, with their seams and nails.
  const int planks = at(kGrhPlanks);
  c.Fill({planks, 0, 32, 32}, P::kPlanks);
  for (int row = 0; row < 4; ++row) {
    c.Fill({planks, row * 8 + 7, 32, 1}, Shade(P::kPlanks, -45));
    // The butt joint sits at 20 in even rows and 9 in odd ones, so that neighbouring planks do not
    // end at the same place.
    c.Fill({planks + (row % 2 == 0 ? 20 : 9), row * 8, 1, 7}, Shade(P::kPlanks, -45));
    c.Fill({planks, row * 8 + 2, 32, 1}, Shade(P::kPlanks, 12));
  }
  // Flagstones: four slabs of slightly different shades.
  const int flags = at(kGrhFlagstones);
  c.Fill({flags, 0, 32, 32}, Shade(P::kFlagstones, -40));
  for (int i = 0; i < 4; ++i) {
    // Slabs cover 1..14 and 17..30 in both directions. That leaves two dark pixels between them
    // and one at the cell's border, which makes two again where two such tiles meet, so the joints
    // look even across a floor.
    const int x = flags + (i % 2) * 16 + 1;
    const int y = (i / 2) * 16 + 1;
    // Slabs 1 and 2, which touch only at a corner, take the lighter shade, so the pattern is a
    // checkerboard.
    c.Fill({x, y, 14, 14}, Shade(P::kFlagstones, (i == 1 || i == 2) ? 10 : -6));
    c.Fill({x, y, 14, 1}, Shade(P::kFlagstones, 26));
  }
  // A building's wall from above: its coping stones and a shadowed inner line.
  const int wall = at(kGrhHouseWall);
  c.Fill({wall, 0, 32, 32}, P::kHouseWall);
  for (int row = 0; row < 4; ++row) {
    c.Fill({wall, row * 8 + 7, 32, 1}, Shade(P::kHouseWall, -38));
    for (int joint = (row % 2) * 10 + 4; joint < 32; joint += 20) {
      c.Fill({wall + joint, row * 8, 1, 7}, Shade(P::kHouseWall, -38));
    }
  }
  // Drawn last, so the dark line closes the courses and joints at the border.
  c.Frame({wall, 0, 32, 32}, Shade(P::kHouseWall, -55), 1);
  // A doorway: the floor between two door posts, the open door against one of them.
  const int door = at(kGrhDoorway);
  // The floor has the shade of the darker flagstones. The posts take columns 0..4 and 27..31 and
  // the open leaf 5..8, so 9..26 remain as the visible way through.
  c.Fill({door, 0, 32, 32}, Shade(P::kFlagstones, -6));
  c.Fill({door, 0, 5, 32}, Shade(P::kHouseWall, -20));
  c.Fill({door + 27, 0, 5, 32}, Shade(P::kHouseWall, -20));
  c.Fill({door + 5, 2, 4, 28}, P::kWood);
  c.Fill({door + 6, 14, 2, 3}, P::kCoin);
  return c;
}

// ---- Texture 7: things that stand on tiles, 32 wide, 64 tall (the tile is the lower half),
// one after another from kGrhStallLeft; the gate is the last, three tiles wide.
constexpr int kThingHeight = 64;

// Things call this before drawing themselves, so that they stand over their shadow. The ellipse is
// centred in the 32-pixel cell near its foot; rx must stay below 16 or it would reach into the
// next cell.
void Shadow(Canvas& c, int x, int y, int rx) {
  c.Ellipse(x + 16, y + 58, rx, 4, Shade(P::kGroundA, -45));
}

// Pieces 0, 1 and 2 are the left, middle and right thirds; any other value would read outside the
// goods table. Counter and awning run the full width so that three tiles side by side read as one
// stall, and only the outer pieces get a post.
void Stall(Canvas& c, int x, int piece) {
  // The counter with goods on it.
  c.Fill({x, 40, 32, 16}, P::kWood);
  c.Fill({x, 40, 32, 3}, Shade(P::kWood, 30));
  c.Fill({x, 55, 32, 2}, P::kDarkWood);
  const uint32_t goods[3][3] = {{0xC83C30, 0xD8A040, 0x9CCC3C},
                                {0xE0C078, 0xC83C30, 0x8A5A2C},
                                {0x9CCC3C, 0xE8DCB0, 0xD8A040}};
  for (int i = 0; i < 3; ++i) c.Disc(x + 6 + i * 10, 37, 3, goods[piece][i]);
  // The posts at the stall's ends and the striped awning with its scalloped edge.
  if (piece == 0) c.Fill({x + 1, 10, 3, 46}, P::kDarkWood);
  if (piece == 2) c.Fill({x + 28, 10, 3, 46}, P::kDarkWood);
  // Four stripes of eight fill the cell, and their even number lets the red and cream alternation
  // carry on into the next piece. The awning comes after the posts and hides their tops.
  for (int stripe = 0; stripe < 4; ++stripe) {
    c.Fill({x + stripe * 8, 6, 8, 18}, stripe % 2 == 0 ? P::kAwningRed : P::kAwningCream);
    c.Disc(x + stripe * 8 + 4, 24, 4, stripe % 2 == 0 ? P::kAwningRed : P::kAwningCream);
  }
  c.Fill({x, 6, 32, 2}, Shade(P::kAwningRed, -40));
}

void Crate(Canvas& c, int x) {
  Shadow(c, x, 0, 12);
  c.Fill({x + 5, 36, 22, 20}, P::kWood);
  c.Frame({x + 5, 36, 22, 20}, P::kDarkWood, 2);
  c.Fill({x + 7, 45, 18, 2}, P::kDarkWood);
  c.Fill({x + 15, 38, 2, 16}, Shade(P::kWood, 20));
}

// The hoops and the lighter lid go over the body, so the order of these calls matters.
void Barrel(Canvas& c, int x) {
  Shadow(c, x, 0, 11);
  c.Ellipse(x + 16, 46, 10, 12, P::kWood);
  c.Fill({x + 6, 39, 20, 2}, P::kIron);
  c.Fill({x + 6, 51, 20, 2}, P::kIron);
  c.Ellipse(x + 16, 36, 8, 3, Shade(P::kWood, 30));
}

void Sacks(Canvas& c, int x) {
  Shadow(c, x, 0, 13);
  c.Ellipse(x + 11, 47, 8, 10, 0xC8B890);
  c.Ellipse(x + 21, 49, 8, 8, 0xB8A880);
  c.Fill({x + 9, 37, 4, 2}, P::kDarkWood);
  c.Fill({x + 19, 41, 4, 2}, P::kDarkWood);
}

void Anvil(Canvas& c, int x) {
  Shadow(c, x, 0, 12);
  c.Fill({x + 10, 46, 12, 11}, P::kDarkWood);  // the stump
  c.Fill({x + 12, 42, 8, 5}, P::kIron);
  c.Fill({x + 5, 36, 22, 6}, P::kIron);
  c.Triangle(x + 4, 36, 0, 6, P::kIron);
  c.Fill({x + 2, 36, 3, 3}, P::kIron);
  c.Fill({x + 6, 36, 20, 1}, Shade(P::kIron, 50));
}

void Forge(Canvas& c, int x) {
  Shadow(c, x, 0, 15);
  c.Fill({x + 11, 2, 10, 26}, P::kStone);  // the chimney
  c.Fill({x + 11, 2, 10, 3}, Shade(P::kStone, -30));
  c.Fill({x + 3, 28, 26, 28}, P::kStone);
  for (int row = 0; row < 4; ++row) c.Fill({x + 3, 28 + row * 7, 26, 1}, Shade(P::kStone, -30));
  // Mouth, glow and core are nested, each smaller than the last, and all three end at row 52, so
  // the fire sits on the hearth's floor. They are drawn after the courses, which would otherwise
  // run across the opening.
  c.Fill({x + 9, 40, 14, 12}, 0x3A2A20);
  c.Fill({x + 11, 44, 10, 8}, P::kGlow);
  c.Fill({x + 13, 47, 6, 5}, P::kFlameCore);
}

void Dummy(Canvas& c, int x) {
  Shadow(c, x, 0, 8);
  c.Fill({x + 15, 20, 3, 37}, P::kDarkWood);
  c.Fill({x + 5, 28, 23, 3}, P::kDarkWood);
  // Straw body and head cover the middle of the pole and crossbar drawn before them; the belt and
  // eyes go on last.
  c.Ellipse(x + 16, 38, 7, 10, P::kStraw);
  c.Disc(x + 16, 18, 6, P::kStraw);
  c.Fill({x + 11, 36, 11, 2}, Shade(P::kStraw, -50));
  c.Fill({x + 13, 16, 2, 2}, P::kDarkWood);
  c.Fill({x + 18, 16, 2, 2}, P::kDarkWood);
}

void WeaponRack(Canvas& c, int x) {
  Shadow(c, x, 0, 14);
  c.Fill({x + 3, 24, 3, 33}, P::kDarkWood);
  c.Fill({x + 26, 24, 3, 33}, P::kDarkWood);
  c.Fill({x + 3, 30, 26, 3}, P::kWood);
  c.Fill({x + 3, 48, 26, 3}, P::kWood);
  // Blades at 10, 16 and 22 stand in front of the two rails because they come after them. The
  // guards are as wide as the spacing, six pixels, so they touch and form one bar from 8 to 25.
  for (int i = 0; i < 3; ++i) {
    c.Fill({x + 10 + i * 6, 20, 2, 34}, 0xB8C0CC);
    c.Fill({x + 8 + i * 6, 46, 6, 2}, P::kDarkWood);
  }
}

// Rails run the full width and posts stand 16 apart, at 2 and 18; the next tile's first post is at
// 34, so a row of fence tiles keeps one even spacing.
void Fence(Canvas& c, int x) {
  c.Fill({x, 44, 32, 3}, P::kWood);
  c.Fill({x, 51, 32, 3}, P::kWood);
  c.Fill({x + 2, 38, 4, 20}, P::kDarkWood);
  c.Fill({x + 18, 38, 4, 20}, P::kDarkWood);
}

void Signpost(Canvas& c, int x) {
  Shadow(c, x, 0, 6);
  c.Fill({x + 14, 20, 4, 38}, P::kDarkWood);
  c.Fill({x + 4, 22, 22, 8}, P::kWood);
  c.Triangle(x + 28, 22, 4, 8, P::kWood);
  c.Fill({x + 8, 34, 20, 8}, P::kWood);
  c.Fill({x + 6, 25, 16, 1}, P::kDarkWood);
  c.Fill({x + 11, 37, 14, 1}, P::kDarkWood);
}

void Rock(Canvas& c, int x) {
  Shadow(c, x, 0, 13);
  c.Ellipse(x + 16, 48, 12, 9, P::kStone);
  // The light patch lies up and to the left, the dark one down and to the right, as if lit from
  // the upper left.
  c.Ellipse(x + 13, 45, 7, 5, Shade(P::kStone, 25));
  c.Ellipse(x + 21, 52, 6, 3, Shade(P::kStone, -30));
}

void Bush(Canvas& c, int x) {
  Shadow(c, x, 0, 13);
  c.Disc(x + 10, 46, 8, P::kLeaves);
  c.Disc(x + 22, 46, 8, P::kLeaves);
  c.Disc(x + 16, 40, 9, Shade(P::kLeaves, 15));
  c.Disc(x + 13, 38, 3, Shade(P::kLeaves, 40));
}

void Chest(Canvas& c, int x) {
  Shadow(c, x, 0, 12);
  c.Fill({x + 5, 38, 22, 18}, P::kWood);
  c.Fill({x + 5, 38, 22, 6}, Shade(P::kWood, 25));
  // The metal frame is drawn over both body and lid, so it edges the chest as one box.
  c.Frame({x + 5, 38, 22, 18}, P::kCoin, 2);
  c.Fill({x + 14, 44, 4, 5}, P::kCoin);
}

// Like the stall's counter it fills the width of the cell, so neighbouring pieces join without a
// gap.
void Counter(Canvas& c, int x) {
  c.Fill({x, 38, 32, 18}, P::kWood);
  c.Fill({x, 38, 32, 4}, Shade(P::kWood, 30));
  c.Fill({x, 55, 32, 2}, P::kDarkWood);
  c.Fill({x + 6, 34, 8, 4}, 0xE8DCB0);  // a ledger
  c.Disc(x + 23, 36, 3, P::kCoin);
}

void Ruin(Canvas& c, int x) {
  Shadow(c, x, 0, 15);
  // A low wall with two stumps of unequal height on it: columns 1..12 rise to row 26 and 20..30 to
  // row 30, and the gap between them makes the broken outline.
  c.Fill({x + 1, 34, 30, 22}, Shade(P::kStone, -10));
  c.Fill({x + 1, 26, 12, 8}, Shade(P::kStone, -10));
  c.Fill({x + 20, 30, 11, 4}, Shade(P::kStone, -10));
  for (int row = 0; row < 3; ++row) {
    c.Fill({x + 1, 34 + row * 7, 30, 1}, Shade(P::kStone, -45));
  }
  c.Fill({x + 1, 26, 12, 1}, Shade(P::kStone, 30));
  c.Disc(x + 24, 50, 3, P::kLeaves);
}

void Logs(Canvas& c, int x) {
  Shadow(c, x, 0, 13);
  // The two lower logs lie side by side, 14 apart with a radius of 7. The upper one has to come
  // last in the list so that it overlaps them.
  for (const auto& [lx, ly] : {std::pair{9, 50}, {23, 50}, {16, 42}}) {
    c.Disc(x + lx, ly, 7, P::kWood);
    c.Disc(x + lx, ly, 4, Shade(P::kWood, 45));
    c.Set(x + lx, ly, P::kDarkWood);
  }
}

// The gate: two posts and a beam with a small roof, three tiles wide; the road tile between.
void Gate(Canvas& c, int x) {
  // The posts cover 24..31 and 64..71, at the inner edges of the outer tiles, so columns 32..63,
  // the middle tile, stay open below the beam and its sign.
  c.Fill({x + 24, 14, 8, 44}, P::kDarkWood);
  c.Fill({x + 64, 14, 8, 44}, P::kDarkWood);
  c.Fill({x + 18, 12, 60, 8}, P::kWood);
  c.Triangle(x + 48, 0, 34, 12, P::kRoof);
  c.Fill({x + 14, 11, 68, 2}, Shade(P::kRoof, -30));
  c.Fill({x + 38, 21, 20, 7}, P::kAwningCream);
  c.Fill({x + 42, 24, 12, 1}, P::kDarkWood);
}

// A board with a coin, hung on the wall above the door's side.
void BankSign(Canvas& c, int x) {
  c.Fill({x + 14, 28, 2, 6}, P::kDarkWood);
  c.Fill({x + 4, 34, 24, 16}, P::kWood);
  c.Frame({x + 4, 34, 24, 16}, P::kDarkWood, 1);
  c.Disc(x + 16, 42, 5, Shade(P::kCoin, -30));
  c.Disc(x + 16, 41, 4, P::kCoin);
}

// The gate is too wide for a 32-pixel slot, so it lies after twenty of them, at x 640. A thing
// whose number is twenty or more past kGrhStallLeft would be drawn over it; adding one means
// moving this.
constexpr int kGateX = 20 * 32;

Canvas ThingSheet() {
  // The slots take 640 pixels and the gate 96, so the sheet is 736 wide.
  Canvas c(kGateX + 96, kThingHeight, P::kTransparent);
  auto x = [](int grh) { return (grh - kGrhStallLeft) * 32; };
  Stall(c, x(kGrhStallLeft), 0);
  Stall(c, x(kGrhStallMiddle), 1);
  Stall(c, x(kGrhStallRight), 2);
  Crate(c, x(kGrhCrate));
  Barrel(c, x(kGrhBarrel));
  Sacks(c, x(kGrhSacks));
  Anvil(c, x(kGrhAnvil));
  Forge(c, x(kGrhForge));
  Dummy(c, x(kGrhDummy));
  WeaponRack(c, x(kGrhWeaponRack));
  Fence(c, x(kGrhFence));
  Signpost(c, x(kGrhSignpost));
  Rock(c, x(kGrhRock));
  Bush(c, x(kGrhBush));
  Chest(c, x(kGrhChest));
  Counter(c, x(kGrhCounter));
  Ruin(c, x(kGrhRuin));
  Logs(c, x(kGrhLogs));
  BankSign(c, x(kGrhBankSign));
  Gate(c, kGateX);
  return c;
}

// ---- Texture 8: the trees, 64 x 96 each, standing on the middle of their tile's bottom.
void Trunk(Canvas& c, int x, uint32_t bark) {
  // x is the left edge of a 64-pixel tree cell, so the trunk's eight columns from 28 are centred
  // on 32. Shadow and roots meet the ground at row 90.
  c.Ellipse(x + 32, 90, 18, 5, Shade(P::kGroundA, -45));
  c.Fill({x + 28, 52, 8, 38}, bark);
  c.Fill({x + 28, 52, 2, 38}, Shade(bark, 30));
  c.Triangle(x + 32, 84, 7, 6, bark);
}

void RoundCrown(Canvas& c, int x, uint32_t leaves, int top) {
  // The darker side lobes go first, then the main disc over them and the highlights last. top
  // moves the whole crown up or down.
  c.Disc(x + 22, top + 24, 16, Shade(leaves, -18));
  c.Disc(x + 42, top + 26, 16, Shade(leaves, -18));
  c.Disc(x + 32, top + 16, 18, leaves);
  c.Disc(x + 25, top + 12, 7, Shade(leaves, 28));
  c.Disc(x + 38, top + 22, 5, Shade(leaves, 18));
}

Canvas TreeSheet() {
  // The five cells start at 0, 64, 128, 192 and 256. Their order is repeated in BuildWorld's list
  // of trees and has to change together with it.
  Canvas c(5 * 64, 96, P::kTransparent);
  // Oak.
  Trunk(c, 0, P::kBark);
  RoundCrown(c, 0, P::kLeaves, 6);
  // Pine: tiers of needles.
  c.Ellipse(64 + 32, 90, 16, 5, Shade(P::kGroundA, -45));
  c.Fill({64 + 29, 70, 6, 20}, P::kBark);
  for (int tier = 0; tier < 4; ++tier) {
    // Tiers start 17 rows apart but are 26 high, so they overlap by nine rows. Going down they get
    // wider (10, 16, 22, 28) and slightly lighter, and each later one is drawn over the foot of
    // the one above, which keeps the tiers apart to the eye.
    c.Triangle(64 + 32, 4 + tier * 17, 10 + tier * 6, 26, Shade(P::kPineNeedles, tier * 6));
  }
  // Birch: a pale trunk with dark marks and a light crown.
  Trunk(c, 128, P::kBirchBark);
  // Marks alternate between columns 29 and 32, four wide, so they stay on the trunk's columns
  // 28..35.
  for (int mark = 0; mark < 4; ++mark)
    c.Fill({128 + 29 + mark % 2 * 3, 58 + mark * 8, 4, 2}, 0x3A3A36);
  RoundCrown(c, 128, P::kBirchLeaves, 8);
  // A young tree: thin, with a small crown.
  c.Ellipse(192 + 32, 90, 10, 4, Shade(P::kGroundA, -45));
  c.Fill({192 + 30, 56, 4, 34}, P::kBark);
  c.Disc(192 + 32, 48, 14, Shade(P::kLeaves, 20));
  c.Disc(192 + 27, 44, 5, Shade(P::kLeaves, 45));
  // Autumn.
  Trunk(c, 256, P::kBark);
  RoundCrown(c, 256, P::kAutumnLeaves, 6);
  return c;
}

// ---- Textures 9 and 10: the edge overlays, mask m at column m mod 16, row m div 16, over
// black, which the loader keys away.
// One overlay, drawn on a cell of its own so that a corner never spills into the next cell.
Canvas EdgeCell(int mask, uint32_t fill, uint32_t line, int salt) {
  Canvas c(32, 32, P::kTransparent);
  // The depth is 4..7 and changes every three pixels, giving a ragged edge. along / 3 runs from 0
  // to 10, so adding side * 11 gives each side its own eleven values. The mask is not part of it:
  // a side has the same outline in every overlay that includes it.
  auto depth = [&](int along, int side) { return 4 + Dot(along / 3 + side * 11, salt, 4); };
  for (int along = 0; along < 32; ++along) {
    if (mask & kEdgeNorth) {
      const int d = depth(along, 0);
      // The fill takes rows 0..d-1 and the line row d. The other sides mirror this: with d = 5 the
      // south fill takes rows 27..31 and its line row 26.
      c.Fill({along, 0, 1, d}, fill);
      c.Set(along, d, line);
    }
    if (mask & kEdgeSouth) {
      const int d = depth(along, 2);
      c.Fill({along, 32 - d, 1, d}, fill);
      c.Set(along, 31 - d, line);
    }
    if (mask & kEdgeWest) {
      const int d = depth(along, 3);
      c.Fill({0, along, d, 1}, fill);
      c.Set(d, along, line);
    }
    if (mask & kEdgeEast) {
      const int d = depth(along, 1);
      c.Fill({32 - d, along, d, 1}, fill);
      c.Set(31 - d, along, line);
    }
  }
  const std::pair<int, std::pair<int, int>> corners[] = {{kCornerNorthEast, {31, 0}},
                                                         {kCornerSouthEast, {31, 31}},
                                                         {kCornerSouthWest, {0, 31}},
                                                         {kCornerNorthWest, {0, 0}}};
  for (const auto& [bit, at] : corners) {
    if ((mask & bit) == 0) continue;
    // Centred on the cell's corner pixel, so only a quarter of each disc lands in the cell. The
    // fill is one smaller than the line's disc beneath it, which leaves a thin rim.
    c.Disc(at.first, at.second, 6, line);
    c.Disc(at.first, at.second, 5, fill);
  }
  return c;
}

Canvas EdgeSheet(uint32_t fill, uint32_t line, int salt) {
  Canvas c(16 * 32, 16 * 32, P::kTransparent);
  // Mask 0 means no edge, so its cell stays transparent and BuildWorld cuts no graphic for it.
  // Mask 37, for example, lies in column 5 and row 2, at x 160, y 64.
  for (int mask = 1; mask < 256; ++mask) {
    c.Paste((mask % 16) * 32, (mask / 16) * 32, EdgeCell(mask, fill, line, salt));
  }
  return c;
}

// ---- Texture 11: four frames of water (top row) and four of the campfire (bottom row).
void WaterFrame(Canvas& c, int frame) {
  const int x0 = frame * 32;
  c.Fill({x0, 0, 32, 32}, P::kWater);
  // Ripples that drift one step a frame and wrap round the cell, so tiles join seamlessly.
  const std::pair<int, int> ripples[] = {{2, 5}, {18, 9}, {8, 17}, {24, 22}, {12, 28}};
  for (size_t i = 0; i < std::size(ripples); ++i) {
    const int rx = (ripples[i].first + frame * 4) % 32;
    // Ripples bob by one row from frame to frame, odd and even ones in opposite phase, so the
    // surface does not jump as a whole.
    const int ry = (ripples[i].second + (frame + static_cast<int>(i)) % 2) % 32;
    for (int k = 0; k < 7; ++k) {
      // Wrapping happens per pixel and inside the frame's own cell: a ripple starting at 28 paints
      // 28..31 and then 0..2. Without it the tail would land in the next frame. The two end pixels
      // are fainter.
      c.Set(x0 + (rx + k) % 32, ry, Shade(P::kWater, k == 0 || k == 6 ? 30 : 55));
    }
    c.Set(x0 + (rx + 2) % 32, (ry + 1) % 32, Shade(P::kWater, -20));
  }
  c.Fill({x0 + (7 + frame * 8) % 32, 13, 2, 1}, P::kFoam);
}

void FireFrame(Canvas& c, int frame) {
  const int x0 = frame * 32;
  const int y0 = 32;
  c.Ellipse(x0 + 16, y0 + 26, 12, 4, 0x4A4440);
  c.Fill({x0 + 5, y0 + 24, 22, 4}, P::kWood);
  c.Fill({x0 + 8, y0 + 22, 16, 3}, P::kDarkWood);
  // One row per frame, one height per flame. Each flame changes height from frame to frame, which
  // is what makes the fire flicker; frame must be 0..3.
  const int heights[4][3] = {{14, 19, 12}, {17, 14, 15}, {12, 18, 16}, {16, 15, 11}};
  for (int f = 0; f < 3; ++f) {
    const int h = heights[frame][f];
    const int x = x0 + 9 + f * 7;
    // The top moves with the height so that the foot stays at row 24 of the cell, on the logs. In
    // frame 0 the middle flame is 19 high and starts at row 5; its core is 9 high and starts at
    // row 15.
    c.Triangle(x, y0 + 24 - h, 5, h, P::kFlame);
    c.Triangle(x, y0 + 24 - h / 2, 2, h / 2, P::kFlameCore);
  }
}

Canvas AnimatedSheet() {
  Canvas c(4 * 32, 64, P::kTransparent);
  for (int frame = 0; frame < 4; ++frame) {
    WaterFrame(c, frame);
    FireFrame(c, frame);
  }
  return c;
}

// ---- Texture 12: the nine roof pieces, 3 x 3.
Canvas RoofSheet() {
  Canvas c(96, 96, P::kTransparent);
  // Piece number is row * 3 + column, as BuildWorld cuts them. All nine share the same shingles
  // and differ only in the trims below; the middle piece gets none.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int x0 = column * 32;
      const int y0 = row * 32;
      c.Fill({x0, y0, 32, 32}, P::kRoof);
      for (int course = 0; course < 4; ++course) {
        c.Fill({x0, y0 + course * 8 + 7, 32, 1}, Shade(P::kRoof, -35));
        for (int joint = (course % 2) * 5; joint < 32; joint += 10) {
          c.Fill({x0 + joint, y0 + course * 8, 1, 7}, Shade(P::kRoof, -22));
        }
      }
      if (row == 0) c.Fill({x0, y0, 32, 4}, Shade(P::kRoof, 35));        // the ridge's light side
      if (row == 2) c.Fill({x0, y0 + 27, 32, 5}, Shade(P::kRoof, -55));  // the eaves
      // The side trims come after ridge and eaves, so at the roof's corners the dark side edge
      // wins.
      if (column == 0) c.Fill({x0, y0, 4, 32}, Shade(P::kRoof, -45));
      if (column == 2) c.Fill({x0 + 28, y0, 4, 32}, Shade(P::kRoof, -45));
    }
  }
  return c;
}

WorldSheets BuildWorld() {
  WorldSheets w;
  auto still = [&w](int grh, int texture, int x, int y, int width, int height) {
    // The cast is needed because braces refuse a narrowing conversion from int. Graphic numbers
    // therefore have to fit in 16 bits.
    w.stills.push_back({static_cast<int16_t>(grh), texture, x, y, width, height});
  };
  // emplace keeps an existing entry, so two sheets with the same texture number would silently
  // lose the second one.
  w.textures.emplace(kTexTiles, TileSheet());
  for (int grh = kGrhGroundA; grh <= kGrhPath; ++grh) {
    still(grh, kTexTiles, (grh - kGrhGroundA) * 32, 0, 32, 32);
  }
  w.textures.emplace(kTexGround, GroundSheet());
  for (int grh = kGrhFlowers; grh <= kGrhDoorway; ++grh) {
    still(grh, kTexGround, (grh - kGrhFlowers) * 32, 0, 32, 32);
  }
  w.textures.emplace(kTexThings, ThingSheet());
  for (int grh = kGrhStallLeft; grh <= kGrhBankSign; ++grh) {
    // The gate's number is left out here because a 32-pixel cut would be wrong for it; it gets its
    // own 96-pixel still after the loop.
    if (grh == kGrhGate) continue;
    still(grh, kTexThings, (grh - kGrhStallLeft) * 32, 0, 32, kThingHeight);
  }
  still(kGrhGate, kTexThings, kGateX, 0, 96, kThingHeight);
  w.textures.emplace(kTexTrees, TreeSheet());
  // Listed in the order TreeSheet draws them, since the position in this list, not the graphic
  // number, gives the x.
  const int trees[] = {kGrhOak, kGrhPine, kGrhBirch, kGrhYoungTree, kGrhAutumnTree};
  for (int i = 0; i < 5; ++i) still(trees[i], kTexTrees, i * 64, 0, 64, 96);
  // Different salts give grass and sand edges different outlines.
  w.textures.emplace(kTexGrassEdges, EdgeSheet(P::kGroundA, Shade(P::kGroundA, -30), 51));
  w.textures.emplace(kTexSandEdges, EdgeSheet(P::kSand, P::kFoam, 53));
  for (int mask = 1; mask < 256; ++mask) {
    // The graphic number is the base plus the mask, so a map can work out the overlay from a
    // tile's edges. The two bases must lie far enough apart for 255 masks each.
    still(kGrhGrassEdges + mask, kTexGrassEdges, (mask % 16) * 32, (mask / 16) * 32, 32, 32);
    still(kGrhSandEdges + mask, kTexSandEdges, (mask % 16) * 32, (mask / 16) * 32, 32, 32);
  }
  w.textures.emplace(kTexAnimated, AnimatedSheet());
  for (int frame = 0; frame < 4; ++frame) {
    still(kGrhWaterFrames + frame, kTexAnimated, frame * 32, 0, 32, 32);
    still(kGrhFireFrames + frame, kTexAnimated, frame * 32, 32, 32, 32);
  }
  const int32_t water = kGrhWaterFrames;
  w.animations.push_back({kGrhWater, {water, water + 1, water + 2, water + 3}, kWaterDurationMs});
  // The same four frames at the same duration, begun two frames later, so the two kinds of water
  // run half a cycle apart.
  w.animations.push_back(
      {kGrhWaterLate, {water + 2, water + 3, water, water + 1}, kWaterDurationMs});
  const int32_t fire = kGrhFireFrames;
  w.animations.push_back({kGrhCampfire, {fire, fire + 1, fire + 2, fire + 3}, kFireDurationMs});
  w.textures.emplace(kTexRoofs, RoofSheet());
  for (int piece = 0; piece < 9; ++piece) {
    still(kGrhRoofPieces + piece, kTexRoofs, (piece % 3) * 32, (piece / 3) * 32, 32, 32);
  }
  return w;
}

}  // namespace

const WorldSheets& World() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing. The language guarantees a single initialisation even when
  // threads call at once.
  static const WorldSheets world = BuildWorld();
  return world;
}

uint32_t MinimapColour(const MapTile& t) {
  // The tests go from the top down and the first match decides: a roof hides what stands under it,
  // and a thing hides its ground. layer[1] has no influence on the colour.
  if (t.layer[3] != 0) return P::kRoof;
  if (IsTreeGraphic(t.layer[2])) return Shade(P::kLeaves, -12);
  if (t.layer[2] == kGrhMarkerStone) return P::kMarkerStone;
  if (t.layer[2] == kGrhRock || t.layer[2] == kGrhRuin) return P::kStone;
  if (t.layer[2] == kGrhBush) return P::kLeaves;
  // Has to follow the tests for particular things, or a blocked rock would come out in the colour
  // of wood. Things that do not block and were not named above fall through to the ground's
  // colour.
  if (t.layer[2] != 0 && t.blocked) return Shade(P::kWood, 10);
  const int16_t ground = t.layer[0];
  if (IsWaterGraphic(ground)) return P::kWater;
  switch (ground) {
    case kGrhGroundB:
      return P::kGroundB;
    case kGrhWall:
      return P::kWall;
    case kGrhPath:
      return P::kPath;
    case kGrhFlowers:
      // The flowers' cell is painted on ground B, so it takes that colour, a little lighter to be
      // told apart.
      return Shade(P::kGroundB, 8);
    case kGrhCobbles:
      return P::kCobbles;
    case kGrhSand:
      return P::kSand;
    case kGrhPlanks:
      return P::kPlanks;
    case kGrhFlagstones:
    // Shares the flagstones' colour because GroundSheet paints the doorway's floor with it.
    case kGrhDoorway:
      return P::kFlagstones;
    case kGrhHouseWall:
      return P::kHouseWall;
    // Covers ground A, which has no case of its own, and also an empty ground or a number not
    // listed.
    default:
      return P::kGroundA;
  }
}

}  // namespace samplegen
