// The inventory grid on a recording device: cells, selection frame, equipped mark and amounts
// drawn into the box's target; clicks and tooltips from the box's events; the slot getters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/engine/InventoryGrid.h"
#include "client/engine/Mod_TileEngine.h"
#include "client/engine/clsSurfaceManager.h"
#include "platform/ui/Controls.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/SceneBuilder.h"

namespace {

using namespace Mod_TileEngine;
using gfx::Call;

// Draws and clicks an inventory grid without a screen: pictures are written to an archive, a
// clsGraphInv is attached to a picture box, and the device records every call it gets. Tests fill
// slots with SetItem, call DrawInv, and read the recorded calls back through Quads and Texts,
// which turn vertices into positions, texture numbers and characters. Pointer tests emit the box's
// own mouse events instead of calling handlers. The front-end hooks and the object table are
// global, so set-up and tear-down both reset the hooks, and tear-down also empties the table.
class InventoryGrid : public rendertest::RecordingEngine {
 protected:
  void SetUp() override {
    InventoryGridFrontEnd.Reset();
    testsupport::InstallSceneTables();
    testsupport::InstallSceneFonts(device_);
    testsupport::ArchiveWriter g;
    g.Add("10.bmp", rendertest::SolidBmp(32, 32, 0xFF808080));
    g.Add("11.bmp", rendertest::SolidBmp(32, 32, 0xFF808080));
    g.Add("12.bmp", rendertest::SolidBmp(64, 64, 0xFF808080));
    g.Add("9995.bmp", rendertest::SolidBmp(64, 64, 0xFF808080));
    WriteGraphics(g);
    // Recorded draws carry only a texture id, so each surface is requested once here to learn
    // which id belongs to which graphic number. A graphic left out of this list would come back
    // from Quads as -1.
    for (int n : {10, 11, 12, 9995}) numberOf_[SurfaceManager.Surface(n)->id] = n;
    // Graphic 12 is the right-hand cell of the top row of its 64 x 64 picture.
    GrhTable(12).TexX = 32;
    // With 32-pixel cells this gives 160 / 32 = 5 columns and 192 / 32 = 6 rows, so the default 30
    // slots fill the box exactly and nothing can scroll.
    box_.Move(0, 0, 160, 192);
    // Several tests assert that no calls were recorded at all, so whatever the set-up itself put
    // on the device must be dropped last.
    device_.ClearCalls();
  }
  void TearDown() override {
    InventoryGridFrontEnd.Reset();
    m_GameInfo::Tables.ObjTable.Erase();
    m_GameInfo::Tables.ObjCount = 0;
  }

  void InitOwn(clsGraphInv& grid, uint8_t slots = 30) {
    grid.Initialize(&device_, &box_, slots, 7, 32, 32, 0, 0, true, true);
  }

 public:
  // Public because ExpectQuad, a free function outside the fixture, takes it as a parameter.
  struct Quad {
    int number = 0;  // texture number; 0 for a glyph
    char glyph = 0;
    int x = 0, y = 0, w = 0, h = 0;
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    uint32_t argb = 0;
  };

 protected:
  // Takes the vertices four at a time and needs only two of them: index 1 is the top left corner
  // and index 2 the bottom right, which give position, size and texture range. A trailing group of
  // fewer than four is skipped. Quads stay in drawing order, which the tests rely on.
  std::vector<Quad> Quads() {
    std::vector<Quad> out;
    const int font = BitmapFonts(2).Texture->id;
    for (const Call& c : device_.calls()) {
      if (c.kind != Call::Kind::Draw) continue;
      for (size_t q = 0; q + 3 < c.vertices.size(); q += 4) {
        const SDL_Vertex& tl = c.vertices[q + 1];
        const SDL_Vertex& br = c.vertices[q + 2];
        Quad quad;
        quad.x = static_cast<int>(tl.position.x);
        quad.y = static_cast<int>(tl.position.y);
        quad.w = static_cast<int>(br.position.x - tl.position.x);
        quad.h = static_cast<int>(br.position.y - tl.position.y);
        quad.u1 = tl.tex_coord.x;
        quad.v1 = tl.tex_coord.y;
        quad.u2 = br.tex_coord.x;
        quad.v2 = br.tex_coord.y;
        quad.argb = (uint32_t{tl.color.a} << 24) | (uint32_t{tl.color.r} << 16) |
                    (uint32_t{tl.color.g} << 8) | tl.color.b;
        if (c.id == font) {
          // The font picture has 16 x 8 cells starting at code 32. For "5", code 53, the corner is
          // at (5/16, 1/8), which gives column 5, row 1 and 32 + 16 + 5 = 53. Adding 0.5 before
          // the cast keeps a float slightly below a whole number from falling into the previous
          // cell.
          const int col = static_cast<int>(tl.tex_coord.x * 16 + 0.5f);
          const int row = static_cast<int>(tl.tex_coord.y * 8 + 0.5f);
          quad.glyph = static_cast<char>(32 + row * 16 + col);
        } else {
          // An unknown texture becomes -1 rather than 0, because 0 marks a glyph; it then counts
          // as a picture and fails the number check instead of turning into text.
          quad.number = numberOf_.count(c.id) ? numberOf_.at(c.id) : -1;
        }
        out.push_back(quad);
      }
    }
    return out;
  }
  struct Text {
    std::string text;
    int x = 0, y = 0;
    uint32_t argb = 0;
    bool operator==(const Text&) const = default;
  };
  // Joins a glyph to the previous run when it starts exactly 8 pixels further on, on the same line
  // and in the same colour. "10000" at x 64 has glyphs at 64, 72, 80, 88 and 96 and becomes one
  // entry. A picture quad in between resets nextX, so texts drawn before and after it never merge.
  std::vector<Text> Texts() {
    std::vector<Text> out;
    int nextX = -1000;
    for (const Quad& q : Quads()) {
      if (q.number != 0) {
        nextX = -1000;
        continue;
      }
      if (!out.empty() && q.x == nextX && q.y == out.back().y && q.argb == out.back().argb) {
        out.back().text += q.glyph;
      } else {
        out.push_back({std::string(1, q.glyph), q.x, q.y, q.argb});
      }
      nextX = q.x + 8;
    }
    return out;
  }

  // Owned by the fixture, so it outlives the grids, which the tests declare as locals and attach
  // to it.
  ui::PictureBox box_;
  std::map<int, int> numberOf_;
};

void ExpectQuad(const InventoryGrid::Quad& q, int number, int x, int y, float u1, float v1,
                float u2, float v2) {
  EXPECT_EQ(q.number, number);
  EXPECT_EQ(q.x, x) << number;
  EXPECT_EQ(q.y, y) << number;
  EXPECT_EQ(q.w, 32) << number;
  EXPECT_EQ(q.h, 32) << number;
  EXPECT_FLOAT_EQ(q.u1, u1) << number;
  EXPECT_FLOAT_EQ(q.v1, v1) << number;
  EXPECT_FLOAT_EQ(q.u2, u2) << number;
  EXPECT_FLOAT_EQ(q.v2, v2) << number;
}

TEST_F(InventoryGrid, DrawsItsSlotsSelectionMarkAndAmountsIntoTheBoxTarget) {
  clsGraphInv grid;
  InitOwn(grid);
  EXPECT_EQ(grid.SelectedItem(), 1);  // the slot under (1, 1)
  // After slot and object index come amount, equipped flag, graphic, object type, maximum and
  // minimum hit, maximum and minimum defence, price value and name; the getter test further down
  // pins that order.
  grid.SetItem(1, 1, 5, 1, 10, 2, 0, 0, 0, 0, 10, "Espada");
  grid.SetItem(3, 2, 10000, 0, 12, 2, 0, 0, 0, 0, 10, "Flecha");
  grid.SetItem(7, 3, 9999, 0, 11, 2, 0, 0, 0, 0, 10, "Manzana");
  grid.SetItem(30, 4, 3, 0, 0, 2, 0, 0, 0, 0, 10, "Nada que ver");  // no graphic: nothing
  grid.DrawInv();

  std::vector<Quad> pictures;
  for (const Quad& q : Quads()) {
    if (q.number != 0) pictures.push_back(q);
  }
  // Three item pictures and one selection frame. The order matters too: the frame follows the
  // picture of slot 1 and comes before slot 3.
  ASSERT_EQ(pictures.size(), 4u);
  // Slot i sits at ((i - 1) mod 5, (i - 1) \ 5) x 32 in a 160-pixel box.
  ExpectQuad(pictures[0], 10, 0, 0, 0, 0, 1, 1);
  // The selection frame shows its own 32 x 32 corner, not the item's place in its texture.
  ExpectQuad(pictures[1], 9995, 0, 0, 0, 0, 0.5f, 0.5f);
  // Slot 3 is column 2 of row 0, so x is 64. Its graphic starts at TexX 32 in a 64-pixel picture,
  // hence u from 32 / 64 = 0.5 to 1, and v from 0 to 0.5.
  ExpectQuad(pictures[2], 12, 64, 0, 0.5f, 0, 1, 0.5f);
  ExpectQuad(pictures[3], 11, 32, 32, 0, 0, 1, 1);

  // "+" at (20, 20) of its cell in yellow; amounts in white 2 px in, 10000 at the corner. No
  // shadows.
  const std::vector<Text> texts = {{"+", 20, 20, 0xFFFFFF00},
                                   {"5", 2, 0, 0xFFFFFFFF},
                                   {"10000", 64, 0, 0xFFFFFFFF},
                                   {"9999", 34, 32, 0xFFFFFFFF}};
  // The whole list is compared, so a shadow glyph or an amount for slot 30, which has no graphic,
  // would fail here.
  EXPECT_EQ(Texts(), texts);

  // A black frame, copied whole into the box's own target.
  const gfx::Target& target = grid.BoxTarget();
  ASSERT_NE(target.id, 0);
  EXPECT_EQ(target.width, 160);
  EXPECT_EQ(target.height, 192);
  int clears = 0;
  for (const Call& c : device_.calls()) {
    if (c.kind != Call::Kind::Clear) continue;
    ++clears;
    EXPECT_EQ(c.argb, 0u);
  }
  EXPECT_EQ(clears, 1);
  const std::vector<std::string> copies = device_.Lines(Call::Kind::Copy);
  ASSERT_EQ(copies.size(), 1u);
  // The space after the id keeps a target 3 from matching a line that names target 31.
  EXPECT_NE(copies[0].find("(0,0,160,192) -> " + std::to_string(target.id) + " "),
            std::string::npos)
      << copies[0];
}

TEST_F(InventoryGrid, AnUninitialisedGridDrawsNothingAndIgnoresThePointer) {
  clsGraphInv grid;
  grid.Initialize(nullptr, &box_, 30, 7, 32, 32, 0, 0, true, true);
  EXPECT_FALSE(grid.isInitialized());
  grid.SetItem(1, 1, 5, 1, 10, 2, 0, 0, 0, 0, 10, "Espada");
  grid.DrawInv();
  // A class is supplied so that the missing device alone can be what stops UpdateAllSlots; without
  // one it would draw nothing on a working grid either.
  InventoryGridFrontEnd.UserClass = [] { return 3; };
  grid.UpdateAllSlots();
  EXPECT_TRUE(device_.calls().empty());
  // On an initialised grid this pixel would select slot 2. Selection stays at 0, not even reaching
  // the 1 that a successful Initialize gives.
  box_.MouseUp.Emit(1, 0, 40, 10);
  box_.MouseMove.Emit(0, 0, 5, 5);
  EXPECT_EQ(grid.SelectedItem(), 0);
  EXPECT_EQ(box_.ToolTipText(), "");
}

TEST_F(InventoryGrid, UpdateAllSlotsWaitsForTheUsersClass) {
  clsGraphInv grid;
  InitOwn(grid);
  grid.SetItem(1, 1, 5, 0, 10, 2, 0, 0, 0, 0, 10, "Espada");
  grid.UpdateAllSlots();
  EXPECT_TRUE(device_.calls().empty());
  InventoryGridFrontEnd.UserClass = [] { return 2; };
  grid.UpdateAllSlots();
  EXPECT_EQ(device_.Lines(Call::Kind::Copy).size(), 1u);
}

TEST_F(InventoryGrid, ClickItemIsTheSlotUnderAPixel) {
  clsGraphInv own;
  InitOwn(own, 30);
  clsGraphInv offer;
  offer.Initialize(&device_, &box_, 20, 7, 32, 32, 0, 0, true, true);
  struct Case {
    const clsGraphInv* grid;
    int x, y, slot;
  };
  // A slot is row x 5 + column + 1: (159, 191) is column 4, row 5, so 30, and (0, 96) is row 3, so
  // 16. Pixels outside the box give 0, and so does (0, 160) in the 20-slot grid, where the sum
  // would be 26.
  for (const Case& c : {Case{&own, 0, 0, 1}, Case{&own, 31, 31, 1}, Case{&own, 32, 0, 2},
                        Case{&own, 159, 0, 5}, Case{&own, 0, 32, 6}, Case{&own, 159, 191, 30},
                        Case{&own, 0, 192, 0}, Case{&own, -40, -40, 0}, Case{&offer, 0, 96, 16},
                        // The sixth row of a 20-slot offer grid holds nothing.
                        Case{&offer, 0, 160, 0}, Case{&offer, 100, 170, 0}}) {
    EXPECT_EQ(c.grid->ClickItem(c.x, c.y), c.slot) << c.x << "," << c.y;
  }
}

TEST_F(InventoryGrid, MouseUpInsideTheBoxSelectsTheRoundedSlot) {
  clsGraphInv grid;
  InitOwn(grid);
  struct Case {
    float x, y;
    int selected;
  };
  // The cases share one grid and depend on their order. 31.6 rounds to 32 and hits slot 2, 31.4
  // rounds to 31 and hits slot 1. After (5, 40) has chosen slot 6, the three points outside the
  // box must leave it chosen.
  for (const Case& c : {Case{40, 10, 2}, Case{31.6f, 0, 2}, Case{31.4f, 0, 1}, Case{5, 40, 6},
                        Case{165, 10, 6}, Case{-1, 10, 6}, Case{10, 192, 6}}) {
    box_.MouseUp.Emit(1, 0, c.x, c.y);
    EXPECT_EQ(grid.SelectedItem(), c.selected) << c.x << "," << c.y;
  }
  grid.SelectGold();
  EXPECT_EQ(grid.SelectedItem(), 31);
  grid.DeselectItem();
  EXPECT_EQ(grid.SelectedItem(), 0);
}

TEST_F(InventoryGrid, MouseMoveShowsTheItemNameAsTooltip) {
  clsGraphInv grid;
  grid.Initialize(&device_, &box_, 20, 7, 32, 32, 0, 0, true, true);
  // The name holds a single byte above 127, so the comparison also shows that the bytes reach the
  // tooltip unchanged.
  grid.SetItem(3, 1, 5, 0, 10, 2, 0, 0, 0, 0, 10, "Poci\xF3n roja");
  box_.MouseMove.Emit(0, 0, 70, 5);
  EXPECT_EQ(box_.ToolTipText(), "Poci\xF3n roja");
  box_.MouseMove.Emit(0, 0, 5, 5);  // slot 1: empty name
  EXPECT_EQ(box_.ToolTipText(), "");
  // Slot 1 has just emptied the tooltip; filling it again is what lets the next step tell a kept
  // text from a cleared one.
  box_.MouseMove.Emit(0, 0, 70, 5);
  box_.MouseMove.Emit(0, 0, 5, 170);  // slot 26 of 20: tooltip kept
  EXPECT_EQ(box_.ToolTipText(), "Poci\xF3n roja");
}

TEST_F(InventoryGrid, SlotDataGettersAndTheGoldPseudoSlot) {
  m_GameInfo::Tables.ObjTable.ReDim(1, 3);
  m_GameInfo::Tables.ObjCount = 3;
  m_GameInfo::Tables.ObjTable(2).DefensaMagicaMin = 4;
  m_GameInfo::Tables.ObjTable(2).DefensaMagicaMax = 9;
  InventoryGridFrontEnd.UserGold = [] { return 12345; };
  clsGraphInv grid;
  InitOwn(grid);
  // Most values differ from each other, so a getter that returned a neighbouring field would be
  // noticed.
  grid.SetItem(2, 2, 40, 1, 10, 17, 8, 3, 6, 1, 12.5f, "Casco");
  EXPECT_EQ(grid.ObjIndex(2), 2);
  EXPECT_EQ(grid.amount(2), 40);
  EXPECT_TRUE(grid.Equipped(2));
  EXPECT_EQ(grid.GrhIndex(2), 10);
  EXPECT_EQ(grid.ObjType(2), 17);
  EXPECT_EQ(grid.MaxHit(2), 8);
  EXPECT_EQ(grid.MinHit(2), 3);
  EXPECT_EQ(grid.MaxDef(2), 6);
  EXPECT_EQ(grid.MinDef(2), 1);
  EXPECT_EQ(grid.Valor(2), 12.5f);
  EXPECT_EQ(grid.ItemName(2), "Casco");
  EXPECT_EQ(grid.MinDefMagic(2), 4);
  EXPECT_EQ(grid.MaxDefMagic(2), 9);
  // An object outside the table has no magic defence.
  grid.SetItem(4, 7, 1, 0, 10, 17, 0, 0, 0, 0, 1, "Raro");
  EXPECT_EQ(grid.MinDefMagic(4), 0);
  EXPECT_EQ(grid.MaxDefMagic(4), 0);
  // Slots 0 and 31 of a 30-slot grid take nothing; 31 reads the user's gold.
  grid.SetItem(0, 2, 99, 1, 10, 17, 8, 3, 6, 1, 1, "Cero");
  grid.SetItem(31, 2, 99, 1, 10, 17, 8, 3, 6, 1, 1, "Treinta y uno");
  EXPECT_EQ(grid.amount(31), 12345);
  EXPECT_EQ(grid.ItemName(31), "");
  EXPECT_EQ(grid.ObjIndex(0), 0);
  EXPECT_EQ(grid.amount(0), 0);
  EXPECT_FALSE(grid.Equipped(40));
  EXPECT_EQ(grid.MaxHit(-1), 0);
  grid.ChangeSlotItemAmount(2, 7);
  // Writing to the gold number has no effect: amount(31) goes on returning what the UserGold hook
  // reports.
  grid.ChangeSlotItemAmount(31, 7);
  EXPECT_EQ(grid.amount(2), 7);
  EXPECT_EQ(grid.amount(31), 12345);
  // Resizing keeps the first slots.
  grid.SetMaxObjs(3);
  EXPECT_EQ(grid.MaxObjs(), 3);
  EXPECT_EQ(grid.ItemName(2), "Casco");
  // Slot 4 held "Raro" until the resize to 3; now it lies out of range and reads as empty.
  EXPECT_EQ(grid.ItemName(4), "");
}

TEST_F(InventoryGrid, ScrollingNeedsSlotsBeyondTheVisibleRows) {
  clsGraphInv own;
  InitOwn(own, 30);  // 6 rows of 5 fill the 192-pixel box
  EXPECT_FALSE(own.CanScroll(true));
  EXPECT_FALSE(own.CanScroll(false));
  clsGraphInv npc;
  // 50 slots in rows of 5 make 10 rows, of which 6 are visible, so there is room to scroll down.
  // Scrolling back up becomes possible only after a step down.
  npc.Initialize(&device_, &box_, 50, 7, 32, 32, 0, 0, true, true);
  EXPECT_TRUE(npc.CanScroll(true));
  npc.ScrollInventory(true);
  EXPECT_TRUE(npc.CanScroll(false));
  // One row down, the pixel (0, 0) is slot 6.
  EXPECT_EQ(npc.ClickItem(0, 0), 6);
}

TEST_F(InventoryGrid, AScrolledGridDrawsItsRowsWhereClicksFindThem) {
  clsGraphInv goods;
  box_.Move(0, 0, 194, 169);  // the goods box: 6 columns, 5 whole rows
  goods.Initialize(&device_, &box_, 50, 7, 32, 32, 0, 0, false, true);
  goods.SetItem(7, 1, 1, 0, 10, 2, 0, 0, 0, 0, 10, "Espada");
  goods.ScrollInventory(true);
  device_.ClearCalls();
  goods.DrawInv();
  std::vector<Quad> pictures;
  for (const Quad& q : Quads()) {
    if (q.number != 0) pictures.push_back(q);
  }
  // Slot 7 is the first of the second row: one row down it is drawn at the top, where the
  // pixel (0, 0) selects it.
  ASSERT_EQ(pictures.size(), 1u);
  ExpectQuad(pictures[0], 10, 0, 0, 0, 0, 1, 1);
  // With 6 columns, one scrolled row skips 6 slots, so the first visible cell is slot 7. Drawing
  // and clicking must apply the same offset.
  EXPECT_EQ(goods.ClickItem(5, 5), 7);
}

TEST_F(InventoryGrid, TheStripRightOfTheLastColumnAndTheRealSlot31) {
  InventoryGridFrontEnd.UserGold = [] { return 9000; };
  clsGraphInv vault;
  box_.Move(0, 0, 258, 161);  // 8 whole columns and a 2-pixel strip
  vault.Initialize(&device_, &box_, 40, 7, 32, 32, 0, 0, true, true);
  EXPECT_EQ(vault.ClickItem(255, 0), 8);
  // Column 8 would compute to slot 9, the first of the next row, so pixels in the strip must be
  // rejected rather than wrapped.
  EXPECT_EQ(vault.ClickItem(256, 0), 0);
  EXPECT_EQ(vault.ClickItem(257, 40), 0);
  // Slot 31 of a 40-slot grid is a slot like the others; the gold only in a smaller grid.
  vault.SetItem(31, 2, 4, 0, 10, 3, 0, 0, 0, 0, 1, "Cota");
  EXPECT_EQ(vault.amount(31), 4);
  clsGraphInv own;
  InitOwn(own, 30);
  EXPECT_EQ(own.amount(31), 9000);
}

TEST_F(InventoryGrid, ReleaseLetsGoOfTheBoxTheTargetAndTheSlots) {
  clsGraphInv grid;
  InitOwn(grid);
  grid.SetItem(2, 1, 5, 1, 10, 2, 0, 0, 0, 0, 10, "Espada");
  grid.DrawInv();
  // A copy by value, taken before Release sets the grid's own target id to 0, so that the
  // destroyed id can still be checked.
  const gfx::Target target = grid.BoxTarget();
  ASSERT_NE(target.id, 0);
  grid.Release();
  EXPECT_FALSE(grid.isInitialized());
  EXPECT_EQ(grid.InventoryWindow(), nullptr);
  EXPECT_EQ(grid.BoxTarget().id, 0);
  EXPECT_EQ(grid.ObjIndex(2), 0);
  EXPECT_EQ(grid.ItemName(2), "");
  EXPECT_EQ(grid.SelectedItem(), 0);
  // The target was destroyed on its device, once.
  const std::vector<std::string> destroyed = device_.Lines(Call::Kind::DestroyTarget);
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_NE(destroyed[0].find(std::to_string(target.id)), std::string::npos);
  // The box's events no longer reach the grid, and drawing does nothing.
  box_.MouseUp.Emit(1, 0, 40, 10);
  EXPECT_EQ(grid.SelectedItem(), 0);
  device_.ClearCalls();
  grid.DrawInv();
  EXPECT_TRUE(device_.calls().empty());
}

}  // namespace
